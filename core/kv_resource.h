// The resource manager: every resource used at run time (layouts, menus,
// planes, blob sets, strings, sounds) is fetched by type and id from the one
// global CKVResourceManager, which asks its sources newest first after
// consulting the id remap list (kRIL). The graphics-mode list (kGML) says which
// display modes the delivered databases carry.
//
//   auto res = KVGetResourceManager().getResource(KV_FOURCC("kPLN"), 100);
//   if (!res) return kKVErrResourceNotFound;
//   use res->getData(), res->getSize() ... ; the handle gives it back when destroyed.
//
// A handle's data stay valid until the handle is released, also across
// setGraphicsMode (which drops the sources' caches).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include "core/kv_types.h"

class CKVResourceSource;
class CKVResourceDatabaseWin32;

constexpr uint32_t kKVTypeSTR = KV_FOURCC('k', 'S', 'T', 'R');  // database strings, 8-bit text
constexpr uint32_t kKVTypeTSTR = KV_FOURCC('t', 'S', 'T', 'R'); // program string table, wide text
constexpr uint32_t kKVTypeRIL = KV_FOURCC('k', 'R', 'I', 'L');  // id remap list, id 1
constexpr uint32_t kKVTypeGML = KV_FOURCC('k', 'G', 'M', 'L');  // graphics-mode list, id 0
constexpr uint32_t kKVTypeKRES = KV_FOURCC('K', 'R', 'E', 'S'); // resource database type

// A borrowed resource. Sources fill it (assign); the holder reads it and
// gives it back with release() or by destroying it.
class CKVResource {
 public:
  CKVResource() = default;
  ~CKVResource();
  CKVResource(const CKVResource&) = delete;
  CKVResource& operator=(const CKVResource&) = delete;

  const uint8_t* getData() const { return mData; }
  uint32_t getSize() const { return mSize; }
  uint32_t getType() const { return mType; }
  uint16_t getId() const { return mId; }
  CKVResourceSource* getSource() const { return mSource; }

  // The resource as wide text: tSTR data as they are; any other type taken
  // as 8-bit text (Windows-1252) up to its first zero byte or its end,
  // converted once. Never reads past the resource. Empty text when there is
  // no data.
  const KVChar* getText();
  uint16_t getTextLength();
  // Copies at most max - 1 characters and a terminator; the count copied.
  uint16_t copyText(uint16_t max, KVChar* destination);

  // Gives the resource back to its source; a second call does nothing.
  void release();

  // For sources: fill the handle. keepAlive holds the data alive while the
  // handle exists; ownedText marks a tSTR buffer the handle frees.
  void assign(CKVResourceSource* source, const uint8_t* data, uint32_t size, uint32_t type, uint16_t id,
              std::shared_ptr<const void> keepAlive = {});
  // For sources: forget everything (the source has taken the resource back).
  void clear();

 private:
  CKVResourceSource* mSource = nullptr;
  const uint8_t* mData = nullptr;
  uint32_t mSize = 0;
  uint32_t mType = 0;
  uint16_t mId = 0;
  std::shared_ptr<const void> mKeepAlive;
  std::vector<KVChar> mText;  // converted text, empty until asked for
  bool mTextReady = false;
};

using KVResourceHandle = std::unique_ptr<CKVResource>;

// A linked list of resources to preload.
struct KVPreloadNode {
  uint32_t type;
  uint16_t id;
  const KVPreloadNode* next;
};

class CKVResourceSource {
 public:
  virtual ~CKVResourceSource() = default;
  // A new handle for (type, id), or none.
  virtual KVResourceHandle getResource(uint32_t type, uint16_t id) = 0;
  // What a handle for (type, id) would give as text: its getTextLength, and
  // with a destination its copyText; -1 when there is no such resource.
  // Sources that can answer without making a handle do so: text is read
  // every frame.
  virtual int32_t readText(uint32_t type, uint16_t id, uint16_t max, KVChar* destination);
  // Takes a handle's resource back and empties the handle.
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus releaseResource(CKVResource& handle) = 0;
  [[nodiscard]] virtual KVStatus preload(const KVPreloadNode* list) = 0;
  [[nodiscard]] virtual KVStatus loadAll() = 0;
  [[nodiscard]] virtual KVStatus unloadAll() = 0;
};

// The program's own resources (pf::linkedResources): tSTR from the string
// table (own 1024-character buffer per handle), other types by their type
// name compared without case; id 0 also tries the resource named "0".
class CKVResourceSourceEXE : public CKVResourceSource {
 public:
  KVResourceHandle getResource(uint32_t type, uint16_t id) override;
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus releaseResource(CKVResource& handle) override;
  [[nodiscard]] KVStatus preload(const KVPreloadNode*) override { return 0; }
  [[nodiscard]] KVStatus loadAll() override { return 0; }
  [[nodiscard]] KVStatus unloadAll() override { return 0; }
};

// One resource database file, opened lazily and read-only unless writable.
// A database that cannot be opened leaves a source that answers none.
class CKVResourceSourcePDB : public CKVResourceSource {
 public:
  CKVResourceSourcePDB(const KVChar* name, uint32_t creator, uint32_t type, bool writable);
  ~CKVResourceSourcePDB() override;
  KVResourceHandle getResource(uint32_t type, uint16_t id) override;
  int32_t readText(uint32_t type, uint16_t id, uint16_t max, KVChar* destination) override;
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus releaseResource(CKVResource& handle) override;
  [[nodiscard]] KVStatus preload(const KVPreloadNode* list) override;
  [[nodiscard]] KVStatus loadAll() override;
  [[nodiscard]] KVStatus unloadAll() override;
  bool hasDatabase() const { return mDatabase != nullptr; }

 private:
  CKVResourceDatabaseWin32* mDatabase = nullptr;
};

class CKVResourceManager {
 public:
  CKVResourceManager() = default;
  ~CKVResourceManager();
  CKVResourceManager(const CKVResourceManager&) = delete;
  CKVResourceManager& operator=(const CKVResourceManager&) = delete;

  KVResourceHandle getResource(uint32_t type, uint16_t id);
  // kSTR of a database first, else the program's tSTR.
  KVResourceHandle getString(uint16_t id);
  // readText of the string getString finds; -1 when there is none.
  int32_t readString(uint16_t id, uint16_t max, KVChar* destination);
  uint16_t remapId(uint32_t type, uint16_t id) const;
  int hasGraphicsMode(uint16_t mode) const;

  // Takes ownership; the source goes in front of the others.
  void addSource(std::unique_ptr<CKVResourceSource> source);
  // Every database of this creator and type becomes a source; -1 when none.
  [[nodiscard]] KVStatus addSourceDatabases(uint32_t creator, uint32_t type);
  [[nodiscard]] KVStatus setGraphicsMode(uint16_t mode, uint16_t language);
  [[nodiscard]] KVStatus removeSource(CKVResourceSource* source);
  [[nodiscard]] KVStatus reloadLists();
  [[nodiscard]] KVStatus loadIdRemapList(CKVResourceSource& source);
  [[nodiscard]] KVStatus loadGraphicsModeList(CKVResourceSource& source);
  void clearLists();
  // Drops every source and both lists (the state before start level 2).
  void reset();

  uint16_t getGraphicsMode() const { return mMode; }
  uint16_t getLanguage() const { return mLanguage; }
  size_t getSourceCount() const { return mSources.size(); }
  const std::vector<uint16_t>& getGraphicsModes() const { return mModes; }

  struct Remap {
    uint32_t type;
    uint16_t from;
    uint16_t to;
  };
  const std::vector<Remap>& getRemapList() const { return mRemaps; }

 private:
  std::vector<std::unique_ptr<CKVResourceSource>> mSources;  // newest first
  std::vector<Remap> mRemaps;
  std::vector<uint16_t> mModes;
  uint16_t mMode = 0;
  uint16_t mLanguage = 0;
};

// The one global manager.
CKVResourceManager& KVGetResourceManager();

// Holds at most one borrowed resource of the global manager.
class KVResourceLock {
 public:
  KVResourceLock() = default;
  ~KVResourceLock() { unlock(); }
  KVResourceLock(const KVResourceLock&) = delete;
  KVResourceLock& operator=(const KVResourceLock&) = delete;

  const uint8_t* lock(uint32_t type, uint16_t id);
  const KVChar* lockString(uint16_t id);
  uint16_t lockStringLength(uint16_t id);
  void unlock();
  CKVResource* held() const { return mHeld.get(); }

 private:
  KVResourceHandle mHeld;
};

// Copies string id into destination (max characters with the terminator);
// 1, or 0 when the string is missing.
int KVCopyStringResource(uint16_t id, KVChar* destination, uint16_t max);

// The bytes of one of the program's own resources, straight from the table
// linked into the executable (no database is asked, so delivered data cannot
// stand in for them); they stay valid for the program's whole life.
struct KVProgramResource {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};
// Type names compare without regard to case; false when the program has no
// such resource or it holds no data.
bool KVFindProgramResource(uint32_t type, uint16_t id, KVProgramResource& out);

// Start level 2: the program's own resources, then every resource database
// of type KRES with the program's creator, as sources.
void KVAddStartupResourceSources(uint32_t creator);
// A string through the resource manager (databases first, then the
// program's own string table) copied into buffer; its length, 0 when missing.
int32_t KVGetResourceString(uint16_t id, char16_t* buffer, int32_t capacity);

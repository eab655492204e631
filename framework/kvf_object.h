// The base of every framework and game object: a type id, a non-owning link
// to the owner, and a short object name. Objects find the services they need
// by walking up to the first ancestor of a given type id.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

struct KVFStream;

// Type ids of the framework's classes. The game numbers its own from 4096.
enum ObjectTypeId : uint16_t {
  kKVFTypeApplication = 1,
  kKVFTypeGraphics = 2,
  kKVFTypeMetrics = 3,
  kKVFTypeResourceManager = 4,
  kKVFTypeFontManager = 5,
  kKVFTypeUI = 6,
  kKVFTypeFormHandler = 7,
  kKVFTypeForm = 8,
  kKVFTypeGadget = 9,
  kKVFTypeMinimise = 10,
  kKVFTypeMenuHandler = 11,
  kKVFTypeMenu = 12,
  kKVFTypePreferences = 13,
  kKVFTypeAudioManager = 14,
  kKVFTypeControls = 15,
  kKVFTypeHighscores = 16,
  kKVFTypeGadgetHandler = 19,
  kKVFTypeNone = kKVNoId,
};
constexpr uint16_t kKVFGameTypeIdBase = 4096;  // first GameObjectTypeId

// Room for the object name: 9 characters and the terminating zero.
constexpr int kKVFObjectNameSize = 10;

// Reports a failure from a member of a framework object with this line.
#define KVF_FAIL(source, status) reportFailure((source), __LINE__, (status))

class CKVFObject {
 public:
  CKVFObject();
  explicit CKVFObject(CKVFObject* parent);
  virtual ~CKVFObject();
  CKVFObject(const CKVFObject&) = delete;
  CKVFObject& operator=(const CKVFObject&) = delete;

  // Moves the object's state through the stream; the stream's mode decides
  // whether that counts, writes or reads. The base moves nothing.
  [[nodiscard]] virtual KVStatus serialize(KVFStream& stream);
  // Bytes the saved state needs; only forms answer more than 0.
  virtual uint32_t serializedSize();

  void setParent(CKVFObject* parent) { m_parent = parent; }
  // The parent's complete object, or none.
  CKVFObject* getParent() const;
  void setTypeId(uint16_t typeId, CKVFObject* self);
  uint16_t getTypeId() const { return m_typeId; }
  CKVFObject* getSelf() const { return m_self; }

  // The nearest ancestor (never the object itself) with that type id, or none.
  CKVFObject* findAncestor(uint16_t typeId) const;

  // Keeps at most 9 characters; a longer text is cut.
  void setName(const char* text);
  const char* getName() const { return m_name; }

  // The failure convention: a negative status goes to the application's
  // reportError with the source name and line; the status is returned
  // either way, so callers write `return KVF_FAIL("kvf_x", st);`.
  KVStatus reportFailure(const char* source, int line, KVStatus status) const;

 private:
  uint16_t m_typeId = kKVFTypeNone;
  CKVFObject* m_parent = nullptr;
  CKVFObject* m_self = nullptr;
  char m_name[kKVFObjectNameSize] = {};
};

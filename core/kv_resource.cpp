/*
 * Looks up resources by type and id in a list of sources and hands them out as handles or copied
 * text. A source is either the strings and data linked into the program or one resource database.
 * The manager keeps its newest source first, and tries a remapped id in all sources before the id
 * as asked. The remap and mode lists come from the sources themselves and depend on the current
 * mode and language, so they are rebuilt when either is set or a source is removed. A handle keeps
 * a plain pointer to its source and calls it on release, so the source must still exist then.
 */
#include "core/kv_resource.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/kv_bytes.h"
#include "core/kv_codepage.h"
#include "core/kv_database.h"
#include "core/kv_sound.h"
#include "platform/pf_resources.h"

namespace {

constexpr size_t kStringChars = 1024;  // string-table handles hold 2048 bytes

// The text of a resource as a handle reads it: the first max - 1 characters
// copied as copyText copies them (with a destination), the length as
// getTextLength gives it.
uint16_t readResourceText(uint32_t type, const uint8_t* data, uint32_t size, uint16_t max, KVChar* destination) {
  // The count goes on past the room in destination, so a caller can tell that the text was cut:
  // "HELLO" with max 4 stores "HEL" and a zero but returns 5.
  if (!data) return 0;
  const bool copy = max > 0 && destination;
  size_t n = 0;
  if (type == kKVTypeTSTR) {
    for (const size_t chars = size / 2; n < chars; ++n) {
      KVChar c;
      // Copied byte by byte because the data of a block need not be aligned for a 16-bit read.
      std::memcpy(&c, data + n * 2, 2);
      if (!c) break;
      if (copy && n + 1 < max) destination[n] = c;
    }
  } else {
    for (; n < size && data[n]; ++n)
      if (copy && n + 1 < max) destination[n] = KVCp1252ToWide(data[n]);
  }
  if (copy) destination[std::min<size_t>(n, max - 1u)] = 0;
  return uint16_t(std::min<size_t>(n, 0xFFFF));
}

}  // namespace

// ---- handle ----

CKVResource::~CKVResource() { release(); }

// Drops the cached text, since it belongs to the former data. What the handle held before is not
// given back to its source, so assign to a new or released handle. keepAlive holds a share of the
// memory behind data; without it the caller must know that the data outlives the handle.
void CKVResource::assign(CKVResourceSource* source, const uint8_t* data, uint32_t size, uint32_t type, uint16_t id,
                         std::shared_ptr<const void> keepAlive) {
  mSource = source;
  mData = data;
  mSize = data ? size : 0;
  mType = type;
  mId = id;
  mKeepAlive = std::move(keepAlive);
  mText.clear();
  mTextReady = false;
}

void CKVResource::clear() {
  mSource = nullptr;
  mData = nullptr;
  mSize = 0;
  mType = 0;
  mId = 0;
  mKeepAlive.reset();
  mText.clear();
  mTextReady = false;
}

// The source is called before the fields are cleared because it may need the type and id to find
// its own entry. A second call finds no source and does nothing more, so the destructor may follow
// an explicit release.
void CKVResource::release() {
  mText.clear();
  mTextReady = false;
  if (mSource && mData) {
    mSource->releaseResource(*this);
  }
  clear();
}

// The pointer stays good only until the handle is released, cleared or assigned anew. The text is
// worked out once and then served from mText or straight from the data.
const KVChar* CKVResource::getText() {
  static const KVChar kEmpty[1] = {0};
  if (!mData) return kEmpty;
  if (!mTextReady) {
    mText.clear();
    try {
      if (mType == kKVTypeTSTR) {
        // Wide text in place when it ends inside the resource.
        size_t chars = mSize / 2;
        const KVChar* w = reinterpret_cast<const KVChar*>(mData);
        size_t n = 0;
        while (n < chars && w[n]) ++n;
        // Both conditions are needed to hand out the data itself. Six bytes with three characters
        // and no zero give n = 3 = chars, so they are copied into four characters with a zero
        // added.
        if (n < chars && (reinterpret_cast<uintptr_t>(mData) % alignof(KVChar)) == 0) {
          mTextReady = true;
          return w;
        }
        mText.resize(n + 1);
        std::memcpy(mText.data(), mData, n * 2);
        mText[n] = 0;
      } else {
        size_t n = 0;
        while (n < mSize && mData[n]) ++n;  // stops at the end when the zero is missing
        mText.resize(n + 1);
        for (size_t i = 0; i < n; ++i) mText[i] = KVCp1252ToWide(mData[i]);
        mText[n] = 0;
      }
    } catch (...) {
      // mTextReady stays false, so a later call tries the allocation again.
      mText.clear();
      return kEmpty;
    }
    mTextReady = true;
  }
  // A copied text has at least its closing zero in mText, so an empty mText on a ready wide text
  // means that it is read in place.
  if (mType == kKVTypeTSTR && mText.empty()) return reinterpret_cast<const KVChar*>(mData);
  return mText.empty() ? kEmpty : mText.data();
}

uint16_t CKVResource::getTextLength() {
  if (!mData) return 0;
  const KVChar* t = getText();
  size_t n = 0;
  while (t[n]) ++n;
  return uint16_t(std::min<size_t>(n, 0xFFFF));
}

// Returns the characters stored, not the full length: "HELLO" with max 4 returns 3, where
// getTextLength gives 5. With no data or no room, destination is left as it was.
uint16_t CKVResource::copyText(uint16_t max, KVChar* destination) {
  if (!mData || max == 0 || !destination) return 0;
  const KVChar* t = getText();
  uint16_t n = 0;
  while (n + 1 < max && t[n]) {
    destination[n] = t[n];
    ++n;
  }
  destination[n] = 0;
  return n;
}

// ---- sources ----

int32_t CKVResourceSource::readText(uint32_t type, uint16_t id, uint16_t max, KVChar* destination) {
  KVResourceHandle h = getResource(type, id);
  if (!h) return -1;
  h->copyText(max, destination);
  // The full length, even when the copy was cut. Zero means found but empty; only -1 means not
  // found.
  return h->getTextLength();
}

// ---- program resources ----

KVResourceHandle CKVResourceSourceEXE::getResource(uint32_t type, uint16_t id) {
  if (type == kKVTypeTSTR) {
    const char16_t* s = pf::findLinkedString(id);
    // An empty linked string counts as missing, so the manager's search goes on to the next
    // source.
    if (!s || !s[0]) return nullptr;
    std::shared_ptr<KVChar[]> buf(new (std::nothrow) KVChar[kStringChars]);
    if (!buf) return nullptr;
    size_t n = 0;
    for (; n + 1 < kStringChars && s[n]; ++n) buf[n] = s[n];
    // The handle reports all 2048 bytes as its size, so the rest of the buffer must be defined
    // too. At most 1023 characters fit before the zero.
    std::fill(buf.get() + n, buf.get() + kStringChars, KVChar(0));
    KVResourceHandle h(new (std::nothrow) CKVResource);
    if (!h) return nullptr;
    h->assign(this, reinterpret_cast<const uint8_t*>(buf.get()), uint32_t(kStringChars * 2), type, id, buf);
    return h;
  }
  KVProgramResource r;
  if (!KVFindProgramResource(type, id, r)) return nullptr;
  KVResourceHandle h(new (std::nothrow) CKVResource);
  if (!h) return nullptr;
  h->assign(this, r.data, r.size, type, id);
  return h;
}

bool KVFindProgramResource(uint32_t type, uint16_t id, KVProgramResource& out) {
  // The type is spelled out from its highest byte down: 0x41424344 becomes "ABCD".
  const char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
  const pf::LinkedResource* r = pf::findLinkedResource(name, id);
  if (!r || !r->data) return false;
  out = {r->data, r->size};
  return true;
}

KVStatus CKVResourceSourceEXE::releaseResource(CKVResource& handle) {
  handle.clear();
  return 0;
}

// ---- database source ----

CKVResourceSourcePDB::CKVResourceSourcePDB(const KVChar* name, uint32_t creator, uint32_t type, bool writable)
    : mDatabase(KVNewResourceDatabase()) {
  // A database that does not open leaves a source that finds nothing; the other methods test
  // mDatabase for this.
  if (mDatabase && mDatabase->open(name, creator, type, !writable, false) != kKVOk) {
    delete mDatabase;
    mDatabase = nullptr;
  }
}

CKVResourceSourcePDB::~CKVResourceSourcePDB() { delete mDatabase; }

KVResourceHandle CKVResourceSourcePDB::getResource(uint32_t type, uint16_t id) {
  if (id == kKVNoId || !mDatabase) return nullptr;
  KVSharedBlock block = mDatabase->shareResource(type, id);
  if (!block) return nullptr;
  KVResourceHandle h(new (std::nothrow) CKVResource);
  if (!h) return nullptr;
  // The handle shares the block, so its bytes stay valid for as long as the handle holds them.
  h->assign(this, block.get(), mDatabase->getResourceSize(type, id), type, id, block);
  return h;
}

int32_t CKVResourceSourcePDB::readText(uint32_t type, uint16_t id, uint16_t max, KVChar* destination) {
  if (id == kKVNoId || !mDatabase) return -1;
  KVSharedBlock block = mDatabase->shareResource(type, id);
  if (!block) return -1;
  const uint16_t n = readResourceText(type, block.get(), mDatabase->getResourceSize(type, id), max, destination);
  (void)mDatabase->releaseResource(type, id);  // as a handle gives it back
  return n;
}

KVStatus CKVResourceSourcePDB::releaseResource(CKVResource& handle) {
  if (mDatabase) mDatabase->releaseResource(handle.getType(), handle.getId());
  handle.clear();
  return 0;
}

KVStatus CKVResourceSourcePDB::preload(const KVPreloadNode* list) {
  if (!mDatabase) return 0;
  for (const KVPreloadNode* n = list; n; n = n->next) (void)mDatabase->loadResource(n->type, n->id);
  return 0;
}

KVStatus CKVResourceSourcePDB::loadAll() { return mDatabase ? mDatabase->loadAll() : 0; }
KVStatus CKVResourceSourcePDB::unloadAll() { return mDatabase ? mDatabase->unloadAll() : 0; }

// ---- manager ----

CKVResourceManager::~CKVResourceManager() { reset(); }

void CKVResourceManager::reset() {
  mSources.clear();
  clearLists();
  mMode = 0;
  mLanguage = 0;
}

uint16_t CKVResourceManager::remapId(uint32_t type, uint16_t id) const {
  // The first match wins. Lists are appended as sources are added, so the oldest source's entry
  // decides, although resources are searched newest first.
  for (const Remap& r : mRemaps)
    if (r.type == type && r.from == id) return r.to;
  return kKVNoId;
}

int CKVResourceManager::hasGraphicsMode(uint16_t mode) const {
  return std::find(mModes.begin(), mModes.end(), mode) != mModes.end() ? 1 : 0;
}

KVResourceHandle CKVResourceManager::getResource(uint32_t type, uint16_t id) {
  uint16_t to = remapId(type, id);
  // A remapped id found in an old source beats the plain id in a newer one. If no source has the
  // remapped id, the plain id is still tried.
  if (to < kKVNoId) {
    for (auto& s : mSources)
      if (KVResourceHandle h = s->getResource(type, to)) return h;
  }
  if (id == kKVNoId) return nullptr;
  for (auto& s : mSources)
    if (KVResourceHandle h = s->getResource(type, id)) return h;
  return nullptr;
}

KVResourceHandle CKVResourceManager::getString(uint16_t id) {
  if (KVResourceHandle h = getResource(kKVTypeSTR, id)) return h;
  return getResource(kKVTypeTSTR, id);
}

int32_t CKVResourceManager::readString(uint16_t id, uint16_t max, KVChar* destination) {
  // The order getString looks in: a database's kSTR, then the program's tSTR,
  // each by its remapped id first.
  for (const uint32_t type : {kKVTypeSTR, kKVTypeTSTR}) {
    const uint16_t to = remapId(type, id);
    if (to < kKVNoId)
      for (auto& s : mSources)
        if (const int32_t n = s->readText(type, to, max, destination); n >= 0) return n;
    // The second type may have a remap of its own for this id, so the search goes on instead of
    // ending here.
    if (id == kKVNoId) continue;
    for (auto& s : mSources)
      if (const int32_t n = s->readText(type, id, max, destination); n >= 0) return n;
  }
  return -1;
}

KVStatus CKVResourceManager::loadIdRemapList(CKVResourceSource& source) {
  KVResourceHandle h = source.getResource(kKVTypeRIL, 1);
  if (!h) return 0;
  const uint8_t* d = h->getData();
  const uint32_t size = h->getSize();
  if (size >= 6) {
    const int16_t count = int16_t(KVReadBE16(d + 2));
    // Entries start at byte 6 and may be longer than the 12 bytes read here; step skips the rest.
    // Three entries of 12 bytes need 6 + 36 = 42 bytes. The 64-bit product keeps the size test
    // from overflowing.
    const uint16_t step = KVReadBE16(d + 4);
    // A header whose entries do not fit the resource is refused whole.
    if (count > 0 && step >= 12 && 6 + uint64_t(count) * step <= size) {
      for (int i = 0; i < count; ++i) {
        const uint8_t* e = d + 6 + size_t(i) * step;
        const uint16_t mode = KVReadBE16(e);
        const uint16_t lang = KVReadBE16(e + 6);
        // Zero in the entry fits any mode or language. The test is made at load time, so a change
        // of either needs reloadLists.
        if ((mode == 0 || mode == mMode) && (lang == 0 || lang == mLanguage))
          mRemaps.push_back(Remap{KVReadBE32(e + 2), KVReadBE16(e + 8), KVReadBE16(e + 10)});
      }
    }
  }
  h->release();
  return 0;
}

KVStatus CKVResourceManager::loadGraphicsModeList(CKVResourceSource& source) {
  KVResourceHandle h = source.getResource(kKVTypeGML, 0);
  if (!h) return 0;
  const uint8_t* d = h->getData();
  // Records are 10 bytes, of which only the first two are used. A cut last record is skipped: 25
  // bytes give two modes.
  for (uint32_t i = 0; i + 10 <= h->getSize(); i += 10) {
    uint16_t mode = KVReadBE16(d + i);
    if (!hasGraphicsMode(mode)) mModes.push_back(mode);
  }
  h->release();
  return 0;
}

void CKVResourceManager::clearLists() {
  mRemaps.clear();
  mModes.clear();
}

void CKVResourceManager::addSource(std::unique_ptr<CKVResourceSource> source) {
  if (!source) return;
  CKVResourceSource& s = *source;
  mSources.insert(mSources.begin(), std::move(source));
  if (loadIdRemapList(s) == 0) (void)loadGraphicsModeList(s);  // a source without lists adds none
}

KVStatus CKVResourceManager::addSourceDatabases(uint32_t creator, uint32_t type) {
  std::unique_ptr<CKVResourceDatabaseWin32> finder(KVNewResourceDatabase());
  if (!finder) return kKVErrGeneral;
  KVStatus status = kKVErrGeneral;
  KVChar name[kKVDatabaseNameMax + 1];
  bool restart = true;
  // Each location is listed once; the search ends after the last one.
  while (finder->getCoreDatabase()->findDatabase(creator, type, restart, name, kKVDatabaseNameMax + 1) == kKVOk) {
    restart = false;
    std::unique_ptr<CKVResourceSource> src(new (std::nothrow) CKVResourceSourcePDB(name, creator, type, false));
    if (!src) break;
    CKVResourceSource& s = *src;
    // Each database goes in front, so the last one found is searched first. The status returned is
    // that of the last source's lists, or an error when none was found.
    mSources.insert(mSources.begin(), std::move(src));
    status = loadIdRemapList(s);
    if (status == 0) status = loadGraphicsModeList(s);
  }
  return status;
}

KVStatus CKVResourceManager::reloadLists() {
  clearLists();
  // Oldest first, the order in which the sources were added, so that remapId picks the same entry
  // as before.
  for (auto it = mSources.rbegin(); it != mSources.rend(); ++it) {
    (void)loadIdRemapList(**it);  // a source without lists adds none
    (void)loadGraphicsModeList(**it);  // a source without lists adds none
    (void)(*it)->unloadAll();
  }
  return 0;
}

KVStatus CKVResourceManager::setGraphicsMode(uint16_t mode, uint16_t language) {
  // Set before the lists are reloaded, because loadIdRemapList filters by both. The samples are
  // loaded last, when the new lists are in place.
  mMode = mode;
  mLanguage = language;
  _UnloadSampleResources();
  KVStatus st = reloadLists();
  (void)_LoadSampleResources();  // a missing sample only leaves its sounds silent; the lists' status is returned
  return st;
}

KVStatus CKVResourceManager::removeSource(CKVResourceSource* source) {
  auto it = std::find_if(mSources.begin(), mSources.end(), [&](const auto& p) { return p.get() == source; });
  if (it == mSources.end()) return kKVErrGeneral;
  // This destroys the source, so the caller's pointer is dead afterwards. Remaps do not record
  // where they came from, so all lists are rebuilt.
  mSources.erase(it);
  _UnloadSampleResources();
  KVStatus st = reloadLists();
  (void)_LoadSampleResources();  // a missing sample only leaves its sounds silent; the lists' status is returned
  return st;
}

CKVResourceManager& KVGetResourceManager() {
  static CKVResourceManager manager;
  return manager;
}

// ---- locks ----

const uint8_t* KVResourceLock::lock(uint32_t type, uint16_t id) {
  // One lock holds one resource: a pointer from an earlier call must not be used after this.
  unlock();
  mHeld = KVGetResourceManager().getResource(type, id);
  return mHeld ? mHeld->getData() : nullptr;
}

const KVChar* KVResourceLock::lockString(uint16_t id) {
  unlock();
  mHeld = KVGetResourceManager().getString(id);
  return mHeld ? mHeld->getText() : nullptr;
}

uint16_t KVResourceLock::lockStringLength(uint16_t id) {
  // The string stays locked after its length is returned.
  return lockString(id) ? mHeld->getTextLength() : 0;
}

void KVResourceLock::unlock() { mHeld.reset(); }

int KVCopyStringResource(uint16_t id, KVChar* destination, uint16_t max) {
  KVResourceHandle h = KVGetResourceManager().getString(id);
  if (!h) return 0;
  // A cut or empty text still counts as found; only a missing one returns 0, with destination
  // untouched.
  h->copyText(max, destination);
  return 1;
}

void KVAddStartupResourceSources(uint32_t creator) {
  CKVResourceManager& m = KVGetResourceManager();
  // Added first so that the databases, put in front of it, are searched before the program's own
  // resources.
  if (auto* exe = new (std::nothrow) CKVResourceSourceEXE) m.addSource(std::unique_ptr<CKVResourceSource>(exe));
  (void)m.addSourceDatabases(creator, kKVTypeKRES);  // start-up goes on with the sources it found
}

int32_t KVGetResourceString(uint16_t id, char16_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  KVResourceHandle h = KVGetResourceManager().getString(id);
  if (!h) return 0;
  // Capped because copyText takes 16 bits: a capacity of 65536 would turn into 0 and copy nothing.
  return h->copyText(uint16_t(capacity > 0xFFFF ? 0xFFFF : capacity), buffer);
}

/*
 * Holds the state of one story task and carries it to and from a save. Port variables come first,
 * because placeNpcVar and setWait look ports up at the moment they are called and keep the result.
 * Characters are the task's own copies: m_npcVarCount tells how many entries are live, release
 * deletes them, and serialize exchanges the set only after a read has succeeded as a whole. In
 * ports and journal entries, -1 stands for nothing.
 */
#include "game/model/tasks/app_object_task.h"

#include <new>

#include "framework/kvf_resource_lock.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"

namespace {

constexpr const char* kSource = "app_object_task";

// Copies field by field because the new character keeps a portrait object of its own: the picture
// data go across, the m_portrait pointer does not. If either side lacks a portrait, names and
// gender are still copied and the face is left alone.
void copyNpc(COBJNpc& to, const COBJNpc& from) {
  KVFMemMove(to.m_firstName, from.m_firstName, sizeof to.m_firstName);
  KVFMemMove(to.m_surname, from.m_surname, sizeof to.m_surname);
  KVFMemMove(to.m_title, from.m_title, sizeof to.m_title);
  KVFMemMove(to.m_nickname, from.m_nickname, sizeof to.m_nickname);
  KVFMemMove(to.m_fullName, from.m_fullName, sizeof to.m_fullName);
  to.m_gender = from.m_gender;
  if (to.m_portrait && from.m_portrait) {
    const COBJPortrait& f = *from.m_portrait;
    COBJPortrait& t = *to.m_portrait;
    KVFMemMove(t.m_layerBlobs, f.m_layerBlobs, sizeof t.m_layerBlobs);
    KVFMemMove(t.m_layerSets, f.m_layerSets, sizeof t.m_layerSets);
    t.m_gender = f.m_gender;
    t.m_class = f.m_class;
    t.m_group = f.m_group;
    t.m_variant = f.m_variant;
    t.m_colour = f.m_colour;
    t.m_fixedPicture = f.m_fixedPicture;
  }
}

}  // namespace

COBJTask::COBJTask(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeTask, this);
  (void)init();  // cannot fail
}

COBJTask::~COBJTask() { (void)release(); }  // teardown: nothing is left to undo

// Sets the counts to 0 without deleting any character, so a task that already has some must go
// through release first, or nothing would own them any more.
KVStatus COBJTask::init() {
  m_taskIndex = -1;
  m_level = 0;
  m_isMainTask = 0;
  KVFMemSet(m_title, sizeof m_title, 0);
  KVFMemSet(m_reward, sizeof m_reward, 0);
  m_scriptPos = 0;
  m_commandNo = -1;
  m_commandCount = 0;
  m_portVarCount = 0;
  m_npcVarCount = 0;
  m_lenderValue = 0;
  m_counterCurrent = -1;
  m_counterStart = 0xFFFFFFFF;
  m_counterPort = -1;
  // A free entry is -1. The zeros from the member's initialiser would count as ten used lines, and
  // pushJournal would find no room.
  for (int16_t& line : m_journal) line = -1;
  clearWait();
  return kKVOk;
}

// Clears characters and port variables only; title, script position, wait and journal stay. The
// count drops to 0 after the loop, so a second call finds nothing to delete.
KVStatus COBJTask::release() {
  for (int i = 0; i < m_npcVarCount; ++i) {
    delete m_npcVars[i].npc;
    m_npcVars[i] = {};
  }
  m_npcVarCount = 0;
  m_portVarCount = 0;
  return kKVOk;
}

// A variable defined twice is stored twice: getPortVar returns the earlier entry, while usesPort
// sees both.
void COBJTask::addPortVar(uint8_t variable, int8_t port) {
  if (m_portVarCount >= kPortVars) return;
  m_portVars[m_portVarCount++] = {variable, port};
}

int8_t COBJTask::getPortVar(uint8_t variable) const {
  for (int i = 0; i < m_portVarCount; ++i)
    if (m_portVars[i].variable == variable) return m_portVars[i].port;
  return -1;
}

bool COBJTask::usesPort(int16_t port) const {
  for (int i = 0; i < m_portVarCount; ++i)
    if (m_portVars[i].port == port) return true;
  return false;
}

// The place is checked before anything is allocated and counted only once the copy is filled, so a
// refusal leaves the task unchanged. The new character stands at port 0 and building 0 until
// placeNpcVar moves it.
bool COBJTask::addNpcVar(uint8_t variable, uint8_t placementKey, const COBJNpc* npc) {
  if (m_npcVarCount >= kNpcVars || !npc) return false;
  auto* copy = new (std::nothrow) COBJNpc(this);
  if (!copy) return false;
  copyNpc(*copy, *npc);
  m_npcVars[m_npcVarCount++] = {variable, placementKey, 0, 0, copy};
  return true;
}

// The character still belongs to the task; the pointer is good only until release or a successful
// read deletes it.
COBJNpc* COBJTask::getNpcVar(uint8_t variable) const {
  for (int i = 0; i < m_npcVarCount; ++i)
    if (m_npcVars[i].variable == variable) return m_npcVars[i].npc;
  return nullptr;
}

int8_t COBJTask::getNpcVarPort(uint8_t variable) const {
  for (int i = 0; i < m_npcVarCount; ++i)
    if (m_npcVars[i].variable == variable) return m_npcVars[i].port;
  return -1;
}

int8_t COBJTask::getNpcVarBuilding(uint8_t variable) const {
  for (int i = 0; i < m_npcVarCount; ++i)
    if (m_npcVars[i].variable == variable) return m_npcVars[i].building;
  return -1;
}

bool COBJTask::hasNpcAt(int16_t port, int8_t building) const {
  for (int i = 0; i < m_npcVarCount; ++i)
    if (m_npcVars[i].port == port && m_npcVars[i].building == building) return true;
  return false;
}

// Selects by placementKey, not by variable, and goes through all entries because several
// characters may share a key. The port is resolved now, so a port variable added later moves
// nobody who was placed before.
void COBJTask::placeNpcVar(uint8_t placementKey, uint8_t portVariable, uint8_t locationCode) {
  const int8_t port = getPortVar(portVariable);
  for (int i = 0; i < m_npcVarCount; ++i) {
    NpcVar& v = m_npcVars[i];
    if (v.placementKey != placementKey) continue;
    v.port = port;
    if (locationCode >= 1 && locationCode <= 8) v.building = taskformat::kLocationBuildings[locationCode];
  }
}

// The buffer must hold kTitleLength + 1 characters. All are cleared first and at most 40 are
// written, so the last stays 0 and ends the text; a null from the lock leaves the text empty. Each
// unsigned byte becomes one character, so 0xE9 gives U+00E9 without sign extension.
void COBJTask::loadText(const char* table, uint16_t textId, char16_t* out) {
  KVFMemSet(out, (kTitleLength + 1) * sizeof(char16_t), 0);
  CKVFResourceLock lock;
  const uint8_t* text = lock.lock(KV_FOURCC(table[0], table[1], table[2], table[3]), textId);
  const uint32_t size = lock.size();
  for (uint32_t i = 0; text && i < size && i < uint32_t(kTitleLength) && text[i]; ++i) out[i] = char16_t(text[i]);
}

void COBJTask::loadTitle(uint16_t textId) { loadText("sT71", textId, m_title); }
void COBJTask::loadReward(uint16_t textId) { loadText("sT72", textId, m_reward); }

void COBJTask::pushJournal(int16_t text) {
  for (int i = kJournalLines - 1; i >= 0; --i) {
    if (m_journal[i] == -1) {
      m_journal[i] = text;
      return;
    }
  }
}

// Lines are filled in from entry 9 downwards, so the newest is the first used entry from the
// front. With lines in 9, 8 and 7, an n of 2 clears 7 and then 8. Entry 9 is the oldest: once it
// is free the journal is empty and the loop stops early.
void COBJTask::dropJournal(uint8_t n) {
  for (int k = 0; k < n; ++k) {
    if (m_journal[kJournalLines - 1] == -1) return;
    for (int16_t& line : m_journal) {
      if (line != -1) {
        line = -1;
        break;
      }
    }
  }
}

// States 15, 17 and 18 receive a port variable, a goods code or both. These are translated here,
// so the stored arguments hold a port number (-1 for an undefined variable) and a goods index.
// Every other state keeps its six arguments as given.
void COBJTask::setWait(int8_t state, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g) {
  m_waitState = state;
  int16_t* a = m_waitArgs;
  switch (state) {
    case 15:
      a[0] = getPortVar(uint8_t(b));
      a[1] = a[2] = a[3] = a[4] = a[5] = 0;
      break;
    case 17: {
      a[0] = getPortVar(uint8_t(b));
      const int goods = taskformat::goodsIndexOfCode(uint8_t(c));
      if (goods >= 0) a[1] = int16_t(goods);
      a[2] = d, a[3] = e, a[4] = f, a[5] = g;
      break;
    }
    case 18: {
      const int goods = taskformat::goodsIndexOfCode(uint8_t(b));
      if (goods >= 0) a[0] = int16_t(goods);
      a[1] = c, a[2] = d, a[3] = e, a[4] = f, a[5] = g;
      break;
    }
    default:
      a[0] = b, a[1] = c, a[2] = d, a[3] = e, a[4] = f, a[5] = g;
      break;
  }
}

void COBJTask::clearWait() {
  m_waitState = kNoWait;
  for (int16_t& a : m_waitArgs) a = 0;
}

KVStatus COBJTask::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  // Everything moves through copies; a read is taken over only whole.
  int16_t taskIndex = m_taskIndex;
  uint8_t levelMain[2] = {m_level, m_isMainTask};
  // The saved texts are 40 characters without a terminator, one shorter than the members.
  char16_t title[kTitleLength], reward[kTitleLength];
  KVFMemMove(title, m_title, sizeof title);
  KVFMemMove(reward, m_reward, sizeof reward);
  uint16_t position[3] = {m_scriptPos, uint16_t(m_commandNo), m_commandCount};
  uint8_t portCount = m_portVarCount;
  uint8_t ports[kPortVars][2] = {};
  for (int i = 0; i < m_portVarCount; ++i) ports[i][0] = m_portVars[i].variable, ports[i][1] = uint8_t(m_portVars[i].port);
  uint8_t npcCount = m_npcVarCount;
  NpcVar npcs[kNpcVars] = {};
  int created = 0;
  // Sees the current value of created, so it deletes exactly the characters made so far in this
  // read. A write makes none.
  auto dropCreated = [&]() {
    for (int i = 0; i < created; ++i) delete npcs[i].npc;
  };
  KVStatus st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(&taskIndex), 1);
  if (st >= 0) st = KVFSerializeU8(stream, levelMain, 2);
  if (st >= 0) st = KVFSerializeWChars(stream, kTitleLength, title);
  if (st >= 0) st = KVFSerializeWChars(stream, kTitleLength, reward);
  if (st >= 0) st = KVFSerializeU16(stream, position, 3);
  if (st >= 0) st = KVFSerializeU8(stream, &portCount, 1);
  // Tested before the loop, because a larger count from the stream would write past the ten rows
  // of ports.
  if (st >= 0 && portCount > kPortVars) st = kKVErrNoStoredData;
  for (int i = 0; st >= 0 && i < portCount; ++i) st = KVFSerializeU8(stream, ports[i], 2);
  if (st >= 0) st = KVFSerializeU8(stream, &npcCount, 1);
  if (st >= 0 && npcCount > kNpcVars) st = kKVErrNoStoredData;
  for (int i = 0; st >= 0 && i < npcCount; ++i) {
    uint8_t head[4] = {};
    if (!reading) {
      const NpcVar& v = m_npcVars[i];
      head[0] = v.variable, head[1] = v.placementKey, head[2] = uint8_t(v.port), head[3] = uint8_t(v.building);
    }
    st = KVFSerializeU8(stream, head, 4);
    if (st < 0) break;
    COBJNpc* npc = m_npcVars[i].npc;
    if (reading) {
      npc = new (std::nothrow) COBJNpc(this);
      if (!npc) {
        st = kKVErrNoMemory;
        break;
      }
      // Entered in the list before its own data are read, so that dropCreated also deletes a
      // character whose read fails.
      npcs[created++] = {head[0], head[1], int8_t(head[2]), int8_t(head[3]), npc};
    }
    st = npc ? npc->serialize(stream) : kKVErrMissingOwner;
  }
  uint8_t counterPort = uint8_t(m_counterPort);
  // These four bytes and a fifth after the counters all go through the same variable. A write
  // stores the same value five times; a read ends up with the last one, so the fifth decides.
  for (int i = 0; st >= 0 && i < 4; ++i) st = KVFSerializeU8(stream, &counterPort, 1);
  uint8_t waitState = uint8_t(m_waitState);
  int16_t waitArgs[kWaitArgs];
  KVFMemMove(waitArgs, m_waitArgs, sizeof waitArgs);
  int16_t lender = m_lenderValue;
  uint32_t counters[2] = {uint32_t(m_counterCurrent), m_counterStart};
  int16_t journal[kJournalLines];
  KVFMemMove(journal, m_journal, sizeof journal);
  if (st >= 0) st = KVFSerializeU8(stream, &waitState, 1);
  if (st >= 0) st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(waitArgs), kWaitArgs);
  if (st >= 0) st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(&lender), 1);
  if (st >= 0) st = KVFSerializeU32(stream, counters, 2);
  if (st >= 0) st = KVFSerializeU8(stream, &counterPort, 1);
  if (st >= 0) st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(journal), kJournalLines);
  if (st < 0) {
    dropCreated();
    return KVF_FAIL(kSource, st);
  }
  if (!reading) return kKVOk;
  // The goods waits hold an index into the captain's ten holds.
  const int goodsArg = waitState == 17 ? 1 : waitState == 18 ? 0 : -1;
  if (goodsArg >= 0 && (waitArgs[goodsArg] < 0 || waitArgs[goodsArg] > 9)) {
    dropCreated();
    return KVF_FAIL(kSource, kKVErrNoStoredData);
  }

  (void)release();  // teardown of the old state cannot fail
  // From here on no step may fail: the old characters are gone, and the task is whole again only
  // when every member below has been set.
  m_taskIndex = taskIndex;
  m_level = levelMain[0];
  m_isMainTask = levelMain[1];
  // The clearing sets the 41st character, which the copies of 40 do not reach, so both texts stay
  // terminated.
  KVFMemSet(m_title, sizeof m_title, 0);
  KVFMemSet(m_reward, sizeof m_reward, 0);
  KVFMemMove(m_title, title, sizeof title);
  KVFMemMove(m_reward, reward, sizeof reward);
  m_scriptPos = position[0];
  m_commandNo = int16_t(position[1]);
  m_commandCount = position[2];
  m_portVarCount = portCount;
  for (int i = 0; i < portCount; ++i) m_portVars[i] = {ports[i][0], int8_t(ports[i][1])};
  m_npcVarCount = npcCount;
  // The pointers pass to the task here and release will delete them, so dropCreated must not run
  // after this.
  for (int i = 0; i < npcCount; ++i) m_npcVars[i] = npcs[i];
  // The cast brings back the sign: kNoWait is saved as 255 and becomes -1 again.
  m_waitState = int8_t(waitState);
  KVFMemMove(m_waitArgs, waitArgs, sizeof waitArgs);
  m_lenderValue = lender;
  m_counterCurrent = int32_t(counters[0]);
  m_counterStart = counters[1];
  m_counterPort = int8_t(counterPort);
  KVFMemMove(m_journal, journal, sizeof journal);
  return kKVOk;
}

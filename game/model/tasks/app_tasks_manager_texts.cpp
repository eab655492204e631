// Task characters, the task texts and their placeholders.
#include <new>

#include "core/kv_alert.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_ids.h"
#include "game/model/app_text_tables.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_names.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_port_list.h"
#include "game/model/world/app_object_portrait.h"

namespace tf = taskformat;

namespace {

constexpr int kMaxPortPasses = 64;  // a name holding a placeholder must not loop for ever

// A byte of the definition that picks one sprite of a layer: code, blob set, blob.
struct LayerCode {
  uint8_t code;
  uint16_t set, blob;
};
// Ties one byte of the definition to one layer of the face. Only the first count codes are filled;
// the rest of the array is zero, and without count a definition byte of 0 would match them.
struct LayerByte {
  int byte;
  int layer;
  LayerCode codes[5];
  int count;
};
// Reading the first row: if byte 4 of the definition is 27, layer 9 gets blob 2506 of set 430. A
// byte with a code not listed leaves its layer as it was.
constexpr LayerByte kLayerBytes[] = {
    {4, 9, {{27, 430, 2506}, {39, 448, 2828}, {44, 431, 2516}, {6, 448, 2829}, {18, 431, 2512}}, 5},
    {6, 6, {{11, 440, 2724}, {23, 440, 2723}, {32, 440, 2721}}, 3},
    {7, 13, {{22, 436, 2560}}, 1},
    {8, 4, {{30, 412, 2243}, {46, 412, 2241}, {9, 441, 2734}, {21, 412, 2237}}, 4},
    {11, 2, {{43, 426, 2327}, {45, 425, 2320}, {40, 444, 2785}, {8, 444, 2784}, {29, 426, 2325}}, 5},
    {13, 3, {{35, 421, 2300}}, 1},
    {14, 5, {{41, 442, 2751}, {48, 413, 2252}, {34, 413, 2249}, {13, 442, 2744}, {25, 413, 2255}}, 5},
    {16, 8, {{38, 449, 2838}}, 1},
    {18, 10, {{47, 414, 2266}, {33, 414, 2269}, {12, 443, 2763}, {24, 414, 2265}}, 4},
    {19, 7, {{7, 438, 2570}, {19, 438, 2567}}, 2},
};

// code -> value pairs of the single-value bytes; a code not listed leaves the value.
struct ValueCode {
  uint8_t code, value;
};
// Returns whether the code was listed. On a miss value is untouched, so callers put their default
// there first.
bool mapValue(uint8_t code, std::initializer_list<ValueCode> codes, uint8_t& value) {
  for (const ValueCode& c : codes)
    if (c.code == code) return value = c.value, true;
  return false;
}

const char16_t* nameField(const COBJNpc& npc, int field) {
  return field == 1 ? npc.m_firstName : field == 2 ? npc.m_surname : npc.m_fullName;
}

// Replaces up to times occurrences, one at a time, each the first left.
bool replace(char16_t* text, const char16_t* token, const char16_t* value, int times = 1) {
  // The count also bounds the work when value itself contains the token.
  bool changed = false;
  for (int i = 0; i < times; ++i)
    if (KVFWStrReplace(text, COBJTasksManager::kTextCapacity, token, value) == 1) changed = true;
  return changed;
}

// A placeholder token of the format tables, widened.
struct Token {
  // Widens byte by byte and cuts at 31 characters to keep room for the terminator. A temporary
  // Token lives until the end of the full expression, so its chars may be handed straight to
  // replace.
  explicit Token(const char* text) {
    size_t n = 0;
    for (; text[n] && n + 1 < sizeof chars / sizeof chars[0]; ++n) chars[n] = char16_t(text[n]);
    chars[n] = 0;
  }
  char16_t chars[32];
};

}  // namespace

// Buildings and kinds are numbered differently: 2 and 6 have no keeper here, so building 3 is kind
// 2 and building 7 is kind 5. Callers have to handle -1 themselves.
int32_t COBJTasksManager::getKeeperKind(int8_t building) {
  switch (building) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    default: return -1;
  }
}

void COBJTasksManager::loadNamePart(uint8_t code, char16_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  buffer[0] = 0;
  CKVFResourceLock lock;
  // The texts are numbered from 1 and the codes from 0, so code 0 reads resource 1. A part that
  // cannot be locked leaves the buffer empty.
  const uint8_t* text = lock.lock(kAppTextTaskNameParts, uint16_t(code + 1));
  const uint32_t size = lock.size();
  size_t n = 0;
  for (; text && n < size && n + 1 < capacity && text[n]; ++n) buffer[n] = char16_t(text[n]);
  buffer[n] = 0;
}

// The buffer must have room for kTextCapacity characters, as no size is passed. The text ends at
// its first zero byte or at the end of the resource, whichever comes first.
void COBJTasksManager::loadTaskText(const char* table, uint16_t textNumber, char16_t* buffer) {
  buffer[0] = 0;
  CKVFResourceLock lock;
  const uint8_t* text = lock.lock(KV_FOURCC(table[0], table[1], table[2], table[3]), uint16_t(textNumber + 1));
  const uint32_t size = lock.size();
  uint32_t length = 0;
  while (text && length < size && text[length]) ++length;
  // A text of exactly kTextCapacity is already too long, because the terminator needs a place; it
  // is reported and then cut to one less.
  if (length >= uint32_t(kTextCapacity)) {
    KVShowApplicationMessage(u"Error: Task string too long");
    length = kTextCapacity - 1;
  }
  for (uint32_t i = 0; i < length; ++i) buffer[i] = char16_t(text[i]);
  buffer[length] = 0;
}

void COBJTasksManager::getTaskTitle(int16_t taskIndex, char16_t* buffer, size_t capacity) {
  IndexRecord r{};
  if (!buffer || capacity == 0) return;
  buffer[0] = 0;
  if (!readIndex(taskIndex, r)) return;
  // Loaded into a full-sized local buffer first, since loadTaskText may write kTextCapacity
  // characters and the caller's buffer may be smaller.
  char16_t text[kTextCapacity];
  loadTaskText("sT71", r.title, text);
  KVFWStrCopy(buffer, capacity, text);
}

void COBJTasksManager::getTaskReward(int16_t taskIndex, char16_t* buffer, size_t capacity) {
  IndexRecord r{};
  if (!buffer || capacity == 0) return;
  buffer[0] = 0;
  if (!readIndex(taskIndex, r)) return;
  char16_t text[kTextCapacity];
  loadTaskText("sT72", r.reward, text);
  KVFWStrCopy(buffer, capacity, text);
}

// The buffer must hold kTextCapacity characters, both for loading and for the placeholders, which
// may lengthen the text.
void COBJTasksManager::getDialogueText(uint16_t textNumber, char16_t* buffer, int16_t taskIndex) {
  loadTaskText("sT74", textNumber, buffer);
  fillPlaceholders(buffer, taskIndex);
}

void COBJTasksManager::getJournalText(uint16_t textNumber, char16_t* buffer, int16_t taskIndex) {
  loadTaskText("sT75", textNumber, buffer);
  fillPlaceholders(buffer, taskIndex);
}

// Replaces in a fixed order: ports, keepers, characters of the task, captain. Without a running
// task or a port list the text keeps its placeholders.
void COBJTasksManager::fillPlaceholders(char16_t* text, int16_t taskIndex) {
  const COBJTask* task = runningTask(taskIndex);
  CAppTaskWorld* w = world();
  COBJPortList* ports = w ? w->getPortList() : nullptr;
  if (!task || !text || !ports) return;
  // Port names until a pass changes nothing; each pass replaces the first
  // occurrence of each placeholder.
  for (int pass = 0; pass < kMaxPortPasses; ++pass) {
    bool changed = false;
    changed |= replace(text, u"{startport}", ports->getPortName(task->getPortVar(tf::kStartPortVariable)));
    for (const tf::NamedVariable& v : tf::kPortVariables) {
      const int8_t p = task->getPortVar(v.variable);
      // A variable without a port leaves its placeholder standing in the text.
      if (p == -1) continue;
      char16_t token[24] = {u'{'};
      size_t n = 1;
      // The token is the name in braces. At most 21 characters of the name are taken, so the
      // closing brace lands at index 22 at the latest and index 23 stays the zero that ends the
      // string.
      for (const char* c = v.name; *c && n < 22; ++c) token[n++] = char16_t(*c);
      token[n] = u'}';
      changed |= replace(text, token, ports->getPortName(p));
    }
    if (!changed) break;
  }
  for (const tf::NamePlaceholder& k : tf::kKeeperPlaceholders) {
    const int8_t port = task->getNpcVarPort(k.variable);
    const int32_t kind = getKeeperKind(task->getNpcVarBuilding(k.variable));
    if (port == -1 || kind < 0) continue;  // no keeper to name: the placeholder stays
    // nameField picks what is shown: field 1 is the first name, 2 the surname and anything else
    // the full name.
    if (const COBJNpc* keeper = w->getBuildingNpc(port, kind))
      replace(text, Token(k.token).chars, nameField(*keeper, k.field), k.times);
  }
  for (const tf::NamePlaceholder& c : tf::kCharacterPlaceholders)
    if (const COBJNpc* npc = task->getNpcVar(c.variable)) replace(text, Token(c.token).chars, nameField(*npc, c.field), c.times);
  if (const COBJCharacter* captain = w->getCaptain()) {
    replace(text, Token(tf::kPlayerPlaceholders[0]).chars, captain->m_firstName);
    // Up to two occurrences of this placeholder are replaced; the other two captain placeholders
    // are replaced once.
    replace(text, Token(tf::kPlayerPlaceholders[1]).chars, captain->m_surname, 2);
    replace(text, Token(tf::kPlayerPlaceholders[2]).chars, captain->m_fullName);
  }
}

// The array must have kDialogueEntries places. They are first marked with -1, so the caller can
// tell the unused ones, and then filled from the front in slot order until the array is full.
bool COBJTasksManager::getDialoguesAt(int16_t portId, int8_t building, DialogueEntry* entries) {
  if (!entries) return false;
  for (int i = 0; i < kDialogueEntries; ++i) entries[i].taskIndex = -1;
  int filled = 0;
  for (int i = 0; i < kRunning && filled < kDialogueEntries; ++i) {
    const COBJTask* t = m_runningTasks[i];
    if (!t || t->m_waitState != 8) continue;
    const uint8_t variable = uint8_t(t->m_waitArgs[0]);
    // The talk is found where its character stands: both the port and the building of the variable
    // must match.
    if (t->getNpcVarPort(variable) != portId || t->getNpcVarBuilding(variable) != building) continue;
    getDialogueText(uint16_t(t->m_waitArgs[1]), entries[filled].text, t->m_taskIndex);
    entries[filled++].taskIndex = t->m_taskIndex;
  }
  return filled > 0;
}

// Prefers the task's own character if it has a first name or surname, and otherwise falls back to
// someone in the building where the variable is placed. The exception is a box whose variable has
// no character at all: it gets no speaker.
COBJNpc* COBJTasksManager::speakerFor(const COBJTask& task, uint8_t variable, bool taskBox) const {
  COBJNpc* npc = task.getNpcVar(variable);
  if (npc && (npc->m_firstName[0] || npc->m_surname[0])) return npc;
  if (taskBox && !npc) return nullptr;
  CAppTaskWorld* w = world();
  if (!w) return nullptr;
  const int8_t building = task.getNpcVarBuilding(variable);
  int32_t kind = getKeeperKind(building);
  // A building without a keeper, such as 2 or 6, falls back to kind 0.
  if (kind < 0) kind = 0;
  // In the tavern of a dialogue box, only these two characters stand for the tavern keeper.
  if (taskBox && building == 5 && variable != 8 && variable != 35) kind = 7;
  return w->getBuildingNpc(task.getNpcVarPort(variable), kind);
}

COBJNpc* COBJTasksManager::getTaskNpc(int16_t taskIndex, uint8_t variable) const {
  const COBJTask* t = runningTask(taskIndex);
  return t ? speakerFor(*t, variable, false) : nullptr;
}

void COBJTasksManager::showTaskBox(int slot, uint8_t variable, uint16_t speech, uint16_t answer) {
  COBJTask* task = m_runningTasks[slot];
  CAppTaskWorld* w = world();
  char16_t speechText[kTextCapacity], answerText[kTextCapacity];
  getDialogueText(speech, speechText, task->m_taskIndex);
  getDialogueText(answer, answerText, task->m_taskIndex);
  // Both texts are local arrays that end with this method, so a pointer to them must not be kept
  // after the call.
  if (w) w->openTaskBox(speakerFor(*task, variable, true), speechText, answerText, task->m_taskIndex);
}

void COBJTasksManager::placeNpc(const uint8_t* operands, int slot) {
  m_runningTasks[slot]->placeNpcVar(operands[0], operands[1], operands[2]);
}

// Builds a character from a definition of at least 24 bytes, the highest read being d[23]. The
// listed face parts come first, then the name, then a random draw for the rest of the face, which
// needs the gender the name may have settled. Only the finished character is handed to the task.
void COBJTasksManager::defineNpc(const uint8_t* d, int slot) {
  COBJTask* task = m_runningTasks[slot];
  auto* npc = new (std::nothrow) COBJNpc(task);
  if (!npc) return;
  COBJPortrait* face = npc->m_portrait;
  // Codes 1 to 5 are mapped (1 to 3, 4 to 5); others keep their value, so 6 stays 6 and 7 becomes
  // 255.
  uint8_t race = d[3];
  (void)mapValue(d[3], {{1, 3}, {2, 2}, {3, 4}, {4, 5}, {5, 1}}, race);
  // A race the faces do not know counts as none: such a face could not be read back from a save.
  if (race > 6) race = 255;
  // 0 means that the definition leaves the gender open; the face and the character then keep what
  // they have until a name is made.
  uint8_t gender = 0;
  (void)mapValue(d[21], {{1, 1}, {2, 2}}, gender);
  if (face) {
    face->m_class = race;
    (void)mapValue(d[12], {{2, 0}, {16, 1}, {37, 2}}, face->m_group);
    (void)mapValue(d[20], {{1, 0}, {15, 3}, {26, 2}}, face->m_variant);
    (void)mapValue(d[10], {{36, 4}, {42, 2}, {4, 0}, {17, 1}}, face->m_colour);
    if (gender) face->m_gender = gender;
    for (const LayerByte& b : kLayerBytes)
      for (int k = 0; k < b.count; ++k)
        if (d[b.byte] == b.codes[k].code) face->m_layerSets[b.layer] = b.codes[k].set, face->m_layerBlobs[b.layer] = b.codes[k].blob;
  }
  if (gender) npc->m_gender = gender;

  // In the name bytes 255 means not given. For the nickname and the surname 0 is skipped as well,
  // while for the first name and the title 0 is a real code.
  const uint8_t first = d[9], nickname = d[17], last = d[22], title = d[23];
  // Without a first name a whole name is generated, and the parts the definition does give are
  // written over it below.
  if (race < 255 && first == 255) {
    // A character is named only inside a running game.
    if (findAncestor(kKVFTypeApplication)) {
      int32_t madeGender = 0;
      AppGenerateName(race, gender, 0, false, npc->m_title, npc->m_firstName, npc->m_nickname, npc->m_surname,
                      npc->m_fullName, &madeGender);
      // With gender 0 the generator draws one, and the character takes it so that name and gender
      // agree.
      npc->m_gender = uint8_t(madeGender);
    }
  }
  // A surname given without a first name stands alone, so the generated first name is dropped.
  if (first == 255 && last < 255) npc->m_firstName[0] = 0;
  if (first < 255) loadNamePart(first, npc->m_firstName, COBJNpc::kNameLength);
  if (nickname >= 1 && nickname <= 254) loadNamePart(nickname, npc->m_nickname, COBJNpc::kNameLength);
  if (last >= 1 && last <= 254) loadNamePart(last, npc->m_surname, COBJNpc::kNameLength);
  if (title < 255) loadNamePart(title, npc->m_title, COBJNpc::kNameLength);

  char16_t separator[11] = {};
  CKVFResourceManager strings;
  strings.getString(kAppStringNameSeparator, separator, 11);
  char16_t* full = npc->m_fullName;
  const size_t cap = COBJNpc::kFullNameLength;
  // The generator may have filled the full name, and its parts may have been replaced since. It is
  // emptied and joined anew, because the calls below only append.
  KVFMemSet(full, sizeof npc->m_fullName, 0);
  if (npc->m_title[0]) {
    KVFWStrCat(full, cap, npc->m_title);
    KVFWStrCat(full, cap, separator);
  }
  KVFWStrCat(full, cap, npc->m_firstName);
  KVFWStrCat(full, cap, separator);
  if (npc->m_nickname[0]) {
    KVFWStrCat(full, cap, u"'");
    KVFWStrCat(full, cap, npc->m_nickname);
    KVFWStrCat(full, cap, u"'");
    KVFWStrCat(full, cap, separator);
  }
  KVFWStrCat(full, cap, npc->m_surname);

  // Values 1 to 5 choose a fixed picture, and then no layers are drawn.
  if (face && d[2] >= 1 && d[2] <= 5) {
    face->m_fixedPicture = d[2];
  } else if (face && race < 255) {
    // The layers the definition names stay; only the others are drawn.
    uint16_t sets[COBJPortrait::kLayerCount], blobs[COBJPortrait::kLayerCount];
    // Saved before randomise, which may write over the layers set from the definition; the loop
    // after it puts back those that were not kEmpty.
    KVFMemMove(sets, face->m_layerSets, sizeof sets);
    KVFMemMove(blobs, face->m_layerBlobs, sizeof blobs);
    // A race the faces do not know is refused and leaves the defined layers alone.
    // A generated name's gender goes to the face too, so that they agree.
    (void)face->randomise(race, gender ? gender : npc->m_gender, face->m_variant);
    for (int i = 0; i < COBJPortrait::kLayerCount; ++i)
      if (sets[i] != COBJPortrait::kEmpty) face->m_layerSets[i] = sets[i], face->m_layerBlobs[i] = blobs[i];
  }
  (void)task->addNpcVar(d[0], d[1], npc);  // a sixteenth character is dropped
  // Deleted whether or not the task took the character, so nothing may go on using this pointer.
  delete npc;
}

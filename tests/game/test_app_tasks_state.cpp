// The saved blocks of a task and of the task manager byte for byte, their
// round trips and refusals, and the task characters a definition makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "platform/pf_headless.h"
#include "tests/game/game_program.h"
#include "tests/game/tasks_fixture.h"

namespace {

using namespace tasktest;
using worldtest::load;
using worldtest::save;
namespace tf = taskformat;

// The fixed parts of a task without variables: 4 bytes of index, level and main flag, 160 of title
// and reward, 6 of script position and command counts, 2 for the two variable counts, 19 for the
// counter port copies, the wait and the lender value, 9 for the counter and 20 for the journal. A
// port variable adds 2 bytes, a character 4 and its own block.
constexpr uint32_t kEmptyTaskBlock = 220;

// The tests save a task or manager and compare bytes, or run scripts for tasks 0 and 1, the two in
// the index. Blocks are patched by offset, so a change to the save layout must be carried into
// these tests.
class TaskState : public TaskTest {
 protected:
  TaskState() : TaskTest(11, {{0, {}}, {1, {}}}) {}
};

// Appends text as a fixed field of 16-bit units, high byte first, filled up with zeros. A length
// of 40 gives 80 bytes and leaves out the terminator, for which the task's buffers have a 41st
// place.
void putText(Bytes& out, const std::u16string& text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char16_t c = i < text.size() ? text[i] : 0;
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
  }
}

TEST_F(TaskState, ATaskWithPortsAndACharacterSavesFieldByField) {
  COBJTask t(world_->manager);
  t.m_taskIndex = 95;
  t.m_level = 0;
  t.m_isMainTask = 1;
  KVFWStrCopy(t.m_title, 41, u"The Title");
  KVFWStrCopy(t.m_reward, 41, u"Gold");
  t.m_scriptPos = 0x0123;
  t.m_commandNo = 4;
  t.m_commandCount = 9;
  t.addPortVar(21, 6);
  t.addPortVar(22, 25);
  COBJNpc npc(world_->manager);
  KVFWStrCopy(npc.m_firstName, 40, u"Bart");
  KVFWStrCopy(npc.m_fullName, 100, u"Bart Roberts");
  npc.m_gender = 1;
  ASSERT_TRUE(t.addNpcVar(8, 2, &npc));
  // Key 2 picks the character added above; port variable 22 gives port 25, and location 1 is
  // stored as building 5. The saved entry is therefore 8, 2, 25, 5 behind the count of 1.
  t.placeNpcVar(2, 22, 1);
  t.m_counterPort = 25;
  t.m_counterStart = 5000;
  t.m_counterCurrent = 4000;
  // The arguments are resolved when the wait is set: port variable 21 becomes port 6 and goods
  // code 9 becomes hold 6. The block holds these results, not the codes, followed by 20 and 15.
  t.setWait(17, 21, 9, 20, 15, 0, 0);
  t.m_lenderValue = -2;
  t.pushJournal(3);

  Bytes expected = {0, 95, 0, 1};
  putText(expected, u"The Title", 40);
  putText(expected, u"Gold", 40);
  expected.insert(expected.end(), {0x01, 0x23, 0, 4, 0, 9});
  expected.insert(expected.end(), {2, 21, 6, 22, 25});
  expected.insert(expected.end(), {1, 8, 2, 25, 5});
  const Bytes npcBlock = save(*t.getNpcVar(8));
  expected.insert(expected.end(), npcBlock.begin(), npcBlock.end());
  expected.insert(expected.end(), {25, 25, 25, 25, 17, 0, 6, 0, 6, 0, 20, 0, 15, 0, 0, 0, 0, 0xFF, 0xFE});
  // The current value comes before the start value, 4000 as 0x0FA0 and 5000 as 0x1388, then the
  // counter port a fifth time.
  expected.insert(expected.end(), {0, 0, 0x0F, 0xA0, 0, 0, 0x13, 0x88, 25});
  // The journal has ten entries and a new one goes in at the end, so nine stay at -1 in front of
  // the 3.
  for (int i = 0; i < 9; ++i) expected.insert(expected.end(), {0xFF, 0xFF});
  expected.insert(expected.end(), {0, 3});
  EXPECT_EQ(save(t), expected);
  EXPECT_EQ(npcBlock, save(npc)) << "the task's character is a copy of the one defined";

  COBJTask back(world_->manager);
  ASSERT_EQ(load(back, expected), kKVOk);
  EXPECT_EQ(save(back), expected);
  EXPECT_EQ(back.getPortVar(22), 25);
  EXPECT_EQ(back.getNpcVarBuilding(8), 5);
  ASSERT_NE(back.getNpcVar(8), nullptr);
  EXPECT_EQ(std::u16string(back.getNpcVar(8)->m_fullName), u"Bart Roberts");
  EXPECT_EQ(back.m_waitArgs[1], 6);
}

TEST_F(TaskState, AnEmptyTaskWritesBothCountsAsZero) {
  COBJTask t(world_->manager);
  const Bytes b = save(t);
  ASSERT_EQ(b.size(), kEmptyTaskBlock);
  EXPECT_EQ(b[170], 0) << "port variables";
  EXPECT_EQ(b[171], 0) << "characters";
  EXPECT_EQ(b[172], 0xFF) << "the four copies of the counter port";
}

TEST_F(TaskState, CountsBeyondTheArraysAndShortBlocksAreRefusedWhole) {
  COBJTask t(world_->manager);
  t.m_taskIndex = 7;
  t.addPortVar(21, 6);
  // One port variable makes the block 222 bytes. Its count is at 170 and the pair at 171 and 172,
  // so the character count moves from 171 to 173.
  const Bytes good = save(t);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    size_t cut;
    KVStatus status;
  } cases[] = {
      {"eleven port variables", 170, 11, 0, kKVErrNoStoredData},
      {"sixteen characters", 173, 16, 0, kKVErrNoStoredData},
      {"cut in the journal", 0, 0, 1, kKVErrStreamOverrun},
      {"cut in the port variables", 0, 0, good.size() - 172, kKVErrStreamOverrun},
  };
  for (const Case& c : cases) {
    COBJTask target(world_->manager);
    // The target already holds another task, so a load that writes fields before it has checked
    // the whole block shows up in the second save.
    target.m_taskIndex = 50;
    target.addPortVar(30, 9);
    const Bytes before = save(target);
    Bytes bad = good;
    if (c.at) bad[c.at] = c.value;
    // A cut of size - 172 leaves 172 bytes, which ends the block between the variable's number and
    // its port.
    bad.resize(bad.size() - c.cut);
    EXPECT_EQ(load(target, bad), c.status) << c.what;
    EXPECT_EQ(save(target), before) << c.what << ": nothing is taken over";
  }
  COBJTask waiting(world_->manager);
  waiting.m_taskIndex = 7;
  waiting.setWait(18, 7, 30, 0, 0, 0, 0);
  Bytes goods = save(waiting);
  // Without variables the wait code is at 176 and its first argument at 177 and 178. For wait 18
  // that argument is the hold.
  goods[177] = 0, goods[178] = 10;  // a0: no such hold
  COBJTask target(world_->manager);
  EXPECT_EQ(load(target, goods), kKVErrNoStoredData) << "a goods wait on a hold that does not exist";

  COBJTasksManager manager(world_.get());
  Bytes block = save(manager);
  ASSERT_EQ(block.size(), 242u) << "the block an empty manager (and every free-trade game) writes";
  block[0] = 11;
  EXPECT_EQ(load(manager, block), kKVErrNoStoredData) << "eleven running tasks";
  struct Twice {
    const char* what;
    int16_t first, second;
  } twice[] = {{"one task running twice", 7, 7}, {"a task outside the index", 7, 110}};
  for (const Twice& c : twice) {
    COBJTask a(world_->manager), b(world_->manager);
    a.m_taskIndex = c.first;
    b.m_taskIndex = c.second;
    Bytes two = {2};
    for (COBJTask* t : {&a, &b}) {
      const Bytes one = save(*t);
      two.insert(two.end(), one.begin(), one.end());
    }
    // The rest of the empty manager's block follows from its second byte. The first is the running
    // count, which the 2 above replaces, so the 11 patched in earlier plays no part.
    two.insert(two.end(), block.begin() + 1, block.end());
    EXPECT_EQ(load(manager, two), kKVErrNoStoredData) << c.what;
    EXPECT_EQ(manager.runningCount(), 0) << c.what;
  }
}

TEST_F(TaskState, TheManagerRoundTripsAndARestoredPurchaseWaitResumes) {
  // Task 0 waits for 20 of goods code 9 at the home port and has a journal line left after that;
  // task 1 waits for something else, so both are running when the manager is saved.
  run(0, script({tasktest::definePort(21, tf::kPortGiven), cmd(17, cat({{21, 9}, u32(20)})), cmd(5, u16(4))}));
  run(1, script({tasktest::definePort(21, tf::kPortGiven), cmd(21, {2})}));
  m().completeTask(40);
  m().m_offeredTasks[3] = 12;
  m().m_mainTaskCountdown = 2;
  const Bytes block = save(m());
  EXPECT_EQ(block[0], 2);

  TaskWorld other(program_.app());
  ASSERT_EQ(load(*other.manager, block), kKVOk);
  EXPECT_EQ(save(*other.manager), block);
  EXPECT_TRUE(other.manager->isCompletedTask(40));
  EXPECT_TRUE(other.manager->isKnownTask(12));
  EXPECT_EQ(other.manager->m_mainTaskCountdown, 2);
  const int16_t port = other.manager->getWaitArg0(0);
  EXPECT_EQ(port, world_->home());
  EXPECT_EQ(other.manager->findDeliveryTask(port), 0);
  EXPECT_EQ(other.manager->getWaitArg1(0), 6);
  EXPECT_EQ(other.manager->getWaitArg3(0), 20);
  other.manager->resumeAfterPurchase(port, 6, 20);
  EXPECT_EQ(other.manager->runningTask(0), nullptr) << "a purchase after loading: the journal line, then the end";
  // Task 0 has left the running slots, and task 1 has moved down from slot 1 to slot 0.
  EXPECT_EQ(other.manager->m_runningTasks[0]->m_taskIndex, 1);
}

TEST_F(TaskState, ASavedPositionOffItsScriptIsNotRun) {
  run(0, script({tasktest::definePort(21, tf::kPortGiven), cmd(21, {2}), cmd(5, u16(4))}));
  COBJTask* t = m().runningTask(0);
  ASSERT_NE(t, nullptr);
  // One byte back is no longer the start of a command. runTask has to notice this before reading,
  // since the byte found there would be taken for a command code.
  t->m_scriptPos = uint16_t(t->m_scriptPos - 1);
  m().runTask(0);
  EXPECT_EQ(t->m_journal[9], -1) << "nothing was read from the damaged position";
  t->m_scriptPos = uint16_t(t->m_scriptPos + 1);
  // The position is right again, so the refusal now rests on the count: 7 against the script's
  // three commands.
  t->m_commandCount = 7;
  m().runTask(0);
  EXPECT_EQ(t->m_journal[9], -1) << "a count that is not the script's";
}

// ---- Task characters ----

Bytes definition(uint8_t variable, uint8_t key, std::initializer_list<std::pair<int, uint8_t>> bytes) {
  // 255 marks a field as not given. Offsets in `bytes` count from the start of the record, so 0
  // and 1 would overwrite the variable and the key.
  Bytes d(24, 255);
  d[0] = variable, d[1] = key;
  for (const auto& [at, value] : bytes) d[size_t(at)] = value;
  return d;
}

TEST_F(TaskState, ACharacterWithoutNameOrFaceStandsForTheKeeperOfItsBuilding) {
  struct Case {
    uint8_t variable, location;
    int32_t keeperKind;
  } cases[] = {{8, 1, 4}, {20, 4, 0}, {20, 5, 2}, {20, 8, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    // Task 0 is started once per row and needs a manager in which it is not already running.
    world_ = std::make_unique<TaskWorld>(program_.app());
    run(0, script({tasktest::definePort(21, tf::kPortGiven), cmd(2, definition(c.variable, 1, {})),
                   cmd(3, {1, 21, c.location}), cmd(21, {1})}));
    COBJTask* t = m().runningTask(0);
    ASSERT_NE(t, nullptr);
    const COBJNpc* npc = t->getNpcVar(c.variable);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->m_firstName[0], 0);
    EXPECT_EQ(npc->m_surname[0], 0);
    EXPECT_EQ(npc->m_portrait->m_layerSets[0], COBJPortrait::kEmpty) << "no composed face";
    EXPECT_EQ(npc->m_portrait->m_fixedPicture, 0);
    // getTaskNpc answers with the port's own keeper, not with the nameless character that
    // getNpcVar returned.
    EXPECT_EQ(m().getTaskNpc(0, c.variable), world_->getBuildingNpc(world_->home(), c.keeperKind))
        << int(c.location);
    // Saved and read back although it has no race.
    COBJTask back(world_->manager);
    EXPECT_EQ(load(back, save(*t)), kKVOk);
  }
}

TEST_F(TaskState, TheTaskBoxInATavernShowsTheSixthKeeperForMostCharacters) {
  for (uint8_t variable : {uint8_t(8), uint8_t(35), uint8_t(20)}) {
    SCOPED_TRACE(testing::Message() << "variable " << int(variable));
    world_ = std::make_unique<TaskWorld>(program_.app());
    run(0, script({tasktest::definePort(21, tf::kPortGiven), cmd(2, definition(variable, 1, {})),
                   cmd(3, {1, 21, 1}), cmd(4, cat({{variable}, u16(0), u16(0)}))}));
    ASSERT_EQ(world_->boxes.size(), 1u);
    // All three stand at location 1. Variables 8 and 35 bring up keeper 4 and variable 20 keeper
    // 7, so the variable number decides here, not the place alone.
    EXPECT_EQ(world_->boxes[0].character, world_->getBuildingNpc(world_->home(), variable == 20 ? 7 : 4))
        << int(variable);
  }
}

TEST_F(TaskState, NamesComeFromNamePartsOrTheNameGenerator) {
  res_.addText("sT73", 0, "Sir");
  res_.addText("sT73", 4, "Anne");
  res_.addText("sT73", 5, "Bonny");
  res_.addText("sT73", 6, "Red");
  // Definition bytes 23, 9, 17 and 22 pick title, first name, nickname and last name from the sT73
  // texts; byte 21 is the gender and byte 3 the race. Character 42 gives a race, a last name and
  // one face layer and leaves the rest to be generated.
  run(0, script({tasktest::definePort(21, tf::kPortGiven),
                 cmd(2, definition(40, 1, {{23, 0}, {9, 4}, {17, 6}, {22, 5}, {21, 2}})),
                 cmd(2, definition(41, 1, {{3, 1}, {21, 1}})),
                 cmd(2, definition(42, 2, {{3, 1}, {22, 5}, {4, 27}})),
                 cmd(3, {1, 21, 6}), cmd(21, {1})}));
  COBJTask* t = m().runningTask(0);
  ASSERT_NE(t, nullptr);
  const COBJNpc* anne = t->getNpcVar(40);
  char16_t sep[11] = {};
  CKVFResourceManager().getString(2227, sep, 11);
  const std::u16string s = sep;
  EXPECT_EQ(std::u16string(anne->m_fullName), u"Sir" + s + u"Anne" + s + u"'Red'" + s + u"Bonny");
  EXPECT_EQ(anne->m_gender, 2);

  const COBJNpc* generated = t->getNpcVar(41);
  EXPECT_NE(generated->m_firstName[0], 0) << "a race without first-name code gets a generated name";
  EXPECT_EQ(generated->m_gender, 1);
  EXPECT_NE(generated->m_portrait->m_layerSets[0], COBJPortrait::kEmpty) << "and a composed face";
  EXPECT_EQ(generated->m_portrait->m_class, 3);

  const COBJNpc* surnamed = t->getNpcVar(42);
  EXPECT_EQ(surnamed->m_firstName[0], 0) << "the generated first name gives way to a name-part last name";
  EXPECT_EQ(std::u16string(surnamed->m_surname), u"Bonny");
  EXPECT_EQ(surnamed->m_portrait->m_layerSets[9], 430) << "a defined layer stays when the rest is drawn";
  EXPECT_EQ(surnamed->m_portrait->m_layerBlobs[9], 2506);

  EXPECT_EQ(t->getNpcVarBuilding(40), 4) << "key 1 places both of its characters";
  EXPECT_EQ(t->getNpcVarBuilding(41), 4);
  EXPECT_EQ(t->getNpcVarBuilding(42), 0) << "key 2 is not placed";
  COBJTask back(world_->manager);
  EXPECT_EQ(load(back, save(*t)), kKVOk) << "defined faces read back";
}

TEST_F(TaskState, ARaceTheFacesDoNotKnowCountsAsNone) {
  run(0, script({tasktest::definePort(21, tf::kPortGiven), cmd(2, definition(40, 1, {{3, 200}})), cmd(21, {1})}));
  COBJTask* t = m().runningTask(0);
  ASSERT_NE(t, nullptr);
  const COBJNpc* npc = t->getNpcVar(40);
  EXPECT_EQ(npc->m_portrait->m_class, 255);
  EXPECT_EQ(npc->m_firstName[0], 0) << "no name is generated for it";
  COBJTask back(world_->manager);
  EXPECT_EQ(load(back, save(*t)), kKVOk) << "and the task still reads back";
}

TEST_F(TaskState, PlaceholdersAreFilledAndLongTextsCut) {
  res_.addText("sT74", 0, "{startport}, {startport} and {startport}");
  res_.addText("sT74", 1, "{player.lastname} {player.lastname} {player.lastname} {bankport}");
  res_.addText("sT74", 2, std::string(700, 'x'));
  run(0, script({tasktest::definePort(21, tf::kPortGiven), cmd(21, {1})}));
  char16_t text[COBJTasksManager::kTextCapacity];
  const std::u16string port = world_->ports->getPortName(world_->home());
  m().getDialogueText(0, text, 0);
  EXPECT_EQ(std::u16string(text), port + u", " + port + u" and " + port);
  m().getDialogueText(1, text, 0);
  const std::u16string last = world_->captain->m_surname;
  // Two occurrences of {player.lastname} are filled and the third stays as typed, unlike
  // {startport} above, which is filled three times. {bankport} stays too, and neither raises a
  // box.
  EXPECT_EQ(std::u16string(text), last + u" " + last + u" {player.lastname} {bankport}");
  EXPECT_TRUE(pf::headless::boxes().empty());
  m().getDialogueText(2, text, 0);
  EXPECT_EQ(std::u16string(text), std::u16string(624, u'x'));
  const auto boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Error: Task string too long");
}

}  // namespace

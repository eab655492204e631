// The engine of the scripted story: the running tasks, the offered and
// completed lists, the countdown to a chapter's main task, the script
// interpreter, the choice of each port's offer, the port finder, the task
// characters and the task texts. It exists only in story mode; the in-game
// root form owns it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include "framework/kvf_object.h"

class CAppTaskWorld;
class COBJNpc;
class COBJTask;

class COBJTasksManager : public CKVFObject {
 public:
  static constexpr int kRunning = 10;
  static constexpr int kOffered = 20;
  static constexpr int kCompleted = 100;
  static constexpr int kNoSlot = -1;
  static constexpr int kTextCapacity = 625;  // characters of a text given to screens, 0 included
  static constexpr int kDialogueEntries = 10;

  struct DialogueEntry {
    char16_t text[kTextCapacity];
    int16_t taskIndex;
  };

  explicit COBJTasksManager(CKVFObject* parent);
  ~COBJTasksManager() override;

  // More running tasks than the slots, or a task block that will not read,
  // refuse the whole block (-4, or the task's status); nothing is taken over.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  virtual KVStatus init();
  virtual KVStatus release();

  // 0, also when all slots are in use (nothing starts then) and for -1. A
  // task that is already running, or a script that is missing or malformed,
  // starts nothing: -2 and -4 (the script reported).
  virtual KVStatus startTask(int16_t taskIndex);
  // Runs the task on from where it stands until a command stops the run,
  // or completes it at its end. A running task whose script or saved
  // position does not match is reported and left as it is.
  void runTask(int16_t taskIndex);
  void notifyPortArrival(int16_t portId);

  // Offers.
  int16_t chooseOffer(int16_t portId);
  bool canOfferAt(int16_t taskIndex, int16_t portId);
  // A port id, or -1 when no port fits. Silent scans (the offer checks)
  // show no message.
  int16_t findPort(uint16_t flags, int slot, int16_t given, bool silent = false);
  bool portMatches(uint16_t flags, int16_t portId) const;

  // Lists.
  bool isKnownTask(int16_t taskIndex) const;
  bool isCompletedTask(int16_t taskIndex) const;
  void completeTask(int16_t taskIndex);
  bool hasTaskFromPort(int16_t portId) const;

  // Texts.
  void getTaskTitle(int16_t taskIndex, char16_t* buffer, size_t capacity);
  void getTaskReward(int16_t taskIndex, char16_t* buffer, size_t capacity);
  int16_t getJournalEntry(int16_t taskIndex, int n) const;
  // Buffers of kTextCapacity characters.
  void getDialogueText(uint16_t textNumber, char16_t* buffer, int16_t taskIndex);
  void getJournalText(uint16_t textNumber, char16_t* buffer, int16_t taskIndex);
  void fillPlaceholders(char16_t* text, int16_t taskIndex);
  static int32_t getKeeperKind(int8_t building);
  void loadNamePart(uint8_t code, char16_t* buffer, size_t capacity);

  // Conversations.
  bool getDialoguesAt(int16_t portId, int8_t building, DialogueEntry* entries);
  COBJNpc* getTaskNpc(int16_t taskIndex, uint8_t variable) const;

  // Waits.
  int8_t getTaskWait(int16_t taskIndex) const;
  int16_t getWaitArg(int16_t taskIndex, int n) const;
  int16_t getWaitArg0(int16_t t) const { return getWaitArg(t, 0); }
  int16_t getWaitArg1(int16_t t) const { return getWaitArg(t, 1); }
  int16_t getWaitArg2(int16_t t) const { return getWaitArg(t, 2); }
  int16_t getWaitArg3(int16_t t) const { return getWaitArg(t, 3); }
  int16_t getWaitArg4(int16_t t) const { return getWaitArg(t, 4); }
  int16_t getWaitArg5(int16_t t) const { return getWaitArg(t, 5); }
  void setWaitArg3(int16_t taskIndex, int16_t value);
  void clearWait(int16_t taskIndex);
  int16_t findDeliveryTask(int16_t portId) const;
  int16_t findGoodsTask() const;

  // Deposit counter and money-lender value.
  int32_t getPortCounter(int16_t portId, int16_t* taskIndex) const;
  int32_t getPortCounterStart(int16_t portId) const;
  void setPortCounter(int16_t portId, int32_t value);
  void findLenderTask(int16_t* taskIndex, int16_t* value) const;
  void setLenderValue(int16_t taskIndex, int16_t value);

  // What the screens, the map and the battle report, each resuming the task
  // that waits for it. Every resumer clears the wait before it runs the task
  // on, so a wait that was met cannot be met a second time.
  void resumeTask(int16_t taskIndex);
  void resumeAfterPurchase(int16_t portId, uint8_t goodsIndex, uint16_t amount);
  void resumeAfterSale(int16_t portId, uint8_t goodsIndex, uint16_t amount);
  // Every task waiting for goods that the hold now holds goes on, through
  // `resume` when one is given (the goods dialog's, which tells the player).
  void resumeAfterTrade(const std::function<void(int16_t)>& resume = {});
  void resumeAfterBattleWon();
  void resumeAfterWithdrawal(int16_t portId, uint32_t amount);
  void resumeAfterDeposit(int16_t portId, uint32_t amount);
  void resumeAfterRepayment(uint32_t amount);

  // Gifts and charges of commands 11 and 12.
  void giveToCaptain(uint8_t code, uint32_t amount);
  void takeFromCaptain(uint8_t code, uint32_t amount);
  static int16_t getItemForCode(uint8_t code);

  // Read by the screens and the tests.
  COBJTask* runningTask(int16_t taskIndex) const;
  int runningCount() const;

  COBJTask* m_runningTasks[kRunning] = {};  // owned, from slot 0 without gaps
  int16_t m_offeredTasks[kOffered];
  int16_t m_completedTasks[kCompleted];
  int8_t m_mainTaskCountdown = 5;

 private:
  struct IndexRecord {
    uint8_t captainCode, level, isMain, title, reward;
  };
  bool readIndex(int16_t taskIndex, IndexRecord& out) const;
  // The task's script, whole and well-formed, or none (reported).
  const uint8_t* openScript(int16_t taskIndex, uint32_t& size) const;
  int slotOf(int16_t taskIndex) const;
  // The tasks waiting in the state, in slot order. A run may complete a
  // task and close up the slots, so a resumer lists them before any runs on.
  int waitingTasks(int8_t state, int16_t (&out)[kRunning]) const;
  bool holdIsMet(int16_t taskIndex) const;
  CAppTaskWorld* world() const;

  // Command 1, 2 and 3 while a task starts, over their operands.
  void definePort(const uint8_t* operands, int slot);
  void defineNpc(const uint8_t* operands, int slot);
  void placeNpc(const uint8_t* operands, int slot);
  // One command of a run; false when the run stops after it.
  bool execute(int slot, uint16_t opcode, const uint8_t* operands);
  void finishTask(int slot);
  void offerAt(int16_t portId);
  bool recordOffer(int16_t taskIndex);
  void showTaskBox(int slot, uint8_t variable, uint16_t speech, uint16_t answer);
  COBJNpc* speakerFor(const COBJTask& task, uint8_t variable, bool taskBox) const;
  // Text number + 1 of the table, 8-bit widened; over 625 characters is
  // announced and cut.
  void loadTaskText(const char* table, uint16_t textNumber, char16_t* buffer);
};

// One running story task: which task it is, where its script stands, the
// ports and characters it has defined, what it waits for, its deposit
// counter and money-lender value, and its journal. The task manager owns up
// to ten of them.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class COBJNpc;

class COBJTask : public CKVFObject {
 public:
  static constexpr int kTitleLength = 40;
  static constexpr int kPortVars = 10;
  static constexpr int kNpcVars = 15;
  static constexpr int kWaitArgs = 6;
  static constexpr int kJournalLines = 10;
  static constexpr int8_t kNoWait = -1;

  struct PortVar {
    uint8_t variable;
    int8_t port;
  };
  struct NpcVar {
    uint8_t variable;
    uint8_t placementKey;
    int8_t port;
    int8_t building;
    COBJNpc* npc;  // owned
  };

  explicit COBJTask(CKVFObject* parent);
  ~COBJTask() override;

  // Counts are checked before anything is created: more port variables or
  // characters than the task holds refuse the block with -4.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  virtual KVStatus init();
  virtual KVStatus release();

  // Dropped when all ten are used.
  void addPortVar(uint8_t variable, int8_t port);
  // -1 when the variable is not defined.
  int8_t getPortVar(uint8_t variable) const;
  bool usesPort(int16_t port) const;
  // Copies the character's names, gender and face into a new character of
  // the task; dropped (false) when all fifteen are used or memory runs out.
  bool addNpcVar(uint8_t variable, uint8_t placementKey, const COBJNpc* npc);
  COBJNpc* getNpcVar(uint8_t variable) const;
  int8_t getNpcVarPort(uint8_t variable) const;
  int8_t getNpcVarBuilding(uint8_t variable) const;
  bool hasNpcAt(int16_t port, int8_t building) const;
  // Every character with the key goes to the port of the variable (-1 when
  // undefined) and the building of location code 1..8 (any other code
  // leaves the building as it was).
  void placeNpcVar(uint8_t placementKey, uint8_t portVariable, uint8_t locationCode);

  void loadTitle(uint16_t textId);
  void loadReward(uint16_t textId);

  // Lines go in from entry 9 downwards; an eleventh is dropped.
  void pushJournal(int16_t text);
  // Removes the n most recent lines.
  void dropJournal(uint8_t n);

  void setWait(int8_t state, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g);
  void clearWait();

  int16_t m_taskIndex = -1;
  uint8_t m_level = 0;
  uint8_t m_isMainTask = 0;
  char16_t m_title[kTitleLength + 1] = {};
  char16_t m_reward[kTitleLength + 1] = {};
  uint16_t m_scriptPos = 0;
  int16_t m_commandNo = -1;
  uint16_t m_commandCount = 0;
  PortVar m_portVars[kPortVars] = {};
  uint8_t m_portVarCount = 0;
  NpcVar m_npcVars[kNpcVars] = {};
  uint8_t m_npcVarCount = 0;
  int8_t m_waitState = kNoWait;
  int16_t m_waitArgs[kWaitArgs] = {};
  int16_t m_lenderValue = 0;
  int32_t m_counterCurrent = -1;
  uint32_t m_counterStart = 0xFFFFFFFF;
  int8_t m_counterPort = -1;
  int16_t m_journal[kJournalLines] = {};

 private:
  void loadText(const char* table, uint16_t textId, char16_t* out);
};

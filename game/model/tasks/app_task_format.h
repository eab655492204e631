// The byte format of the task scripts (tTnn) and the task index (tI00),
// written once for the interpreter, the script assembler and its checks.
// Plain data only: the host tools include it too.
#pragma once
#include <cstddef>
#include <cstdint>

namespace taskformat {

// tTnn: u16 command count, then the commands; a command is u16 opcode, u16
// length of the whole command (these four bytes included), then the
// operands, whose size the opcode fixes. Numbers are big-endian.
constexpr uint32_t kScriptHeader = 2;
constexpr uint32_t kCommandHeader = 4;
constexpr int kTaskCount = 110;
constexpr uint16_t kOpcodeCount = 25;

enum Opcode : uint16_t {
  kOpDefinePort = 1,
  kOpDefineNpc = 2,
  kOpPlaceNpc = 3,
  kOpDialogue = 4,
  kOpJournal = 5,
  kOpUnlockShips = 6,
  kOpHostile = 7,
  kOpTalk = 8,
  kOpLog = 9,
  kOpDropJournal = 10,
  kOpGive = 11,
  kOpTake = 12,
  kOpBattle = 13,
  kOpChapter = 14,
  kOpArrive = 15,
  kOpDeposit = 16,
  kOpBuy = 17,
  kOpHold = 18,
  kOpOpenPort = 19,
  kOpMarkPort = 20,
  kOpWinBattles = 21,
  kOpUnlockGood = 22,
  kOpWithdraw = 23,
  kOpDebt = 24,
  kOpRepay = 25,
};

// Operand bytes of opcodes 0..25; any other opcode has none.
constexpr uint8_t kOperandSize[kOpcodeCount + 1] = {
    0,   // 0 (no command)
    3,   // 1 port variable u8, requirement flags u16
    24,  // 2 the character definition
    3,   // 3 placement key u8, port variable u8, location code u8
    5,   // 4 character u8, speech u16, answer u16
    2,   // 5 text u16
    0,   // 6
    1,   // 7 port variable u8
    3,   // 8 text u16, character u8
    2,   // 9 text u16
    1,   // 10 n u8
    5,   // 11 code u8, amount u32
    5,   // 12 code u8, amount u32
    8,   // 13 character u8, port u8, port u8, strength u8, speech u16, answer u16
    1,   // 14 chapter u8
    1,   // 15 port variable u8
    5,   // 16 port variable u8, amount u32
    6,   // 17 port variable u8, goods code u8, amount u32
    5,   // 18 goods code u8, amount u32
    1,   // 19 port variable u8
    1,   // 20 port variable u8
    1,   // 21 n u8
    1,   // 22 goods code u8
    5,   // 23 port variable u8, amount u32
    4,   // 24 amount u32
    4,   // 25 amount u32
};
constexpr uint8_t operandSize(uint16_t opcode) { return opcode <= kOpcodeCount ? kOperandSize[opcode] : 0; }
constexpr bool isDefinition(uint16_t opcode) {
  return opcode == kOpDefinePort || opcode == kOpDefineNpc || opcode == kOpPlaceNpc;
}

// The largest operand block, the character definition.
constexpr uint32_t kMaxOperands = 24;
constexpr uint32_t kNpcDefinitionSize = 24;

// Port requirement flags of command 1.
enum PortFlag : uint16_t {
  kPortGiven = 0x0002,  // the given port (or the current one)
  kPortNew = 0x0004,    // an open port the task does not use yet
  kPortOpen = 0x0008,
  kPortShipyard = 0x0010,
  kPortMarked = 0x0020,
  kPortTavern = 0x0040,
  kPortGovernor = 0x0080,
  kPortBank = 0x0100,
  kPortHome = 0x0200,
  kPortLender = 0x0400,
  kPortUnmarked = 0x0800,
  kPortClosed = 0x1000,
  kPortBankToo = 0x4000,  // a second bank test, as the index data uses it
};

// Goods codes of commands 11, 12, 17, 18 and 22, by goods index 0..8;
// code 5 is money, anything else an item code.
constexpr uint8_t kGoodsCodes[9] = {52, 64, 68, 54, 56, 48, 9, 7, 25};
constexpr uint8_t kMoneyCode = 5;
constexpr int goodsIndexOfCode(uint8_t code) {
  for (int i = 0; i < 9; ++i)
    if (kGoodsCodes[i] == code) return i;
  return -1;
}

// Item codes of commands 11 and 12: code, item id.
struct ItemCode {
  uint8_t code;
  uint16_t item;
};
constexpr ItemCode kItemCodes[] = {
    {1, 625},  {2, 626},  {3, 690},  {4, 689},  {6, 679},  {8, 650},  {10, 638}, {11, 657}, {12, 644}, {13, 684},
    {14, 691}, {15, 627}, {16, 661}, {17, 670}, {18, 628}, {19, 653}, {20, 645}, {21, 654}, {22, 655}, {23, 677},
    {24, 688}, {26, 637}, {27, 642}, {28, 640}, {29, 641}, {30, 693}, {31, 666}, {32, 673}, {33, 662}, {34, 664},
    {35, 692}, {36, 686}, {37, 685}, {38, 674}, {39, 660}, {40, 663}, {41, 631}, {42, 632}, {43, 687}, {44, 683},
    {45, 695}, {46, 732}, {47, 675}, {49, 634}, {50, 665}, {51, 696}, {53, 647}, {55, 649}, {57, 635}, {58, 630},
    {59, 694}, {60, 672}, {61, 682}, {62, 699}, {63, 729}, {65, 639}, {66, 659}, {67, 651}, {69, 648}, {70, 669},
    {71, 700}, {72, 658}, {73, 698}, {74, 697}, {75, 636}, {76, 643}, {77, 701}, {78, 676}, {79, 646}, {80, 667},
    {82, 703}, {83, 652}, {84, 702}, {85, 629}, {86, 707}, {87, 706}, {88, 656}, {89, 704}, {90, 705},
};
constexpr int itemForCode(uint8_t code) {
  for (const ItemCode& c : kItemCodes)
    if (c.code == code) return c.item;
  return -1;
}

// Location codes of command 3 (1..8) as building kinds.
constexpr int8_t kLocationBuildings[9] = {-1, 5, 0, 1, 2, 3, 4, 6, 7};

// Port variables by number, as the texts name them.
struct NamedVariable {
  uint8_t variable;
  const char* name;
};
constexpr NamedVariable kPortVariables[] = {
    {21, "startport"},   {22, "shipport"},     {23, "otherport"},    {24, "infoport"},     {25, "battleport"},
    {26, "aleport"},     {27, "bankport1"},    {28, "bankport2"},    {29, "bankport3"},    {30, "bankport4"},
    {31, "textileport"}, {32, "traderport"},   {33, "smartport"},    {34, "battleport1"},  {35, "battleport2"},
    {36, "pirateport"},  {37, "bankport"},     {38, "deliverport"},  {39, "runport"},      {40, "accessport"},
    {41, "portraitport"}, {42, "newport"},     {43, "birdport"},     {44, "lenderport"},   {45, "pirateport2"},
    {46, "marryport"},   {47, "conventport"},  {48, "princessport"}, {49, "brotherport"},  {50, "amuletport"},
    {51, "snitchport"},  {52, "nextport"},     {53, "wifeport"},     {54, "govport"},      {55, "marketport"},
    {56, "azulport"},    {57, "deliverport1"}, {58, "deliverport2"}, {59, "deliverport3"}, {60, "bobport"},
    {61, "gemport"},     {62, "cottonport"},   {63, "thiefport"},    {64, "port2"},        {65, "port3"},
    {66, "port4"},       {67, "bountyport"},   {68, "noaccessport"}, {69, "charmport"},    {70, "gypsyport"},
    {71, "uncleport"},   {72, "letterport"},
};
constexpr uint8_t kStartPortVariable = 21;

// The character placeholders of the texts: the token, its character
// variable, the name field (0 full name, 1 first name, 2 last name) and how
// many occurrences are filled. Keepers name the keeper of the building where
// the variable's character stands; the others the task's own character.
struct NamePlaceholder {
  const char* token;
  uint8_t variable;
  uint8_t field;
  uint8_t times;
};
constexpr NamePlaceholder kKeeperPlaceholders[] = {
    {"{shippy.firstname}", 9, 1, 1}, {"{shippy}", 9, 0, 1},  {"{guv}", 6, 0, 1},     {"{guv.lastname}", 6, 2, 1},
    {"{guv3}", 11, 0, 2},            {"{banker}", 31, 0, 1}, {"{lender}", 25, 0, 1}, {"{newguv}", 58, 0, 1},
    {"{amulet}", 44, 0, 1},
};
constexpr NamePlaceholder kCharacterPlaceholders[] = {
    {"{pirate}", 23, 0, 2},           {"{pirate.lastname}", 23, 2, 2},    {"{crew.firstname}", 12, 1, 1},
    {"{dirtybob}", 51, 0, 2},         {"{brother1}", 26, 0, 2},           {"{brother2}", 27, 0, 1},
    {"{brother3}", 28, 0, 1},         {"{brother3.firstname}", 28, 1, 1}, {"{pirate2}", 24, 0, 1},
    {"{guvportrait.lastname}", 34, 2, 1}, {"{merchant}", 37, 0, 1},       {"{bart}", 8, 0, 2},
    {"{wife}", 39, 0, 1},             {"{wife.firstname}", 39, 1, 1},     {"{boy.firstname}", 40, 1, 1},
    {"{brother}", 43, 0, 1},          {"{snitch}", 45, 0, 1},             {"{husband}", 47, 0, 2},
    {"{husband.lastname}", 47, 2, 1}, {"{drunk}", 48, 0, 1},              {"{andrew}", 41, 0, 1},
    {"{other}", 54, 0, 1},            {"{HollisGrange}", 57, 0, 1},
};
// The captain's placeholders, filled in this order ("{player.lastname}" twice).
constexpr const char* kPlayerPlaceholders[] = {"{player.firstname}", "{player.lastname}", "{player}"};

// Text tables of the tasks: titles, rewards, name parts, dialogue, log texts.
// Text number n is resource id n + 1 of its table.
enum TextTable { kTitles, kRewards, kNameParts, kDialogue, kLogTexts, kTextTables };
constexpr char kTextTableTypes[kTextTables][5] = {"sT71", "sT72", "sT73", "sT74", "sT75"};
// Texts given to the screens hold at most this many characters.
constexpr uint32_t kTextCapacity = 625;

// tI00 id 1: u16 record count, then five bytes per task: character code,
// level, main-task flag, title number, reward number.
constexpr uint32_t kIndexRecordSize = 5;
// Character codes of the index by captain 0..5; 0 (and any code not listed)
// is any captain.
constexpr uint8_t kCaptainCodes[6] = {2, 1, 3, 4, 5, 14};
constexpr int captainOfCode(uint8_t code) {
  for (int i = 0; i < 6; ++i)
    if (kCaptainCodes[i] == code) return i;
  return -1;
}

constexpr uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
constexpr uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Walks a whole script: the count must fit the bytes (each command takes at
// least its header), every command's length must be its header and its
// opcode's operands, and every command must end inside the resource. Bytes
// behind the last command are allowed and never read.
struct ScriptCheck {
  bool ok = false;
  uint16_t count = 0;
  int failedCommand = -1;  // 0-based, or -1 for the header
  uint32_t end = 0;        // offset behind the last command
};
inline ScriptCheck checkScript(const uint8_t* data, size_t size) {
  ScriptCheck r;
  if (!data || size < kScriptHeader) return r;
  r.count = readU16(data);
  if (uint64_t(r.count) * kCommandHeader > size - kScriptHeader) return r;
  size_t at = kScriptHeader;
  for (int i = 0; i < r.count; ++i) {
    r.failedCommand = i;
    if (size - at < kCommandHeader) return r;
    const uint16_t opcode = readU16(data + at);
    const uint16_t length = readU16(data + at + 2);
    if (length != kCommandHeader + operandSize(opcode) || size - at < length) return r;
    at += length;
  }
  r.failedCommand = -1;
  r.ok = true;
  r.end = uint32_t(at);
  return r;
}

}  // namespace taskformat

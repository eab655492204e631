/*
 * Runs the tavern: talk, a paid round of drinks, the trader and task conversations. buyRound()
 * takes the money first, then draws whether a tip comes and whether it concerns contraband or
 * ordinary goods. Both kinds of tip pick a port, month and good and pass them to tell(), which
 * writes the speech and the log entry. m_tip records what the last talk or round brought. A
 * contraband tip that finds no port turns into a goods tip.
 */
#include "game/screens/buildings/app_form_tavern.h"

#include <new>

#include "core/kv_types.h"
#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/tavern_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_deals.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::tavern;
constexpr int32_t kSoundTalk = 4002;
constexpr int32_t kSoundRound = 4017;
using ids::kLogDear, ids::kLogCheap, ids::kLogTobacco, ids::kLogWine;
constexpr size_t kNameSize = 64;
// As large as the game's text buffer, so a speech copied from there is not cut short.
constexpr size_t kSpeechSize = CAppGameForm::kTextBufferSize;
constexpr int kDrawsBeforeAnyGood = 200;
}  // namespace

CAppTavernForm::CAppTavernForm() : CAppTavernScreen(false) {}
CAppTavernForm::~CAppTavernForm() = default;

int64_t CAppTavernForm::roundPrice(int64_t drinksModifier) {
  // A modifier of 1250 costs 12, as the fraction is dropped; -300 costs 0 and 30000 costs 255.
  const int64_t price = drinksModifier / 100;
  return price < 0 ? 0 : price > 255 ? 255 : price;
}

bool CAppTavernForm::tipDue(uint32_t draw, int64_t tipChance) {
  // The chance itself is included: at 30, draws 0 to 30 bring a tip.
  return int64_t(draw) <= AppChancePercent(tipChance);
}

// 11 gives 12 and 12 gives 1; a value above 12 gives 1 as well.
uint8_t CAppTavernForm::monthAfter(uint8_t month) { return month >= 12 ? 1 : uint8_t(month + 1); }

int32_t CAppTavernForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

void CAppTavernForm::fill() {
  CAppGameForm* g = game();
  if (!g) return;
  if (g->m_portList) setTitle(g->m_portList->getTavernName(g->getCurrentPort()));
  setGadgetValue(kKeeperFace, kPortraitGround);
  setGadgetValue(kCaptainFace, kPortraitGround);
  say('0', '2');
  if (!atHomePort()) removeAll({kTrader});
  if (!AppHasTaskConversation(this, kBuildingKind)) removeAll({kTaskOffer});
}

void CAppTavernForm::onDraw() {
  CAppGameForm* g = game();
  if (g && g->m_portList) {
    // The keeper is looked up from the current port at each draw, and a port without one passes a
    // null portrait.
    const COBJNpc* keeper = g->m_portList->getKeeper(g->getCurrentPort(), kAppKeeperTavern);
    drawFace(kKeeperFace, keeper ? keeper->m_portrait : nullptr);
  }
  drawFace(kCaptainFace, captainPortrait());
}

int32_t CAppTavernForm::onGadgetEvent(const GadgetEvent& event) {
  switch (event.gadgetId) {
    case kTalk:
      say('0', '3');
      m_tip = Tip{kTalked};
      playSound(kSoundTalk);
      return kKVHandled;
    case kRound: buyRound(); return kKVHandled;
    case kTrader:
      (void)AppOpenScreen(this, kAppFormTrader, 0);
      markClosing();
      return kKVHandled;
    case kTaskOffer: AppOpenTaskOffer(this, kBuildingKind); return kKVHandled;
    case kBack: markClosing(); return kKVHandled;
    default: return kKVNotHandled;
  }
}

void CAppTavernForm::buyRound() {
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  if (!g || !c) return;
  // Payment comes before any draw, so a round that is not paid for cannot bring a tip. Each answer
  // other than kDone is told as a lack of money.
  if (deals::pay(*g, roundPrice(g->getModifier(kAppModifierDrinks))) != deals::Answer::kDone) {
    say('0', '4');
    m_tip = Tip{kShortOfMoney};
    return;
  }
  const uint32_t draw = KVFRandom(100);
  showPurseChanged();
  if (!tipDue(draw, g->getModifier(kAppModifierTips))) {
    say('0', '6');
    m_tip = Tip{kNoTip};
    playSound(kSoundRound);
    return;
  }
  // Gossip about contraband needs wine or tobacco unlocked. Even then it takes a draw of 51 to 99;
  // at 50 or less the tip is about ordinary goods.
  const bool contraband = g->isGoodUnlocked(kAppGoodsWine) || g->isGoodUnlocked(kAppGoodsTobacco);
  if (contraband && KVFRandom(100) > 50) {
    tellContrabandTip();
    return;
  }
  tellGoodsTip();
  playSound(kSoundRound);
}

// The caller brings its own placeholder names because speeches and log lines spell them
// differently: a contraband speech has {contraport} where its log line has {tipport}.
void CAppTavernForm::tell(const char16_t* speech, uint16_t logString, const char16_t* const* speechKeys,
                          const char16_t* const* logKeys, int16_t port, uint8_t month, uint8_t good) {
  // The speech lies in the game's text buffer: taken before anything else is read.
  char16_t line[kSpeechSize] = {};
  KVFWStrCopy(line, kSpeechSize, speech ? speech : u"");
  CAppGameForm* g = game();
  if (!g) return;
  char16_t portName[kNameSize] = {};
  char16_t monthName[kNameSize] = {};
  char16_t goodName[kNameSize] = {};
  KVFWStrCopy(portName, kNameSize, g->getPortName(port));
  text(CAppGameForm::getMonthNameTextId(month), monthName, kNameSize);
  text(CAppGameForm::getGoodNameTextId(good), goodName, kNameSize);
  // Values and both key lists are matched by index, so all must keep the order port, month, good.
  const char16_t* const values[3] = {portName, monthName, goodName};
  // A placeholder that does not fit leaves the text as it was.
  for (int k = 0; k < 3; ++k)
    for (int n = 0; n < 2; ++n) (void)KVFWStrReplace(line, kSpeechSize, speechKeys[k], values[k]);
  setGadgetText(kSpeech, line);
  // Without a log the speech has still been shown; just the entry is left out.
  if (!g->m_log) return;
  char16_t entry[kSpeechSize] = {};
  text(logString, entry, kSpeechSize);
  for (int k = 0; k < 3; ++k) (void)KVFWStrReplace(entry, kSpeechSize, logKeys[k], values[k]);
  g->m_log->addEntry(entry);
}

void CAppTavernForm::tellGoodsTip() {
  CAppGameForm* g = game();
  if (!g || !g->m_market) return;
  // The port is drawn once and stays the same through all the redraws below; only the month, the
  // good and the cheap or dear side change.
  const int16_t port = g->getRandomOpenPort();
  uint8_t month = 0;
  uint16_t good = 0;
  bool dear = false;
  int draws = 0;
  for (;;) {
    if (++draws > kMaxTipDraws) {
      say('0', '6');
      m_tip = Tip{kNoTip};
      return;
    }
    dear = KVFRandom(100) <= 50;
    if (dear)
      g->m_market->getRandomDearMonth(port, month, good);
    else
      g->m_market->getRandomCheapMonth(port, month, good);
    // This test comes before the one that relaxes the rules, so cheap gems are still refused after
    // 200 draws.
    if (!dear && good == kAppGoodsGems) continue;
    // Up to draw 200 only an unlocked good is accepted. From draw 201 a locked one will do, which
    // keeps the loop from running on when few goods are unlocked.
    if (g->isGoodUnlocked(good) || draws > kDrawsBeforeAnyGood) break;
  }
  // The text is fetched after the loop and handed straight to tell(), which copies it before the
  // game's text buffer can be used again.
  const char16_t* speech = dear ? g->getRandomText(kAppTextsDearGoodTip, g->getCurrentPort())
                                : g->getRandomText(kAppTextsCheapGoodTip, g->getCurrentPort());
  static const char16_t* const kSpeechKeys[3] = {u"{tipport}", u"{month}", u"{good}"};
  static const char16_t* const kLogKeys[3] = {u"{port}", u"{month}", u"{good}"};
  tell(speech, dear ? kLogDear : kLogCheap, kSpeechKeys, kLogKeys, port, month, uint8_t(good));
  m_tip = Tip{dear ? kDearTip : kCheapTip, port, month, uint8_t(good)};
}

void CAppTavernForm::tellContrabandTip() {
  CAppGameForm* g = game();
  if (!g || !g->m_market) return;
  // Tobacco is the starting choice and stays when wine is locked. With both unlocked, draws 51 to
  // 99 give wine and 0 to 50 tobacco.
  uint8_t good = kAppGoodsTobacco;
  const bool wine = g->isGoodUnlocked(kAppGoodsWine);
  if (wine && g->isGoodUnlocked(kAppGoodsTobacco))
    good = KVFRandom(100) > 50 ? uint8_t(kAppGoodsWine) : uint8_t(kAppGoodsTobacco);
  else if (wine)
    good = kAppGoodsWine;
  const int16_t port = g->m_market->getNextContrabandPort(good, KVFRandom(100) < 50 ? 1 : 0);
  // Next month's ports are drawn with the market; without one the gossip is of goods.
  if (port == COBJMarket::kNoPort) {
    tellGoodsTip();
    return;
  }
  // The tip is about next month: in December (12) it names January (1). Without a calendar, 12 is
  // assumed, which also gives January.
  const uint8_t month = monthAfter(g->getCalendar() ? g->getCalendar()->m_month : uint8_t(12));
  static const char16_t* const kSpeechKeys[3] = {u"{contraport}", u"{contramonth}", u"{contragood}"};
  static const char16_t* const kLogKeys[3] = {u"{tipport}", u"{month}", u"{good}"};
  tell(g->getRandomText(kAppTextsContrabandTip, g->getCurrentPort()),
       good == kAppGoodsWine ? kLogWine : kLogTobacco, kSpeechKeys, kLogKeys, port, month, good);
  m_tip = Tip{kContrabandTip, port, month, good};
}

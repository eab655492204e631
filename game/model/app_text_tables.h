// The game's text tables by what they say: the texts sTnn and, for the ones a
// text is drawn from at random, their index sInn (which texts a port may use).
#pragma once
#include <cstdint>
#include "core/kv_types.h"

struct AppTextTable {
  uint32_t texts;
  uint32_t index;
};

// Table nn of the two digits.
constexpr AppTextTable AppTextTableOf(char tens, char units) {
  return {KV_FOURCC('s', 'T', tens, units), KV_FOURCC('s', 'I', tens, units)};
}

constexpr AppTextTable kAppTextsBarkeep = AppTextTableOf('0', '3');
constexpr AppTextTable kAppTextsCheapGoodTip = AppTextTableOf('0', '7');
constexpr AppTextTable kAppTextsDearGoodTip = AppTextTableOf('0', '8');
constexpr AppTextTable kAppTextsContrabandTip = AppTextTableOf('0', '9');
constexpr AppTextTable kAppTextsShipyardGreeting = AppTextTableOf('4', '1');
constexpr AppTextTable kAppTextsTraderBuyingBack = AppTextTableOf('4', '6');
constexpr AppTextTable kAppTextsDefeat = AppTextTableOf('5', '2');
constexpr AppTextTable kAppTextsArrivalLog = AppTextTableOf('5', '7');  // also the game's first entry
// The customs inspection: what the officer says, and the caption of its OK.
constexpr AppTextTable kAppTextsCustomsCertain = AppTextTableOf('5', '8');
constexpr AppTextTable kAppTextsCustomsMissed = AppTextTableOf('5', '9');
constexpr AppTextTable kAppTextsCustomsCaught = AppTextTableOf('6', '0');
constexpr AppTextTable kAppTextsCustomsCertainOk = AppTextTableOf('6', '1');
constexpr AppTextTable kAppTextsCustomsMissedOk = AppTextTableOf('6', '2');
constexpr AppTextTable kAppTextsCustomsCaughtOk = AppTextTableOf('6', '3');
// The parts of the tasks' generated names, by part code + 1 (no index).
constexpr uint32_t kAppTextTaskNameParts = KV_FOURCC('s', 'T', '7', '3');

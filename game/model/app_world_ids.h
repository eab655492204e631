// The ids the world's objects name: their type ids, the string resources of
// the calendar, and the blob sets and blobs of the portraits.
#pragma once
#include <cstdint>

// Game object type ids (the game numbers its own from 4096).
enum AppWorldTypeId : uint16_t {
  kAppTypePortrait = 4097,
  kAppTypeCharacter = 4098,  // the captain
  kAppTypeGood = 4099,
  kAppTypePort = 4109,
  kAppTypePortList = 4110,
  kAppTypeMarket = 4118,
  kAppTypeGoodList = 4119,
  kAppTypeDate = 4121,
  kAppTypeTrader = 4135,  // the travelling trader
  kAppTypeLog = 4136,
  kAppTypeNpc = 4137,
  kAppTypeWarehouse = 4138,
};

// Game modes held by the in-game root form.
enum AppGameMode : uint8_t {
  kAppGameModeFreeTrade = 0,
  kAppGameModeStory = 1,
};

// Calendar strings: the month short names 2351..2362 (January first) and the
// ordinal suffixes of the day.
enum AppCalendarStringId : uint16_t {
  kAppStringDateSeparator = 2227,
  kAppStringMonthShortFirst = 2351,
  kAppStringMonthShortDecember = 2362,
  kAppStringSuffixSt = 2363,
  kAppStringSuffixNd = 2364,
  kAppStringSuffixRd = 2365,
  kAppStringSuffixTh = 2366,
};

// Blob sets of the portraits: set 7 holds the fixed pictures of the playable
// captains (loaded at start and kept); 410..450 hold the face layers.
constexpr uint16_t kAppBlobSetCaptains = 7;
constexpr uint16_t kAppBlobSetPortraitFirst = 410;
constexpr uint16_t kAppBlobSetPortraitLast = 450;

// The pictures of the playable captains in blob set 7, by captain index
// (captain 5 is composed by the player and has none).
enum AppCaptainPictureId : uint16_t {
  kAppBlobCaptain3 = 550,
  kAppBlobCaptain1 = 551,
  kAppBlobCaptain4 = 552,
  kAppBlobCaptain0 = 553,
  kAppBlobCaptain2 = 554,
};

// The ports' keepers as the port list and the screens name them; 5 is the
// travelling trader, who belongs to no port.
enum AppKeeperKind : uint8_t {
  kAppKeeperBank = 0,
  kAppKeeperGovernor = 1,
  kAppKeeperLender = 2,
  kAppKeeperShipwright = 3,
  kAppKeeperTavern = 4,
  kAppKeeperTrader = 5,
  kAppKeeperSixth = 7,
};

// The fittings that come with a ship for sale, and the ship types a save may name.
constexpr uint16_t kAppShipFittingFirst = 734;
constexpr uint16_t kAppShipFittingLast = 741;
constexpr uint16_t kAppShipTypeFirst = 742;
constexpr uint16_t kAppShipTypeLast = 767;

// The ten goods every port trades, by id; a goods index is id - 614, in the
// order of the captain's cargo holds. Tobacco and wine are the goods that
// ports declare contraband.
constexpr int16_t kAppGoodFirst = 614;
constexpr int16_t kAppGoodLast = 623;
constexpr int kAppGoods = 10;
enum AppGoodsIndex : uint8_t {
  kAppGoodsTobacco = 7,
  kAppGoodsWine = 8,
  kAppGoodsGems = 9,
};

// The story's task engine.
enum AppTaskTypeId : uint16_t {
  kAppTypeTasksManager = 4143,
  kAppTypeTask = 4144,
};

/*
 * Holds the good lists of ten ports and the wine and tobacco bans of this month and the next. The
 * constructor runs init, which takes the port ids from the world owner, so the owner must be able
 * to name its ports by then. Later lookups find a list by its port id, not by its slot. The
 * monthly price roll and the contraband reroll are separate calls, and neither triggers the other.
 * Saving writes the bans before the lists, and a read replaces both together or neither.
 */
#include "game/model/economy/app_object_market.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_goods_item.h"
#include "game/model/data/app_data_port.h"
#include "game/model/economy/app_object_good_list.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_world_owner.h"

namespace {

constexpr const char* kSource = "app_object_market";
// Random draws before the ports are scanned in slot order. A game has five
// or more open ports, so the draws end long before this in play.
constexpr int kOpenPortDraws = 100;

bool isPortOrNone(int16_t id) {
  return id == COBJMarket::kNoPort || (id >= CDataPort::kFirstPort && id <= CDataPort::kLastPort);
}

}  // namespace

COBJMarket::COBJMarket(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeMarket, this);
  m_graphics = nullptr;
  (void)init();  // reported; a market that could not make its lists answers 0 and is read over
}

COBJMarket::~COBJMarket() { (void)release(); }  // teardown: nothing is left to undo

KVStatus COBJMarket::init() {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_application ? m_application->graphics : nullptr;
  if (!m_application || !m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  if (!owner) return KVF_FAIL(kSource, kKVErrMissingOwner);
  deleteLists();
  KVStatus result = kKVOk;
  for (int i = 0; i < kLists; ++i) {
    m_lists[i] = new (std::nothrow) COBJGoodList(this);
    // A list that fails keeps its slot and port id but has no goods, so its port prices at 0 after
    // the first day. The loop goes on to the other ports, and result keeps the first failure.
    const KVStatus st = m_lists[i] ? m_lists[i]->create(owner->getPortIdAt(i)) : KVF_FAIL(kSource, kKVErrNoMemory);
    if (st < 0 && result >= 0) result = st;
  }
  // Clearing all eight slots first means the reroll moves only empty slots into this month;
  // otherwise a second init would carry old bans over.
  for (int16_t& port : m_contrabandPorts) port = kNoPort;
  rerollContrabandPorts();
  return result;
}

KVStatus COBJMarket::release() {
  m_graphics = nullptr;
  deleteLists();
  return kKVOk;
}

void COBJMarket::deleteLists() {
  for (COBJGoodList*& list : m_lists) {
    delete list;
    list = nullptr;
  }
}

// Searches by port id because a read accepts the lists in any order, so a slot here need not match
// the owner's port slot.
const COBJGoodList* COBJMarket::listOf(int16_t portId) const {
  for (const COBJGoodList* list : m_lists)
    if (list && list->m_portId == portId) return list;
  return nullptr;
}

uint16_t COBJMarket::getPrice(int16_t portId, int16_t goodId) const {
  // On the first day of a game no month has been rolled for the player yet:
  // every port sells at the good's minimum.
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  const COBJDate* date = owner ? owner->getCalendar() : nullptr;
  if (date && date->m_day == 1 && date->m_month == 1) {
    const uint8_t mode = owner->getGameMode();
    // The opening day is 1 January 1700 in a story game and 1 January 1705 in free trade. The
    // price then comes straight from the goods record, so portId is not consulted; an id that does
    // not load gives 0.
    if ((mode == kAppGameModeStory && date->m_year == 1700) || (mode == kAppGameModeFreeTrade && date->m_year == 1705)) {
      CDataGoodsItem record(const_cast<COBJMarket*>(this));
      return record.load(goodId) == kKVOk ? record.minimumPrice : uint16_t(0);
    }
  }
  const COBJGoodList* list = listOf(portId);
  return list ? list->getPrice(goodId) : 0;
}

void COBJMarket::updatePrices(uint8_t month) {
  for (COBJGoodList* list : m_lists)
    if (list) list->updatePrices(month);
}

int16_t COBJMarket::drawOpenPort(int16_t avoid, int16_t avoidToo) const {
  CAppWorldOwner* owner = CAppWorldOwner::of(this);
  if (!owner) return kNoPort;
  auto fits = [&](int16_t port) { return port != avoid && port != avoidToo; };
  int16_t port = kNoPort;
  for (int draw = 0; draw < kOpenPortDraws; ++draw) {
    port = owner->getRandomOpenPort();
    if (fits(port)) return port;
  }
  // Random draws can keep hitting the avoided ports. This scan tries each slot once, so a fitting
  // open port is found if there is one.
  for (int slot = 0; slot < kLists; ++slot) {
    const int16_t id = owner->getPortIdAt(slot);
    if (owner->isPortOpenAt(slot) && fits(id)) return id;
  }
  // Fewer than three open ports: no port fits, the last draw stands.
  return port;
}

// The shift must come before the draws, or the ports already announced for next month would be
// overwritten before taking effect. If next month's wine ports are 7 and 12, they become this
// month's; the new first port then avoids 7, and the new second avoids both 12 and 7. Wine and
// tobacco do not avoid each other, so one port can ban both.
void COBJMarket::rerollContrabandPorts() {
  int16_t* p = m_contrabandPorts;
  p[kWineFirst] = p[kNextWineFirst];
  p[kTobaccoFirst] = p[kNextTobaccoFirst];
  p[kWineSecond] = p[kNextWineSecond];
  p[kTobaccoSecond] = p[kNextTobaccoSecond];
  p[kNextWineFirst] = drawOpenPort(p[kWineFirst], p[kWineFirst]);
  p[kNextWineSecond] = drawOpenPort(p[kWineSecond], p[kWineFirst]);
  p[kNextTobaccoFirst] = drawOpenPort(p[kTobaccoFirst], p[kTobaccoFirst]);
  p[kNextTobaccoSecond] = drawOpenPort(p[kTobaccoSecond], p[kTobaccoFirst]);
}

void COBJMarket::getRandomCheapMonth(int16_t portId, uint8_t& outMonth, uint16_t& outGoodIndex) const {
  const COBJGoodList* list = listOf(portId);
  if (!list) list = m_lists[0];
  if (list) {
    list->getRandomCheapMonth(outMonth, outGoodIndex);
    return;
  }
  // With no list at all the index is still a valid good, but month 0 is no month, so callers must
  // check for it.
  outGoodIndex = uint16_t(KVFRandom(kAppGoods));
  outMonth = 0;
}

void COBJMarket::getRandomDearMonth(int16_t portId, uint8_t& outMonth, uint16_t& outGoodIndex) const {
  const COBJGoodList* list = listOf(portId);
  if (!list) list = m_lists[0];
  if (list) {
    list->getRandomDearMonth(outMonth, outGoodIndex);
    return;
  }
  outGoodIndex = uint16_t(KVFRandom(kAppGoods));
  outMonth = 0;
}

int16_t COBJMarket::getContrabandPort(uint8_t goodsIndex, int which) const {
  if (goodsIndex == kAppGoodsWine) return m_contrabandPorts[which ? kWineSecond : kWineFirst];
  if (goodsIndex == kAppGoodsTobacco) return m_contrabandPorts[which ? kTobaccoSecond : kTobaccoFirst];
  return kNoPort;
}

int16_t COBJMarket::getNextContrabandPort(uint8_t goodsIndex, int which) const {
  if (goodsIndex == kAppGoodsWine) return m_contrabandPorts[which ? kNextWineSecond : kNextWineFirst];
  if (goodsIndex == kAppGoodsTobacco) return m_contrabandPorts[which ? kNextTobaccoSecond : kNextTobaccoFirst];
  return kNoPort;
}

uint8_t COBJMarket::isContrabandThisMonth(int16_t portId, uint8_t goodsIndex) const {
  // Empty slots and goods that are never banned also answer -1, so without this check a portId of
  // -1 would match them and count as banned.
  if (portId == kNoPort) return 0;
  return getContrabandPort(goodsIndex, 0) == portId || getContrabandPort(goodsIndex, 1) == portId ? 1 : 0;
}

KVStatus COBJMarket::serialize(KVFStream& stream) {
  int16_t ports[kContrabandSlots];
  for (int i = 0; i < kContrabandSlots; ++i) {
    // The slot travels as an unsigned word: -1 is written as 65535 and turns back into -1 on
    // reading.
    uint16_t v = uint16_t(m_contrabandPorts[i]);
    const KVStatus st = KVFSerializeU16(stream, &v, 1);
    if (st < 0) return KVF_FAIL(kSource, st);
    ports[i] = int16_t(v);
  }
  if (!KVFStreamReads(stream)) {
    for (COBJGoodList* list : m_lists) {
      if (!list) return KVF_FAIL(kSource, kKVErrMissingOwner);
      const KVStatus st = list->serialize(stream);
      if (st < 0) return KVF_FAIL(kSource, st);
    }
    return kKVOk;
  }
  // Read into new lists, taken over only when all ten are whole and of distinct ports.
  COBJGoodList* read[kLists] = {};
  auto refuse = [&](KVStatus status) {
    for (COBJGoodList*& list : read) delete list;
    return KVF_FAIL(kSource, status);
  };
  for (int16_t port : ports)
    if (!isPortOrNone(port)) return refuse(kKVErrNoStoredData);
  for (int i = 0; i < kLists; ++i) {
    read[i] = new (std::nothrow) COBJGoodList(this);
    if (!read[i]) return refuse(kKVErrNoMemory);
    const KVStatus st = read[i]->serialize(stream);
    if (st < 0) return refuse(st);
    // listOf stops at the first match, so the second of two lists for one port could never be
    // reached.
    for (int other = 0; other < i; ++other)
      if (read[other]->m_portId == read[i]->m_portId) return refuse(kKVErrNoStoredData);
  }
  // Nothing below can fail, so the lists and the bans change together. The pointers in read pass
  // to m_lists and must not be deleted here.
  deleteLists();
  for (int i = 0; i < kLists; ++i) m_lists[i] = read[i];
  for (int i = 0; i < kContrabandSlots; ++i) m_contrabandPorts[i] = ports[i];
  return kKVOk;
}

#include "game/scene/app_object_scene_item.h"

#include <cstdlib>
#include <new>

#include "core/kv_blob.h"
#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_preferences.h"
#include "game/model/app_services.h"
#include "game/model/data/app_data_scenery_item.h"
#include "game/model/data/app_data_scenery_position.h"
#include "game/model/data/app_object_scene_item_script.h"
#include "game/scene/app_object_scene.h"

namespace {
constexpr const char* kSource = "app_object_scene_item";
// The places of the second halves of the wide pictures 603 and 654 (the
// table names these entries for the scenery items' edge and waterline).
constexpr uint16_t kLayoutWide654 = kLayoutSceneitemRightEdge, kLayoutWide603 = kLayoutSceneitemWaterline;
// A damaged record whose jumps never reach a wait or a timed move would run
// forever inside one tick; no sequence of the data needs more steps than this.
constexpr int kStepBudget = 50 * 50;
using Op = COBJSceneItemScript::Op;
}  // namespace

COBJSceneItem::COBJSceneItem(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  (void)init();  // a failed init leaves an item that loads and draws nothing
}

COBJSceneItem::~COBJSceneItem() {
  release();
  delete m_data;
}

KVStatus COBJSceneItem::init() {
  m_app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!m_app || !m_app->graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_graphics = m_app->graphics;
  if (!m_data) m_data = new (std::nothrow) CDataSceneryItem(this);
  if (!m_data) return KVF_FAIL(kSource, kKVErrNoMemory);
  return kKVOk;
}

KVStatus COBJSceneItem::release() {
  dropSet();
  m_blobSet = 0;
  m_x = m_y = 0;
  m_baseBlob = 0;
  m_itemId = 0;
  if (m_data) m_data->release();
  return kKVOk;
}

uint32_t COBJSceneItem::now() const { return m_app && m_app->metrics ? m_app->metrics->getTime() : KVGetTicks(); }

int16_t COBJSceneItem::layout(uint16_t index) const { return AppLayoutValue(index); }

int16_t COBJSceneItem::scaleCoordinate(int16_t v) const {
  const int32_t value = int32_t(v) * 256 / 3;
  if (const CAppDisplayScale* scale = CAppDisplayScale::of(m_app)) return scale->scaleDown(value);
  if (m_app && m_app->scaleDivideX) return m_app->scaleDivideX(value);
  return int16_t(value / 86);
}

int COBJSceneItem::findSequence(int16_t id, bool last) const {
  if (!m_data) return -1;
  int found = -1;
  for (int i = 0; i < m_data->sequenceCount(); ++i) {
    const CDataSceneryPosition* p = m_data->sequence(i);
    if (p && int16_t(p->id()) == id) {
      found = i;
      if (!last) break;
    }
  }
  return found;
}

void COBJSceneItem::holdSet(uint16_t set) {
  if (!m_graphics || set == 0) return;
  if (m_setHeld && m_blobSet == set) return;
  dropSet();
  // Every item takes its own reference, so that one item leaving a set that
  // another still shows never frees it.
  m_setHeld = m_graphics->loadBlobSet(set, 0) == kKVOk;
}

void COBJSceneItem::dropSet() {
  if (m_setHeld && m_graphics && m_blobSet != 0) (void)m_graphics->releaseBlobSet(m_blobSet);
  m_setHeld = false;
}

int16_t COBJSceneItem::firstBlobOfSet(uint16_t set) const {
  const KVBlobSet* s = KVGetBlobSet(int16_t(set));
  return s && s->blobCount > 0 && s->blobs ? s->blobs[0].blobId : 0;
}

int16_t COBJSceneItem::currentBlob() const {
  if (m_baseBlob <= 0) return 0;
  return int16_t(m_frameCount == 0 ? m_baseBlob : m_baseBlob + m_frame);
}

int16_t COBJSceneItem::rectWidth() const {
  if (!m_graphics || m_baseBlob <= 0) return 0;
  const uint16_t base = uint16_t(m_baseBlob);
  const int16_t w = int16_t(m_graphics->blobWidth(base));
  switch (m_baseBlob) {
    case 603: return int16_t(w + m_graphics->blobWidth(604));
    case 654:
    case 641: return int16_t(2 * w);
    case 612: return int16_t(3 * w);
    default: return w;
  }
}

void COBJSceneItem::invalidate() {
  if (!m_graphics || m_baseBlob <= 0) return;
  m_graphics->invalidate(int16_t(m_x + layout(kLayoutScreenLandscapeOffsetX)), m_y, rectWidth(),
                         int16_t(m_graphics->blobHeight(uint16_t(m_baseBlob))));
}

bool COBJSceneItem::needsRedraw() const {
  if (!m_graphics || m_baseBlob <= 0) return false;
  return m_graphics->needsRedraw(int16_t(m_x + layout(kLayoutScreenLandscapeOffsetX)), m_y, rectWidth(),
                                 int16_t(m_graphics->blobHeight(uint16_t(m_baseBlob))));
}

void COBJSceneItem::showGraphic(uint16_t set, uint8_t frames) {
  if (m_blobSet != 0 && set != m_blobSet) dropSet();
  invalidate();
  m_blobSet = set;
  m_frameCount = frames;
  m_frameTick = now();
  if (set == 0) {
    m_baseBlob = 0;
    return;
  }
  holdSet(set);
  if (!m_graphics || !m_graphics->isBlobSetLoaded(set)) {
    KVFShowMessage(u"ERROR: Graphic failed to load, restarting application");
    if (m_app) m_app->restartRequested = 1;
  }
  m_baseBlob = firstBlobOfSet(set);
  invalidate();
}

KVStatus COBJSceneItem::load(uint16_t itemId, uint16_t startSequence) {
  if (!m_data || !m_data->hasPositions()) return kKVOk;
  m_data->clear();
  (void)m_data->load(itemId);  // no record: the item stays without picture and idle
  m_itemId = itemId;
  m_baseBlob = 0;
  m_x = m_y = 0;
  m_moveDuration = 0;
  m_wait = 0;
  m_waitTick = m_moveStartTick = m_frameTick = 0;
  m_frameCount = m_frame = 0;
  m_stepCount = 0;
  m_nextStep = 0;

  const int seq = findSequence(int16_t(startSequence), false);
  if (seq >= 0) runSteps(seq, 0, true);
  return kKVOk;
}

void COBJSceneItem::runSteps(int seq, int k, bool placing) {
  if (!m_data) return;
  // The first run measures the halves from the scene, the later ones from
  // the screen.
  const int16_t half = placing ? int16_t(layout(kLayoutSceneWidth) / 2) : int16_t(layout(kLayoutScreenWidth) / 2);
  auto shifted = [this, half](int16_t x) {
    return int16_t(x - (x > half ? uint8_t(layout(kLayoutSceneRightShift)) : uint8_t(layout(kLayoutSceneLeftShift))));
  };
  for (int budget = 0; budget < kStepBudget; ++budget) {
    const CDataSceneryPosition* p = m_data->sequence(seq);
    const COBJSceneItemScript* s = p ? p->step(k) : nullptr;
    if (!s) {
      // The end of the sequence: nothing pending. A later run parks the
      // item there; a first run leaves it as it was.
      if (!placing) {
        m_sequence = uint16_t(seq < 0 ? 0 : seq);
        m_nextStep = uint8_t(k);
      }
      return;
    }
    m_sequence = uint16_t(seq);
    m_stepCount = p->stepCount();
    switch (s->getOp()) {
      case Op::kOpMove: {
        if (placing) {
          // The first move places an item that has no place yet; an
          // instant one goes on to the next step.
          if (m_x == 0 && m_y == 0) {
            m_x = shifted(scaleCoordinate(s->getA()));
            m_y = scaleCoordinate(s->getB());
            if (s->getC() <= 0) {
              invalidate();
              ++k;
              continue;
            }
          }
          invalidate();
          // A timed move, or a move of a placed item: the run goes on from
          // the step before it.
          m_nextStep = uint8_t(k > 0 ? k - 1 : 0);
          runSteps(seq, m_nextStep, false);
          return;
        }
        const bool placed = m_x != 0 || m_y != 0;
        if (placed) invalidate();
        m_destX = shifted(scaleCoordinate(s->getA()));
        m_destY = scaleCoordinate(s->getB());
        const int16_t seconds = s->getC();
        if (seconds <= 0) {
          m_moveDuration = 0;
          m_x = m_destX;
          m_y = m_destY;
          m_destX = m_destY = 0;
          invalidate();
          ++k;
          continue;
        }
        m_moveDuration = int32_t(seconds) * 100;
        m_nextStep = uint8_t(k + 1);
        m_moveStartTick = now();
        m_startX = m_x;
        m_startY = m_y;
        invalidate();
        return;
      }
      case Op::kOpGraphic:
        showGraphic(uint16_t(s->getA()), s->getD());
        ++k;
        continue;
      case Op::kOpJump: {
        // The first run jumps to the first sequence of the id, the later
        // ones to the last.
        const int target = findSequence(s->getA(), !placing);
        if (target >= 0) {
          seq = target;
          k = 0;
        } else {
          ++k;
        }
        continue;
      }
      case Op::kOpWait:
      case Op::kOpWaitB:
        m_wait = s->getA();
        m_waitTick = now();
        m_nextStep = uint8_t(k + 1);
        // The first wait and one after a timed move rest on the base
        // picture; after an instant placement the item keeps animating.
        if (placing || m_destX != 0 || m_destY != 0) {
          m_frameCount = 0;
          m_frameTick = 0;
          m_frame = 0;
        }
        return;
      default:
        ++k;
        continue;
    }
  }
}

void COBJSceneItem::setMoveProgress(int32_t percent) {
  invalidate();
  auto along = [percent](int16_t from, int16_t to) {
    const int32_t offset = percent * std::abs(int32_t(to) - int32_t(from)) / 100;
    return int16_t(to >= from ? from + offset : from - offset);
  };
  m_x = along(m_startX, m_destX);
  m_y = along(m_startY, m_destY);
  invalidate();
  // Keeps the game at its fast tick rate while anything moves.
  if (m_app) m_app->tickCounter = 0;
}

void COBJSceneItem::animateFrames() {
  const uint32_t t = now();
  if (t - m_frameTick < 25) return;
  ++m_frame;
  if (m_frame >= m_frameCount) m_frame = 0;
  m_frameTick = t;
  invalidate();
}

void COBJSceneItem::update() {
  if (m_wait > 0) {
    const uint32_t t = now();
    const int32_t left = int32_t(m_wait) - int32_t(t - m_waitTick);
    m_wait = int16_t(left < 1 ? 0 : left);
    m_waitTick = t;
    if (left < 1) runSteps(m_sequence, m_nextStep, false);
  } else if (m_moveDuration > 0) {
    const uint32_t e = now() - m_moveStartTick;
    int32_t progress = 100;
    if (e < uint32_t(m_moveDuration)) {
      progress = int32_t(int64_t(e) * 100 / m_moveDuration);
    } else {
      m_moveDuration = 0;
    }
    setMoveProgress(progress);
    if (m_moveDuration == 0) runSteps(m_sequence, m_nextStep, false);
  }
  if (m_frameCount < 2) {
    m_frame = 0;
  } else {
    animateFrames();
  }
}

void COBJSceneItem::draw() {
  if (!m_graphics) return;
  if (m_blobSet != 0 && !m_graphics->isBlobSetLoaded(m_blobSet)) {
    if (!m_setHeld) holdSet(m_blobSet);
    return;
  }
  if (m_baseBlob <= 0 || !needsRedraw()) return;
  const int16_t x = int16_t(m_x + layout(kLayoutScreenLandscapeOffsetX)), y = m_y;
  if (isBuilding()) {
    // A building is drawn only through its button, so its pressed and
    // focused pictures show.
    const auto* scene = dynamic_cast<const COBJScene*>(getParent());
    CKVFFormHandler* handler = m_app && m_app->ui ? m_app->ui->getFormHandler() : nullptr;
    CKVFForm* port = handler ? handler->findForm(kPortFormId) : nullptr;
    if (!scene || !port) return;
    int entry = -1;
    for (int i = 0; i < scene->buildingCount(); ++i) {
      const COBJSceneItem* b = scene->buildingItem(i);
      if (b && b->baseBlob() == m_baseBlob) entry = i;
    }
    if (entry < 0) return;
    if (CKVFGadget* button = port->getGadget(uint16_t(kFirstBuildingButton + entry))) button->render(255);
    return;
  }
  switch (m_baseBlob) {
    case 603:
      m_graphics->drawBlob(603, x, y, 0, 255);
      m_graphics->drawBlob(604, int16_t(x + layout(kLayoutWide603)), y, 0, 255);
      return;
    case 654:
      m_graphics->drawBlob(654, x, y, 0, 255);
      m_graphics->drawBlob(655, int16_t(x + layout(kLayoutWide654) / 2), y, 0, 255);
      return;
    case 641:
      m_graphics->drawBlob(641, x, y, 0, 255);
      m_graphics->drawBlob(642, int16_t(x + m_graphics->blobWidth(641)), y, 0, 255);
      return;
    case 612:
      m_graphics->drawBlob(612, x, y, 0, 255);
      m_graphics->drawBlob(613, int16_t(x + m_graphics->blobWidth(613)), y, 0, 255);
      m_graphics->drawBlob(614, int16_t(x + 2 * m_graphics->blobWidth(614)), y, 0, 255);
      return;
    default:
      break;
  }
  if (m_itemId >= kFirstWeatherItem && m_itemId <= kLastWeatherItem) {
    const CAppPreferences* preferences = AppPreferencesOf(m_app);
    if (preferences && !preferences->weatherEffects()) return;
  }
  m_graphics->drawBlob(uint16_t(currentBlob()), x, y, 0, 255);
}

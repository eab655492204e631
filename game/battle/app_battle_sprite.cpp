/*
 * Gives battle objects guarded access to the application's graphics, metrics and clock.
 * linkServices comes first: it finds the application among the ancestors and stores the pointers
 * the other methods use. Without them sizes and times read 0 and drawing does nothing. A
 * BattleTickClock puts one time in file-wide state, which now() of every linked object then
 * answers.
 */
#include "game/battle/app_battle_sprite.h"

#include "core/kv_blob.h"
#include "framework/kvf_application.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "game/battle/app_combat_host.h"

int16_t BattleL(uint16_t n) {
  const LayoutTable* t = KVFGetLayoutTable();
  if (!t || !t->values || n >= t->count) return 0;
  return t->values[n];
}

KVStatus CAppBattleSprite::linkServices(const char* source) {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_application ? m_application->graphics : nullptr;
  m_metrics = m_application ? m_application->metrics : nullptr;
  // Half a link counts as none: both pointers are cleared, so helpers that test only m_graphics do
  // nothing either.
  if (!m_graphics || !m_metrics) {
    m_graphics = nullptr;
    m_metrics = nullptr;
    return reportFailure(source, __LINE__, kKVErrMissingOwner);
  }
  return kKVOk;
}

void CAppBattleSprite::unlinkServices() {
  m_application = nullptr;
  m_graphics = nullptr;
  m_metrics = nullptr;
}

namespace {
uint32_t gTickNow = 0;
// A separate flag, so that tick 0 is a usable time.
bool gTickNowSet = false;
}  // namespace

BattleTickClock::BattleTickClock(uint32_t now) : m_outerNow(gTickNow), m_outerSet(gTickNowSet) {
  gTickNow = now;
  gTickNowSet = true;
}

// Scopes must end in reverse order: with 500 outside and 520 inside, the inner end brings back 500
// and the outermost end clears the flag.
BattleTickClock::~BattleTickClock() {
  gTickNow = m_outerNow;
  gTickNowSet = m_outerSet;
}

uint32_t CAppBattleSprite::now() const {
  // Tested before the shared time, so an unlinked object reads 0 even inside a scope.
  if (!m_metrics) return 0;
  return gTickNowSet ? gTickNow : m_metrics->getTime();
}

int16_t CAppBattleSprite::blobW(uint16_t id) const { return m_graphics ? int16_t(m_graphics->blobWidth(id)) : 0; }

int16_t CAppBattleSprite::blobH(uint16_t id) const { return m_graphics ? int16_t(m_graphics->blobHeight(id)) : 0; }

void CAppBattleSprite::invalidateRect(int16_t x, int16_t y, int16_t w, int16_t h) const {
  if (m_graphics) m_graphics->invalidate(x, y, w, h);
}

bool CAppBattleSprite::rectDirty(int16_t x, int16_t y, int16_t w, int16_t h) const {
  return m_graphics && m_graphics->needsRedraw(x, y, w, h);
}

void CAppBattleSprite::drawBlob(uint16_t id, int16_t x, int16_t y, uint8_t alpha) const {
  if (m_graphics) m_graphics->drawBlob(id, x, y, 0, alpha);
}

void CAppBattleSprite::invalidateBlobRect(uint16_t id, int16_t x, int16_t y) const {
  if (!m_graphics) return;
  const KVBlob* b = m_graphics->getBlob(id);
  m_graphics->invalidate(x, y, b ? int16_t(b->width) : 0, b ? int16_t(b->height) : 0);
}

bool CAppBattleSprite::blobRectDirty(uint16_t id, int16_t x, int16_t y) const {
  if (!m_graphics) return false;
  const KVBlob* b = m_graphics->getBlob(id);
  return m_graphics->needsRedraw(x, y, b ? int16_t(b->width) : 0, b ? int16_t(b->height) : 0);
}

int16_t CAppBattleSprite::screenWidth() const { return m_graphics ? m_graphics->screenWidth() : 0; }

int16_t CAppBattleSprite::screenHeight() const { return m_graphics ? m_graphics->screenHeight() : 0; }

CAppCombatHost* CAppBattleSprite::findHost() const {
  // Starts at the parent, so a host never finds itself; null when no ancestor is one.
  for (CKVFObject* p = getParent(); p; p = p->getParent())
    if (auto* host = dynamic_cast<CAppCombatHost*>(p)) return host;
  return nullptr;
}

// What the fight draws over its ships, as it is painted: the panel's pieces
// (each cut to the rows its picture paints, so a frame's clear margin does
// not count and a badge above its rope does), the special weapons' icons,
// the captain's hull bar and reload gauges, and the menu bar with its Menu
// and Flee items. A ship is whole when it meets none of them.
#pragma once
#include <string>
#include <vector>

#include "core/kv_blob_draw.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu.h"
#include "framework/kvf_menu_handler.h"
#include "game/battle/app_combat_battle.h"
#include "game/battle/app_combat_health.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_layout_tables.h"
#include "game/ui/app_object_hud.h"

namespace gametest {

struct BattleCover {
  KVRect rect;
  std::string what;
};

inline bool rectsMeet(const KVRect& a, const KVRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The rows of a picture drawn at (x, y) that paint at least one pixel.
inline KVRect paintedRows(CKVFGraphics* g, uint16_t id, int16_t x, int16_t y) {
  const KVBlob* blob = g->getBlob(id);
  const int w = g->blobWidth(id), h = g->blobHeight(id);
  if (!blob) return {x, y, int16_t(w), int16_t(h)};
  auto paints = [&](int row) {
    for (int col = 0; col < w; ++col)
      if (KVCheckForPointInBlobPointer(blob, x, y, x + col, y + row)) return true;
    return false;
  };
  int top = 0, bottom = h;
  while (top < h && !paints(top)) ++top;
  while (bottom > top && !paints(bottom - 1)) --bottom;
  return {x, int16_t(y + top), int16_t(w), int16_t(bottom - top)};
}

// Records where the panel paints, with the real pictures.
class PaintedPanel : public AppHudCanvas {
 public:
  explicit PaintedPanel(CKVFGraphics* g) : m_g(g) {}
  bool needsRedraw(int16_t, int16_t, int16_t, int16_t) override { return true; }
  uint16_t blobWidth(uint16_t id) override { return m_g->blobWidth(id); }
  uint16_t blobHeight(uint16_t id) override { return m_g->blobHeight(id); }
  void fill(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t) override {
    covers.push_back({{x, y, w, h}, "the panel's parchment"});
  }
  void blob(uint16_t id, int16_t x, int16_t y) override {
    covers.push_back({paintedRows(m_g, id, x, y), "the panel's picture " + std::to_string(id)});
  }
  void portrait(int16_t, int16_t) override {}
  void text(const char16_t*, int16_t, int16_t, int16_t, uint8_t) override {}
  void button(uint16_t) override {}
  std::vector<BattleCover> covers;

 private:
  CKVFGraphics* m_g;
};

// Everything but the captain's bars: what no ship of either side may pass under.
inline std::vector<BattleCover> battlePanelCovers(const CAppCombatForm& combat, CKVFGraphics* g) {
  PaintedPanel panel(g);
  if (combat.panel()) combat.panel()->drawOn(panel, g->getDisplayMode());
  std::vector<BattleCover> covers = panel.covers;
  const uint16_t icons[3][2] = {{kLayoutBattlePotIconX, kLayoutBattlePotIconY},
                                {kLayoutBattleChainIconX, kLayoutBattleChainIconY},
                                {kLayoutBattleVoodooIconX, kLayoutBattleVoodooIconY}};
  for (const auto& icon : icons)
    covers.push_back({{BattleL(icon[0]), BattleL(icon[1]), BattleL(kLayoutBattleIconWidth),
                       BattleL(kLayoutBattleIconHeight)},
                      "a special weapon's icon"});
  if (CKVFMenuHandler* menus = combat.getMenuHandler())
    if (const CKVFMenu* bar = menus->getRootMenu())
      covers.push_back({{bar->getX(), bar->getY(), bar->getWidth(), bar->getHeight()}, "the menu bar"});
  return covers;
}

// The captain's hull bar and every reload gauge.
inline std::vector<BattleCover> captainsBarCovers(const CAppCombatBattle& b, CKVFGraphics* g) {
  std::vector<BattleCover> covers;
  if (b.m_playerHealth) covers.push_back({b.m_playerHealth->drawnRect(), "the captain's hull bar"});
  const COBJCombatShip* p = b.m_ships[0];
  for (int i = 0; p && i < p->m_cannonCount; ++i)
    covers.push_back({{p->m_cannons[i]->m_gaugeX, p->m_cannons[i]->m_gaugeY,
                       int16_t(g->blobWidth(COBJCannon::kGaugeBar)), int16_t(g->blobHeight(COBJCannon::kGaugeBar))},
                      "a reload gauge"});
  return covers;
}

// The ship's picture over its whole bob and its two wave overlays (which
// stay at the keel's rest line).
inline std::vector<KVRect> shipParts(const COBJCombatShip& s, CKVFGraphics* g) {
  const bool captain = s.m_side == 0;
  const int16_t dy = BattleL(captain ? kLayoutBattlePlayerWaveDy : kLayoutBattleEnemyWaveDy);
  const int16_t dx = BattleL(captain ? kLayoutBattlePlayerWaveDx : kLayoutBattleEnemyWaveDx);
  std::vector<KVRect> parts{{s.m_x, s.m_y, s.width(), int16_t(s.height() + s.m_bobRange)}};
  if (s.m_overlayFrameCount > 0) {
    const int16_t y = int16_t(s.m_y + s.height() + s.m_overlayOffsetY - dy);
    const int16_t w = int16_t(g->blobWidth(s.m_overlayBase)), h = int16_t(g->blobHeight(s.m_overlayBase));
    parts.push_back({int16_t(s.m_x + s.width() - s.m_overlayOffsetX - dx), y, w, h});
    parts.push_back({s.m_x, y, w, h});
  }
  return parts;
}

// The first cover the rectangle meets, or "" when it meets none.
inline std::string coverMet(const KVRect& r, const std::vector<BattleCover>& covers) {
  for (const BattleCover& c : covers)
    if (c.rect.width > 0 && c.rect.height > 0 && rectsMeet(r, c.rect))
      return c.what + " (" + std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " " +
             std::to_string(c.rect.width) + "x" + std::to_string(c.rect.height) + ")";
  return "";
}

}  // namespace gametest

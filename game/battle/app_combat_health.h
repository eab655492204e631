// The hull bars of the sea battle (the player's upright at the right edge,
// the engaged enemy's across the top of its picture) and the aiming cross.
#pragma once
#include "game/battle/app_battle_sprite.h"

struct KVFStream;

class CAppCombatBar : public CAppBattleSprite {
 public:
  CAppCombatBar(CKVFObject* parent, uint16_t typeId, uint16_t framePicture, uint16_t fillPicture);
  ~CAppCombatBar() override;
  KVStatus init();
  KVStatus release();
  // maximum, value, percentage; reading clamps the value to the maximum.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;

  void setValue(uint16_t value);
  // Where the bar is drawn; erasing and the redraw test use the same place.
  KVRect drawnRect() const;
  void erase() const;
  bool needsRedraw() const;
  // value x 100 / maximum; a maximum of 0 shows an empty bar.
  static uint8_t percentageOf(uint16_t value, uint16_t maximum);

  int16_t m_x = 0, m_y = 0;
  uint16_t m_maximum = 0;
  uint16_t m_value = 0;
  uint8_t m_percentage = 0;

 protected:
  uint16_t m_framePicture;
  uint16_t m_fillPicture;
};

class COBJPlayerHealth : public CAppCombatBar {
 public:
  static constexpr uint16_t kTypeId = 4128;
  explicit COBJPlayerHealth(CKVFObject* parent);
  // The bar's left edge: it stands against the right of the battle area.
  static int16_t leftEdge() { return int16_t(BattleL(kLayoutScreenWidth) - BattleL(kLayoutBattlePlayerBarWidth)); }
  // The captain's maximum and current hull, at the right of the battle area.
  void place(uint16_t maximum, uint16_t value);
  void draw();
  // Rows of the fill hidden at the top for the percentage.
  static int32_t emptyRows(int32_t span, uint8_t percentage) { return span * (100 - percentage) / 100; }
};

class COBJEnemyHealth : public CAppCombatBar {
 public:
  static constexpr uint16_t kTypeId = 4129;
  explicit COBJEnemyHealth(CKVFObject* parent);
  // x is the point over the engaged ship that retargeting measures from;
  // the bar is drawn there, sitting on top of the ship's picture (y is the
  // picture's top).
  void set(int16_t x, int16_t y, uint16_t maximum, uint16_t value);
  void hide();
  // Hidden only at (0, 0): a ship at the left edge keeps its bar at x 0.
  bool shown() const { return m_x != 0 || m_y != 0; }
  void draw();
};

class COBJTarget : public CAppBattleSprite {
 public:
  static constexpr uint16_t kTypeId = 4130;
  static constexpr uint16_t kPicture = 1928;
  explicit COBJTarget(CKVFObject* parent);
  ~COBJTarget() override;
  KVStatus init();
  KVStatus release();
  bool shown() const { return m_x != 0 && m_y != 0; }
  void erase() const;
  bool needsRedraw() const;
  void draw();

  int16_t m_x = 0, m_y = 0;
  uint8_t m_slot = 0;
};

// The port (2700, "frmport"): the animated scene of the port where the ship
// lies, the weather, the in-game panel with the purse and the port-menu
// button, the date, the recent log and one image button per building of the
// scene. The hub of a running game: every building, menu and information
// screen opens above it and falls back to it. Once per visit it checks the
// hold for contraband and the captain's items whose time has run out.
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"
#include "game/layout_ids/port_ids.h"
#include "game/model/app_ids.h"
#include "game/scene/app_weather.h"
#include "game/screens/port/app_port_buildings.h"

class CAppGameForm;
class COBJHUD;
class COBJScene;

class CAppPortForm : public CKVFForm {
 public:
  static constexpr uint16_t kFormId = kAppFormPort;
  static constexpr const char* kObjectName = "frmport";
  static constexpr uint16_t kSetSailButton = layout_ids::port::kSetSailButton;
  static constexpr uint16_t kSetSailCommand = 1006;
  static constexpr uint32_t kInputDelay = 100;  // ticks after the load before commands count
  static constexpr int16_t kNowhere = -31073;   // a pen position on no button

  CAppPortForm();
  ~CAppPortForm() override;

  // The argument is not used. -50 (reported) without the application; -1
  // when the scene or the panel cannot be made.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  uint16_t customStateSize() override { return 0; }
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onPen(const PenEvent& event, int16_t x, int16_t y) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  [[nodiscard]] KVStatus onUpdate() override;
  void onDrawBackground() override;
  void onDraw() override;

  // Opens the screen of a building kind 0..6 while the port is active.
  void enterBuilding(uint8_t kind);
  // Asked by the building menu, which still covers the port: the building
  // opens at the first tick the port is active again.
  void requestBuilding(uint8_t kind) { m_pendingBuilding = kind; }
  // 1 when the ship may sail, 0 after telling why not.
  int32_t canSetSail();
  // 1 when nothing was shown, 0 when an item screen or a message opened.
  int32_t checkDueItems();
  void fillRecentLogList();
  [[nodiscard]] KVStatus buildBuildingButtons();
  void linkSetSail();

  uint8_t buildingKind(int i) const { return i >= 0 && i < port::kMaxButtons ? m_kinds[i] : uint8_t(port::kNoKind); }
  bool tooltipShown() const { return m_tooltipShown != 0; }
  int16_t tooltipX() const { return m_tooltipX; }
  COBJScene* scene() const { return m_scene; }

 private:
  CAppGameForm* game() const;
  // The building button under a point of the form (the last one wins), or 0.
  uint16_t buttonAt(int16_t x, int16_t y) const;
  void showTooltip(uint16_t button);
  void hideTooltip();
  void invalidateTooltip();
  void checkContraband();
  void showBox(uint16_t titleId, uint16_t textId, const char16_t* itemName);

  COBJHUD* m_panel = nullptr;  // owned
  CAppWeather m_weather;
  uint32_t m_reserved32 = 0;
  uint16_t m_reserved16[2] = {};
  uint8_t m_contrabandDone = 0;
  uint8_t m_itemsDone = 0;
  uint8_t m_tooltipShown = 0;
  int16_t m_tooltipX = 0, m_tooltipY = 0, m_tooltipTextWidth = 0;
  const char16_t* m_tooltipText = nullptr;
  uint16_t m_tooltipIcon = 0;
  int16_t m_tooltipStrip = 0;
  int16_t m_lastFocus = -1;
  uint32_t m_inputStart = 0;
  uint8_t m_pendingBuilding = port::kNoKind;
  bool m_arrivalPending = false;
  COBJScene* m_scene = nullptr;  // owned
  uint8_t m_kinds[port::kMaxButtons];
};

// The building menu's way into the port screen beneath it.
void AppEnterBuildingFromMenu(const CKVFForm* menu, uint8_t kind);

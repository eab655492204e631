// The game's load screen: the sea-chart background, a progress bar filling
// from the left and one random loading line under it, drawn at every step
// while the game starts, stops or sets up a new game.
#pragma once
#include "framework/kvf_load_screen.h"
#include "game/layout_ids/load_screen_ids.h"

class CAppFontManager;
class CKVFApplication;

class CAppLoadScreen : public CKVFLoadScreen {
 public:
  static constexpr int kTextSize = 625;
  static constexpr uint16_t kBlobBarFull = 400;
  static constexpr uint16_t kBlobBarEmpty = 401;
  static constexpr uint16_t kFirstText = layout_ids::load_screen::kStringFirstLine;
  static constexpr uint16_t kTextCount = 58;

  explicit CAppLoadScreen(CKVFObject* parent);
  ~CAppLoadScreen() override;

  [[nodiscard]] KVStatus begin() override;
  [[nodiscard]] KVStatus draw() override;
  [[nodiscard]] KVStatus end() override;

  int16_t textId() const { return m_textId; }
  const char16_t* text() const { return m_text; }

 protected:
  // The drawing the screen is made of; tests record them.
  virtual void drawBackground();
  virtual void drawText(int16_t x, int16_t y, int16_t width, int16_t height);
  virtual void drawBar(uint16_t blob, int16_t x, int16_t y, const KVRect* clip);
  virtual void present();

 private:
  CKVFApplication* m_application = nullptr;
  uint8_t m_firstDraw = 1;
  int16_t m_textId;
  CAppFontManager* m_font = nullptr;
  char16_t m_text[kTextSize] = {};
};

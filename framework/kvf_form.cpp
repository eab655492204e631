/*
 * Builds a form from its layout resource, places it on the screen, routes input through it and
 * draws it. load fills the gadget handler and sets the sizes, then layout, layoutTitle and moveBy
 * keep four rectangles (frame, title, background, content) consistent in screen coordinates. Keys
 * and pen actions are offered to the menus first, then to the form's own hook, then to the
 * gadgets, and an answer other than kKVNotHandled ends the search. Most changes only invalidate
 * areas; the painting is done later by claimCells and draw, which share the graphics pipe's cover
 * steps. Menu changes wait for the next update.
 */
#include "framework/kvf_form.h"

#include <algorithm>
#include <new>

#include "core/kv_draw.h"
#include "core/kv_resource.h"
#include "framework/kvf_application.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu_handler.h"

namespace {

// LayoutTable lookups, strings and colours for the record reader.
class FormResolver : public KVFLayoutResolver {
 public:
  // Without a layout table the base class's table and tableSize stay as they were constructed.
  explicit FormResolver(CKVFForm& form) : m_form(form) {
    if (const LayoutTable* t = KVFGetLayoutTable()) {
      table = t->values;
      tableSize = t->count;
    }
  }
  void badIndex(uint16_t index) override {
    (void)index;
    // Reported once per lookup; the value reads as 0 and the form still opens.
    m_form.KVF_FAIL("kvf_form", kKVErrFormatRefused);
  }
  // The text is copied out while the lock is held, so the result stays valid after return. A
  // missing string and an empty one both come back empty, which load treats as no title.
  std::u16string getString(uint16_t id) override {
    KVResourceLock lock;
    const uint16_t n = lock.lockStringLength(id);
    if (n == 0) return {};
    const KVChar* text = lock.lockString(id);
    if (!text) return {};
    return std::u16string(text, n);
  }
  uint16_t makeColour(uint8_t r, uint8_t g, uint8_t b) override { return CKVFGraphics::makeColour(r, g, b); }
  uint8_t paletteColour(uint8_t r, uint8_t g, uint8_t b) override { return uint8_t(KVMakeColour(r, g, b)); }

 private:
  CKVFForm& m_form;
};

// Rounds up to a whole number of tiles: 100 in steps of 16 gives 112, and 112 stays 112. A step of
// 0, which blobW and blobH return without graphics, leaves the value alone instead of dividing by
// zero.
int32_t roundUp(int32_t value, int32_t step) {
  if (step <= 0) return value;
  return ((value + step - 1) / step) * step;
}

// Subtracts and stops at 0, since a plain cast would wrap a negative result to a high alpha: 80
// lowered by 100 gives 0, not 236.
uint8_t lower(uint8_t alpha, int32_t by) {
  const int32_t v = int32_t(alpha) - by;
  return uint8_t(v < 0 ? 0 : v);
}

// The far edges count as inside: x 5 with width 10 accepts 5 to 15.
bool inside(const KVRect& r, int32_t x, int32_t y) {
  return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

}  // namespace

CKVFForm::CKVFForm() { setTypeId(kKVFTypeForm, this); }

// The frame is invalidated first so that what lay under the form is painted again. Only the two
// handlers are owned; graphics, fonts and resource manager belong to the application, and the
// graphics must still exist here.
CKVFForm::~CKVFForm() {
  if (m_graphics) m_graphics->invalidateRect(m_frame);
  delete m_gadgets;
  m_gadgets = nullptr;
  delete m_menus;
  m_menus = nullptr;
}

// The cast relies on findAncestor matching the type id. The result is null while the form has no
// application above it, and load then fails.
CKVFApplication* CKVFForm::getApplication() const {
  return static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
}

int16_t CKVFForm::blobW(uint16_t id) const { return m_graphics ? int16_t(m_graphics->blobWidth(id)) : 0; }
int16_t CKVFForm::blobH(uint16_t id) const { return m_graphics ? int16_t(m_graphics->blobHeight(id)) : 0; }

// May be called again on the same form: the gadget handler is reused and emptied first. A load
// that fails after that leaves the form without its former gadgets, and none of the failing paths
// sends the opened event.
KVStatus CKVFForm::load(uint16_t formId, uint32_t argument) {
  if (!m_gadgets) {
    m_gadgets = new (std::nothrow) CKVFGadgetHandler(this);
    if (!m_gadgets) return KVF_FAIL("kvf_form", kKVErrNoMemory);
  } else {
    m_gadgets->clear();
  }
  KVResourceLock lock;
  const uint8_t* data = lock.lock(kKVTypeFRM, formId);
  if (!data || !lock.held()) return KVF_FAIL("kvf_form", kKVErrResourceNotFound);
  const size_t size = lock.held()->getSize();
  CKVFApplication* app = getApplication();
  if (!app) return KVF_FAIL("kvf_form", kKVErrMissingOwner);
  m_graphics = app->graphics;
  m_resourceManager = app->resourceManager;
  m_fontManager = app->fontManager;

  // The whole resource is checked before anything of it is used.
  KVFLayout resource;
  if (KVFReadLayout(data, size, resource) != kKVOk) return KVF_FAIL("kvf_form", kKVErrFormatRefused);

  m_formId = formId;
  m_argument = argument;
  const KVFLayoutHeader& h = resource.header;
  FormResolver resolver(*this);
  // The pieces run clockwise from the top left corner: 0 top left, 1 top, 2 top right, 3 right, 4
  // bottom right, 5 bottom, 6 bottom left, 7 left. The three title pieces are left cap, middle and
  // right cap.
  std::copy(h.framePieces, h.framePieces + 8, m_framePieces);
  m_frameAlpha = h.frameAlpha;
  std::copy(h.titlePieces, h.titlePieces + 3, m_titlePieces);
  m_titleBarAlpha = h.titleAlpha;
  m_titleFont = h.titleFont;
  m_titleTextAlpha = h.titleTextAlpha;
  m_backgroundAlpha = h.backgroundAlpha;
  m_backgroundColour = resolver.makeColour(h.background.r, h.background.g, h.background.b);
  m_focusAlpha = h.focusAlpha;
  m_focusColour = resolver.makeColour(h.focus.r, h.focus.g, h.focus.b);
  // A layout without a height takes it from its gadgets. Until they are laid out the content
  // height is 0, and the records below are resolved against that 0.
  m_fitHeight = h.heightIndex == kKVFNone ? 1 : 0;
  if (h.insetIndex != kKVFNone) m_inset = uint16_t(resolver.lookup(h.insetIndex));

  // Cleared first, so a second load whose layout has no title does not keep the old one.
  m_hasTitle = false;
  m_title.clear();
  if (h.titleStringId != kKVFNone) {
    std::u16string t = resolver.getString(h.titleStringId);
    if (!t.empty()) {
      m_title = std::move(t);
      m_hasTitle = true;
    }
  }
  m_content.width = resolver.lookup(h.widthIndex);
  m_content.height = m_fitHeight ? 0 : resolver.lookup(h.heightIndex);

  for (const KVFLayoutRecord& r : resource.records) {
    GadgetDefinition d;
    KVFResolveRecord(resolver, r, m_content.width, m_content.height, m_inset, m_focusColour, m_focusAlpha, d);
    // A gadget that cannot be made or initialised is left out of the form.
    // A gadget that cannot be added is reported and left out.
    (void)m_gadgets->addGadget(d, KVFCreateGadgetOfKind(r.kind, this));
  }
  // Set after the loop, so the id can name a gadget from any record.
  if (h.focusId != kKVFNone) m_gadgets->setFocus(h.focusId);
  m_gadgets->layoutAll();
  if (m_fitHeight) {
    KVRect b;
    m_gadgets->getBounds(b);
    // The lower edge of the bounds, not just their height, so the space above the first gadget is
    // kept: y 4 and height 96 give 100.
    m_content.height = int16_t(b.y + b.height);
  }
  m_frame.x = 0;
  m_frame.y = 0;
  layout();
  layoutTitle();

  // Sent before centring, so a hook that changes the title or the gadgets alters the size that
  // centreOnScreen then works with. A hook must not rely on the form's position yet.
  FormEvent opened;
  opened.type = kFormEventOpened;
  onFormEvent(opened);

  centreOnScreen();
  invalidate();
  if (h.menuId != kKVFNone) {
    m_pendingMenuId = h.menuId;
    // When a handler is left from an earlier load, only the pending id changes here and the next
    // update swaps the menu.
    if (!m_menus) {
      m_menus = new (std::nothrow) CKVFMenuHandler(this);
      if (m_menus) (void)m_menus->setMenu(h.menuId);  // a form without its menu is still usable
    }
  }
  return kKVOk;
}

// Derives frame, background and content from the content size. A form without a frame is centred
// on the screen again by each call, while a framed one keeps its frame position. layoutTitle must
// follow, because the title rectangle is reset here.
void CKVFForm::layout() {
  const int32_t sw = m_graphics ? m_graphics->screenWidth() : 0;
  const int32_t sh = m_graphics ? m_graphics->screenHeight() : 0;
  const int32_t cw = m_content.width, ch = m_content.height;
  m_content.x = int16_t((sw - cw) / 2);
  m_content.y = int16_t((sh - ch) / 2);
  if (!hasFrame()) {
    m_background = m_content;
    m_frame = m_content;
    if (m_hasTitle) {
      // A font is named by the blob id of its first glyph, so the font id can be measured like any
      // other blob. The frame grows upwards by that height to hold the title.
      const int16_t grow = blobH(m_titleFont);
      m_frame.y = int16_t(m_frame.y - grow);
      m_frame.height = int16_t(m_frame.height + grow);
      m_background = m_frame;
    }
  } else {
    const int32_t tl = blobW(m_framePieces[0]), top = blobW(m_framePieces[1]), tr = blobW(m_framePieces[2]);
    const int32_t tlH = blobH(m_framePieces[0]), rightH = blobH(m_framePieces[3]), brH = blobH(m_framePieces[4]);
    // The background is widened to whole tiles so the border pieces fit: content 100 wide with a
    // top piece of 16 gives 112, and with corners of 10 the frame is 132. The content then starts
    // 16 from the frame's left, centred in the surplus.
    int32_t bgW = roundUp(cw, top);
    int32_t bgH = roundUp(ch, rightH);
    int32_t frameW = bgW + tl + tr;
    int32_t frameH = bgH + tlH + brH;
    if (m_titlePieces[0] != kKVFNone) {
      const int32_t capH = blobH(m_titlePieces[0]);
      if (capH > tlH) {
        // A title cap taller than the corner pushes the form taller by whole left-side tiles: cap
        // 30, corner 12 and tile 8 turn the 18 missing into 24, added to background and frame
        // alike.
        const int32_t extra = roundUp(capH - tlH, blobH(m_framePieces[7]));
        bgH += extra;
        frameH += extra;
      }
    }
    m_frame.width = int16_t(frameW);
    m_frame.height = int16_t(frameH);
    m_background.width = int16_t(bgW);
    m_background.height = int16_t(bgH);
    m_background.x = int16_t(m_frame.x + (frameW - bgW) / 2);
    m_background.y = int16_t(m_frame.y + tlH);
  }
  m_titleRect = KVRect{m_frame.x, m_frame.y, 0, 0};
  m_content.x = int16_t(m_frame.x + (m_frame.width - cw) / 2);
  m_content.y = int16_t(m_background.y + (m_background.height - ch) / 2);
  // A move by nothing, made for its side effects: it pulls the frame back onto the screen, shifts
  // the other rectangles with it and invalidates the result.
  moveBy(0, 0, true);
}

// Gives the title rectangle its size and centres it over the content; its y comes from layout.
// With title pieces the text width is rounded up by the left cap's width before both caps are
// added: text 50 and caps of 12 give 60 + 24 = 84.
void CKVFForm::layoutTitle() {
  if (!m_hasTitle) return;
  int32_t w = m_fontManager ? m_fontManager->getTextWidth(m_title.c_str(), m_titleFont, 0xFFFF) : 0;
  int32_t h = m_fontManager ? m_fontManager->getLineHeight(m_titleFont) : 0;
  if (hasFrame()) {
    h = std::max<int32_t>(h, blobH(m_framePieces[0]));
    if (m_titlePieces[0] != kKVFNone) {
      w = roundUp(w, blobW(m_titlePieces[0])) + blobW(m_titlePieces[0]) + blobW(m_titlePieces[2]);
      h = std::max<int32_t>(h, blobH(m_titlePieces[0]));
    }
  }
  m_titleRect.width = int16_t(w);
  m_titleRect.height = int16_t(h);
  m_titleRect.x = int16_t(m_content.x + (m_content.width - w) / 2);
}

// Moves all four rectangles by the same amount. It invalidates before and after, so both the area
// left behind and the new one are repainted.
void CKVFForm::moveBy(int32_t dx, int32_t dy, bool clamp) {
  invalidate();
  int32_t x = m_frame.x + dx, y = m_frame.y + dy;
  if (clamp) {
    const int32_t sw = m_graphics ? m_graphics->screenWidth() : 0;
    const int32_t sh = m_graphics ? m_graphics->screenHeight() : 0;
    // The far edges are tested before the near ones, so a frame larger than the screen ends at 0.
    // The shift is then recomputed for the other rectangles: on a screen 320 wide, a frame of 100
    // at x 200 moved by 50 stops at 220, and dx becomes 20.
    if (x + m_frame.width > sw) x = std::max<int32_t>(0, sw - m_frame.width);
    if (y + m_frame.height > sh) y = std::max<int32_t>(0, sh - m_frame.height);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    dx = x - m_frame.x;
    dy = y - m_frame.y;
  }
  m_frame.x = int16_t(x);
  m_frame.y = int16_t(y);
  for (KVRect* r : {&m_titleRect, &m_background, &m_content}) {
    r->x = int16_t(r->x + dx);
    r->y = int16_t(r->y + dy);
  }
  invalidate();
}

void CKVFForm::centreOnScreen() {
  const int32_t sw = m_graphics ? m_graphics->screenWidth() : 0;
  const int32_t sh = m_graphics ? m_graphics->screenHeight() : 0;
  moveBy((sw - m_frame.width) / 2 - m_frame.x, (sh - m_frame.height) / 2 - m_frame.y, true);
}

void CKVFForm::fitToGadgets() {
  // layout overwrites the frame before it invalidates anything, so the old area has to be marked
  // here or a shrinking form would leave remains.
  invalidate();
  KVRect b;
  if (m_gadgets) m_gadgets->getBounds(b);
  m_content.height = int16_t(b.y + b.height);
  layout();
  layoutTitle();
  invalidate();
}

// The swap is done here and not in setMenuId, so code running inside the menu handler can ask for
// another menu without deleting the object it runs in. If no handler could be allocated, the ids
// still differ and the next update tries again.
KVStatus CKVFForm::update() {
  const uint16_t current = m_menus ? m_menus->getMenuId() : kKVNoId;
  if (m_pendingMenuId != current) {
    // Read before clear, so that a menu that was open is followed by an open one.
    const bool wasOpen = m_menus && m_menus->isOpen();
    if (m_menus) m_menus->clear();  // resumes the form if its menus had suspended it
    delete m_menus;
    m_menus = new (std::nothrow) CKVFMenuHandler(this);
    if (m_menus) {
      (void)m_menus->setMenu(m_pendingMenuId);  // a form without its menu is still usable
      if (wasOpen) m_menus->toggle();
    }
  }
  if (m_gadgets) m_gadgets->updateAll();
  if (m_menus) m_menus->update();
  return onUpdate();
}

// Only sends the event. The suspend count, and with it isActive, does not change.
void CKVFForm::setActive(int32_t flag) {
  FormEvent e;
  e.type = flag ? kFormEventActivated : kFormEventDeactivated;
  onFormEvent(e);
}

int32_t CKVFForm::handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual) {
  if (CKVFApplication* app = getApplication()) (void)app->enableAudio(1);  // without audio the game goes on silent
  if (m_closing) return kKVNotHandled;
  if (m_menus) {
    const int32_t r = m_menus->handleKey(code, 0, isVirtual);
    // An open menu keeps every key, even one it did not handle. The same holds for the pen in
    // handlePen.
    if (m_menus->isOpen() || r != kKVNotHandled) return r;
  } else if (code == kKeyMenu) {
    return kKVHandled;  // a form without a menu swallows the menu key
  }
  KeyEvent e;
  e.code = uint16_t(code);
  e.argument = uint16_t(argument);
  e.isVirtual = isVirtual;
  const int32_t r = onKey(e);
  if (r != kKVNotHandled) return r;
  return m_gadgets ? m_gadgets->handleKey(code, isVirtual) : kKVNotHandled;
}

int32_t CKVFForm::handlePen(int32_t action, int32_t x, int32_t y) {
  if (m_closing) return kKVNotHandled;
  if (m_menus) {
    const int32_t r = m_menus->handlePen(action, int16_t(x), int16_t(y));
    if (m_menus->isOpen() || r != kKVNotHandled) return r;
  }
  if (!m_dragging) {
    // Only a form with a title has a title bar to drag by.
    if (action == kPenDown && !m_fullScreen && m_hasTitle && inside(m_titleRect, x, y)) {
      m_dragging = 1;
      m_dragX = int16_t(x);
      m_dragY = int16_t(y);
      // Starting a drag can change the drawing from the whole form to an outline, so the frame is
      // marked; letting go marks it again to bring the form back.
      invalidate();
      return kKVHandled;
    }
  } else {
    // Each step is measured from the last pen position, which advances even when the screen edge
    // stops the frame. The frame therefore follows as soon as the pen turns back.
    if (action != kPenDown) moveBy(x - m_dragX, y - m_dragY, true);
    m_dragX = int16_t(x);
    m_dragY = int16_t(y);
    if (action == kPenUp) {
      m_dragging = 0;
      invalidate();
    }
    return kKVHandled;
  }
  // From here on coordinates are relative to the content origin, as the hook and the gadgets
  // receive them.
  const int16_t fx = int16_t(x - m_content.x), fy = int16_t(y - m_content.y);
  if (fx >= 0 && fx <= m_content.width && fy >= 0 && fy <= m_content.height) {
    PenEvent e;
    e.action = uint32_t(action);
    e.x = fx;
    e.y = fy;
    const int32_t r = onPen(e, fx, fy);
    if (r != kKVNotHandled) return r;
  }
  // Also outside the content, so a gadget always sees the pen leave it.
  return m_gadgets ? m_gadgets->handlePen(action, fx, fy) : kKVNotHandled;
}

int32_t CKVFForm::handleText(const char16_t* text) { return m_gadgets ? m_gadgets->handleText(text) : 0; }

// The base hooks decline everything. For onKey and onPen this is what lets the event go on to the
// gadgets; an override that returns another value keeps it from them.
int32_t CKVFForm::onGadgetEvent(const GadgetEvent&) { return kKVNotHandled; }
int32_t CKVFForm::onKey(const KeyEvent&) { return kKVNotHandled; }
int32_t CKVFForm::onPen(const PenEvent&, int16_t, int16_t) { return kKVNotHandled; }
int32_t CKVFForm::onFormEvent(const FormEvent&) { return kKVNotHandled; }
int32_t CKVFForm::onMenuEvent(const MenuEvent&) { return kKVNotHandled; }
KVStatus CKVFForm::onUpdate() { return kKVNotHandled; }
void CKVFForm::onDrawBackground() {}
void CKVFForm::onDraw() {}

int32_t CKVFForm::close() {
  CKVFApplication* app = getApplication();
  if (!app) return kKVNotHandled;
  // While forms may not close, a form asking to close asks the program to end.
  if (!app->formsMayClose) {
    app->requestQuit();
  } else {
    markClosing();
  }
  return kKVHandled;
}

// From now on handleKey and handlePen decline, and the form paints nothing. The object itself
// stays alive.
void CKVFForm::markClosing() {
  invalidate();
  m_closing = 1;
}

// The count starts at 1, so a new form is inactive until its first resume.
bool CKVFForm::isActive() const { return m_inactiveCount == 0 && !(m_menus && m_menus->isOpen()); }

void CKVFForm::invalidate() {
  if (m_graphics) m_graphics->invalidateRect(m_frame);
  if (m_menus) m_menus->invalidateAll();
}

// Suspensions nest: after two of them one resume leaves the form inactive, and only the step from
// 0 to 1 sends the event. The count stops at 255, since wrapping to 0 would make the form active.
void CKVFForm::suspend() {
  if (m_inactiveCount == 255) return;
  if (m_inactiveCount++ == 0) {
    FormEvent e;
    e.type = kFormEventDeactivated;
    onFormEvent(e);
    invalidate();
  }
}

// Only the step from 1 to 0 activates the form; a surplus call is ignored, because the count would
// otherwise wrap to 255.
void CKVFForm::resume() {
  if (m_inactiveCount == 0) return;
  if (--m_inactiveCount == 0) {
    FormEvent e;
    e.type = kFormEventActivated;
    onFormEvent(e);
    invalidate();
  }
}

KVRect CKVFForm::getPaintedRect() const {
  if (!m_graphics || (m_dragging && m_outlineDrag) || m_closing) return KVRect{};
  if (m_fullScreen) return KVRect{0, 0, int16_t(m_graphics->screenWidth()), int16_t(m_graphics->screenHeight())};
  return m_backgroundAlpha == 255 ? m_background : KVRect{};
}

void CKVFForm::claimCells() {
  if (!m_graphics) return;
  if ((m_dragging && m_outlineDrag) || m_closing) {
    // An empty rectangle is still passed, because draw calls uncoverStep even for a closing form.
    // This keeps the two calls paired if the form starts closing in between.
    m_graphics->coverRect(KVRect{});
    return;
  }
  FormEvent e;
  e.type = kFormEventClaimCells;
  onFormEvent(e);
  m_graphics->coverRect(getPaintedRect());
}

// Must run after claimCells, whose cover step it takes back first. If no part of the form is
// visible it returns early, and the menus are not drawn either.
void CKVFForm::draw() {
  if (!m_graphics) return;
  m_graphics->uncoverStep();
  if (m_closing) return;
  if (!m_graphics->computeVisibleMask()) return;
  m_graphics->buildVisibleDirtyRects();
  if (m_graphics->rectNeedsRedraw(m_frame)) {
    // The amount taken off each alpha. A fade of 255 takes off nothing; a fade of 155 takes off
    // 100, so 255 becomes 155. The gadgets get the fade value itself.
    const int32_t f = 255 - m_fade;
    if (m_dragging && m_outlineDrag) {
      m_graphics->drawFrameRect(m_frame, 3, lower(m_backgroundAlpha, f), m_backgroundColour);
    } else {
      if (m_graphics->rectNeedsRedraw(m_background)) {
        // Cells that another form covers or that need nothing are left alone.
        if (!paintsWholeBackground())
          m_graphics->fillRectInDirtyRects(m_background, 0, lower(m_backgroundAlpha, f), m_backgroundColour);
        onDrawBackground();
      }
      if (hasFrame()) {
        const uint8_t a = lower(m_frameAlpha, f);
        const int32_t topW = blobW(m_framePieces[1]);
        const int32_t R = m_frame.x + m_frame.width - topW;
        const int32_t B = m_frame.y + m_frame.height - blobH(m_framePieces[4]);
        m_graphics->drawBlob(m_framePieces[0], m_frame.x, m_frame.y, 0, a);
        m_graphics->drawBlob(m_framePieces[2], int16_t(R), m_frame.y, 0, a);
        m_graphics->drawBlob(m_framePieces[6], m_frame.x, int16_t(B), 0, a);
        m_graphics->drawBlob(m_framePieces[4], int16_t(R), int16_t(B), 0, a);
        // A piece of width 0 would never advance the loop. With all pieces 16 wide and a frame of
        // 144, the tiles run from 16 to 128, seven in all, with no gap because layout rounded the
        // width.
        if (topW > 0)
          for (int32_t x = m_frame.x + blobW(m_framePieces[0]); x < R; x += topW) {
            m_graphics->drawBlob(m_framePieces[1], int16_t(x), m_frame.y, 0, a);
            m_graphics->drawBlob(m_framePieces[5], int16_t(x), int16_t(B), 0, a);
          }
        const int32_t rightH = blobH(m_framePieces[3]);
        const int32_t rightX = m_frame.x + m_frame.width - blobW(m_framePieces[3]);
        const int32_t bottom = m_frame.y + m_frame.height - blobH(m_framePieces[5]);
        if (rightH > 0)
          for (int32_t y = m_frame.y + blobH(m_framePieces[0]); y < bottom; y += rightH) {
            m_graphics->drawBlob(m_framePieces[7], m_frame.x, int16_t(y), 0, a);
            m_graphics->drawBlob(m_framePieces[3], int16_t(rightX), int16_t(y), 0, a);
          }
      }
      if (m_hasTitle && m_graphics->rectNeedsRedraw(m_titleRect)) {
        if (m_titlePieces[0] != kKVFNone) {
          const uint8_t a = lower(m_titleBarAlpha, f);
          const int32_t left = m_titleRect.x, right = m_titleRect.x + m_titleRect.width;
          const int32_t capR = right - blobW(m_titlePieces[2]);
          const int32_t midW = blobW(m_titlePieces[1]);
          m_graphics->drawBlob(m_titlePieces[0], m_titleRect.x, m_titleRect.y, 0, a);
          if (midW > 0)
            for (int32_t x = left + blobW(m_titlePieces[0]); x < capR; x += midW)
              m_graphics->drawBlob(m_titlePieces[1], int16_t(x), m_titleRect.y, 0, a);
          // Drawn after the middle tiles, as the last of them can reach past capR and the cap then
          // covers the overlap.
          m_graphics->drawBlob(m_titlePieces[2], int16_t(capR), m_titleRect.y, 0, a);
        }
        if (m_fontManager) {
          const int32_t lh = m_fontManager->getLineHeight(m_titleFont);
          // Centred vertically in the bar: height 30 and line height 12 put the text 9 down.
          m_fontManager->drawText(m_title.c_str(), m_titleRect.x,
                                  int16_t(m_titleRect.y + (m_titleRect.height - lh) / 2), m_titleRect.width, 1,
                                  m_titleFont, lower(m_titleTextAlpha, f));
        }
      }
      if (m_graphics->rectNeedsRedraw(m_content)) {
        if (m_gadgets) m_gadgets->renderAll(m_fade);
        // Runs after the gadgets, so what a screen draws here lies on top of them.
        onDraw();
      }
    }
  }
  // Outside the frame test, so menus are drawn even when the form itself needs nothing. A
  // suspended form draws them only while one is open.
  if (m_menus && (m_inactiveCount == 0 || m_menus->isOpen())) m_menus->drawAll();
}

// Null or empty text removes the title, and without a title the form can no longer be dragged. The
// text is copied; a pointer from an earlier getTitle must not be used afterwards.
void CKVFForm::setTitle(const char16_t* text) {
  invalidate();
  if (text && *text) {
    m_title = text;
    m_hasTitle = true;
  } else {
    m_title.clear();
    m_hasTitle = false;
  }
  layout();
  layoutTitle();
  invalidate();
}

void CKVFForm::setTitleFromResource(uint16_t stringId) {
  FormResolver resolver(*this);
  const std::u16string t = resolver.getString(stringId);
  setTitle(t.empty() ? nullptr : t.c_str());
}

// Takes effect in the next update; of several calls before it, only the last counts.
KVStatus CKVFForm::setMenuId(uint16_t menuId) {
  m_pendingMenuId = menuId;
  return kKVOk;
}
void CKVFForm::collapseMenu() { if (m_menus) m_menus->closeAll(); }
void CKVFForm::setMenuItemFlags(uint16_t itemId, uint16_t flags) { if (m_menus) m_menus->setItemFlags(itemId, flags); }
void CKVFForm::toggleMenu() { if (m_menus) m_menus->toggle(); }
void CKVFForm::clearMenus() { if (m_menus) m_menus->clear(); }

CKVFGadget* CKVFForm::getGadget(uint16_t id) const { return m_gadgets ? m_gadgets->getGadget(id) : nullptr; }
// Without a gadget handler out is left untouched, so the caller should set it beforehand.
void CKVFForm::getGadgetBounds(uint16_t id, KVRect& out) const {
  if (m_gadgets) m_gadgets->getGadgetBounds(id, out);
}
uint32_t CKVFForm::getGadgetValue(uint16_t id) const { return m_gadgets ? m_gadgets->getValue(id) : 0; }
const char16_t* CKVFForm::getGadgetText(uint16_t id) const { return m_gadgets ? m_gadgets->getText(id) : nullptr; }
void CKVFForm::selectInGroup(uint16_t group, uint16_t id) { if (m_gadgets) m_gadgets->selectInGroup(group, id); }
uint16_t CKVFForm::getGadgetNeighbour(uint16_t id, int direction) const {
  return m_gadgets ? m_gadgets->getNeighbour(id, direction) : kKVNoId;
}

// The gadget changes below end here. Gadgets are laid out first because fitToGadgets reads their
// bounds; if a longer text makes a gadget taller, a form without a fixed height grows with it.
void CKVFForm::afterGadgetChange() {
  if (m_gadgets) m_gadgets->layoutAll();
  if (m_fitHeight) fitToGadgets();
}

void CKVFForm::addGadget(const GadgetDefinition& definition, CKVFGadget* gadget) {
  // Before the first load there is no handler, and the gadget is then not taken over: it stays
  // with the caller.
  if (!gadget || !m_gadgets) return;
  (void)m_gadgets->addGadget(definition, gadget);  // a gadget that cannot be added is reported and left out
  afterGadgetChange();
}
void CKVFForm::removeGadget(uint16_t id) {
  if (!m_gadgets) return;
  m_gadgets->removeGadget(id);
  afterGadgetChange();
}
void CKVFForm::setGadgetValue(uint16_t id, uint32_t value) {
  if (!m_gadgets) return;
  m_gadgets->setValue(id, value);
  afterGadgetChange();
}
void CKVFForm::setGadgetText(uint16_t id, const char16_t* text) {
  if (!m_gadgets) return;
  m_gadgets->setText(id, text);
  afterGadgetChange();
}
void CKVFForm::replaceGadgetText(uint16_t id, const char16_t* token, const char16_t* value) {
  if (!m_gadgets) return;
  m_gadgets->replaceText(id, token, value);
  afterGadgetChange();
}
void CKVFForm::setGadgetPlacement(uint16_t id, const GadgetPlacement& x, const GadgetPlacement& y) {
  if (!m_gadgets) return;
  m_gadgets->setGadgetBounds(id, x, y);
  afterGadgetChange();
}

// Lasts until the next load, which takes the colour from the layout again.
void CKVFForm::setBackgroundColour(uint16_t colour) {
  m_backgroundColour = colour;
  invalidate();
}

bool CKVFForm::isDirty() const {
  return (m_graphics && m_graphics->rectNeedsRedraw(m_frame)) || (m_menus && m_menus->isDirty());
}

// An open menu counts as holding the focus, so the answer is then false whatever the gadgets say.
bool CKVFForm::hasNoFocusedGadget() const {
  if (m_menus && m_menus->isOpen()) return false;
  if (!m_gadgets || m_gadgets->getCount() == 0) return true;
  return m_gadgets->getFocused() == nullptr;
}

// A successful reload sends the opened event from load and then kFormEventRemoved; a failed one
// sends only the latter. Gadgets are rebuilt, so pointers from getGadget must be fetched again.
KVStatus CKVFForm::reload() {
  const KVStatus st = load(m_formId, m_argument);
  FormEvent e;
  e.type = kFormEventRemoved;
  onFormEvent(e);
  return st;
}

// Turns form coordinates into screen coordinates: x 10 in a content that starts at 60 becomes 70.
// Nothing is clipped to the content, so a larger rectangle reaches beyond it.
static KVRect shifted(const KVRect& r, const KVRect& origin) {
  return KVRect{int16_t(r.x + origin.x), int16_t(r.y + origin.y), r.width, r.height};
}

void CKVFForm::fillRect(const KVRect& rect, uint16_t flags, uint8_t alpha, uint16_t colour) {
  if (m_graphics) m_graphics->fillRect(shifted(rect, m_content), flags, alpha, colour);
}
void CKVFForm::fillGradient(const KVRect& rect, uint16_t flags, uint8_t alpha, uint16_t top, uint16_t bottom) {
  if (m_graphics) m_graphics->fillGradient(shifted(rect, m_content), flags, alpha, top, bottom);
}
void CKVFForm::drawFrameRect(const KVRect& rect, int16_t thickness, uint8_t alpha, uint16_t colour) {
  if (m_graphics) m_graphics->drawFrameRect(shifted(rect, m_content), thickness, alpha, colour);
}
void CKVFForm::invalidateRect(const KVRect& rect) {
  if (m_graphics) m_graphics->invalidateRect(shifted(rect, m_content));
}
bool CKVFForm::rectNeedsRedraw(const KVRect& rect) const {
  return m_graphics && m_graphics->rectNeedsRedraw(shifted(rect, m_content));
}

// The framework's drawing service: chooses the display mode and sets up the
// screen, owns the 8192-byte graphics pipe, holds the redraw grid, routes
// plane and blob-set loading through the resource service (counted), and
// wraps the core's drawing calls in the framework's conventions: alpha 255 is
// opaque, colours are RGB565, rectangles are KVRect.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_object.h"
#include "framework/kvf_redraw_grid.h"

struct KVBlob;
struct KVBlobAt;
struct KVPlane;
class KVGraphicsPipe;
class CKVFResourceManager;

class CKVFGraphics : public CKVFObject {
 public:
  static constexpr uint32_t kPipeBytes = 8192;
  static constexpr uint16_t kNoDisplayMode = kKVNoId;

  explicit CKVFGraphics(CKVFObject* parent);
  ~CKVFGraphics() override;

  // Life cycle, display and screen.
  [[nodiscard]] KVStatus init(uint16_t modeCount, const DisplayMode* modes);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown();
  uint16_t getDisplayMode() const { return m_displayMode; }
  int16_t screenWidth() const;
  int16_t screenHeight() const;
  int16_t displayWidth() const;
  int16_t displayHeight() const;
  void copyToDisplay(int16_t x, int16_t y, int16_t w, int16_t h);
  void copyRectToDisplay(const KVRect* rect);  // none: the whole screen
  void setDrawTarget(int32_t planeId);
  void resetDrawTarget();

  // Planes.
  [[nodiscard]] KVStatus createPlane(uint16_t id, int32_t option);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus releasePlane(uint16_t id);
  bool planeExists(int32_t id) const;
  uint16_t planeWidth(int32_t id) const;
  uint16_t planeHeight(int32_t id) const;
  void drawPlane(int32_t id);
  void drawPlaneRect(int32_t id, const KVRect& source, int16_t x, int16_t y);
  void drawPlanePart(int32_t id, int16_t sourceX, int16_t sourceY, int16_t w, int16_t h, int16_t x,
                     int16_t y);
  void queuePlaneRect(int32_t id, const KVRect& source, int16_t x, int16_t y);
  void queuePlanePart(int32_t id, int16_t sourceX, int16_t sourceY, int16_t w, int16_t h, int16_t x,
                      int16_t y);
  void queuePlaneTransformed(int32_t id, int16_t centreX, int16_t centreY, uint16_t flags,
                             uint8_t alpha, int32_t angle);
  [[nodiscard]] KVStatus createShadowPlane(int32_t targetId, int32_t sourceId, const KVRect& part,
                             uint16_t border, uint16_t colour, uint16_t startPercent,
                             uint16_t endPercent);

  // Blob sets and blobs.
  [[nodiscard]] KVStatus loadBlobSet(uint16_t id, int32_t option);
  [[nodiscard]] KVStatus loadBlobSetInto(uint16_t sourceId, uint16_t id, int32_t option);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus releaseBlobSet(uint16_t id);
  bool isBlobSetLoaded(uint16_t id) const;
  int32_t blobSetCount() const;
  [[nodiscard]] KVStatus recolourBlobSet(uint16_t id, int8_t r, int8_t g, int8_t b, uint16_t maskSetId,
                           uint16_t option);
  // The blob the core's map holds in slot id (not masked); an id beyond the
  // map's size or an empty slot finds nothing, so it draws nothing.
  KVBlob* getBlob(uint16_t id) const;
  uint16_t blobWidth(uint16_t id) const;
  uint16_t blobHeight(uint16_t id) const;
  void drawBlob(uint16_t id, int16_t x, int16_t y, uint16_t flags, uint8_t alpha);
  void queueBlobPtr(KVBlob* blob, int16_t x, int16_t y, uint16_t flags, uint8_t alpha);
  // Many small blobs at once: one pipe record for the lot, drawn in order.
  void queueBlobPtrs(const KVBlobAt* items, uint32_t count, uint16_t flags, uint8_t alpha);
  // The same drawn at once, after what the pipe holds (no records at all).
  void drawBlobPtrsNow(const KVBlobAt* items, uint32_t count, uint16_t flags, uint8_t alpha);

  // Primitives (RGB565 colours; fill flag 0x4000 additive).
  void fillRect(const KVRect& r, uint16_t flags, uint8_t alpha, uint16_t colour);
  void fillRectXY(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags, uint8_t alpha,
                  uint16_t colour);
  void fillGradient(const KVRect& r, uint16_t flags, uint8_t alpha, uint16_t top, uint16_t bottom);
  void fillGradientXY(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags, uint8_t alpha,
                      uint16_t top, uint16_t bottom);
  void drawFrame(int16_t x, int16_t y, int16_t w, int16_t h, int16_t thickness, uint8_t alpha,
                 uint16_t colour);
  void drawFrameRect(const KVRect& r, int16_t thickness, uint8_t alpha, uint16_t colour);
  void drawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t colour);
  static uint16_t makeColour(uint8_t r, uint8_t g, uint8_t b) {
    return uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
  }
  void flushPipe();
  KVGraphicsPipe* getPipe() const { return m_pipe; }

  // Clipping of queued work; set before flushPipe, cleared after.
  void setClip(int16_t x, int16_t y, int16_t w, int16_t h);
  void setClipRect(const KVRect& r);
  void clearClip();
  void resetClip();

  // System-font text (the device fonts, drawn at once).
  void setFont(int32_t fontId);
  void switchFont(int32_t fontId);
  void restoreFont();
  int16_t fontHeight() const;
  int16_t systemTextWidth(const KVChar* text) const;
  void drawSystemText(const KVChar* text, int16_t x, int16_t y, int32_t alignment,
                      uint8_t colourIndex);
  [[nodiscard]] KVStatus beginSystemText() { return kKVOk; }
  [[nodiscard]] KVStatus endSystemText() { return kKVOk; }

  // The redraw grid.
  [[nodiscard]] KVStatus initRedrawGrid();
  void setFullRedraw() { m_grid.setFullRedraw(); }
  bool isFullRedraw() const { return m_grid.isFullRedraw(); }
  void invalidate(int16_t x, int16_t y, int16_t w, int16_t h) { m_grid.invalidate(x, y, w, h); }
  void invalidateRect(const KVRect& r) { m_grid.invalidateRect(r); }
  bool needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) const {
    return m_grid.needsRedraw(x, y, w, h);
  }
  bool rectNeedsRedraw(const KVRect& r) const { return m_grid.rectNeedsRedraw(r); }
  void coverRect(const KVRect& r) { m_grid.coverRect(r); }
  void uncoverStep() { m_grid.uncoverStep(); }
  bool computeVisibleMask() { return m_grid.computeVisibleMask(); }
  void buildDirtyRects() { m_grid.buildDirtyRects(); }
  void buildVisibleDirtyRects() { m_grid.buildVisibleDirtyRects(); }
  void drawPlaneToDirtyRects(int32_t planeId);
  void fillDirtyRects(uint16_t colour);
  // A fill of r only where the form drawing now shows and needs it.
  void fillRectInDirtyRects(const KVRect& r, uint16_t flags, uint8_t alpha, uint16_t colour);
  void drawSpriteToDirtyRects(KVPlane* plane);
  // The plane drawn at once (not queued) where this form shows and needs it.
  void drawPlaneNowToDirtyRects(int32_t planeId);
  void flushDirtyRects();
  void clearRedraw() { m_grid.clearRedraw(); }
  RedrawGrid& grid() { return m_grid; }
  const RedrawGrid& grid() const { return m_grid; }

  CKVFResourceManager* getResourceManager() const { return m_resourceManager; }

 private:
  static uint16_t coreAlpha(uint8_t alpha) { return alpha == 255 ? 256 : alpha; }

  uint16_t m_displayMode = kNoDisplayMode;
  KVGraphicsPipe* m_pipe = nullptr;
  RedrawGrid m_grid;
  CKVFResourceManager* m_resourceManager = nullptr;
};

// Full screen when set, the normal window otherwise.
void KVFSetDisplayOwned(int32_t flag);

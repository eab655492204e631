/*
 * Sits between the framework's objects and the core's drawing calls. Drawing takes one of two
 * paths: queued work gathers in the pipe until flushPipe(), while direct calls reach the core at
 * once, so a caller that mixes them must flush to keep the order. The DirtyRects methods limit
 * drawing to the rectangles the redraw grid holds, and flushDirtyRects() then copies the changed
 * areas to the display. init() must succeed before any of this is used, and shutdown() takes the
 * pipe, planes and blob sets down again.
 */
#include "framework/kvf_graphics.h"

#include <algorithm>

#include <new>

#include "core/kv_alert.h"
#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "core/kv_draw.h"
#include "core/kv_font.h"
#include "core/kv_graphics_mode.h"
#include "core/kv_graphics_pipe.h"
#include "core/kv_plane.h"
#include "core/kv_plane_copy.h"
#include "core/kv_screen.h"
#include "core/kv_window.h"
#include "framework/kvf_application.h"
#include "framework/kvf_resource_manager.h"

namespace {
constexpr const char* kSource = "kvf_graphics";
constexpr uint16_t kNoModeAlert = 51;
}  // namespace

CKVFGraphics::CKVFGraphics(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeGraphics, this);
}

CKVFGraphics::~CKVFGraphics() {
  delete m_pipe;
  m_pipe = nullptr;
}

// The steps build on each other: the chosen mode gives the screen size, the screen plane takes
// that size, and the grid reads it back through screenWidth() and screenHeight(). A failure
// returns at once and leaves the earlier steps in place for shutdown().
KVStatus CKVFGraphics::init(uint16_t modeCount, const DisplayMode* modes) {
  int32_t modeId = kKVNoMode, index = kKVNoMode, firstSupported = kKVNoMode,
          firstAvailable = kKVNoMode;
  const KVStatus chosen =
      modes ? KVSelectGraphicsMode(modeCount, modes, &modeId, &index, &firstSupported, &firstAvailable)
            : kKVErrNoScreenMode;
  // The index is tested as well as the status, because it is used on the mode table right below.
  // Whatever the cause, the caller gets the quit status after the alert.
  if (chosen < 0 || index < 0 || index >= modeCount) {
    KVShowAlert(kNoModeAlert);
    return KVF_FAIL(kSource, kKVErrQuit);
  }
  const DisplayMode& mode = modes[index];
  m_displayMode = uint16_t(mode.modeId);
  (void)KVSetGraphicsMode(mode.modeId);  // an unknown mode keeps the current one

  KVStatus st = KVSetScreenMode(mode.depth, mode.width, mode.height);
  if (st < 0) return KVF_FAIL(kSource, st);
  st = KVCreateScreenPlane(mode.width, mode.height);
  if (st < 0) return KVF_FAIL(kSource, st);

  // A repeated init() replaces the pipe; on the first call the pointer is null and the delete does
  // nothing.
  delete m_pipe;
  m_pipe = new (std::nothrow) KVGraphicsPipe(kPipeBytes);
  // Two failures are possible: the object itself was not allocated, or it exists but reports
  // itself unusable. Both end with a null pipe, which the queueing methods test for.
  if (!m_pipe || !m_pipe->isValid()) {
    delete m_pipe;
    m_pipe = nullptr;
    return KVF_FAIL(kSource, kKVErrNoMemory);
  }
  st = initRedrawGrid();
  if (st < 0) return KVF_FAIL(kSource, st);
  clearClip();

  auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!app || !app->resourceManager) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_resourceManager = app->resourceManager;
  return kKVOk;
}

KVStatus CKVFGraphics::shutdown() {
  // The pipe goes first, since its records refer to planes and blobs that are released below. Work
  // still queued should be flushed before this call.
  delete m_pipe;
  m_pipe = nullptr;
  KVDeleteScreenPlane();
  KVDeleteAllPlanes();
  // One release per listed set: a set other users still hold stays for the
  // core's stop sequence.
  for (int32_t slot = 0; slot < KVGetBlobSetListSize(); ++slot) {
    // Slots can be empty, so each is tested. The release goes through the resource manager, which
    // must therefore still exist at this point.
    if (KVBlobSet* set = KVGetBlobSetAt(slot)) releaseBlobSet(uint16_t(set->setId));
  }
  return kKVOk;
}

int16_t CKVFGraphics::screenWidth() const { return int16_t(KVGetScreenWidth()); }
int16_t CKVFGraphics::screenHeight() const { return int16_t(KVGetScreenHeight()); }
int16_t CKVFGraphics::displayWidth() const { return int16_t(KVGetVisibleWidth()); }
int16_t CKVFGraphics::displayHeight() const { return int16_t(KVGetVisibleHeight()); }

void CKVFGraphics::copyToDisplay(int16_t x, int16_t y, int16_t w, int16_t h) {
  KVUpdateScreenRect(x, y, w, h);
}

void CKVFGraphics::copyRectToDisplay(const KVRect* rect) { KVUpdateScreen(rect); }

void KVFSetDisplayOwned(int32_t flag) { KVSetFullScreen(flag != 0); }

// An unknown plane leaves the target unchanged.
void CKVFGraphics::setDrawTarget(int32_t planeId) { (void)KVDrawToPlane(planeId); }
void CKVFGraphics::resetDrawTarget() { KVDrawToScreen(); }

// Planes

KVStatus CKVFGraphics::createPlane(uint16_t id, int32_t) {
  if (!m_resourceManager) return kKVOk;
  return m_resourceManager->loadPlane(id);
}

KVStatus CKVFGraphics::releasePlane(uint16_t id) {
  if (m_resourceManager) m_resourceManager->releasePlane(id);
  return kKVOk;
}

// With 0 as second argument the core just looks the plane up; createShadowPlane() passes 1 to
// obtain an entry for an id that has none.
bool CKVFGraphics::planeExists(int32_t id) const { return KVGetPlane(id, 0) != nullptr; }

// An unknown plane has size 0, and queuePlanePart() drops empty sizes, so drawPlaneToDirtyRects()
// queues nothing for it on a full redraw.
uint16_t CKVFGraphics::planeWidth(int32_t id) const {
  const KVPlane* p = KVGetPlane(id, 0);
  return p ? p->width : 0;
}

uint16_t CKVFGraphics::planeHeight(int32_t id) const {
  const KVPlane* p = KVGetPlane(id, 0);
  return p ? p->height : 0;
}

// This call and the two after it bypass the pipe. Anything queued earlier but not yet flushed will
// end up above what they draw.
void CKVFGraphics::drawPlane(int32_t id) { KVDrawPlane(id); }

void CKVFGraphics::drawPlaneRect(int32_t id, const KVRect& source, int16_t x, int16_t y) {
  KVDrawPlaneAt(id, &source, x, y);
}

void CKVFGraphics::drawPlanePart(int32_t id, int16_t sourceX, int16_t sourceY, int16_t w,
                                 int16_t h, int16_t x, int16_t y) {
  // The core wants source, target, then size, while this method takes the size before the target.
  // All six are plain 16-bit numbers, so a mix-up would compile without complaint.
  KVDrawPlaneRect(id, sourceX, sourceY, x, y, w, h);
}

void CKVFGraphics::queuePlaneRect(int32_t id, const KVRect& source, int16_t x, int16_t y) {
  queuePlanePart(id, source.x, source.y, source.width, source.height, x, y);
}

void CKVFGraphics::queuePlanePart(int32_t id, int16_t sourceX, int16_t sourceY, int16_t w,
                                  int16_t h, int16_t x, int16_t y) {
  // The sizes are cast to unsigned, so the test has to come first: a width of -1 would turn into
  // 65535.
  if (m_pipe && w > 0 && h > 0) m_pipe->addPlane(id, sourceX, sourceY, x, y, uint16_t(w), uint16_t(h), 0);
}

void CKVFGraphics::queuePlaneTransformed(int32_t id, int16_t centreX, int16_t centreY,
                                         uint16_t flags, uint8_t alpha, int32_t angle) {
  if (m_pipe) m_pipe->addPlaneTransform(id, centreX, centreY, flags, coreAlpha(alpha), angle);
}

KVStatus CKVFGraphics::createShadowPlane(int32_t targetId, int32_t sourceId, const KVRect& part,
                                         uint16_t border, uint16_t colour, uint16_t startPercent,
                                         uint16_t endPercent) {
  // The old target is deleted before the source is looked up, so the two ids must differ; with the
  // same id the source would be gone and the call would fail. After any failure the old target no
  // longer exists.
  if (KVGetPlane(targetId, 0)) KVDeletePlane(targetId);
  KVPlane* source = KVGetPlane(sourceId, 0);
  if (!source) return KVF_FAIL(kSource, kKVErrMissingOwner);
  uint8_t r = 0, g = 0, b = 0;
  // The colour arrives as one 16-bit value, but the core's shadow call takes it in its own record
  // form, so it is split and packed again.
  KVSplitColour(colour, &r, &g, &b);
  KVPlane* shadow = KVCreateShadowPlane(source, part.x, part.y, part.width, part.height, border,
                                        KVColourRecordValue(r, g, b), startPercent, endPercent);
  if (!shadow) return KVF_FAIL(kSource, kKVErrNoMemory);
  KVPlane* target = KVGetPlane(targetId, 1);
  if (!target) {
    // Nothing has taken over the bitmaps yet, so they are freed along with the record. On the
    // success path below only the record is deleted, because the bitmaps then belong to the table.
    KVFreePlane(shadow);
    delete shadow;
    return KVF_FAIL(kSource, kKVErrNoPlane);
  }
  *target = *shadow;  // the table takes over the bitmaps
  delete shadow;
  return kKVOk;
}

// Blob sets and blobs

KVStatus CKVFGraphics::loadBlobSet(uint16_t id, int32_t option) {
  if (!m_resourceManager) return kKVErrMissingOwner;
  return m_resourceManager->loadBlobSet(id, option);
}

KVStatus CKVFGraphics::loadBlobSetInto(uint16_t sourceId, uint16_t id, int32_t option) {
  if (!m_resourceManager) return kKVErrMissingOwner;
  return m_resourceManager->loadBlobSetInto(sourceId, id, option);
}

KVStatus CKVFGraphics::releaseBlobSet(uint16_t id) {
  if (m_resourceManager) m_resourceManager->releaseBlobSet(id);
  return kKVOk;
}

bool CKVFGraphics::isBlobSetLoaded(uint16_t id) const { return KVGetBlobSet(int16_t(id)) != nullptr; }

int32_t CKVFGraphics::blobSetCount() const {
  int32_t n = 0;
  // The comparison adds 1 for a filled slot and 0 for an empty one, since the list can have gaps
  // and its size is not the count.
  for (int32_t slot = 0; slot < KVGetBlobSetListSize(); ++slot) n += KVGetBlobSetAt(slot) != nullptr;
  return n;
}

KVStatus CKVFGraphics::recolourBlobSet(uint16_t id, int8_t r, int8_t g, int8_t b,
                                       uint16_t maskSetId, uint16_t option) {
  return KVTintBlobSet(int16_t(id), r, g, b, maskSetId, option);
}

KVBlob* CKVFGraphics::getBlob(uint16_t id) const {
  // The id is the map slot itself: sets register blobs up to the map's size,
  // above the 11 bits that the core's id-based calls reach.
  return KVGetBlobSlot(id);
}

uint16_t CKVFGraphics::blobWidth(uint16_t id) const {
  const KVBlob* b = getBlob(id);
  return b ? b->width : 0;
}

uint16_t CKVFGraphics::blobHeight(uint16_t id) const {
  const KVBlob* b = getBlob(id);
  return b ? b->height : 0;
}

void CKVFGraphics::drawBlob(uint16_t id, int16_t x, int16_t y, uint16_t flags, uint8_t alpha) {
  // The lookup is made for small ids too, so an empty slot queues nothing. As an example of the
  // masking described below, 2053 is 2048 + 5 and its low 11 bits would select blob 5.
  KVBlob* blob = getBlob(id);
  if (!m_pipe || !blob) return;
  // The pipe would mask a larger id to another slot and read its high bits
  // as drawing flags, so such a blob goes by its record.
  if (id > kKVBlobIdMask) m_pipe->addBlobRecord(blob, x, y, flags, coreAlpha(alpha));
  else m_pipe->addBlob(int16_t(id), x, y, flags, coreAlpha(alpha));
}

void CKVFGraphics::queueBlobPtr(KVBlob* blob, int16_t x, int16_t y, uint16_t flags, uint8_t alpha) {
  if (!m_pipe || !blob) return;
  m_pipe->addBlobRecord(blob, x, y, flags, coreAlpha(alpha));
}

void CKVFGraphics::queueBlobPtrs(const KVBlobAt* items, uint32_t count, uint16_t flags, uint8_t alpha) {
  if (m_pipe) m_pipe->addBlobRecords(items, count, flags, coreAlpha(alpha));
}

void CKVFGraphics::drawBlobPtrsNow(const KVBlobAt* items, uint32_t count, uint16_t flags, uint8_t alpha) {
  // Tested before the flush, so a call that draws nothing does not force the queued work out
  // early.
  if (!m_pipe || !items || count == 0 || alpha == 0) return;
  // These blobs are drawn at once; without the flush, work queued before them would later be drawn
  // on top.
  flushPipe();
  (void)KVDrawBlobPointers(int32_t(count), items, flags, coreAlpha(alpha));  // no target: nothing to draw on
}

// Primitives

void CKVFGraphics::fillRect(const KVRect& r, uint16_t flags, uint8_t alpha, uint16_t colour) {
  fillRectXY(r.x, r.y, r.width, r.height, flags, alpha, colour);
}

void CKVFGraphics::fillRectXY(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags,
                              uint8_t alpha, uint16_t colour) {
  // A negative size would become a huge unsigned one in the record and fill
  // to the target's edge.
  if (m_pipe && w > 0 && h > 0)
    m_pipe->addFillRectangle(colour, x, y, uint16_t(w), uint16_t(h), flags, coreAlpha(alpha));
}

void CKVFGraphics::fillGradient(const KVRect& r, uint16_t flags, uint8_t alpha, uint16_t top,
                                uint16_t bottom) {
  fillGradientXY(r.x, r.y, r.width, r.height, flags, alpha, top, bottom);
}

void CKVFGraphics::fillGradientXY(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags,
                                  uint8_t alpha, uint16_t top, uint16_t bottom) {
  // The same guard as in fillRectXY(): sizes of 0 or less must not reach the unsigned casts.
  if (m_pipe && w > 0 && h > 0)
    m_pipe->addGradient(top, bottom, x, y, uint16_t(w), uint16_t(h), flags, coreAlpha(alpha));
}

void CKVFGraphics::drawFrame(int16_t x, int16_t y, int16_t w, int16_t h, int16_t t, uint8_t alpha,
                             uint16_t colour) {
  // The four bars lie inside the given size and overlap at the corners. With x 10, w 100 and t 2
  // the right bar starts at 108 and covers columns 108 and 109.
  fillRectXY(x, y, t, h, 0, alpha, colour);
  fillRectXY(int16_t(x + w - t), y, t, h, 0, alpha, colour);
  fillRectXY(x, y, w, t, 0, alpha, colour);
  fillRectXY(x, int16_t(y + h - t), w, t, 0, alpha, colour);
}

void CKVFGraphics::drawFrameRect(const KVRect& r, int16_t t, uint8_t alpha, uint16_t colour) {
  drawFrame(r.x, r.y, r.width, r.height, t, alpha, colour);
}

void CKVFGraphics::drawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t colour) {
  KVLineDraw(x0, y0, x1, y1, colour);
}

void CKVFGraphics::flushPipe() {
  if (m_pipe) (void)m_pipe->flush();  // a failed flush drops only this frame's queued drawing
}

// Clipping

void CKVFGraphics::setClip(int16_t x, int16_t y, int16_t w, int16_t h) {
  // Blobs and sprites have separate clips in the core; both must be set alike, or one kind would
  // draw outside the area.
  KVClipBlobsToBounds(x, y, w, h);
  KVSetSpriteClipBounds(x, y, w, h);
}

void CKVFGraphics::setClipRect(const KVRect& r) { setClip(r.x, r.y, r.width, r.height); }

// Leaves blobs limited to the screen, the state init() sets up. resetClip() differs in that it
// takes the blob clip away altogether.
void CKVFGraphics::clearClip() {
  KVClearSpriteClip();
  KVClipBlobsToScreen();
}

void CKVFGraphics::resetClip() {
  KVClearSpriteClip();
  KVClearBlobClip();
}

// System-font text

void CKVFGraphics::setFont(int32_t fontId) { (void)KVSetFont(fontId); }  // an unknown font keeps the current one
void CKVFGraphics::switchFont(int32_t fontId) { (void)KVSwitchFont(fontId); }  // an unknown font keeps the current one
void CKVFGraphics::restoreFont() { (void)KVRestoreFont(); }  // with nothing saved the font stays
int16_t CKVFGraphics::fontHeight() const { return KVGetFontHeight(); }

int16_t CKVFGraphics::systemTextWidth(const KVChar* text) const {
  return text ? int16_t(KVMeasureText(text).width) : 0;
}

void CKVFGraphics::drawSystemText(const KVChar* text, int16_t x, int16_t y, int32_t alignment,
                                  uint8_t colourIndex) {
  if (text) KVDrawText(text, x, y, alignment, colourIndex);
}

// Redraw grid, the parts that draw

KVStatus CKVFGraphics::initRedrawGrid() {
  return m_grid.init(uint16_t(screenWidth()), uint16_t(screenHeight()));
}

void CKVFGraphics::drawPlaneToDirtyRects(int32_t planeId) {
  // A full redraw queues the whole plane at 0, 0. Otherwise each rectangle is copied from the same
  // position it is drawn to, so the plane must be laid out like the screen: a rectangle at 32, 16
  // takes its pixels from 32, 16.
  if (m_grid.isFullRedraw()) {
    queuePlanePart(planeId, 0, 0, int16_t(planeWidth(planeId)), int16_t(planeHeight(planeId)), 0, 0);
    return;
  }
  for (const KVRect& r : m_grid.visibleDirtyRects()) queuePlaneRect(planeId, r, r.x, r.y);
}

void CKVFGraphics::fillDirtyRects(uint16_t colour) {
  // The fills below go to the pipe directly and not through fillRectXY(), so the null test is
  // needed here.
  if (!m_pipe) return;
  if (m_grid.isFullRedraw()) {
    // 256 is the core's opaque value, the one coreAlpha() gives for 255.
    m_pipe->addFillRectangle(colour, 0, 0, uint16_t(screenWidth()), uint16_t(screenHeight()), 0, 256);
    return;
  }
  for (const KVRect& r : m_grid.visibleDirtyRects())
    m_pipe->addFillRectangle(colour, r.x, r.y, uint16_t(r.width), uint16_t(r.height), 0, 256);
}

void CKVFGraphics::fillRectInDirtyRects(const KVRect& r, uint16_t flags, uint8_t alpha, uint16_t colour) {
  if (m_grid.isFullRedraw()) {
    fillRect(r, flags, alpha, colour);
    return;
  }
  for (const KVRect& v : m_grid.visibleDirtyRects()) {
    const int32_t x0 = std::max<int32_t>(r.x, v.x), y0 = std::max<int32_t>(r.y, v.y);
    // The edges are worked out in 32 bits, as x plus width can pass the 16-bit range. A fill from
    // 10 to 60 against a rectangle from 40 to 80 leaves 40 to 60, a width of 20.
    const int32_t x1 = std::min<int32_t>(r.x + r.width, v.x + v.width),
                  y1 = std::min<int32_t>(r.y + r.height, v.y + v.height);
    // Rectangles that merely touch give x0 equal to x1 and are skipped, like those that lie apart.
    if (x0 < x1 && y0 < y1)
      fillRectXY(int16_t(x0), int16_t(y0), int16_t(x1 - x0), int16_t(y1 - y0), flags, alpha, colour);
  }
}

void CKVFGraphics::drawSpriteToDirtyRects(KVPlane* plane) {
  // drawPlaneNowToDirtyRects() passes on the result of its lookup unchecked, so an unknown plane
  // ends here.
  if (!plane) return;
  if (m_grid.isFullRedraw()) {
    KVSpriteDraw(plane, 0, 0, 0, 0, int32_t(plane->width), int32_t(plane->height));
    return;
  }
  for (const KVRect& r : m_grid.visibleDirtyRects()) KVSpriteDraw(plane, r.x, r.y, r.x, r.y, r.width, r.height);
}

void CKVFGraphics::drawPlaneNowToDirtyRects(int32_t planeId) { drawSpriteToDirtyRects(KVGetPlane(planeId, 0)); }

// Copies what has already been drawn: the pipe must be flushed first, and the grid keeps its marks
// until clearRedraw(). It goes through dirtyRects() and not the visible list used for drawing,
// which covers just the form being drawn.
void CKVFGraphics::flushDirtyRects() {
  if (m_grid.isFullRedraw()) {
    copyRectToDisplay(nullptr);
    return;
  }
  for (const KVRect& r : m_grid.dirtyRects()) copyRectToDisplay(&r);
}

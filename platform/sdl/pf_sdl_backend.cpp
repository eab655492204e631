// The SDL2 back end: a real window showing the device display scaled to fit,
// the mouse as the pen, the keyboard as the handheld's keys.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pf_backend_impl.h"
#include "platform/pf_display.h"
#include "platform/pf_instance.h"
#include "platform/pf_keys.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_utf8.h"
#include "platform/pf_window_box.h"
#include "platform/sdl/pf_sdl.h"
#include "platform/sdl/pf_sdl_keys.h"
#include "platform/sdl/pf_sdl_picture.h"

namespace pf::detail {
namespace {

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const BackendOptions& o) : options_(o) {}
  ~SdlBackend() override {
    destroyWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Why no desktop was found: nothing names one, or the one named cannot be reached.
  static std::string noDesktopReason() {
    std::string named;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
      const char* value = SDL_getenv(variable);
      if (!value || !*value) continue;
      if (!named.empty()) named += " nor ";
      named += std::string(variable) + "=" + value;
    }
    if (named.empty()) return "no desktop found (DISPLAY and WAYLAND_DISPLAY are not set)";
    return "the desktop " + named + " cannot be reached";
  }

  bool start(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error) *error = std::string("cannot start the display: ") + SDL_GetError();
      return false;
    }
    // Without a desktop SDL falls back to a driver that shows nothing; a
    // window nobody can see would hold the save folder's lock for ever. Those
    // drivers serve only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !(asked && SDL_strstr(asked, driver))) {
      if (error) *error = "cannot start the display: " + noDesktopReason();
      return false;
    }
    return true;
  }

  uint32_t milliseconds() override { return SDL_GetTicks(); }
  void sleep(uint32_t ms) override { SDL_Delay(ms); }

  void poll() override {
    if (renderPending_ && SDL_GetTicks() - lastRender_ >= 15) redraw();
    if (takeFrontRequests() > 0 && window_) {
      SDL_RestoreWindow(window_);
      SDL_RaiseWindow(window_);
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(ev);
  }

  void wait(int32_t waitMs) override {
    if (renderPending_) redraw();
    SDL_Event ev;
    // Without a timer wake now and then to notice a later start's request.
    if (SDL_WaitEventTimeout(&ev, waitMs < 0 ? 100 : (waitMs == 0 ? 1 : waitMs))) handle(ev);
  }

  void windowShown() override {
    if (window_) return;
    const char16_t* title = windowTitle(mainWindow());
    int scale = options_.windowScale;
    if (scale <= 0) {
      scale = 1;
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while ((scale + 1) * options_.displayWidth <= usable.w && (scale + 1) * options_.displayHeight <= usable.h - 40)
          ++scale;
      }
    }
    window_ = SDL_CreateWindow(pf::utf8FromUtf16(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.displayWidth * scale, options_.displayHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return;
    sdlicon::set(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                   options_.displayWidth, options_.displayHeight);
    }
    if (options_.fullScreen) setFullScreen(true);
    SDL_StartTextInput();
    SDL_RaiseWindow(window_);
  }

  void windowDestroyed() override { destroyWindow(); }

  void bringToFront() override {
    if (window_) SDL_RaiseWindow(window_);
  }

  void setFullScreen(bool on) override {
    if (!window_ || on == fullScreen_) return;
    fullScreen_ = on;
    // Desktop full screen is the window manager's to grant. On an X server
    // without one nothing would resize the window while SDL takes the
    // request as done, so the window covers the display itself there.
    if (on && !x11WindowManagerRuns()) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      coversDisplay_ = true;
    } else if (!on && coversDisplay_) {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      coversDisplay_ = false;
    } else {
      SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    redraw();
  }
  bool isFullScreen() override { return fullScreen_; }

  // The texture takes the changed part at once; the window is drawn when
  // the loop runs out of messages, or at least every 15 ms while it is busy,
  // also when no loop runs (the load screen draws each step during the start).
  void present(const uint16_t* pixels, int width, int, int x, int y, int w, int h) override {
    if (!renderer_ || !texture_) return;
    const SDL_Rect r{x, y, w, h};
    SDL_UpdateTexture(texture_, &r, pixels + size_t(y) * size_t(width) + size_t(x), width * 2);
    renderPending_ = true;
    if (SDL_GetTicks() - lastRender_ >= 15) redraw();
  }

  int32_t messageBox(const char16_t* text, const char16_t* caption, uint32_t style) override {
    // The desktop's box shows each line whole, however wide.
    std::string t = pf::utf8FromUtf16(wrapBoxText(text).c_str()), c = pf::utf8FromUtf16(caption);
    SDL_MessageBoxData data{};
    uint32_t icon = style & kBoxIconMask;
    data.flags = icon == kBoxIconStop ? SDL_MESSAGEBOX_ERROR
                 : icon == kBoxIconExclamation ? SDL_MESSAGEBOX_WARNING
                                               : SDL_MESSAGEBOX_INFORMATION;
    data.window = window_;
    data.title = c.c_str();
    data.message = t.c_str();
    std::vector<SDL_MessageBoxButtonData> buttons;
    switch (style & kBoxButtonMask) {
      case kBoxOkCancel:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdOk, "OK"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"}};
        break;
      case kBoxYesNo:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "Yes"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdNo, "No"}};
        break;
      default:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdOk, "OK"}};
        break;
    }
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    // A box closed by a stop signal, or not shown for one, answers as its
    // close button does.
    int pressed = 0;
    if (!boxOpening()) return buttons.back().buttonid;
    const int shown = SDL_ShowMessageBox(&data, &pressed);
    if (boxClosed()) return buttons.back().buttonid;
    if (shown != 0) {
      // The desktop's box cannot open (an X server without core fonts, a
      // Wayland desktop without its dialog helper): the box is drawn in the
      // game's own window, with the game's typeface.
      int32_t answer = 0;
      if (boxInWindow(text, caption, style, &answer)) return answer;
      // Not even that (no typeface, no window): the terminal (once, on one line) and the default.
      if (!(style & kBoxToldOnStderr)) SDL_Log("%s: %s", c.c_str(), pf::utf8FromUtf16(text).c_str());
      return buttons[0].buttonid;
    }
    // Closing the box with the window button gives -1: the escape answer.
    if (pressed < 0) pressed = buttons.back().buttonid;
    return pressed;
  }

 private:
  // Shows the box in the game's window over its picture, or before that
  // window exists in a window of the box's own, and waits for its answer.
  // False when it cannot be drawn (no typeface, no window).
  bool boxInWindow(const char16_t* text, const char16_t* caption, uint32_t style, int32_t* answer) {
    WindowBox box(text, caption, style);
    SDL_Window* window = window_;
    SDL_Renderer* renderer = renderer_;
    const bool own = !window || !renderer;
    if (own) {
      if (!box.layout(640, 480)) return false;
      window = SDL_CreateWindow(pf::utf8FromUtf16(caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                box.width(), box.height(), 0);
      if (!window) return false;
      renderer = SDL_CreateRenderer(window, -1, 0);
      if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer) {
        SDL_DestroyWindow(window);
        return false;
      }
    }
    SDL_RaiseWindow(window);
    int32_t result = 0;
    if (!boxOpening()) result = box.escapeAnswer();
    SDL_Texture* picture = nullptr;
    std::vector<uint16_t> pixels;
    int laidW = -1, laidH = -1;
    SDL_Rect at{0, 0, 0, 0};
    bool dirty = true;
    while (!result) {
      int outW = 0, outH = 0;
      SDL_GetRendererOutputSize(renderer, &outW, &outH);
      if (outW != laidW || outH != laidH) {
        // The game's window lays the box out again when resized; a window of
        // the box's own keeps its size.
        if (!own && !box.layout(std::max(64, outW - 16), std::max(48, outH - 16))) {
          result = box.escapeAnswer();
          break;
        }
        if (picture) SDL_DestroyTexture(picture);
        picture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, box.width(), box.height());
        pixels.assign(size_t(box.width()) * size_t(box.height()), 0);
        at = SDL_Rect{(outW - box.width()) / 2, (outH - box.height()) / 2, box.width(), box.height()};
        laidW = outW;
        laidH = outH;
        dirty = true;
      }
      if (dirty && picture) {
        box.draw(pixels.data());
        SDL_UpdateTexture(picture, nullptr, pixels.data(), box.width() * 2);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (!own && texture_) {
          const SDL_Rect game = pictureRect();
          SDL_RenderCopy(renderer, texture_, nullptr, &game);
        }
        SDL_RenderCopy(renderer, picture, nullptr, &at);
        SDL_RenderPresent(renderer);
        dirty = false;
      }
      if (boxSignalled()) {
        result = box.escapeAnswer();
        break;
      }
      SDL_Event ev;
      if (!SDL_WaitEventTimeout(&ev, 100)) continue;
      switch (ev.type) {
        case SDL_QUIT:
          result = box.escapeAnswer();
          if (!own) queueMessage(kMsgClose, 0, 0);
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
            // The window's close button closes the box as the desktop's does,
            // and then the game's window too when it was that one's.
            result = box.escapeAnswer();
            if (!own) queueMessage(kMsgClose, 0, 0);
          }
          dirty = true;
          break;
        case SDL_KEYDOWN: {
          const int vk = sdlkeys::handheldKey(ev.key.keysym.sym, uint16_t(ev.key.keysym.mod));
          if (vk >= 0) result = box.key(uint32_t(vk));
          dirty = true;
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (ev.button.button != SDL_BUTTON_LEFT) break;
          int windowW = 0, windowH = 0;
          SDL_GetWindowSize(window, &windowW, &windowH);
          // A high-density output has more pixels than the window has coordinates.
          const int x = windowW > 0 ? ev.button.x * outW / windowW : ev.button.x;
          const int y = windowH > 0 ? ev.button.y * outH / windowH : ev.button.y;
          result = box.pen(ev.type == SDL_MOUSEBUTTONDOWN, x - at.x, y - at.y);
          dirty = true;
          break;
        }
        default: break;
      }
    }
    if (boxClosed()) result = box.escapeAnswer();
    if (picture) SDL_DestroyTexture(picture);
    if (own) {
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
    } else {
      redraw();
    }
    *answer = result;
    return true;
  }

  void destroyWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void redraw() {
    if (!renderer_ || !texture_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect picture = pictureRect();
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
    SDL_RenderPresent(renderer_);
    renderPending_ = false;
    lastRender_ = SDL_GetTicks();
  }

  // Whether the window's X server has a window manager that grants full
  // screen (one that names itself on the root window, as EWMH asks); true
  // where the desktop is not X11, whose compositor always does.
  bool x11WindowManagerRuns() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // SDL has the library loaded for its X11 driver.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!x11) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    using RootWindowOf = Window (*)(Display*);
    const auto internAtom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
    const auto getProperty = reinterpret_cast<GetProperty>(::dlsym(x11, "XGetWindowProperty"));
    const auto free = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
    const auto rootWindow = reinterpret_cast<RootWindowOf>(::dlsym(x11, "XDefaultRootWindow"));
    bool runs = true;
    if (internAtom && getProperty && free && rootWindow) {
      Display* display = info.info.x11.display;
      const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      runs = check != None &&
             getProperty(display, rootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
             data && count == 1;
      if (data) free(data);
    }
    ::dlclose(x11);
    return runs;
  }

  // Where the picture is drawn, worked out from the window's size as it is
  // now at every frame and every pen event, so no resize event (a window
  // manager's, or none at all without one) can leave it stale.
  SDL_Rect pictureRect() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return placePicture(w, h, options_.displayWidth, options_.displayHeight);
  }

  // A pen position in window coordinates as a point of the display.
  uint32_t penAt(int windowX, int windowY) {
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    // A high-density output has more pixels than the window has coordinates.
    const double x = windowW > 0 ? windowX * double(outputW) / windowW : windowX;
    const double y = windowH > 0 ? windowY * double(outputH) / windowH : windowY;
    const SDL_Rect picture = pictureRect();
    const SDL_Point at = displayPoint(picture, options_.displayWidth, options_.displayHeight, x, y);
    return makePoint(at.x, at.y);
  }

  void handle(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
        queueMessage(kMsgClose, 0, 0);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (activeWindow()) queueMessage(kMsgPower, 0, 0);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (activeWindow()) queueMessage(kMsgPower, 1, 0);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE: queueMessage(kMsgClose, 0, 0); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: injectActivation(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: injectActivation(false); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: redraw(); break;
          case SDL_WINDOWEVENT_EXPOSED: redraw(); break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        if (ev.button.button == SDL_BUTTON_RIGHT) {
          buttons_ = down ? (buttons_ | kMouseRight) : (buttons_ & ~uint32_t(kMouseRight));
          break;
        }
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        buttons_ = down ? (buttons_ | kMouseLeft) : (buttons_ & ~uint32_t(kMouseLeft));
        if (down) SDL_CaptureMouse(SDL_TRUE);
        else SDL_CaptureMouse(SDL_FALSE);
        queueMessage(down ? kMsgLeftButtonDown : kMsgLeftButtonUp, buttons_, penAt(ev.button.x, ev.button.y));
        break;
      }
      case SDL_MOUSEMOTION:
        // Moves without a button do nothing on a touch screen.
        if (buttons_) queueMessage(kMsgMouseMove, buttons_, penAt(ev.motion.x, ev.motion.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = ev.type == SDL_KEYDOWN;
        const SDL_Keycode k = ev.key.keysym.sym;
        if (down && (k == SDLK_F11 || (k == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)))) {
          if (!ev.key.repeat) setFullScreen(!fullScreen_);
          break;
        }
        if (k == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)) break;
        const int vk = sdlkeys::handheldKey(k, uint16_t(ev.key.keysym.mod));
        if (vk >= 0) injectKey(uint32_t(vk), down);
        break;
      }
      case SDL_TEXTINPUT: {
        std::u16string text = pf::utf16FromUtf8(ev.text.text);
        injectText(text.c_str());
        break;
      }
      default:
        break;
    }
  }

  BackendOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint32_t buttons_ = 0;
  bool fullScreen_ = false;
  // Full screen by covering the display with the window (no window manager),
  // and where the window stood before.
  bool coversDisplay_ = false;
  SDL_Rect windowed_{};
  bool renderPending_ = false;
  uint32_t lastRender_ = 0;
};

}  // namespace

Backend* makeSdlBackend(const BackendOptions& options, std::string* error) {
  auto* b = new SdlBackend(options);
  if (!b->start(error)) {
    delete b;
    return nullptr;
  }
  return b;
}

}  // namespace pf::detail

// The module's one entry, looked up by the program when a window is asked for.
extern "C" __attribute__((visibility("default"))) const pf::detail::WindowedBackend* kvPlatformSdlBackend() {
  static const pf::detail::WindowedBackend backend = {pf::detail::makeSdlBackend, pf::sdlaudio::deviceCount,
                                                      pf::sdlaudio::open};
  return &backend;
}

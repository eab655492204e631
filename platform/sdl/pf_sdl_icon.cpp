// The window's icon: the program's icon picture, rendered by the build into
// the data folder beside the databases.
#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pf_folders.h"
#include "platform/sdl/pf_sdl.h"

namespace pf::sdlicon {
namespace {

constexpr const char* kIconFile = "maralto2-icon.png";
// Larger pictures are not an icon of ours: refused rather than allocated.
constexpr png_uint_32 kMaxSide = 512;

// The PNG as 8-bit RGBA rows; false for anything unreadable.
bool readRgba(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
      png_set_expand(png);
      png_set_strip_16(png);
      png_set_gray_to_rgb(png);
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
      png_read_update_info(png, info);
      if (png_get_rowbytes(png, info) == size_t(w) * 4) {
        pixels.assign(size_t(w) * h * 4, 0);
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + size_t(y) * w * 4;
        png_read_image(png, rows.data());
        width = int(w);
        height = int(h);
        ok = true;
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

}  // namespace

void set(SDL_Window* window) {
  const std::string folder = pf::folderSetting("InstallDir");
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  if (!window || folder.empty() || !readRgba(folder + "/" + kIconFile, pixels, w, h)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace pf::sdlicon

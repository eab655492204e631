// The menu resource (kMNU): one record per menu, its kind in the first byte.
// Kind 0 (quick menu) is 26 bytes; kinds 1 (bar) and 2 (pop-up) are a 43-byte
// header and 10 bytes per item. All 16-bit fields are big-endian. The menus,
// the content compiler and its dump share this reader and writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/kv_layout_format.h"
#include "core/kv_types.h"

constexpr uint32_t kKVTypeMNU = KV_FOURCC('k', 'M', 'N', 'U');
constexpr size_t kKVFQuickMenuSize = 26;
constexpr size_t kKVFMenuHeaderSize = 43;
constexpr size_t kKVFMenuItemSize = 10;

enum MenuKind : uint8_t { kMenuQuick = 0, kMenuBar = 1, kMenuPopup = 2 };

// Placement against the anchor point.
enum MenuPlacement : uint8_t {
  kMenuTopAtY = 0x01,     // hangs down from y (a quick menu: top of the screen)
  kMenuBottomAtY = 0x02,  // stands on y (a quick menu: sub-menus open upward)
  kMenuLeftAtX = 0x04,
  kMenuRightAtX = 0x08,
};

// Item flags; the high byte is run-time state that setItemFlags replaces.
enum MenuItemFlag : uint16_t {
  kMenuItemBarSkip = 0x0001,  // a bar does not show it
  kMenuItemImage = 0x0002,    // pop-up: the label is an image; a bar does not show it
  kMenuItemSubMenu = 0x0004,  // the item id is a kMNU id
  kMenuItemIcon = 0x0008,     // pop-up: an icon column entry; a bar does not show it
  kMenuItemDimmed = 0x0100,
  kMenuItemHidden = 0x0200,
  kMenuItemFirstIcon = 0x0400,
};

// Quick-menu button flag: the action is a sub-menu id.
constexpr uint8_t kQuickButtonSubMenu = 0x02;

struct KVFQuickButtonRecord {
  uint16_t label = kKVFNone;   // string id
  uint16_t action = kKVFNone;  // item id, or a kMNU id with kQuickButtonSubMenu
  uint8_t flags = 0;
  uint16_t pressedImage = kKVFNone;
  uint8_t pressedBrightness = 255;
  uint16_t image = kKVFNone;
  uint8_t brightness = 255;
};

struct KVFMenuItemRecord {
  uint16_t id = 0;
  uint16_t label = kKVFNone;  // string id, or a blob id for an image item
  uint16_t flags = 0;
  uint16_t firstIcon = kKVFNone;
  uint16_t secondIcon = kKVFNone;
};

struct KVFMenuRecord {
  uint8_t kind = kMenuQuick;
  uint8_t placement = 0;
  // kind 0
  uint16_t quickFont = 0;
  KVFQuickButtonRecord left, right;
  // kinds 1 and 2
  uint8_t backgroundAlpha = 255;
  KVFRgb background;
  uint8_t highlightAlpha = 255;
  KVFRgb highlight;
  uint8_t dimAlpha = 0;
  KVFRgb dim;
  uint16_t font = 0;
  uint8_t textBrightness = 255;
  uint16_t dimFont = kKVFNone;
  uint8_t dimBrightness = 255;
  uint16_t frame[8] = {kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone};
  uint8_t frameBrightness = 255;
  uint16_t leftArrow = kKVFNone;   // pop-up only
  uint16_t rightArrow = kKVFNone;  // pop-up only
  std::vector<KVFMenuItemRecord> items;
};

// -18 for a kind other than 0..2, a record shorter than its kind needs, or an
// item count that the record's size does not hold; what names the fault.
[[nodiscard]] KVStatus KVFReadMenu(const uint8_t* data, size_t size, KVFMenuRecord& out, std::string* what = nullptr);
// -18 for an unknown kind or more than 65535 items.
[[nodiscard]] KVStatus KVFWriteMenu(const KVFMenuRecord& menu, std::vector<uint8_t>& out);
// The record field by field, one per line; a damaged record says why.
std::string KVFDumpMenu(const uint8_t* data, size_t size);

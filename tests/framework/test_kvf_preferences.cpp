/*
 * Checks how a preferences block that handles its own bytes is saved, loaded and refused, and what
 * a class without any bytes does. RawPrefs supplies the size, writer and reader; when a load finds
 * nothing usable, the values from setDefaults are left in place. Both tests use the same id within
 * the store that the fixture opens.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../core/db_test_support.h"
#include "../core/settings_fixture.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "framework/kvf_preferences.h"
#include "framework/kvf_stream.h"

namespace {

constexpr uint16_t kId = uint16_t(('t' << 8) | 'p');

// Handles its bytes itself: three bytes, refused when the first is 0xEE.
class RawPrefs : public CKVFPreferences {
 public:
  RawPrefs() : CKVFPreferences(nullptr, kId, 1) {}
  void setDefaults() override { std::memset(bytes, 7, 3); }
  uint16_t rawSize() override { return 3; }
  KVStatus writeRaw(uint8_t* out) override {
    std::memcpy(out, bytes, 3);
    return kKVOk;
  }
  KVStatus readRaw(uint16_t size, const uint8_t* in) override {
    if (size != 3 || in[0] == 0xEE) return kKVErrGeneral;
    std::memcpy(bytes, in, 3);
    return kKVOk;
  }
  uint8_t bytes[3] = {};
};

class EmptyPrefs : public CKVFPreferences {
 public:
  EmptyPrefs() : CKVFPreferences(nullptr, kId, 0) {}
};

class Prefs : public kvtest::OpenSettingsTest {};

}  // namespace

TEST_F(Prefs, RawFormRoundTripAndRefusal) {
  RawPrefs p;
  EXPECT_EQ(p.load(), kKVErrNoStoredData);
  EXPECT_EQ(p.bytes[0], 7);
  p.bytes[0] = 1;
  p.bytes[2] = 3;
  ASSERT_EQ(p.save(), kKVOk);
  // The three raw bytes take seven in the store: four more are saved with them.
  EXPECT_EQ(KVGetPreferencesSize(kId, true), 7u);
  RawPrefs q;
  ASSERT_EQ(q.load(), kKVOk);
  EXPECT_EQ(q.bytes[2], 3);
  q.bytes[0] = 0xEE;  // a block its own reader refuses
  ASSERT_EQ(q.save(), kKVOk);
  // The save above went through, so only the load refuses: r reports no stored data and holds the
  // default 7, not 0xEE.
  RawPrefs r;
  EXPECT_EQ(r.load(), kKVErrNoStoredData);
  EXPECT_EQ(r.bytes[0], 7);
}

TEST_F(Prefs, NoFieldBytesWritesNothing) {
  EmptyPrefs p;
  EXPECT_EQ(p.save(), kKVErrNoStoredData);
  EXPECT_EQ(KVGetPreferencesSize(kId, false), 0u);
  EXPECT_EQ(p.load(), kKVErrNoStoredData);
}

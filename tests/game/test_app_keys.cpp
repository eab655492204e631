#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kv_controls.h"
#include "game/app/app_application.h"

namespace {

// Records the assignments; default key n is 100 + n.
class RecordingManager : public KVControlsManager {
 public:
  explicit RecordingManager(uint32_t kind, int32_t available) : available_(available) { m_deviceKind = kind; }
  std::vector<std::pair<int, int>> assigned;  // key, button
  KVStatus loadMapping() override { return kKVOk; }
  KVStatus saveMapping() override { return kKVOk; }
  KVStatus poll() override { return kKVOk; }
  int32_t isAvailable() override { return available_; }
  uint8_t getDefaultKey(uint32_t index) override { return uint8_t(100 + index); }
  void assignKey(uint8_t key, uint8_t button) override { assigned.push_back({key, button}); }
  // Leaves no record, so a default assigned through this call instead of assignKey would be
  // missing from the list and fail the comparison.
  void assignKeyExclusive(uint8_t, uint8_t, int32_t) override {}
  uint8_t getKeyForButton(uint8_t) override { return 0; }
  uint32_t getKeysForButton(uint8_t, uint32_t, uint16_t*) override { return 0; }
  uint8_t getKeyState(uint32_t) override { return 0; }
  uint32_t detectDevice() override { return 0; }

 private:
  int32_t available_;
};

TEST(AppKeys, TheGamesDefaultKeyMap) {
  struct Case {
    uint32_t kind;
    int32_t available;
    // Key and button pairs in call order, since the vectors are compared element by element: {107,
    // 2} is default key 7 put on button 2.
    std::vector<std::pair<int, int>> expected;
  } cases[] = {
      // The manager is available: left, right and Enter (buttons 7, 8, 6) steer.
      {4, 1, {{100, 0}, {101, 1}, {107, 2}, {108, 3}, {106, 4}}},
      {4, 0, {{100, 0}, {101, 1}, {102, 2}, {103, 3}, {104, 4}}},
      // SmartPhone: the keypad digits as well.
      {5, 1, {{100, 0}, {101, 1}, {107, 2}, {108, 3}, {106, 4}, {'2', 0}, {'8', 1}, {'4', 2}, {'6', 3}, {'5', 4}}},
  };
  for (const Case& c : cases) {
    // The subtraction gives the row's index only because c is a reference into cases, not a copy.
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    RecordingManager m(c.kind, c.available);
    EXPECT_EQ(AppSetDefaultKeys(&m), 0);
    EXPECT_EQ(m.assigned, c.expected) << c.kind << "/" << c.available;
  }
  EXPECT_EQ(AppSetDefaultKeys(nullptr), 0);
}

}  // namespace

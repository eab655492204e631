#include <gtest/gtest.h>

#include "core/kv_input_extras.h"
#include "form_fixture.h"

using namespace formtest;

namespace {

// Records every key and text that reaches the top form.
class KeyForm : public CKVFForm {
 public:
  std::vector<std::string>* out = nullptr;
  int32_t onKey(const KeyEvent& e) override {
    out->push_back((e.isVirtual ? "v" : "c") + std::to_string(e.code));
    return kKVHandled;
  }
  int32_t handleText(const char16_t* text) override {
    out->push_back(text ? "t" + std::to_string(std::u16string(text).size()) : "t-");
    return 0;
  }
};

class UITest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    addLayout(1000, plainLayout());
    auto* f = new KeyForm;
    f->out = &keys;
    ASSERT_EQ(handler->openForm(1000, f, 0), kKVOk);
  }
  int32_t msg(uint32_t id, uint32_t first, uint32_t second = 0) {
    return m_ui->handleMessage(KVMessage{0, id, first, second});
  }
  std::vector<std::string> keys;
};

TEST_F(UITest, EnterOnAPocketPCDropsTheFollowingCharacter13Only) {
  m_ui->setPlatform(0x303);
  EXPECT_EQ(msg(256, 13), kKVHandled);
  EXPECT_EQ(msg(258, 'a'), kKVHandled);  // the flag stays through other characters
  EXPECT_EQ(msg(258, 13), kKVNotHandled);
  EXPECT_EQ(msg(258, 13), kKVHandled);
  EXPECT_EQ(keys, (std::vector<std::string>{"v13", "c97", "c13"}));
}

// The action key of a Pocket PC is answered as not handled and, like Enter,
// drops the character 13 that follows it; elsewhere it is an ordinary key.
TEST_F(UITest, TheActionKeyOfAPocketPCDropsTheFollowingCharacter13) {
  const struct {
    const char* what;
    uint32_t platform;
    std::vector<std::string> keys;
  } cases[] = {
      {"Pocket PC", 0x303, {}},
      {"SmartPhone", 0x405, {"c13"}},
      {"other", 0x203, {"c13"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    keys.clear();
    m_ui->setPlatform(c.platform);
    EXPECT_EQ(msg(256, 134), kKVNotHandled);
    msg(258, 13);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(UITest, EnterOnASmartPhoneDropsTheNextCharacterWhateverItIs) {
  m_ui->setPlatform(0x405);
  msg(256, 13);
  msg(258, 'x');
  msg(258, 'y');
  EXPECT_EQ(keys, (std::vector<std::string>{"v13", "c121"}));
}

TEST_F(UITest, SoftKeysActOnKeyUpAndArrowsOnKeyDown) {
  EXPECT_EQ(msg(256, 112), kKVNotHandled);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(msg(257, 112), kKVHandled);
  EXPECT_EQ(msg(258, 112), kKVNotHandled);  // its character is dropped
  msg(256, 38);
  msg(257, 38);
  msg(256, 'Q');  // other keys act through their character
  EXPECT_EQ(keys, (std::vector<std::string>{"v112", "v38"}));
  EXPECT_EQ(msg(100, 0), kKVNotHandled);
  EXPECT_EQ(msg(272, 0), kKVNotHandled);
}

TEST_F(UITest, VolumeKeysStepTheDeviceVolumeInQuarters) {
  EXPECT_GE(KVSetWaveOutVolume(0, 0), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(msg(256, 117), kKVHandled);
    EXPECT_EQ(msg(257, 117), kKVHandled);
  }
  EXPECT_EQ(KVGetWaveOutVolume(0), 65535u);
  EXPECT_GE(KVSetWaveOutVolume(0, 0xFFFF0000u | 10000), 0);
  msg(257, 118);
  EXPECT_EQ(KVGetWaveOutVolume(0), 0u);  // the high half is not kept
  EXPECT_TRUE(keys.empty());
  EXPECT_GE(KVSetWaveOutVolume(0, 0xFFFFFFFFu), 0);
}

TEST_F(UITest, CompositionTextReachesTheForms) {
  m_ui->setPlatform(0x405);
  KVSetCompositionString(u"ka");
  EXPECT_EQ(msg(271, 0, 8), kKVNotHandled);
  EXPECT_EQ(msg(271, 0, 0), kKVNotHandled);  // no composition string: ignored
  KVSetCompositionString(u"kan");
  msg(271, 0, 8);
  msg(270, 0);
  msg(258, 'x');  // the provisional character is removed first
  KVSetCompositionString(nullptr);
  msg(271, 0, 8);  // no input-method context
  EXPECT_EQ(keys, (std::vector<std::string>{"c32", "t2", "t3", "t-", "t3", "c8", "c120"}));
}

}  // namespace

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_resource.h"
#include "core/kv_system.h"
#include "game/app/app_application.h"
#include "platform/pf_resources.h"

namespace {

// Name tables as the program's own resources: an index (nIxx 1) of 4-byte
// entries {unused, culture, gender, title kind} and one text per entry
// (nTxx 1..n).
class NameTables : public ::testing::Test {
 protected:
  void TearDown() override {
    KVGetResourceManager().reset();
    pf::setLinkedResources(nullptr);
  }
  void addIndex(const char* type, uint16_t count, const std::vector<std::array<uint8_t, 4>>& entries) {
    auto& b = blobs_.emplace_back();
    b.push_back(uint8_t(count >> 8));
    b.push_back(uint8_t(count));
    for (const auto& e : entries) b.insert(b.end(), e.begin(), e.end());
    resources_.push_back({{}, 1, nullptr, 0});
    std::snprintf(resources_.back().type, 5, "%s", type);
  }
  void addText(const char* type, uint16_t id, const std::string& text, bool terminated = true) {
    auto& b = blobs_.emplace_back(text.begin(), text.end());
    if (terminated) b.push_back(0);
    resources_.push_back({{}, id, nullptr, 0});
    std::snprintf(resources_.back().type, 5, "%s", type);
  }
  void install() {
    // Data pointers are taken once every blob is in place.
    auto blob = blobs_.begin();
    for (auto& r : resources_) {
      r.data = blob->data();
      r.size = uint32_t(blob->size());
      ++blob;
    }
    table_ = {kStrings, 1, resources_.data(), resources_.size()};
    pf::setLinkedResources(&table_);
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<CKVResourceSourceEXE>());
  }
  static inline const pf::LinkedString kStrings[] = {{2227, u" "}};
  std::list<std::vector<uint8_t>> blobs_;
  std::vector<pf::LinkedResource> resources_;
  pf::LinkedResourceTable table_;
  CAppApplication app;
};

constexpr uint32_t kT1 = KV_FOURCC('n', 'T', '0', '1');
constexpr uint32_t kI1 = KV_FOURCC('n', 'I', '0', '1');

TEST_F(NameTables, ARareFitIsFoundByTheScanAfterTheBoundedDraws) {
  // 5000 entries, only the last one English and female: 200 draws rarely
  // hit it, the ordered scan always does.
  std::vector<std::array<uint8_t, 4>> entries(5000, {0, 2, 1, 0});
  entries.back() = {0, 1, 2, 0};
  addIndex("nI01", 5000, entries);
  addText("nT01", 5000, "Mary");
  addText("nT01", 1, "Diego");
  install();
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    KVFixRandomSeed(seed);
    EXPECT_EQ(std::u16string(app.pickNamePart(kT1, kI1, 0, 2, 3)), u"Mary") << seed;
  }
  // No entry fits at all: an empty part, at once.
  EXPECT_EQ(std::u16string(app.pickNamePart(kT1, kI1, 3, 1, 2)), u"");
}

TEST_F(NameTables, DamagedTablesAreReadOnlyAsFarAsTheyGo) {
  // The count claims 900 entries but the resource holds two; the text has no
  // terminator and is longer than the name-part buffer.
  addIndex("nI01", 900, {{0, 0, 0, 0}, {0, 0, 0, 0}});
  const std::string longText(1500, 'a');
  addText("nT01", 1, longText, false);
  addText("nT01", 2, longText, false);
  install();
  KVFixRandomSeed(3);
  const std::u16string part = app.pickNamePart(kT1, kI1, 0, 0, 0);
  EXPECT_EQ(part.size(), size_t(CAppApplication::kNamePartSize - 1));
  // A missing index, and an index too short for its count word.
  EXPECT_EQ(std::u16string(app.pickNamePart(KV_FOURCC('n', 'T', '0', '9'), KV_FOURCC('n', 'I', '0', '9'), 0, 0, 0)),
            u"");
}

TEST_F(NameTables, NamesAreComposedFromTheirParts) {
  // title kinds: 1 noble, 2 address, 3 epithet.
  addIndex("nI03", 3, {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 0, 0, 3}});
  addText("nT03", 1, "Don");
  addText("nT03", 2, "Mr.");
  addText("nT03", 3, "Mad");
  addIndex("nI02", 2, {{0, 0, 1, 0}, {0, 0, 2, 0}});
  addText("nT02", 1, "John");
  addText("nT02", 2, "Anne");
  addIndex("nI04", 1, {{0, 0, 0, 0}});
  addText("nT04", 1, "Redbeard");
  addIndex("nI01", 1, {{0, 0, 0, 0}});
  addText("nT01", 1, "Bonny");
  install();
  char16_t title[40], first[40], nick[40], surname[40], full[100];
  int32_t gender = 0;
  KVFixRandomSeed(9);
  app.generateName(1, 2, 0, false, title, first, nick, surname, full, &gender);
  EXPECT_EQ(std::u16string(title), u"");
  EXPECT_EQ(std::u16string(full), u"Anne Bonny");
  EXPECT_EQ(gender, 2);
  app.generateName(5, 1, 0, true, title, first, nick, surname, full, &gender);
  EXPECT_EQ(std::u16string(full), u"Mad John 'Redbeard' Bonny") << "kind 5 takes an epithet as kind 4";
  app.generateName(3, 1, 0, false, title, first, nick, surname, full, &gender);
  EXPECT_EQ(std::u16string(full), u"Don John Bonny");
  // Kind 2 has a form of address in about 71 of 100 names.
  int titled = 0;
  for (int i = 0; i < 1000; ++i) {
    app.generateName(2, 1, 0, false, title, first, nick, surname, full, &gender);
    titled += title[0] != 0;
    if (title[0]) {
      EXPECT_EQ(std::u16string(title), u"Mr.");
    }
  }
  EXPECT_GT(titled, 650);
  EXPECT_LT(titled, 770);
  app.generateName(1, 0, 0, false, title, first, nick, surname, full, &gender);
  EXPECT_TRUE(gender == 1 || gender == 2);
}

}  // namespace

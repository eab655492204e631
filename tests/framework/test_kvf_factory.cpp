/*
 * Checks the map from names and screen keys to creator functions. Names and screens are kept
 * apart: a screen is found by its number alone and does not count in size(). In both, the first
 * registration stays and a later one for the same key is refused.
 */
#include <gtest/gtest.h>

#include "framework/kvf_factory.h"

namespace {

// Both return null because only their addresses matter: they show which registration was kept.
CKVFObject* first() { return nullptr; }
CKVFObject* second() { return nullptr; }

TEST(FactoryMap, FirstRegistrationWinsAndLookupIsExact) {
  KVFFactoryMap map;
  EXPECT_TRUE(map.insert("gdtButton", first));
  EXPECT_FALSE(map.insert("gdtButton", second));
  EXPECT_EQ(map.find("gdtButton"), &first);
  EXPECT_EQ(map.find("gdtbutton"), nullptr);
  EXPECT_EQ(map.find("gdtButto"), nullptr);
  EXPECT_EQ(map.find("gdtButtonX"), nullptr);
  EXPECT_EQ(map.create("missing"), nullptr);
  // Ten characters are refused, while the nine of gdtButton fit.
  EXPECT_FALSE(map.insert("tenletters", first));  // longer than an object name
  EXPECT_FALSE(map.insert("", first));
}

TEST(FactoryMap, OrderedByteWise) {
  KVFFactoryMap map;
  map.insert("gdtLst", first);
  map.insert("gdtLbl", first);
  map.insert("gdt", first);
  map.insert("Z", first);
  // Bytes compare as unsigned: 0xC0 would be negative as a signed char and sort first.
  map.insert("\xC0x", first);  // high bytes sort after ASCII
  std::vector<std::string> names;
  for (const auto& [name, f] : map.entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Z", "gdt", "gdtLbl", "gdtLst", "\xC0x"}));
}

TEST(FactoryMap, ScreensByKeyApartFromNames) {
  KVFFactoryMap map;
  EXPECT_TRUE(map.insertScreen(3656, first));
  // The shift binds before the or, so the key is 3656 + 65536 = 69192.
  EXPECT_TRUE(map.insertScreen(3656 | 1u << 16, second));  // a second class on the same form id
  EXPECT_FALSE(map.insertScreen(3656, second));
  EXPECT_FALSE(map.insertScreen(2200, nullptr));
  EXPECT_EQ(map.findScreen(3656), &first);
  EXPECT_EQ(map.findScreen(3656 | 1u << 16), &second);
  EXPECT_EQ(map.findScreen(3657), nullptr);
  EXPECT_EQ(map.createScreen(2200), nullptr);
  EXPECT_EQ(map.size(), 0u);  // a saved stack cannot name a screen by its key
  EXPECT_EQ(map.find("3656"), nullptr);
  map.clear();
  EXPECT_EQ(map.screenCount(), 0u);
}

}  // namespace

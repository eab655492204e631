/*
 * Takes one list of strings through empty, filled, walked, indexed, cleared and filled again. The
 * end node is not counted as an item, so its previous link leads to the last one; after clearing,
 * begin must equal end again and the list must accept new items.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/kvf_linked_list.h"

namespace {

TEST(LinkedList, AppendsBeforeTheEndNodeAndWalksInOrder) {
  CKVFLinkedList<std::string> list;
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.at(0), nullptr);
  EXPECT_FALSE(CKVFLinkedList<std::string>::notEqual(list.begin(), list.end()));  // empty: begin is the end
  for (const char* s : {"Havana", "Nassau", "Tortuga"}) ASSERT_EQ(list.pushBack(s), kKVOk);
  EXPECT_EQ(list.count(), 3u);
  std::string walked;
  for (auto* n = list.begin(); CKVFLinkedList<std::string>::notEqual(n, list.end()); n = n->next) walked += n->value + ",";
  EXPECT_EQ(walked, "Havana,Nassau,Tortuga,");
  EXPECT_EQ(list.end()->previous->value, "Tortuga");
  EXPECT_EQ(list.at(1)->value, "Nassau");
  EXPECT_EQ(list.at(3), nullptr);
  list.clear();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.begin(), list.end());
  ASSERT_EQ(list.pushBack("Curacao"), kKVOk);
  EXPECT_EQ(list.begin()->value, "Curacao");
}

}  // namespace

/*
 * Checks the plane table as seen through ids: which ids reach a record, when an inactive record is
 * handed out, and what deleting does to the drawing target. The table and the target are global,
 * so the fixture starts the table for each test and afterwards empties it, stops it and draws to
 * the screen again.
 */
#include <gtest/gtest.h>

#include "core/kv_plane.h"

namespace {

struct PlaneTable : ::testing::Test {
  void SetUp() override { ASSERT_EQ(KVStartPlanes(), kKVOk); }
  void TearDown() override {
    KVDeleteAllPlanes();
    KVStopPlanes();
    KVDrawToScreen();
  }
};

TEST_F(PlaneTable, IdsWithOffsetAndFlagNameTheSamePlane) {
  ASSERT_EQ(KVCreatePlane(5, 4, 3, 0), kKVOk);
  KVPlane* plane = KVGetPlane(5, 0);
  ASSERT_NE(plane, nullptr);
  // 2005 is 5 plus 2000 and 0x4005 is 5 with a flag bit; both reduce to record 5.
  EXPECT_EQ(KVGetPlane(2005, 0), plane);
  EXPECT_EQ(KVGetPlane(0x4005, 0), plane);
  EXPECT_EQ(plane->rowLength, 4);
  // With 32 records the last id is 31, and asking for inactive records does not widen the range.
  EXPECT_EQ(KVGetPlane(32, 1), nullptr);
  EXPECT_EQ(KVGetPlane(-1, 1), nullptr);
  EXPECT_EQ(KVCreatePlane(32, 4, 4, 0), kKVErrNoPlane);
}

TEST_F(PlaneTable, InactiveRecordsOnlyWhenAskedFor) {
  EXPECT_EQ(KVGetPlane(7, 0), nullptr);
  EXPECT_NE(KVGetPlane(7, 1), nullptr);
  EXPECT_EQ(KVDeletePlane(7), kKVErrNoPlane);
  EXPECT_EQ(KVLoadPlane(7), kKVErrResourceNotFound);
  EXPECT_EQ(KVGetPlane(7, 0), nullptr);
}

TEST_F(PlaneTable, CreatedMaskDrawsEverythingAndDeleteFreesIt) {
  ASSERT_EQ(KVCreatePlane(3, 8, 2, 1), kKVOk);
  KVPlane* plane = KVGetPlane(3, 0);
  ASSERT_NE(plane->mask, nullptr);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(plane->mask[i], 0);
    EXPECT_EQ(plane->pixels[i], 0);
  }
  ASSERT_EQ(KVDrawToPlane(3), kKVOk);
  EXPECT_EQ(KVGetDrawPlane(), plane);
  EXPECT_EQ(KVLoadPlane(3), kKVOk);  // already loaded: kept
  EXPECT_EQ(KVDeletePlane(2003), kKVOk);
  EXPECT_EQ(plane->active, 0);
  EXPECT_EQ(KVGetDrawPlane(), KVGetScreenPlane());  // a freed target falls back to the screen
}

TEST_F(PlaneTable, TableSizeFromStartupRecordBecomesDefault) {
  ASSERT_EQ(KVStartPlanes(20), kKVOk);
  EXPECT_EQ(KVGetPlaneCount(), 20);
  ASSERT_EQ(KVStartPlanes(0), kKVOk);
  EXPECT_EQ(KVGetPlaneCount(), 20);
  // Puts 32 back as the default for later tests.
  ASSERT_EQ(KVStartPlanes(32), kKVOk);
}

}  // namespace

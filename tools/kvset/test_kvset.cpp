/*
 * Builds the kvset header into a GoogleTest binary with one empty test.
 */
#include <gtest/gtest.h>
#include "tools/kvset/kvset.h"
TEST(Kvset, Placeholder) {}

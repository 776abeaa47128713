/*
 * Checks resolve_field_number(): a positive number stands as it is, 0 means the field last
 * returned, and numbers around -16384 are offsets from that field.
 */
#include "screen/field_entry.h"

#include <gtest/gtest.h>

namespace qvx::screen {
namespace {

TEST(FieldEntryTest, RelativeFieldNumbersCountFromTheFieldLastReturned) {
  struct Case {
    int number, last_returned, expected;
  };
  // 0xBFFF read as a signed 16-bit number is -16385, one below -16384, so from field 1 it gives 0.
  for (const Case& c : {Case{3, 7, 3}, {1, 0, 1}, {0, 7, 7}, {-16384, 7, 7}, {-16384 + 2, 7, 9},
                        {-16385, 7, 6}, {static_cast<std::int16_t>(0xBFFF), 1, 0}}) {
    EXPECT_EQ(resolve_field_number(c.number, c.last_returned), c.expected) << c.number << " from " << c.last_returned;
  }
}

}  // namespace
}  // namespace qvx::screen

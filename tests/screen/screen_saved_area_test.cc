// Saved rectangles: the saved form in the memory manager, restoring with the cursor, colours
// remapped for monochrome, and the errors when memory runs out or the block is not a saved area.
#include "screen/screen_saved_area.h"

#include <vector>

#include "core/errors/fatal_error.h"
#include "core/values/little_endian.h"
#include "screen/screen_open.h"
#include "screen_test_support.h"

namespace qvx::testing {
namespace {

class SavedAreaTest : public ScreenTest {
 protected:
  // Returns the code of the fatal error the body raises, or 0 when it ends normally. Exceptions of
  // other types pass through to the test framework.
  int fatal_code(const std::function<void()>& body) {
    try {
      body();
    } catch (const FatalError& error) {
      return error.code();
    }
    return 0;
  }
};

TEST_F(SavedAreaTest, SavedFormHoldsThePlaceTheCursorAndTheCells) {
  fill_pattern();
  cells().cursor_row = 4;
  cells().cursor_column = 9;
  cells().cursor_shape = platform::kCursorInsert;
  // Ten columns from column 78 are cut to the three up to column 80. With two rows that makes six
  // cells of two bytes, plus a 9-byte header: 21 bytes.
  const screen::SavedRectangle saved = screen::save_area(runtime, {3, 78, 2, 10});
  ASSERT_EQ(saved.size, 2u * 3 * 2 + 9) << "cut at the screen's edge";
  std::vector<std::uint8_t> bytes(saved.size);
  ASSERT_EQ(runtime.memory.vm_read(saved.handle, 0, saved.size, bytes.data()), static_cast<long>(saved.size));
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 3);
  EXPECT_EQ(bytes[2], 78);
  EXPECT_EQ(bytes[3], 3);
  EXPECT_EQ(bytes[4], 2);
  // The cursor is kept as one word counted from 0, with the row in the high byte: row 4, column 9
  // gives 0x0409.
  EXPECT_EQ(read_u16(&bytes[5]), 0x0409);
  EXPECT_EQ(read_u16(&bytes[7]), platform::kCursorInsert);
  EXPECT_EQ(bytes[9], cells().at(2, 77).character);
  EXPECT_EQ(bytes[10], cells().at(2, 77).attribute);
  // Cells are stored row by row as character and attribute. The second row starts after three
  // cells, at byte 9 + 6 = 15.
  EXPECT_EQ(bytes[9 + 3 * 2], cells().at(3, 77).character);

  const std::string before = platform::screen_dump(cells());
  cells().fill(platform::Cell{'#', 0x70});
  cells().cursor_row = 0;
  cells().cursor_shape = platform::kCursorHidden;
  screen::restore_area(runtime, saved);
  // Finds row 3 in the dump by its label, then skips the three label characters and 77 cells to
  // reach column 78.
  EXPECT_EQ(text_at(3, 78, 3), before.substr(before.find(" 3|") + 3 + 77, 3));
  EXPECT_EQ(text_at(3, 75, 3), "###");
  EXPECT_EQ(cells().cursor_row, 4);
  EXPECT_EQ(cells().cursor_column, 9);
  EXPECT_EQ(cells().cursor_shape, platform::kCursorInsert);
}

TEST_F(SavedAreaTest, ColoursAreRemappedWhenMonochromeCameOnMeanwhile) {
  cells().fill(platform::Cell{'x', 0x1E});
  const screen::SavedRectangle saved = screen::save_area(runtime, {1, 1, 1, 4});
  // The area was saved in colour. The mapping happens on restore, so 0x1E comes back as 0x0F,
  // while column 5, outside the area, keeps 0x1E.
  engine().display.monochrome_mapping = true;
  screen::restore_area(runtime, saved);
  EXPECT_EQ(attribute_at(1, 1), 0x0F);
  EXPECT_EQ(attribute_at(1, 5), 0x1E);
}

TEST_F(SavedAreaTest, NoMemoryForTheSavedRectangleIsErrorEight) {
  runtime.memory.set_heap_limit(100);
  // Saving the 10 by 40 cells under the window takes 809 bytes, far over the limit of 100.
  const VariableRef window = screens.begin_screen({0, false, 0x17, 10, 40});
  EXPECT_EQ(fatal_code([&] { screen::screen_open(runtime, window); }), kInsufficientMemory);
}

TEST_F(SavedAreaTest, ABlockThatHoldsNoSavedRectangleIsAVirtualMemoryError) {
  const VmHandle handle = runtime.memory.vm_alloc(13, 0);
  // Row 30 and column 90 lie off the screen, and two by two cells would need 17 bytes, not 13. The
  // second block is shorter than the header alone.
  const std::uint8_t bogus[13] = {0, 30, 90, 2, 2};
  runtime.memory.vm_write(handle, 0, sizeof bogus, bogus);
  EXPECT_EQ(fatal_code([&] { screen::restore_area(runtime, {handle, 13}); }), screen::kVirtualMemoryError);
  const VmHandle short_block = runtime.memory.vm_alloc(4, 0);
  EXPECT_EQ(fatal_code([&] { screen::restore_area(runtime, {short_block, 4}); }), screen::kVirtualMemoryError);
}

}  // namespace
}  // namespace qvx::testing

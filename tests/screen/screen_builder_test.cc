// The screen builder writes the records in their layouts: lengths by the length rule, fields at
// their offsets, texts run-length encoded in the data block, and the header's item count.
#include "screen/screen_builder.h"

#include <gtest/gtest.h>

#include "core/calls/declaration_block.h"
#include "screen/paint_cells.h"

namespace qvx::screen {
namespace {

// Works on bare blocks without a runtime. The blocks come before the builders that refer to them,
// because members are constructed in the order of their declaration.
class ScreenBuilderTest : public ::testing::Test {
 protected:
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder builder{declarations, data, false};
  ScreenBuilder screens{builder};
};

// Adds one item of each kind with distinct values where it can, so that a field written at the
// wrong offset shows up as a wrong number. Everything is built first and read afterwards, since
// the header's count is complete only after the last item.
TEST_F(ScreenBuilderTest, HeaderAndItemsInTheirLayouts) {
  const VariableRef topic = builder.string_constant("FORM");
  const VariableRef row = builder.byte_variable();
  const VariableRef header =
      screens.begin_screen({kScreenTransparent, true, 0x1F, 10, 40, row, kNoVariable, topic, 3});
  // Six equal dots shrink to a three-byte run, so the 10 characters are stored in 7 bytes.
  const VariableRef text = screens.text({2, 3, 0x1E, kItemColourUnder}, "Name" + std::string(6, '.'));
  // The field range 2 to 3 and the count 4 are stored as given; they are not derived from the
  // items, of which a single one names this group.
  const VariableRef group = screens.repeat({5, 2}, RepeatSpec{15, 2, 1, 40, row, 2, 3, 4});
  const VariableRef variable = screens.screen_variable({5, 2, 0x17, 0, 0, group}, 12);
  const VariableRef area = screens.area({1, 1, 0x30}, 4, 20);
  const VariableRef field = screens.entry_field({3, 9, 0x1F, 0x40, 0x05}, {0x70, topic, kNoVariable, row, row});
  const VariableRef menu = screens.menu_field({4, 9}, {}, 2);
  const VariableRef choice = screens.choice({4, 20, 0x17}, {0x71, kNoVariable, kNoVariable, kNoVariable, row}, "Yes");
  const VariableRef bare = screens.bare_choice({4, 30}, {});
  const VariableRef memo = screens.text_field({6, 9}, {}, 5, 60);

  const std::uint8_t* h = builder.record(header);
  EXPECT_EQ(h[0], DK_SCREEN);
  EXPECT_EQ(header_flags(h), kScreenTransparent);
  EXPECT_TRUE(header_captures(h));
  EXPECT_EQ(header_colour(h), 0x1F);
  EXPECT_EQ(h[4], 0);
  EXPECT_EQ(header_height(h), 10);
  EXPECT_EQ(header_width(h), 40);
  EXPECT_EQ(header_row_variable(h), row);
  EXPECT_EQ(header_column_variable(h), kNoVariable);
  EXPECT_EQ(header_help_topic(h), topic);
  EXPECT_EQ(header_border(h), 3);
  // The repeat group, the menu field and its choices each count as an item of their own.
  EXPECT_EQ(header_item_count(h), 9);

  // The items follow the header directly, walked by their lengths.
  const VariableRef expected[] = {text, group, variable, area, field, menu, choice, bare, memo};
  // A plain entry field and a bare choice take 19 bytes. The menu field and the text field need
  // two more for their choice count or size, and the choice with a text needs four more.
  const std::size_t lengths[] = {13, 19, 10, 11, 19, 21, 23, 19, 21};
  std::size_t offset = record_offset(header);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // Each step relies on the length of the record before it, so one wrong length makes the
    // following offsets fail as well.
    offset = next_record_offset(declarations, offset);
    EXPECT_EQ(offset, record_offset(expected[i])) << i;
    EXPECT_EQ(declaration_record_length(declarations.record(offset)), lengths[i]) << i;
  }

  const std::uint8_t* t = builder.record(text);
  // The caller passed kItemColourUnder alone; the builder adds the other two because there is a
  // text and it was encoded.
  EXPECT_EQ(item_flags(t), kItemColourUnder | kItemHasText | kItemRunLength);
  EXPECT_EQ(item_designed_colour(t), 0x1E);
  // The designed colour and the colour in use are separate fields. The builder leaves the second
  // at 0, to be filled when the screen is opened.
  EXPECT_EQ(item_colour(t), 0);
  EXPECT_EQ(item_row(t), 2);
  EXPECT_EQ(item_column(t), 3);
  EXPECT_EQ(item_repeat(t), kNoVariable);
  // The length in the record counts stored bytes, 7 here, and not the characters they expand to.
  const std::span<const std::uint8_t> stored(data.at(text_offset(t)), text_length(t));
  EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.end()),
            (std::vector<std::uint8_t>{'N', 'a', 'm', 'e', 0xFF, '.', 6}));
  EXPECT_EQ(expand_screen_text(stored), "Name......");

  const std::uint8_t* g = builder.record(group);
  EXPECT_EQ(repeat_rows(g), 15);
  EXPECT_EQ(repeat_columns(g), 2);
  EXPECT_EQ(repeat_row_step(g), 1);
  EXPECT_EQ(repeat_column_step(g), 40);
  EXPECT_EQ(repeat_index_variable(g), row);
  EXPECT_EQ(repeat_first_field(g), 2);
  EXPECT_EQ(repeat_last_field(g), 3);
  EXPECT_EQ(repeat_item_count(g), 4);
  EXPECT_EQ(item_repeat(builder.record(variable)), group);
  EXPECT_EQ(screen_text_width(builder.record(variable)), 12);
  EXPECT_EQ(area_height(builder.record(area)), 4);
  EXPECT_EQ(area_width(builder.record(area)), 20);

  const std::uint8_t* f = builder.record(field);
  EXPECT_EQ(item_flags(f), 0x40);
  EXPECT_EQ(item_entry_flags(f), 0x05);
  EXPECT_EQ(field_designed_select(f), 0x70);
  EXPECT_EQ(field_select_colour(f), 0);
  EXPECT_EQ(field_help_topic(f), topic);
  EXPECT_EQ(field_picture(f), kNoVariable);
  EXPECT_EQ(field_back_variable(f), row);
  EXPECT_EQ(field_variable(f), row);
  EXPECT_EQ(menu_choice_count(builder.record(menu)), 2);
  const std::uint8_t* c = builder.record(choice);
  EXPECT_EQ(choice_key_variable(c), row);
  // Nothing repeats in this text, so its bytes are stored as they are and the length equals the
  // number of characters.
  EXPECT_EQ(text_length(c), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.at(text_offset(c))), 3), "Yes");
  EXPECT_EQ(field_height(builder.record(memo)), 5);
  EXPECT_EQ(field_width(builder.record(memo)), 60);
}

// The shadow adds one row below and two columns to the right of the given box, so a box of 5 by 30
// at (1, 1) exactly fills the 6 by 32 window.
TEST_F(ScreenBuilderTest, AShadowIsFourAreasInsideTheWindow) {
  const VariableRef header = screens.begin_screen({0, true, 0x1F, 6, 32});
  screens.shadow(1, 1, 5, 30);
  EXPECT_EQ(header_item_count(builder.record(header)), 4);
  struct Expected {
    std::uint8_t flags, row, column, height, width;
  };
  // First come the strips: row 6 across all 32 columns, then columns 31 and 32 of rows 1 to 5. The
  // last two, with one more flag bit, lie over the strips' ends at the lower left and upper right,
  // so they have to follow them.
  const Expected areas[] = {{0x10, 6, 1, 1, 32}, {0x10, 1, 31, 5, 2}, {0x11, 6, 1, 1, 2}, {0x11, 1, 31, 1, 2}};
  std::size_t offset = record_offset(header);
  for (const Expected& e : areas) {
    offset = next_record_offset(declarations, offset);
    const std::uint8_t* a = declarations.record(offset);
    EXPECT_EQ(item_kind(a), DK_AREA);
    EXPECT_EQ(item_flags(a), e.flags);
    EXPECT_EQ(item_designed_colour(a), 0x08);
    EXPECT_EQ(item_row(a), e.row);
    EXPECT_EQ(item_column(a), e.column);
    EXPECT_EQ(area_height(a), e.height);
    EXPECT_EQ(area_width(a), e.width);
  }
}

// An item raises the count in its screen's header, so adding one before begin_screen is refused
// with an exception.
TEST_F(ScreenBuilderTest, ItemsWithoutAHeaderAreAProgrammingError) {
  EXPECT_THROW(screens.text({1, 1}, "x"), std::logic_error);
}

}  // namespace
}  // namespace qvx::screen

// The list procedures: one builder for the screens of the fourteen lists and the list descriptions
// the scrolling-list pattern runs, so that each list is a short table of what makes it different.
//
// Every list screen has, in this order: its decoration (coloured areas, the double-line box with
// its tee lines and transparent inside, a window's shadow), the title and the other texts, the
// headings, "LOCATE:" and the locator, the key hints, then field 1 and field 2 (control points
// just right of the locator), the repeat group of the page's rows with field 3, the point field
// (the bar, shown in the reverse of the colour under it), and the columns of the rows. The list's
// memory table holds the columns' fields in column order, then the record pointer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/program/kit.h"
#include "app/program/procedure.h"
#include "list/scrolling_list.h"

namespace kelvano {

// A constant text at a row and column of the list screen.
struct ListText {
  int row = 0;  // 0: none
  int column = 0;
  std::string_view text;
};

// How a column shows its record field.
enum class ColumnPicture : std::uint8_t {
  kString,   // the field's text in its full width
  kDate,     // through the 8-position date picture ("mm/dd/yy")
  kChannel,  // 3 positions: leading zeros blank, the last digit always shown
  kMoney,    // 7 positions: four integer positions (leading zeros blank but the units), a point, two
             // decimals
};

// A column of the rows: the record field (RadioField or RepairsField) at its column on the first row.
struct ListColumn {
  std::size_t field = 0;
  int column = 0;
  ColumnPicture picture = ColumnPicture::kString;
};

// A coloured rectangle under the box and the texts.
struct ListArea {
  int row = 0;
  int column = 0;
  int height = 0;
  int width = 0;
  std::uint8_t colour = 0;
};

// A screen string variable that the list sets itself (the history's radio in its heading).
struct ListValue {
  int row = 0;
  int column = 0;
  int width = 0;
};

// What the lists of one kind share: their colours, help topic, page size and box lines.
struct ListLook {
  std::uint8_t screen_colour;
  std::uint8_t box_colour;
  std::uint8_t title_colour;
  std::uint8_t locate_colour;  // "LOCATE:"
  std::uint8_t locator_colour;
  std::uint8_t hint_colour;
  std::uint8_t heading_colour;
  std::uint8_t row_colour;
  std::string_view help_topic;  // empty: none
  int page_rows;
  int box_bottom;  // the box's last row (its first is row 1)
  int tee_rows[2];  // the rows of the box's two tee lines
};

// A look-up's window (0 x 0: the list is a full screen): the window's size and the width of the
// frame in it; the shadow takes the rest.
struct ListWindow {
  int height = 0;
  int width = 0;
  int frame_width = 0;
};

enum class ListFile : std::uint8_t { kRadio, kRepairs };

// One list: what makes it different from the others.
struct ListLayout {
  const ListLook* look = nullptr;
  ListFile file = ListFile::kRadio;
  std::size_t key = 0;  // the list's order: RadioKey or RepairsKey
  ListText title = {};  // row 2; none in the look-ups
  ListText locate;  // "LOCATE:" and where it stands; the locator follows on its row
  int locator_column = 0;
  int bar_row = 0;
  int bar_column = 0;
  int bar_width = 0;
  std::span<const ListColumn> columns;
  std::span<const ListText> headings = {};
  std::span<const ListText> hints;
  Proc form = Proc::UPD_RADIO;
  // Without it, Esc on the bar goes back to field 1 straight away, past field 2.
  bool back_field = true;
  std::span<const ListArea> areas = {};
  ListWindow window = {};
  // Texts in the screen's colour, and the list's own screen variables.
  std::span<const ListText> labels = {};
  std::span<const ListValue> values = {};
};

// A list procedure: its declarations from its layout, and the list pattern as its steps.
class ListProcedure : public Procedure {
 public:
  // REQUIRES: `layout` outlives the procedure.
  explicit ListProcedure(const ListLayout& layout) : layout_(layout) {}

  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override;
  void run(Kit& kit) override;

 protected:
  // What the list runs; a procedure built on this one adds its filter, extra keys and steps.
  qvx::screen::ListDescription& description() { return description_; }
  // The screen variables of the layout's `values`, in their order.
  const std::vector<VariableRef>& values() const { return values_; }
  // The list's file.
  const FileRefs& file_refs() const;
  const KelvanoGlobals& globals() const { return *globals_; }

 private:
  struct Pictures;
  void declare_screen(qvx::DeclarationBuilder& own, const Pictures& pictures);

  const ListLayout& layout_;
  const KelvanoGlobals* globals_ = nullptr;
  qvx::screen::ListDescription description_;
  std::vector<VariableRef> values_;
};

}  // namespace kelvano

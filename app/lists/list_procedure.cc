/*
 * Turns a constant ListLayout into the variables, memory table and screen of a scrolling list, and
 * hands the finished description to the list pattern to run. declare() must come before run(): it
 * looks up file, key and form in the globals, declares the pictures, builds the table entry and
 * ends with declare_screen(). The steps share description_, where a later one reads what an
 * earlier one stored, such as the locator's length. Column i of the layout, field i of the table
 * and entry i of d.columns describe the same record field, so their order must stay in step.
 */
#include "app/lists/list_procedure.h"

#include <stdexcept>
#include <string>

#include "app/screens/shaded_frame.h"
#include "picture/picture_builder.h"
#include "screen/screen_builder.h"
#include "table/table_builder.h"

namespace kelvano {
namespace {

namespace s = qvx::screen;

// The field before the current one: where Esc on the bar goes.
constexpr std::int16_t kFieldBefore = static_cast<std::int16_t>(0xBFFF);
// The length of a locator on a date key: the eight positions of "mm/dd/yy".
constexpr int kDateWidth = 8;
constexpr int kFullScreenColumns = 80;

// An item of the page's rows (the repeat group `rows`).
s::ItemSpec in_rows(int row, int column, std::uint8_t colour, VariableRef rows) {
  s::ItemSpec item = at(row, column, colour);
  item.repeat = rows;
  return item;
}

// The total width follows from the options: 4 integer digits and 2 places take 4 + 1 + 2 = 7
// positions with the point, while 3 and 0 take 3.
VariableRef number_picture(qvx::DeclarationBuilder& own, int integer_digits, int places) {
  qvx::NumberPictureOptions options;
  options.integer_digits = integer_digits;
  options.places = places;
  return own.picture(qvx::number_picture(options));
}

// Adds one text per row, from row 1 to box_bottom. With kRepairListLook that is 25 rows, with the
// tee lines on rows 5 and 22.
void add_box(s::ScreenBuilder& screen, const ListLook& look, int width) {
  for (int row = 1; row <= look.box_bottom; ++row) {
    std::string line;
    if (row == 1) {
      line = box_line(width, '\xC9', '\xCD', '\xBB');
    } else if (row == look.box_bottom) {
      line = box_line(width, '\xC8', '\xCD', '\xBC');
    } else if (row == look.tee_rows[0] || row == look.tee_rows[1]) {
      line = box_line(width, '\xCC', '\xCD', '\xB9');
    } else {
      // The '\0' fill leaves the inside transparent, so a coloured area under the box still shows.
      line = box_line(width, '\xBA', '\0', '\xBA');
    }
    screen.text(at(row, 1, look.box_colour), line);
  }
}

void add_texts(s::ScreenBuilder& screen, std::span<const ListText> texts, std::uint8_t colour) {
  for (const ListText& text : texts) screen.text(at(text.row, text.column, colour), text.text);
}

// The table entry's field for a column: its record field's own layout, a date as its 8 characters.
s::TableField entry_field(const FieldLayout& field) {
  // A decimal keeps its digits and places in the table; the other kinds, dates included, are held
  // as text of the field's length.
  if (field.kind == FieldKind::kDecimal) return s::table_decimal(field.digits, field.places);
  return s::table_string(field.length);
}

}  // namespace

// The pictures of the columns and the date locator, declared before the screen that names them.
struct ListProcedure::Pictures {
  VariableRef date = kNoVariable;
  VariableRef channel = kNoVariable;
  VariableRef money = kNoVariable;

  Pictures(qvx::DeclarationBuilder& own, const ListLayout& layout, bool date_locator) {
    // Starts true for a date locator, so that its picture exists whatever pictures the columns ask
    // for.
    bool dates = date_locator;
    for (const ListColumn& column : layout.columns) {
      if (column.picture == ColumnPicture::kDate) dates = true;
      // The test against kNoVariable keeps it to one declaration, however many columns use the
      // picture.
      if (column.picture == ColumnPicture::kChannel && channel == kNoVariable) {
        channel = number_picture(own, 3, 0);
      }
      if (column.picture == ColumnPicture::kMoney && money == kNoVariable) {
        money = number_picture(own, 4, 2);
      }
    }
    // Declared after the loop, so the date picture follows the number pictures whatever the order
    // of the columns.
    if (dates) date = own.picture(qvx::date_picture(1));
  }

  // kNoVariable stands for a column without a picture; declare_screen() then shows the field as
  // plain text.
  VariableRef of(ColumnPicture picture) const {
    switch (picture) {
      case ColumnPicture::kDate: return date;
      case ColumnPicture::kChannel: return channel;
      case ColumnPicture::kMoney: return money;
      case ColumnPicture::kString: break;
    }
    return kNoVariable;
  }
};

// Reads globals_, which is null until declare() has stored it.
const FileRefs& ListProcedure::file_refs() const {
  return layout_.file == ListFile::kRadio ? globals_->files.radio : globals_->files.repairs;
}


void ListProcedure::declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) {
  // Must be set before file_refs() is called just below.
  globals_ = &globals;
  s::ListDescription& d = description_;
  const FileRefs& refs = file_refs();
  d.file = refs.file;
  d.key = refs.keys[layout_.key];
  const std::size_t key_field_number = refs.layout->keys[layout_.key].field;
  const FieldLayout& key_field = refs.layout->fields[key_field_number];
  d.key_field = refs.fields[key_field_number];
  const bool date_locator = key_field.kind == FieldKind::kDate;
  // The locator takes the key field's full length, except that a date is typed through its
  // 8-position picture.
  d.locator_length = date_locator ? kDateWidth : key_field.length;
  d.page_rows = layout_.look->page_rows;
  d.update_request = globals.update_request;
  d.form = globals.entry(layout_.form);
  d.variables = s::declare_list_variables(own);

  Pictures pictures(own, layout_, date_locator);
  if (date_locator) d.locator_picture = pictures.date;
  std::vector<s::TableField> entry;
  for (const ListColumn& column : layout_.columns) entry.push_back(entry_field(refs.layout->fields[column.field]));
  // The record pointer goes in last: fields[i] then belongs to column i and fields.back() is the
  // pointer. Seven columns give eight fields.
  entry.push_back(s::table_long());
  const s::DeclaredTable table = s::declare_table(own, entry);
  d.table = table.table;
  d.entry_pointer = table.fields.back();
  d.columns.clear();
  for (std::size_t i = 0; i < layout_.columns.size(); ++i) {
    const VariableRef file_field = refs.fields[layout_.columns[i].field];
    // The third member, the column's screen variable, is filled in by declare_screen() once the
    // rows exist.
    d.columns.push_back({file_field, table.fields[i], kNoVariable});
    if (file_field == d.key_field) d.key_column = table.fields[i];
  }
  // The key's table field is found only among the shown columns, so a layout that leaves out its
  // key field stops here.
  if (d.key_column == kNoVariable) throw std::logic_error("a list does not show the field of its order");
  declare_screen(own, pictures);
}

// The order of the calls matters: it settles which items lie over others and how the fields are
// numbered.
void ListProcedure::declare_screen(qvx::DeclarationBuilder& own, const Pictures& pictures) {
  s::ListDescription& d = description_;
  const ListLook& look = *layout_.look;
  const VariableRef back = layout_.back_field ? own.short_constant(kFieldBefore) : kNoVariable;
  s::ScreenSpec spec;
  spec.colour = look.screen_colour;
  if (!look.help_topic.empty()) spec.help_topic = own.string_constant(look.help_topic);
  const bool window = layout_.window.height != 0;
  if (window) {
    spec.height = static_cast<std::uint8_t>(layout_.window.height);
    spec.width = static_cast<std::uint8_t>(layout_.window.width);
    spec.capture = true;
  }
  s::ScreenBuilder screen(own);
  d.screen = screen.begin_screen(spec);

  // Areas come first so that the box and texts lie over them; an area may even reach under the
  // box's sides.
  for (const ListArea& area : layout_.areas) {
    screen.area(at(area.row, area.column, area.colour), static_cast<std::uint8_t>(area.height),
                static_cast<std::uint8_t>(area.width));
  }
  // In a window the frame is narrower than the window. kLkupDn has 45 columns and a frame of 43,
  // which leaves two columns for the shadow, and one row below box_bottom 23 of 24.
  const int box_width = window ? layout_.window.frame_width : kFullScreenColumns;
  if (window) screen.shadow(1, 1, static_cast<std::uint8_t>(look.box_bottom), static_cast<std::uint8_t>(box_width));
  add_box(screen, look, box_width);
  if (layout_.title.row != 0) add_texts(screen, std::span(&layout_.title, 1), look.title_colour);
  add_texts(screen, layout_.labels, look.screen_colour);
  // Rebuilt in layout order, so values()[i] is the variable of layout_.values[i].
  values_.clear();
  for (const ListValue& value : layout_.values) {
    values_.push_back(screen.screen_variable(at(value.row, value.column, look.screen_colour),
                                             static_cast<std::uint8_t>(value.width)));
  }
  add_texts(screen, layout_.headings, look.heading_colour);
  add_texts(screen, std::span(&layout_.locate, 1), look.locate_colour);
  const s::ItemSpec locator = at(layout_.locate.row, layout_.locator_column, look.locator_colour);
  d.locator = d.locator_picture != kNoVariable
                  ? screen.picture_variable(locator, d.locator_picture)
                  : screen.screen_variable(locator, static_cast<std::uint8_t>(d.locator_length));
  add_texts(screen, layout_.hints, look.hint_colour);

  // Fields 1 and 2: control points right after the locator.
  const int after_locator = layout_.locator_column + d.locator_length;
  // Both stand on the same spot: a locator at column 41 with length 8 puts them at column 49. They
  // must precede the bar, which is field 3.
  screen.entry_field(at(layout_.locate.row, after_locator, look.screen_colour), {});
  screen.entry_field(at(layout_.locate.row, after_locator, look.screen_colour), {});

  s::RepeatSpec group;
  group.rows = static_cast<std::uint8_t>(look.page_rows);
  group.index_variable = d.variables.bar_index;
  group.first_field = s::kListPointField;
  group.last_field = s::kListPointField;
  // The bar plus one item per column, so 8 for seven columns. It must match the number of items
  // added with in_rows() below.
  group.item_count = static_cast<std::uint16_t>(1 + layout_.columns.size());
  const VariableRef rows = screen.repeat(at(layout_.bar_row, layout_.bar_column, look.row_colour), group);
  s::ItemSpec bar = in_rows(layout_.bar_row, layout_.bar_column, look.row_colour, rows);
  bar.flags = s::kItemColourUnder | s::kItemSelectReverse;
  s::FieldSpec bar_field;
  bar_field.back_variable = back;
  bar_field.variable = d.variables.bar_index;
  screen.point_field(bar, bar_field, 1, static_cast<std::uint8_t>(layout_.bar_width));
  for (std::size_t i = 0; i < layout_.columns.size(); ++i) {
    const ListColumn& column = layout_.columns[i];
    const s::ItemSpec cell = in_rows(layout_.bar_row, column.column, look.row_colour, rows);
    const VariableRef picture = pictures.of(column.picture);
    // Without a picture the cell is as wide as the record field, so the layout must leave that
    // much room before the next column.
    d.columns[i].screen_column =
        picture != kNoVariable
            ? screen.picture_variable(cell, picture)
            : screen.screen_variable(cell, file_refs().layout->fields[column.field].length);
  }
}

// Needs the description completed by declare(), including what a derived procedure has added to
// it.
void ListProcedure::run(Kit& kit) { s::run_list(kit.runtime, description_); }

}  // namespace kelvano

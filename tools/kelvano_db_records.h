// Records of the data tool's commands: a new record's initial values, values applied by field name,
// and the live records read in record order through the statements.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kelvano_db_session.h"

namespace kelvano::db {

// The column of the repair's problem text (the memo).
inline constexpr std::string_view kMemoColumn = "PROBLEM";

// A field's column name: its name without the file prefix ("SER_NUM").
std::string column_name(const FieldLayout& field);

// Sets the record buffer to a new record: blank strings and dates, zero amounts; a blank memo.
void clear_record(DataSession& session, DataFile file);

// True when `name` names a field or, for REPAIRS, the memo.
bool is_column(DataFile file, std::string_view name);

// Shapes `utf8` into the field (or memo) `name` of the record buffer, in the files' code page;
// returns why it cannot be stored. The reason begins with the column name ("STATUS must be one of
// In, Out, Down").
std::optional<std::string> apply_value(DataSession& session, DataFile file, std::string_view name,
                                       std::string_view value);

// Why `names` cannot name the fields of one record: a name that is no column of the file, or a
// field named twice ("SER_NUM" and "RAD:SER_NUM" are one field); nothing when they can.
std::optional<std::string> names_fault(DataFile file, const std::vector<std::string>& names);

// Shapes the values named by `names` into the record buffer, as import shapes a row and batch a
// line: the names checked, every value shaped into its field, and for a new record (the buffer
// cleared first) every field not named shaped as a blank value, so that a required field must be
// given. Returns every reason the record cannot be stored, joined by "; "; nothing when it can.
// REQUIRES: names.size() == values.size().
std::optional<std::string> shape_values(DataSession& session, DataFile file, const std::vector<std::string>& names,
                                        const std::vector<std::string>& values, bool new_record);

// The value of column `name` of the record buffer as UTF-8 text. REQUIRES: is_column(file, name).
std::string column_text(DataSession& session, DataFile file, std::string_view name);

// Calls `visit` with the record number of every live record in record order, the record (and memo)
// in the buffers; returns 0 at the end of the file or the code of an error NEXT gave.
// REQUIRES: the file is open.
int for_each_record(DataSession& session, DataFile file, const std::function<void(std::uint32_t)>& visit);

}  // namespace kelvano::db

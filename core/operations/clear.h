// Clearing values to their blank, lowest or highest value, the heart of the CLEAR statement: single
// values, dimensioned variables element by element, and the members of groups and report sections.
// The structure forms that need more than declarations (memory tables, data files) build on these.
//
//   kind              lowest                     blank     highest
//   strings, texts    255 x 0x00                 255 x ' ' 255 x 0xFF   (through the conversion;
//                                                                       a picture target formats it)
//   byte              0                          0         255
//   short             -32767                     0         32767
//   long              -2147483647                0         2147483647
//   real              -1.7976931348623e+308      0         +1.7976931348623e+308
//   decimal           0x89 then 0x99 bytes       0 bytes   0x09 then 0x99 bytes
#pragma once

#include <cstddef>

#include "core/calls/module_context.h"
#include "core/values/value_descriptor.h"
#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

enum ClearMode : int {
  CLEAR_LOWEST = -1,
  CLEAR_BLANK = 0,
  CLEAR_HIGHEST = 1,
};

// The mode a CLEAR argument names: omitted (-1) CLEAR_BLANK; otherwise its value as a long,
// -1 and below CLEAR_LOWEST, 0 CLEAR_BLANK, 1 and above CLEAR_HIGHEST.
ClearMode clear_mode(Runtime& runtime, VariableRef mode);

// Stores the mode's value of the value's kind into `value` (a variable, a screen field or a stack,
// described for writing).
void clear_value(Runtime& runtime, ValueDescriptor& value, ClearMode mode);

// Clears the declaration at `located` by its kind: a group or report section member by member, a
// dimensioned variable element by element, anything else as one value (internal error 1001 for a
// kind that cannot be written). REQUIRES: the record lies in the current or the global block.
void clear_declaration(Runtime& runtime, const LocatedRecord& located, ClearMode mode);

// Clears the `count` declarations that follow `owner` in its block. Members that are groups are
// passed over: their own members are among the declarations that follow.
void clear_members(Runtime& runtime, const LocatedRecord& owner, std::size_t count, ClearMode mode);

}  // namespace qvx

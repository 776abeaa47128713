// The request code through which lists, forms and lookups tell each other what to do: a global
// short that the caller sets before it calls and the callee answers in before it returns.
//
//   value  name         when a procedure is called           after it returns
//   0      REQ_DONE     -                                     done; a lookup list: a record chosen
//   1      REQ_ADD      add a record                          unchanged: nothing added
//   2      REQ_CHANGE   change the record in the buffer       unchanged: nothing changed
//   3      REQ_DELETE   delete the record in the buffer       unchanged: nothing deleted
//   4      REQ_LOOKUP   a list chooses a record (the caller's  unchanged: left without choosing
//                       record buffer gives the start)
#pragma once

#include <cstdint>

#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

enum UpdateRequest : std::int16_t {
  REQ_DONE = 0,
  REQ_ADD = 1,
  REQ_CHANGE = 2,
  REQ_DELETE = 3,
  REQ_LOOKUP = 4,
};

// The value of the request variable `request` (a short).
std::int16_t update_request(Runtime& runtime, VariableRef request);

// Sets the request variable `request` to `value`.
void set_update_request(Runtime& runtime, VariableRef request, std::int16_t value);

}  // namespace qvx::screen

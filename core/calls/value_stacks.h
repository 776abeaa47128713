// Value stacks: growable arrays of fixed-size entries. A push into a full stack grows it by half of
// its capacity; a stack whose grown capacity times its entry size would exceed 65,519 bytes cannot
// grow, and the push fails with error 8 "INSUFFICIENT MEMORY". Popping an empty stack is the stack's
// own internal error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/calls/parameter_slot.h"

namespace qvx {

class Runtime;

inline constexpr std::size_t kMaxStackBytes = 65519;
inline constexpr int kInsufficientMemory = 8;

// Internal errors for a pop of an empty stack.
inline constexpr int kEmptyLongStack = 1002;
inline constexpr int kEmptyRealStack = 1003;
inline constexpr int kEmptyStringStack = 1004;
inline constexpr int kEmptyReferenceStack = 1005;
inline constexpr int kEmptyContextStack = 1006;
inline constexpr int kEmptyConditionStack = 1007;
inline constexpr int kEmptyScreenStack = 1008;

class ValueStack {
 public:
  // A stack of `entry_size`-byte entries with room for `initial_capacity` of them; `empty_error` is
  // raised when an empty stack is popped. Error 8 when the first allocation fails.
  ValueStack(Runtime& runtime, std::size_t entry_size, std::size_t initial_capacity, int empty_error);

  // Adds a zero-filled entry on top and returns its address (valid until the next push). Error 8
  // when the stack cannot grow.
  std::uint8_t* push();
  // Adds a copy of the `entry_size` bytes at `entry` on top. `entry` may lie inside this stack.
  void push(const std::uint8_t* entry);
  // Removes the top entry and returns its address; the bytes stay readable until the next push.
  const std::uint8_t* pop();
  // Address of the top entry. Internal error `empty_error` when the stack is empty.
  std::uint8_t* top();
  // Address of the entry at `index` counted from the bottom (0). REQUIRES: index < count().
  std::uint8_t* entry(std::size_t index) { return storage_.get() + index * entry_size_; }
  // Removes the top `n` entries. Internal error `empty_error` when fewer are there.
  void drop(std::size_t n);
  // Removes every entry (the capacity is kept).
  void clear() { count_ = 0; }

  std::size_t count() const { return count_; }
  std::size_t capacity() const { return capacity_; }
  std::size_t entry_size() const { return entry_size_; }
  bool empty() const { return count_ == 0; }

 private:
  void grow();

  Runtime& runtime_;
  std::unique_ptr<std::uint8_t[]> storage_;
  std::size_t entry_size_;
  std::size_t capacity_;
  std::size_t count_ = 0;
  int empty_error_;
};

// String stack entry: [0] length, [1 .. 255] the characters.
inline constexpr std::size_t kStringEntrySize = 256;
inline constexpr std::size_t kMaxStringLength = 255;

// The long, real, string, reference and condition stacks of one runtime.
class ValueStacks {
 public:
  explicit ValueStacks(Runtime& runtime);

  // Pushes a long / real. Error 8 when the stack cannot grow.
  void push_long(std::int32_t value);
  void push_real(double value);
  // Pops the top long / real; internal error 1002 / 1003 when empty.
  std::int32_t pop_long();
  double pop_real();
  // Pushes a string, cut to 255 characters. `text` may lie inside the string stack.
  void push_string(std::string_view text);
  // Pops the top string; the view stays valid until the next push on the string stack. 1004 when empty.
  std::string_view pop_string();
  // The top string without popping it; 1004 when empty.
  std::string_view top_string();
  // Pushes / pops an element reference; 1005 when empty.
  void push_reference(const ParameterSlot& slot);
  ParameterSlot pop_reference();
  // Pushes / pops a condition byte; 1007 when empty.
  void push_condition(std::uint8_t value);
  std::uint8_t pop_condition();
  // Empties all five stacks (error path, restart).
  void clear();

  ValueStack longs;
  ValueStack reals;
  ValueStack strings;
  ValueStack references;
  ValueStack conditions;
};

}  // namespace qvx

#include "core/calls/value_stacks.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "core/errors/fatal_error.h"
#include "core/values/little_endian.h"

namespace qvx {

ValueStack::ValueStack(Runtime& runtime, std::size_t entry_size, std::size_t initial_capacity,
                       int empty_error)
    : runtime_(runtime), entry_size_(entry_size), capacity_(initial_capacity), empty_error_(empty_error) {
  storage_.reset(new (std::nothrow) std::uint8_t[capacity_ * entry_size_]);
  if (!storage_) raise_fatal_error(runtime_, "", kInsufficientMemory);
}

void ValueStack::grow() {
  std::size_t grown = capacity_ + capacity_ / 2;
  if (grown == capacity_ || grown * entry_size_ > kMaxStackBytes) {
    raise_fatal_error(runtime_, "", kInsufficientMemory);
  }
  std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[grown * entry_size_]);
  if (!bigger) raise_fatal_error(runtime_, "", kInsufficientMemory);
  std::memcpy(bigger.get(), storage_.get(), count_ * entry_size_);
  storage_ = std::move(bigger);
  capacity_ = grown;
}

std::uint8_t* ValueStack::push() {
  if (count_ == capacity_) grow();
  std::uint8_t* entry = storage_.get() + count_ * entry_size_;
  std::memset(entry, 0, entry_size_);
  ++count_;
  return entry;
}

void ValueStack::push(const std::uint8_t* entry) {
  // The entry may lie in this stack's own storage, which growing replaces: find it again after.
  const std::uint8_t* base = storage_.get();
  std::less_equal<const std::uint8_t*> at_or_before;
  bool inside = at_or_before(base, entry) && !at_or_before(base + capacity_ * entry_size_, entry);
  std::size_t offset = inside ? static_cast<std::size_t>(entry - base) : 0;
  std::uint8_t* target = push();
  std::memmove(target, inside ? storage_.get() + offset : entry, entry_size_);
}

const std::uint8_t* ValueStack::pop() {
  const std::uint8_t* entry = top();
  --count_;
  return entry;
}

std::uint8_t* ValueStack::top() {
  if (count_ == 0) raise_fatal_error(runtime_, "", empty_error_);
  return storage_.get() + (count_ - 1) * entry_size_;
}

void ValueStack::drop(std::size_t n) {
  if (n > count_) raise_fatal_error(runtime_, "", empty_error_);
  count_ -= n;
}

ValueStacks::ValueStacks(Runtime& runtime)
    : longs(runtime, 4, 10, kEmptyLongStack),
      reals(runtime, 8, 10, kEmptyRealStack),
      strings(runtime, kStringEntrySize, 10, kEmptyStringStack),
      references(runtime, kParameterSlotSize, 10, kEmptyReferenceStack),
      conditions(runtime, 1, 20, kEmptyConditionStack) {}

void ValueStacks::push_long(std::int32_t value) { write_u32(longs.push(), static_cast<std::uint32_t>(value)); }

void ValueStacks::push_real(double value) { write_double(reals.push(), value); }

std::int32_t ValueStacks::pop_long() { return read_i32(longs.pop()); }

double ValueStacks::pop_real() { return read_double(reals.pop()); }

void ValueStacks::push_string(std::string_view text) {
  std::uint8_t entry[kStringEntrySize];
  std::size_t length = std::min(text.size(), kMaxStringLength);
  entry[0] = static_cast<std::uint8_t>(length);
  if (length > 0) std::memcpy(entry + 1, text.data(), length);
  std::memcpy(strings.push(), entry, length + 1);
}

std::string_view ValueStacks::pop_string() {
  const std::uint8_t* entry = strings.pop();
  return {reinterpret_cast<const char*>(entry + 1), entry[0]};
}

std::string_view ValueStacks::top_string() {
  const std::uint8_t* entry = strings.top();
  return {reinterpret_cast<const char*>(entry + 1), entry[0]};
}

void ValueStacks::push_reference(const ParameterSlot& slot) {
  std::uint8_t entry[kParameterSlotSize];
  write_parameter_slot(entry, slot);
  std::memcpy(references.push(), entry, sizeof entry);
}

ParameterSlot ValueStacks::pop_reference() { return read_parameter_slot(references.pop()); }

void ValueStacks::push_condition(std::uint8_t value) { *conditions.push() = value; }

std::uint8_t ValueStacks::pop_condition() { return *conditions.pop(); }

void ValueStacks::clear() {
  longs.clear();
  reals.clear();
  strings.clear();
  references.clear();
  conditions.clear();
}

}  // namespace qvx

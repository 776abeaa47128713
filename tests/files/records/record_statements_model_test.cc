// Long random sequences of record statements over RADIO-shaped records, each result, error code,
// EOF() and BOF() compared with a plain in-memory model of the statements: slots with a free
// chain, each key an ordered set of (value, record), and the position as the flags and the entry
// the position rests on.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>

#include "core/values/little_endian.h"
#include "files/opening/create_file.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

// These are field positions in the RADIO shape, not key numbers: the model's key 0 is the make and
// key 1 the serial number.
constexpr int kMake = 0;
constexpr int kSerial = 2;

// The text is kept without padding so that it can be compared directly with what field() returns;
// value_of pads it where key order matters.
struct Record {
  std::string make;
  std::string serial;
};

using Entry = std::pair<std::string, std::uint32_t>;  // padded value, record

// The model of one file and its two keys that the sequences order by (BY_MAKE, BY_SER_NUM).
class Model {
 public:
  std::vector<std::optional<Record>> slots;  // slot n at [n - 1]; nullopt = deleted
  std::vector<std::uint32_t> free_chain;     // newest first at the back
  Record buffer;
  int order = 0;  // 0 none, 1 record order, 2 key order
  int order_key = 0;
  // The record that sequential reading rests on. It is separate from current_record: GET and ADD
  // change the current record without moving the position.
  std::uint32_t position = 0;
  // none means that no record has been reached yet, so NEXT starts at the first and PREVIOUS at
  // the last. take_next and take_previous mean that the move reads the record rested on instead of
  // stepping past it. current tells whether PUT and DELETE have a record to work on.
  bool bof = true, eof = true, none = false, take_next = false, take_previous = false, current = false;
  std::uint32_t current_record = 0;
  Entry cursor;  // the entry the key position rests on (it may be gone since)
  // The model uses 33 when a move, PUT or DELETE has no record, 35 when GET finds none and 40 for
  // a serial number already in use.
  int error = 0;

  // Also cuts text longer than the given length, since resize works both ways.
  static std::string padded(const std::string& text, std::size_t length) {
    std::string value = text;
    value.resize(length, ' ');
    return value;
  }
  static std::string value_of(const Record& r, int key) { return key == 0 ? padded(r.make, 10) : padded(r.serial, 20); }

  std::uint32_t slot_count() const { return static_cast<std::uint32_t>(slots.size()); }
  // The range is tested before the slot is looked at, so 0 and numbers beyond the end simply count
  // as not live.
  bool live(std::uint32_t n) const { return n >= 1 && n <= slot_count() && slots[n - 1].has_value(); }
  std::uint32_t live_count() const {
    return static_cast<std::uint32_t>(
        std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.has_value(); }));
  }
  // Slot numbers start at 1, so 0 is free to mean that there is no live record.
  std::uint32_t highest() const {
    for (std::uint32_t n = slot_count(); n >= 1; --n) {
      if (live(n)) return n;
    }
    return 0;
  }
  std::uint32_t lowest() const {
    for (std::uint32_t n = 1; n <= slot_count(); ++n) {
      if (live(n)) return n;
    }
    return 0;
  }
  // The key is rebuilt from the slots on each call, so it can't drift away from them. Pairs sort
  // by value and then by record number: two ALPHA records in slots 5 and 2 come out as 2, 5.
  std::vector<Entry> entries(int key) const {
    std::vector<Entry> all;
    for (std::uint32_t n = 1; n <= slot_count(); ++n) {
      if (live(n)) all.emplace_back(value_of(*slots[n - 1], key), n);
    }
    std::sort(all.begin(), all.end());
    return all;
  }
  // With inclusive set, an entry equal to e is returned itself; without it the search goes
  // strictly past e. Since e need not exist, this also works from an entry that has been deleted.
  std::optional<Entry> first_at_or_after(int key, const Entry& e, bool inclusive) const {
    for (const Entry& x : entries(key)) {
      if (inclusive ? !(x < e) : e < x) return x;
    }
    return std::nullopt;
  }
  // The mirror of first_at_or_after: walks from the end and returns the nearest entry before e, or
  // e itself when inclusive.
  std::optional<Entry> last_at_or_before(int key, const Entry& e, bool inclusive) const {
    std::vector<Entry> all = entries(key);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (inclusive ? !(e < *it) : *it < e) return *it;
    }
    return std::nullopt;
  }
  std::uint32_t first_record(int key) const {
    std::vector<Entry> all = entries(key);
    return all.empty() ? 0 : all.front().second;
  }
  std::uint32_t last_record(int key) const {
    std::vector<Entry> all = entries(key);
    return all.empty() ? 0 : all.back().second;
  }

  // Leaves position and current alone, so a SET doesn't take away the record that a later PUT or
  // DELETE works on.
  void clear_set_flags() { bof = eof = none = take_next = take_previous = false; }

  void set_file() {
    error = 0;
    order = 1;
    clear_set_flags();
    // A file whose slots are all deleted counts as empty here as well.
    if (live_count() == 0) {
      position = 0;
      bof = eof = true;
      return;
    }
    none = take_next = take_previous = true;
    position = 1;
  }
  void set_key(int key, std::optional<std::uint32_t> ordinal, bool by_value) {
    error = 0;
    order = 2;
    order_key = key;
    clear_set_flags();
    std::vector<Entry> all = entries(key);
    // A value of zero bytes with record 0 sorts before any real entry. After a SET on an empty
    // key, NEXT therefore finds whatever has been added since, starting with the first entry.
    cursor = {std::string(key == 0 ? 10 : 20, '\0'), 0};
    if (all.empty()) {
      position = 0;
      bof = eof = take_next = take_previous = true;
      return;
    }
    // The plain form only chooses the key; none makes the next move start at one end of it.
    if (!ordinal && !by_value) {
      none = take_next = take_previous = true;
      return;
    }
    if (ordinal) {
      std::uint32_t n = *ordinal;
      // An ordinal outside the key is moved to the nearest end: with 12 entries, 25 rests on entry
      // 12 with eof set, and 0 rests on entry 1 with bof set.
      if (n > all.size()) {
        eof = true;
        n = static_cast<std::uint32_t>(all.size());
      }
      if (n == 0) {
        bof = true;
        n = 1;
      }
      cursor = all[n - 1];
      position = cursor.second;
      // Both flags are set, so either NEXT or PREVIOUS reads the chosen entry itself.
      take_next = take_previous = true;
      return;
    }
    std::string value = value_of(buffer, key);
    auto found = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.first >= value; });
    // The value lies after all entries. The position rests on the last one, which PREVIOUS reads,
    // while NEXT finds nothing.
    if (found == all.end()) {
      cursor = all.back();
      position = cursor.second;
      eof = take_previous = true;
      return;
    }
    // Without an exact match the position lies just before the entry found. With makes ALPHA and
    // CHARLIE and the value BRAVO it rests on CHARLIE: NEXT reads CHARLIE, but PREVIOUS must read
    // ALPHA, so take_previous stays false.
    bool exact = found->first == value;
    cursor = *found;
    position = found->second;
    bof = found == all.begin() && !exact;
    take_next = true;
    take_previous = exact;
  }

  // The shared end of next() and previous(). Slot n must be live, because its content is read
  // without a check.
  void accept(std::uint32_t n, bool forward) {
    position = n;
    buffer = *slots[n - 1];
    current = true;
    current_record = n;
    if (forward) {
      take_next = false;
    } else {
      take_previous = false;
    }
    if (order == 2) {
      cursor = {value_of(buffer, order_key), n};
      // The flag is set as soon as the last record has been read, not only when a further NEXT
      // fails. Only the flag for the direction of travel is set, so reading the single record of a
      // file with NEXT gives eof but not bof.
      if (forward) eof = n == last_record(order_key);
      if (!forward) bof = n == first_record(order_key);
    } else {
      if (forward) eof = n == highest();
      if (!forward) bof = n == lowest();
    }
  }

  // A key position whose entry is gone is found again as the entry after it (the last entry when
  // there is none); a move that fails stays there.
  std::uint32_t refound_position(std::uint32_t old) const {
    // The cursor itself stays where it was. Only the record number changes, and the caller stores
    // it when the move fails.
    std::vector<Entry> all = entries(order_key);
    if (std::binary_search(all.begin(), all.end(), cursor)) return old;
    std::optional<Entry> after = first_at_or_after(order_key, cursor, false);
    if (after) return after->second;
    return all.empty() ? 0 : all.back().second;
  }

  void next() {
    error = 0;
    // This tests for a file without slots, not without live records. It returns before the flags
    // are reset, so current and bof keep their values.
    if (slots.empty()) {
      eof = true;
      error = 33;
      return;
    }
    std::uint32_t old = position;
    // current is dropped before the search, so after a failed NEXT there is nothing for PUT or
    // DELETE to work on.
    bof = eof = current = take_previous = false;
    if (order == 0) {
      eof = true;
      error = 33;
      return;
    }
    std::uint64_t candidate = 0;
    if (order == 1) {
      // The sum is made in 64 bits so that adding 1 to the largest record number could not wrap
      // round to 0.
      candidate = take_next ? old : old + std::uint64_t{1};
      if (none) candidate = 1;
      none = take_next = false;
      while (candidate >= 1 && candidate <= slot_count() && !live(static_cast<std::uint32_t>(candidate))) ++candidate;
    } else if (none) {
      none = take_next = false;
      candidate = first_record(order_key);
    } else {
      old = refound_position(old);
      std::optional<Entry> e = first_at_or_after(order_key, cursor, take_next);
      take_next = false;
      // When there is no further entry, a number one beyond the slots stands for the end, so
      // record order and key order share the check below.
      candidate = e ? e->second : slot_count() + std::uint64_t{1};
    }
    // Reached when the chosen key has no entries although slots exist. Unlike running off the end,
    // this doesn't set take_previous.
    if (candidate == 0) {
      position = old;
      eof = true;
      error = 33;
      return;
    }
    if (candidate > slot_count()) {
      position = old;
      // The position stays on the last record, and take_previous makes a following PREVIOUS read
      // it again. If NEXT fails at record 5, PREVIOUS returns 5, not the record before it.
      take_previous = eof = true;
      error = 33;
      return;
    }
    accept(static_cast<std::uint32_t>(candidate), true);
  }

  void previous() {
    error = 0;
    if (slots.empty()) {
      bof = true;
      error = 33;
      return;
    }
    std::uint32_t old = position;
    bof = eof = current = take_next = false;
    if (order == 0) {
      bof = true;
      error = 33;
      return;
    }
    // Signed, because the step down from position 0 gives -1, which the check below must see as
    // less than 1.
    std::int64_t candidate = 0;
    if (order == 1) {
      candidate = take_previous ? old : std::int64_t{old} - 1;
      // With no record reached yet, the walk starts at the highest live record, where next()
      // starts at slot 1.
      if (none) candidate = highest();
      none = take_previous = false;
      while (candidate >= 1 && candidate <= slot_count() && !live(static_cast<std::uint32_t>(candidate))) --candidate;
    } else if (none) {
      none = take_previous = false;
      candidate = last_record(order_key);
    } else {
      old = refound_position(old);
      std::optional<Entry> e = last_at_or_before(order_key, cursor, take_previous);
      take_previous = false;
      candidate = e ? e->second : 0;
    }
    if (candidate < 1) {
      position = old;
      // The counterpart of the end in next(): after a failed PREVIOUS, NEXT reads the first record
      // again.
      take_next = bof = true;
      error = 33;
      return;
    }
    if (candidate > slot_count()) {
      position = old;
      bof = true;
      error = 33;
      return;
    }
    accept(static_cast<std::uint32_t>(candidate), false);
  }

  // Moves only the position: the buffer and the current record stay, and running off an end sets
  // flags but no error.
  void skip(std::int32_t n) {
    error = 0;
    if (n == 0 || order == 0) return;
    if (live_count() == 0) {
      bof = eof = true;
      return;
    }
    // none is left alone here, because both helpers still need to know whether any record has been
    // reached.
    bof = eof = take_next = take_previous = false;
    if (order == 1) {
      skip_records(n);
    } else {
      skip_entries(n);
    }
  }

  // Only live slots count as steps. With live slots 1, 2 and 4 and the position on 2, SKIP 1 lands
  // on 4. SKIP 2 runs past 4, so the position goes back to 4 with eof and none set.
  void skip_records(std::int32_t n) {
    std::int64_t p = position;
    std::int64_t high = highest(), low = lowest();
    if (n > 0) {
      // Arriving at slot 1 uses up one step, so SKIP 1 straight after SET rests on slot 1.
      if (none) {
        none = false;
        p = 1;
        --n;
      }
      while (n > 0) {
        ++p;
        if (p > high) break;
        if (live(static_cast<std::uint32_t>(p))) --n;
      }
      if (p > high) {
        // Because none is set again, a NEXT after running past the end starts over from the first
        // record.
        none = true;
        p = high;
      }
      eof = p == high;
    } else {
      // Going backward, the start at the highest record costs no step: SKIP -1 straight after SET
      // lands on the live record before the highest.
      if (none) {
        none = false;
        p = high;
      }
      while (n < 0) {
        if (p <= low) {
          // 0 lies below any live record, so the check after the loop recognises that the skip ran
          // off the start.
          p = 0;
          break;
        }
        --p;
        if (live(static_cast<std::uint32_t>(p))) ++n;
      }
      if (p < low) {
        none = true;
        p = low;
      }
      bof = p == low;
    }
    position = static_cast<std::uint32_t>(p);
  }

  // The same rules as skip_records, but steps are counted in key entries, and the entry under the
  // cursor may have gone in the meantime.
  void skip_entries(std::int32_t n) {
    std::vector<Entry> all = entries(order_key);
    if (all.empty()) {
      bof = eof = true;
      return;
    }
    Entry at = cursor;
    if (none) {
      none = false;
      // As in record order, reaching the first entry costs a step and starting from the last one
      // doesn't.
      if (n > 0) {
        at = all.front();
        --n;
      } else {
        at = all.back();
      }
    } else if (!std::binary_search(all.begin(), all.end(), cursor)) {
      std::optional<Entry> after = first_at_or_after(order_key, cursor, false);
      if (!after) {
        at = all.back();
      } else {
        at = *after;
        if (n > 0) --n;
      }
    }
    // By now at is an entry of the key, so lower_bound finds exactly that one and the iterator can
    // be dereferenced.
    auto it = std::lower_bound(all.begin(), all.end(), at);
    for (; n > 0; --n) {
      if (it + 1 == all.end()) {
        // The iterator stays on the last entry and the rest of the count is dropped; the loop
        // below does the same at the first entry.
        none = true;
        break;
      }
      ++it;
    }
    for (; n < 0; ++n) {
      if (it == all.begin()) {
        none = true;
        break;
      }
      --it;
    }
    cursor = *it;
    position = it->second;
    // Both flags are set when the key has a single entry.
    eof = position == all.back().second;
    bof = position == all.front().second;
  }

  // Changes the buffer and the current record but neither position nor eof and bof, so a GET in
  // the middle of a sequence doesn't disturb the next NEXT.
  void get_file(std::int32_t n) {
    error = 0;
    current = false;
    // n is tested for 0 and below before the cast, since a negative number would turn into a large
    // unsigned one.
    if (live_count() == 0 || n <= 0 || !live(static_cast<std::uint32_t>(n))) {
      error = 35;
      return;
    }
    buffer = *slots[static_cast<std::size_t>(n) - 1];
    current = true;
    current_record = static_cast<std::uint32_t>(n);
  }
  // Turns a 1-based place in the key into a record number and leaves the reading to get_file. A
  // place outside the key drops the current record, just as a missing record does.
  void get_key(int key, std::int32_t n) {
    std::vector<Entry> all = entries(key);
    if (n <= 0 || static_cast<std::size_t>(n) > all.size()) {
      error = 35;
      current = false;
      return;
    }
    get_file(static_cast<std::int32_t>(all[static_cast<std::size_t>(n) - 1].second));
  }
  // Serial numbers are unique, so the first match is the only one. The caller clears error
  // beforehand, because the failing path only sets it.
  void get_by_serial() {
    std::string value = value_of(buffer, 1);
    for (const Entry& e : entries(1)) {
      if (e.first == value) return get_file(static_cast<std::int32_t>(e.second));
    }
    error = 35;
    current = false;
  }

  bool serial_taken(const std::string& serial) const {
    std::string value = padded(serial, 20);
    for (const Entry& e : entries(1)) {
      if (e.first == value) return true;
    }
    return false;
  }

  // A new entry can land beyond the one rested on. With the position on the last entry, DELTA,
  // adding ECHO turns eof off. In record order the flags stay as they were.
  void note_order_key_after_add() {
    if (order != 2) return;
    eof = !none && position == last_record(order_key);
    bof = !none && position == first_record(order_key);
  }

  void add() {
    error = 0;
    // Checked before a slot is taken, so a refused ADD changes neither the slots, the free chain
    // nor the current record.
    if (serial_taken(buffer.serial)) {
      error = 40;
      return;
    }
    std::uint32_t n = 0;
    // The slot freed last is used first; the file only grows when no freed slot is left.
    if (!free_chain.empty()) {
      n = free_chain.back();
      free_chain.pop_back();
      slots[n - 1] = buffer;
    } else {
      slots.push_back(buffer);
      n = slot_count();
    }
    current = true;
    current_record = n;
    // Must follow the storing of the record, since the key entries are worked out from the slots.
    note_order_key_after_add();
  }

  void put() {
    error = 0;
    if (!current || !live(current_record)) {
      error = 33;
      return;
    }
    Record& old = *slots[current_record - 1];
    // The serial number is only looked up when it has changed; otherwise the record would find its
    // own entry and be refused.
    if (value_of(buffer, 1) != value_of(old, 1) && serial_taken(buffer.serial)) {
      error = 40;
      return;
    }
    // old refers to the slot itself, so the comparison has to be made before the buffer is copied
    // into it.
    bool order_key_changed = order == 2 && value_of(buffer, order_key) != value_of(old, order_key);
    old = buffer;
    if (order_key_changed) {
      std::uint32_t last = last_record(order_key), first = first_record(order_key);
      // Resting on the last entry only counts as the end when NEXT would step past it; with
      // take_next set that entry is still to be read.
      eof = last == 0 || (position == last && !take_next);
      bof = first == 0 || (position == first && !take_previous);
    }
  }

  void erase() {
    error = 0;
    if (!current || !live(current_record)) {
      error = 33;
      return;
    }
    // The ends of the key are taken before the slot is emptied, because afterwards the deleted
    // entry can no longer be found there.
    std::uint32_t last = order == 2 ? last_record(order_key) : 0;
    std::uint32_t first = order == 2 ? first_record(order_key) : 0;
    slots[current_record - 1].reset();
    free_chain.push_back(current_record);
    current = false;
    if (order != 2) return;
    // Deleting the last entry can make the one rested on the new last. With records 1, 2, 3 in key
    // order and the position on 2, GET and DELETE of record 3 set eof.
    if (current_record == last && position != 0 && position == last_record(order_key)) eof = true;
    if (current_record == first && position != 0 && position == first_record(order_key)) bof = true;
  }

  std::int32_t pointer_file() const { return current ? static_cast<std::int32_t>(current_record) : 0; }
  // The 1-based place of the current record in the key, or 0 without one. It is looked up among
  // the stored entries, so unsaved changes in the buffer don't matter.
  std::int32_t pointer_key(int key) const {
    if (!current) return 0;
    std::vector<Entry> all = entries(key);
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].second == current_record) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
  }
  std::int32_t duplicate_serial() const {
    // The current record's own serial number is not a duplicate as long as the buffer still holds
    // it unchanged.
    if (current && live(current_record) && value_of(buffer, 1) == value_of(*slots[current_record - 1], 1)) return 0;
    return serial_taken(buffer.serial) ? 1 : 0;
  }
  // With no live record both ends are reported whatever the flags say, for instance after the last
  // record has been deleted.
  bool eof_result() const { return live_count() == 0 || eof; }
  bool bof_result() const { return live_count() == 0 || bof; }
};

// Creates the RADIO file and offers the same single number variable for statement arguments: each
// n() overwrites the value of the one before.
class RecordStatementsModel : public DeclaredFileFixture {
 protected:
  RecordStatementsModel() {
    radio = declare(kRadioShape);
    number = builder_.long_variable();
    number_offset = builder_.data_offset_of(number);
    finish();
    op_create(runtime, radio.file);
    EXPECT_EQ(runtime.error_code, 0);
  }
  VariableRef n(std::int32_t value) {
    write_u32(data_.at(number_offset), static_cast<std::uint32_t>(value));
    return number;
  }
  // Sets only the two fields that the model follows; the statement under test reads them from the
  // real record buffer.
  void put_buffer(const Record& r) {
    set_field(radio, kMake, r.make);
    set_field(radio, kSerial, r.serial);
  }

  DeclaredShape radio;
  VariableRef number = kNoVariable;
  std::uint32_t number_offset = 0;
};

class RecordStatementsModelSeeds : public RecordStatementsModel, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RecordStatementsModelSeeds, RandomSequencesAgreeWithTheModel) {
  Model model;
  std::mt19937 random(GetParam());
  // A plain remainder is used because the numbers from mt19937 are fixed by the standard, while
  // those from the library's distributions may differ between implementations. A failing seed can
  // thus be repeated.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* makes[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOX"};
  // With only 6 makes and 60 serial numbers, equal makes and refused duplicates turn up often.
  auto random_record = [&] { return Record{makes[pick(6)], "S" + std::to_string(pick(60))}; };
  constexpr int kSteps = 6000;
  std::vector<std::string> history;
  // The functions push their result on the long stack as well: take it off again.
  auto popped = [&](std::int32_t result) {
    // Checks that the returned value and the stacked one agree. Without the pop, the stack would
    // grow with each EOF(), BOF(), POINTER and DUPLICATE call.
    EXPECT_EQ(runtime.stacks.pop_long(), result);
    return result;
  };
  for (int step = 0; step < kSteps; ++step) {
    // Statements with several case labels come up more often: out of 20 draws, ADD and NEXT each
    // have three and PREVIOUS has two.
    int op = pick(20);
    std::string what;
    std::int32_t result = 0, expected = 0;
    bool compare_result = false;
    try {
      switch (op) {
        case 0:
        case 1:
        case 2: {
          Record r = random_record();
          put_buffer(r);
          // The model's buffer must follow the real one before either side runs, since both take
          // the record from there.
          model.buffer = r;
          what = "ADD " + r.make + " " + r.serial;
          op_add(runtime, radio.file);
          model.add();
          break;
        }
        case 3: {
          Record r = model.buffer;
          // Starts from the record in the buffer and changes the make half the time and the serial
          // a third of the time, so some PUTs leave both keys unchanged.
          if (pick(2) == 0) r.make = makes[pick(6)];
          if (pick(3) == 0) r.serial = "S" + std::to_string(pick(60));
          put_buffer(r);
          model.buffer = r;
          what = "PUT " + r.make + " " + r.serial;
          op_put(runtime, radio.file);
          model.put();
          break;
        }
        case 4:
          what = "DELETE";
          op_delete(runtime, radio.file);
          model.erase();
          break;
        case 5:
          what = "SET(file)";
          op_set(runtime, radio.file);
          model.set_file();
          break;
        case 6: {
          int key = pick(2);
          what = "SET(key" + std::to_string(key) + ")";
          op_set(runtime, radio.keys[static_cast<std::size_t>(key)]);
          model.set_key(key, std::nullopt, false);
          break;
        }
        case 7: {
          int key = pick(2);
          Record r = random_record();
          // Shortened makes such as "CH" match no entry exactly and sort just before CHARLIE,
          // which exercises the inexact branch of set_key.
          if (pick(3) == 0) r.make = std::string(makes[pick(6)]).substr(0, 2);
          put_buffer(r);
          model.buffer = r;
          what = "SET(key" + std::to_string(key) + ", key) " + r.make + " " + r.serial;
          op_set(runtime, radio.keys[static_cast<std::size_t>(key)], radio.keys[static_cast<std::size_t>(key)]);
          model.set_key(key, std::nullopt, true);
          break;
        }
        case 8: {
          int key = pick(2);
          // 0 to 29, so that ordinals before the first entry and beyond the last both occur.
          std::int32_t ordinal = pick(30);
          what = "SET(key" + std::to_string(key) + ", " + std::to_string(ordinal) + ")";
          op_set(runtime, radio.keys[static_cast<std::size_t>(key)], n(ordinal));
          model.set_key(key, static_cast<std::uint32_t>(ordinal), false);
          break;
        }
        case 9:
        case 10:
        case 11:
          what = "NEXT";
          op_next(runtime, radio.file);
          model.next();
          break;
        case 12:
        case 13:
          what = "PREVIOUS";
          op_previous(runtime, radio.file);
          model.previous();
          break;
        case 14: {
          std::int32_t count = pick(9) - 4;
          // Counts run from -4 to 4; one in ten is multiplied by 100, which with at most 60 live
          // records runs off the end.
          if (pick(10) == 0) count *= 100;
          what = "SKIP " + std::to_string(count);
          op_skip(runtime, radio.file, n(count));
          model.skip(count);
          break;
        }
        case 15: {
          // -2 to 37, which includes numbers that can't be records and slots that are deleted or
          // not there yet.
          std::int32_t record = pick(40) - 2;
          what = "GET(file, " + std::to_string(record) + ")";
          op_get(runtime, radio.file, n(record));
          model.get_file(record);
          break;
        }
        case 16: {
          int key = pick(2);
          std::int32_t ordinal = pick(30) - 1;
          what = "GET(key" + std::to_string(key) + ", " + std::to_string(ordinal) + ")";
          op_get(runtime, radio.keys[static_cast<std::size_t>(key)], n(ordinal));
          // get_key and get_by_serial set error only when they fail, so it is cleared here first.
          model.error = 0;
          model.get_key(key, ordinal);
          break;
        }
        case 17: {
          Record r = model.buffer;
          r.serial = "S" + std::to_string(pick(60));
          put_buffer(r);
          model.buffer = r;
          what = "GET(file, BY_SER_NUM) " + r.serial;
          op_get(runtime, radio.file, radio.keys[1]);
          model.error = 0;
          model.get_by_serial();
          break;
        }
        case 18: {
          int key = pick(3);
          what = "POINTER " + std::to_string(key);
          // The model's error is left as it was, so the comparison below also shows that POINTER
          // doesn't change the error code.
          compare_result = true;
          if (key == 2) {
            result = popped(fn_pointer(runtime, radio.file));
            expected = model.pointer_file();
          } else {
            result = popped(fn_pointer(runtime, radio.keys[static_cast<std::size_t>(key)]));
            expected = model.pointer_key(key);
          }
          break;
        }
        default: {
          Record r = model.buffer;
          r.serial = "S" + std::to_string(pick(60));
          put_buffer(r);
          model.buffer = r;
          what = "DUPLICATE " + r.serial;
          compare_result = true;
          result = popped(fn_duplicate(runtime, radio.keys[1]));
          expected = model.duplicate_serial();
          // Unlike POINTER, DUPLICATE is expected to reset the error code.
          model.error = 0;
          break;
        }
      }
    } catch (const FatalError& error) {
      std::string recent;
      // Lists up to eight statements that came before. The size is compared first because
      // subtracting 8 from a smaller unsigned size would wrap.
      for (std::size_t i = history.size() > 8 ? history.size() - 8 : 0; i < history.size(); ++i)
        recent += "\n  " + history[i];
      FAIL() << "fatal " << error.code() << " at step " << step << " " << what << recent;
    }
    try {
      history.push_back(what + " -> " + std::to_string(runtime.error_code));
      std::string recent;
      for (std::size_t i = history.size() > 8 ? history.size() - 8 : 0; i < history.size(); ++i)
        recent += "\n  " + history[i];
      SCOPED_TRACE(::testing::Message() << "step " << step << ", the last statements:" << recent);
      // The error code is compared first, before the EOF(), BOF() and POINTER calls below can
      // touch it.
      ASSERT_EQ(runtime.error_code, model.error);
      if (compare_result) {
        ASSERT_EQ(result, expected);
      }
      ASSERT_EQ(popped(fn_eof(runtime, radio.file)) == 1, model.eof_result());
      ASSERT_EQ(popped(fn_bof(runtime, radio.file)) == 1, model.bof_result());
      // The buffer is compared after each statement, so one that changes it without reading a
      // record is caught at once.
      ASSERT_EQ(field(radio, kMake), model.buffer.make);
      ASSERT_EQ(field(radio, kSerial), model.buffer.serial);
      ASSERT_EQ(popped(fn_pointer(runtime, radio.file)), model.pointer_file());
    } catch (const FatalError& error) {
      FAIL() << "fatal " << error.code() << " after step " << step << " " << what;
    }
  }
}

// Each seed runs as a test of its own with a new file, so a failure names the sequence that caused
// it.
INSTANTIATE_TEST_SUITE_P(Seeds, RecordStatementsModelSeeds, ::testing::Values(20261222u, 1u, 2u, 3u));

}  // namespace
}  // namespace qvx::files::testing

// SET, NEXT, PREVIOUS and SKIP: choosing the order and moving the file's position in it. The
// position flags say how the next move starts: POS_NONE from an end of the order, POS_TAKE_NEXT and
// POS_TAKE_PREVIOUS at the position itself; in key order POS_KEY_UNREAD marks a key position SET
// has not read yet and POS_KEY_REFIND a tree that changed under it.
#include "core/errors/fatal_error.h"
#include "core/values/conversion.h"
#include "files/keys/key_tree.h"
#include "files/keys/node_access.h"
#include "files/opening/open_file.h"
#include "files/opening/sharing.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements.h"
#include "files/records/record_statements_support.h"

namespace qvx::files {

namespace {

// Keeps the file's place in record or key order and turns it into the next record to read. SET
// stores an order, a position and flags but reads no record; NEXT and PREVIOUS share move, which
// uses up those flags to find its first candidate, passes deleted slots and then reads the record
// and its memo. SKIP shifts the same position by a count and reads nothing into the record buffer.
// In key order the key position and the key's saved entry go along, so that the place can be found
// again after the tree has changed.
constexpr const char* kSetText = "ERROR IN SET";
constexpr const char* kNextText = "ERROR IN NEXT";
constexpr const char* kPreviousText = "ERROR IN PREVIOUS";
constexpr const char* kSkipText = "ERROR IN SKIP";

using Flags = std::uint32_t;

void set_flags(FileControlBlock& file, Flags flags) { file.status |= flags; }
void clear_flags(FileControlBlock& file, Flags flags) { file.status &= ~flags; }
bool has(const FileControlBlock& file, Flags flag) { return (file.status & flag) != 0; }

std::uint32_t long_argument(Runtime& runtime, VariableRef ref) {
  std::int32_t n = value_as_long(runtime, ref);
  return n < 0 ? 0 : static_cast<std::uint32_t>(n);
}

// Puts the key position on the search's entry and saves it.
void take_search(FileControlBlock& file, KeyControlBlock& key, const SearchResult& result) {
  file.key_position.node = result.node.bytes();
  file.key_position.node_number = result.node_number;
  file.key_position.index = static_cast<std::uint8_t>(result.index);
  save_key_position(file, key);
}

// --- SET in record order ---

void set_record_order(Runtime& runtime, DeclaredFile& declared, VariableRef second, VariableRef third) {
  FileControlBlock& file = declared.file;
  std::optional<FileArgument> key_argument = resolve_file_argument(runtime, second, kSetText);
  if (key_argument && (key_argument->file != &declared || key_argument->key == nullptr)) {
    raise_fatal_error(runtime, kSetText, kKeyAndFileMismatch);
  }
  if (live_records(file) == 0) {
    file.position = 0;
    set_flags(file, POS_BOF | POS_EOF);
    return;
  }
  if (second == kNoVariable) {
    set_flags(file, POS_NONE | POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
    file.position = 1;
    return;
  }
  if (!key_argument) {
    std::uint32_t n = long_argument(runtime, second);
    // Numbers out of range are pulled to the nearest slot: with 10 slots, 15 gives position 10
    // with POS_EOF and 0 gives position 1 with POS_BOF. Both take flags are set, so the first move
    // in either direction starts at that slot itself.
    if (n > file.slots) {
      set_flags(file, POS_EOF);
      n = file.slots;
    }
    if (n == 0) {
      set_flags(file, POS_BOF);
      n = 1;
    }
    file.position = n;
    set_flags(file, POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
    return;
  }
  KeyControlBlock& key = *key_argument->key;
  // The key only finds the starting record; the order stays record order, and later moves go on by
  // slot number from there.
  open_key_implicitly(runtime, declared, key, OPEN_IMPLICIT, kSetText);
  if (key.open == 0 || key.entries == 0) {
    file.position = 0;
    set_flags(file, POS_BOF | POS_EOF);
    return;
  }
  std::optional<std::uint32_t> record;
  if (third != kNoVariable) record = long_argument(runtime, third);
  SearchResult result = key_search(runtime, key, search_value(runtime, file, key, key), record);
  if (result.code == SR_END) {
    set_flags(file, POS_EOF | POS_TAKE_PREVIOUS);
    file.position = key.last_record;
    return;
  }
  file.position = result.record;
  if (result.record == file.lowest && result.code != SR_EXACT) set_flags(file, POS_BOF);
  set_flags(file, POS_TAKE_NEXT);
  // Without an exact match the search stands on the entry after the wanted value. NEXT may read
  // that one, but PREVIOUS has to step away from it first, so only an exact match gets this flag.
  if (result.code == SR_EXACT) set_flags(file, POS_TAKE_PREVIOUS);
}

// --- SET in key order ---

void set_empty_key(FileControlBlock& file) {
  // Position 0 makes the next move end with error 33, unless an entry added meanwhile is found
  // from the saved start of the key.
  file.position = 0;
  set_flags(file, POS_BOF | POS_EOF | POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
}

// `through` supplies the value and `key` is the tree searched. With entries 10, 20 and 30: a value
// of 20 lets NEXT and PREVIOUS both read 20; 15 stops at 20, which NEXT reads while PREVIOUS steps
// back to 10; 5 stops at 10 and sets POS_BOF as well; 35 lies past the end, so PREVIOUS reads 30
// and NEXT gets error 33.
void set_key_by_value(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key, KeyControlBlock& through,
                      std::optional<std::uint32_t> record) {
  SearchResult result = key_search(runtime, key, search_value(runtime, file, through, key), record);
  if (result.code == SR_END) {
    // Beyond the last entry the position is the last entry itself: NEXT then ends with 33 and
    // PREVIOUS reads that entry, instead of both going on from wherever the leaf copy was.
    file.position = key_last_record(runtime, file, key);
    save_key_position(file, key);
    set_flags(file, POS_EOF | POS_TAKE_PREVIOUS);
    clear_flags(file, POS_TAKE_NEXT);
    return;
  }
  take_search(file, key, result);
  file.position = result.record;
  if (result.record == key.first_record && result.code != SR_EXACT) set_flags(file, POS_BOF);
  set_flags(file, POS_TAKE_NEXT);
  if (result.code == SR_EXACT) set_flags(file, POS_TAKE_PREVIOUS);
}

// The caller has ruled out an empty key, so the adjusted n names an entry: with 5 entries, 9
// becomes 5 with POS_EOF and 0 becomes 1 with POS_BOF.
void set_key_by_ordinal(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key, std::uint32_t n) {
  if (n > key.entries) {
    set_flags(file, POS_EOF);
    n = key.entries;
  }
  if (n == 0) {
    set_flags(file, POS_BOF);
    n = 1;
  }
  SearchResult result = key_find_ordinal(runtime, key, n);
  take_search(file, key, result);
  file.position = result.record;
  set_flags(file, POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
}

void set_key_order(Runtime& runtime, DeclaredFile& declared, KeyControlBlock& key, VariableRef second,
                   VariableRef third) {
  FileControlBlock& file = declared.file;
  open_key_implicitly(runtime, declared, key, OPEN_IMPLICIT, kSetText);
  std::optional<FileArgument> key2 = resolve_file_argument(runtime, second, kSetText);
  if (key2 && (key2->file != &declared || key2->key == nullptr)) raise_fatal_error(runtime, kSetText, kKeyAndFileMismatch);
  if (key2) open_key_implicitly(runtime, declared, *key2->key, OPEN_IMPLICIT, kSetText);
  // Until a move reads an entry, the saved entry is the start of the key: entries added meanwhile
  // are found from there.
  save_entry(key, 0, std::vector<std::uint8_t>(key.key_length(), 0));
  if (key.open == 0 || key.entries == 0 || (key2 && (key2->key->open == 0 || key2->key->entries == 0))) {
    set_empty_key(file);
  } else if (second == kNoVariable) {
    set_flags(file, POS_NONE | POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
  } else if (key2) {
    std::optional<std::uint32_t> record;
    if (third != kNoVariable) record = long_argument(runtime, third);
    set_key_by_value(runtime, file, key, *key2->key, record);
  } else {
    set_key_by_ordinal(runtime, file, key, long_argument(runtime, second));
  }
  // Set for every form of SET on a key, so that a re-find at the first move knows the saved entry
  // has not been read yet.
  set_flags(file, POS_KEY_UNREAD);
}

// --- NEXT and PREVIOUS ---

enum class Direction { kForward, kBackward };

// The first key-order step of a NEXT or PREVIOUS after SET or a change of the tree: answers the
// record to read, or nothing when the move is an ordinary step from the key position. A saved entry
// that is gone was re-found as the entry after it: NEXT reads that one, PREVIOUS steps back from it.
// After a re-find, `old_position` becomes the record of the entry found, so that a move that fails
// leaves the position there and not on a record that has moved elsewhere in the key.
std::optional<std::uint32_t> key_first_step(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key,
                                            Direction direction, std::uint32_t& old_position) {
  bool forward = direction == Direction::kForward;
  Flags take = forward ? POS_TAKE_NEXT : POS_TAKE_PREVIOUS;
  if (has(file, POS_NONE)) {
    clear_flags(file, POS_NONE | take | POS_KEY_UNREAD | POS_KEY_REFIND);
    return forward ? key_first_record(runtime, file, key) : key_last_record(runtime, file, key);
  }
  // On a shared file another program can change the tree without POS_KEY_REFIND being set here, so
  // the saved entry is looked up even when the flag is off.
  bool refind = (has(file, POS_KEY_REFIND) || is_shared(file)) && !key.saved_entry.empty();
  std::uint32_t found = 0;
  bool as_it_was = true;
  if (refind) as_it_was = refind_saved_entry(runtime, file, key, has(file, POS_KEY_UNREAD), found);
  clear_flags(file, POS_KEY_UNREAD | POS_KEY_REFIND);
  // slots + 1 stands for "no entry": with 10 slots, 11 fails move's range test and NEXT ends with
  // error 33.
  if (refind && found == file.slots + 1) {
    // Nothing lies at or after the saved entry any more: NEXT is at the end, PREVIOUS reads the last.
    clear_flags(file, take);
    old_position = key_last_record(runtime, file, key);
    return forward ? found : old_position;
  }
  if (refind) old_position = found;
  // Say 20 was saved and then removed from 10, 20, 30: the re-find stands on 30. NEXT returns it
  // at once, since another step would miss it; PREVIOUS returns nothing, and move then steps back
  // to 10.
  if (!as_it_was) {
    clear_flags(file, take);
    if (forward) return found;
    return std::nullopt;
  }
  if (!has(file, take)) return std::nullopt;
  clear_flags(file, take);
  return refind ? found : file.position;
}

std::uint32_t key_step(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key, Direction direction) {
  return direction == Direction::kForward ? key_next_record(runtime, file, key) : key_previous_record(runtime, file, key);
}

std::uint32_t record_first_step(FileControlBlock& file, Direction direction, std::uint32_t old_position) {
  Flags take = direction == Direction::kForward ? POS_TAKE_NEXT : POS_TAKE_PREVIOUS;
  // Position 0 lies before the first slot: stepping back from it stays there.
  std::uint32_t position = direction == Direction::kForward ? old_position + 1 : (old_position == 0 ? 0 : old_position - 1);
  // Later tests override earlier ones, and SET(file) sets the take flags together with POS_NONE,
  // so POS_NONE must be tested last. From position 5, NEXT goes to 6; after SET(file, 5) it takes
  // 5; after SET(file) it takes 1.
  if (has(file, take)) {
    clear_flags(file, take);
    position = old_position;
  }
  if (has(file, POS_NONE)) {
    clear_flags(file, POS_NONE);
    position = direction == Direction::kForward ? 1 : file.highest;
  }
  return position;
}

void move(Runtime& runtime, VariableRef ref, Direction direction) {
  bool forward = direction == Direction::kForward;
  const char* text = forward ? kNextText : kPreviousText;
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, ref, text);
  DeclaredFile& declared = *argument.file;
  FileControlBlock& file = declared.file;
  Flags end = forward ? POS_EOF : POS_BOF;
  if (file.open_state == 0) {
    set_flags(file, end);
    runtime.error_code = kRecordNotAvailable;
    return;
  }
  file.operation = forward ? OP_NEXT : OP_PREVIOUS;
  refresh_shared_file(runtime, declared, false);
  release_hold(runtime, file);
  if (file.slots == 0) {
    set_flags(file, end);
    runtime.error_code = kRecordNotAvailable;
    return;
  }
  std::uint32_t old_position = file.position;
  // The take flag of the opposite direction is dropped, while the one for this direction must
  // survive until the first step has used it. With POS_CURRENT gone, a failed move leaves no
  // record for PUT or DELETE.
  clear_flags(file, POS_BOF | POS_EOF | POS_CURRENT | (forward ? POS_TAKE_PREVIOUS : POS_TAKE_NEXT) | POS_HOLDING);
  if (file.order == kNoOrder) {
    set_flags(file, end);
    runtime.error_code = kRecordNotAvailable;
    return;
  }
  KeyControlBlock* key = file.order == kKeyOrder ? &open_order_key(runtime, declared) : nullptr;
  std::uint32_t position = 0;
  if (key != nullptr) {
    std::optional<std::uint32_t> first = key_first_step(runtime, file, *key, direction, old_position);
    position = first ? *first : key_step(runtime, file, *key, direction);
  } else {
    position = record_first_step(file, direction, old_position);
  }
  std::size_t steps = 0;
  while (true) {
    if (position == 0 || position > file.slots) {
      bool before_first = forward ? position == 0 : position < 1;
      file.position = old_position;
      // The take flag lets the opposite move read the record the position stayed on: after NEXT
      // fails beyond record 10, PREVIOUS reads 10 again. A forward move meets 0 after SET on an
      // empty key, where there is no record to take.
      if (forward) {
        set_flags(file, before_first ? POS_EOF : POS_TAKE_PREVIOUS | POS_EOF);
      } else {
        set_flags(file, before_first ? POS_TAKE_NEXT | POS_BOF : POS_BOF);
      }
      runtime.error_code = kRecordNotAvailable;
      return;
    }
    if ((record_status(runtime, file, position) & REC_DELETED) == 0) break;
    // A key entry for a deleted slot means a damaged key; the walk over slots is bounded anyway.
    if (++steps > std::size_t{file.slots} + 1) raise_statement_error(runtime, file.handle, kInvalidDataFile, text);
    if (key != nullptr) {
      position = key_step(runtime, file, *key, direction);
    } else {
      position = forward ? position + 1 : position - 1;
    }
  }
  read_record(runtime, file, position);
  file.position = position;
  if (key != nullptr) {
    // The end flag goes up with the last record itself, so EOF is already 1 after the NEXT that
    // reads it, before any move has failed.
    if (forward ? position == key->last_record : position == key->first_record) set_flags(file, end);
    std::vector<std::uint8_t> value;
    build_key_value(runtime, key->definition, file.record_buffer, value);
    save_entry(*key, position, value);
  } else if (forward ? position == file.highest : position == file.lowest) {
    set_flags(file, end);
  }
  set_flags(file, POS_CURRENT);
  // A take flag left standing would make the next move in this direction read the same record
  // again.
  clear_flags(file, forward ? POS_TAKE_NEXT : POS_TAKE_PREVIOUS);
  file.current_record = position;
  read_memo(runtime, declared, text);
}

// --- SKIP ---

void skip_record_order(Runtime& runtime, FileControlBlock& file, std::int32_t n) {
  // Only live records use up the count: from position 2 with slot 3 deleted, SKIP(file, 2) passes
  // 3 and ends on 5.
  std::uint32_t position = file.position;
  if (n > 0) {
    // Coming in from the end uses up one count: after SET(file), SKIP(file, 3) ends on slot 3 if
    // none is deleted. Going backward, arriving at file.highest is free, so with 10 live slots a
    // count of -1 ends on 9.
    if (has(file, POS_NONE)) {
      clear_flags(file, POS_NONE | POS_KEY_UNREAD);
      position = 1;
      --n;
    }
    while (n > 0) {
      ++position;
      if (position > file.highest) break;
      if ((record_status(runtime, file, position) & REC_DELETED) == 0) --n;
    }
    if (position > file.highest) {
      set_flags(file, POS_NONE);
      position = file.highest;
    }
    if (position == file.highest) set_flags(file, POS_EOF);
  } else {
    if (has(file, POS_NONE)) {
      clear_flags(file, POS_NONE | POS_KEY_UNREAD);
      position = file.highest;
    }
    while (n < 0) {
      // 0 marks an overrun, which is turned into file.lowest below; leaving before the subtraction
      // keeps the unsigned position from wrapping.
      if (position <= file.lowest) {
        position = 0;
        break;
      }
      --position;
      if ((record_status(runtime, file, position) & REC_DELETED) == 0) ++n;
    }
    if (position < file.lowest) {
      set_flags(file, POS_NONE);
      position = file.lowest;
    }
    if (position == file.lowest) set_flags(file, POS_BOF);
  }
  file.position = position;
}

void skip_key_order(Runtime& runtime, DeclaredFile& declared, std::int32_t n) {
  FileControlBlock& file = declared.file;
  KeyControlBlock& key = open_order_key(runtime, declared);
  if (key.entries == 0) {
    set_flags(file, POS_BOF | POS_EOF);
    return;
  }
  std::uint32_t position = file.position;
  if (has(file, POS_NONE)) {
    clear_flags(file, POS_NONE | POS_KEY_UNREAD);
    if (n > 0) {
      position = key_first_record(runtime, file, key);
      --n;
    } else {
      position = key_last_record(runtime, file, key);
    }
  } else if ((has(file, POS_KEY_REFIND) || is_shared(file)) && !key.saved_entry.empty()) {
    std::uint32_t record = 0;
    bool as_it_was = refind_saved_entry(runtime, file, key, has(file, POS_KEY_UNREAD), record);
    clear_flags(file, POS_KEY_REFIND);
    if (record == file.slots + 1) {
      position = key_last_record(runtime, file, key);
    } else {
      position = record;
      // The entry found in place of a removed one is already a step forward: with 20 gone from 10,
      // 20, 30, SKIP(file, 1) ends on 30 with the count used up.
      if (!as_it_was && n > 0) --n;
    }
  }
  // Cleared only after the re-find, which has to know whether the saved entry was read.
  clear_flags(file, POS_KEY_UNREAD);
  for (; n > 0; --n) {
    std::uint32_t next = key_next_record(runtime, file, key);
    if (next == file.slots + 1) {
      position = key_last_record(runtime, file, key);
      set_flags(file, POS_NONE);
      break;
    }
    position = next;
  }
  for (; n < 0; ++n) {
    std::uint32_t previous = key_previous_record(runtime, file, key);
    if (previous == 0) {
      position = key_first_record(runtime, file, key);
      set_flags(file, POS_NONE);
      break;
    }
    position = previous;
  }
  file.position = position;
  save_key_position(file, key);
  if (position == key.last_record) set_flags(file, POS_EOF);
  if (position == key.first_record) set_flags(file, POS_BOF);
}

}  // namespace

void op_set(Runtime& runtime, VariableRef first, VariableRef second, VariableRef third) {
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, first, kSetText);
  DeclaredFile& declared = *argument.file;
  FileControlBlock& file = declared.file;
  open_implicitly(runtime, declared, OPEN_IMPLICIT, kSetText);
  refresh_shared_file(runtime, declared, false);
  file.operation = OP_SET;
  // The branches below build on cleared flags, so those of an earlier SET or move must go first.
  // POS_CURRENT is not among them: choosing a new place does not by itself give up the record read
  // before.
  clear_flags(file, POS_BOF | POS_EOF | POS_NONE | POS_TAKE_NEXT | POS_TAKE_PREVIOUS | POS_KEY_REFIND | POS_KEY_UNREAD);
  // A leaf copy of the previous order key must not be taken for one of the new key.
  file.key_position = {};
  if (argument.key == nullptr) {
    file.order = kRecordOrder;
    file.order_target = file.declaration;
    set_record_order(runtime, declared, second, third);
  } else {
    file.order = kKeyOrder;
    file.order_target = argument.key->declaration;
    set_key_order(runtime, declared, *argument.key, second, third);
  }
}

void op_next(Runtime& runtime, VariableRef file) { move(runtime, file, Direction::kForward); }

void op_previous(Runtime& runtime, VariableRef file) { move(runtime, file, Direction::kBackward); }

void op_skip(Runtime& runtime, VariableRef ref, VariableRef count) {
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, ref, kSkipText);
  FileControlBlock& file = argument.file->file;
  std::int32_t n = count == kNoVariable ? 0 : value_as_long(runtime, count);
  // A closed file or a count of 0 is no error here: error_code stays 0 and nothing moves.
  if (file.open_state == 0 || n == 0) return;
  file.operation = OP_SKIP;
  if (file.order == kNoOrder) return;
  refresh_shared_file(runtime, *argument.file, false);
  if (live_records(file) == 0) {
    set_flags(file, POS_BOF | POS_EOF);
    return;
  }
  // POS_NONE, POS_KEY_UNREAD and POS_KEY_REFIND are kept, because the skip functions still need
  // them to find the starting place.
  clear_flags(file, POS_BOF | POS_EOF | POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
  if (file.order == kKeyOrder) {
    skip_key_order(runtime, *argument.file, n);
  } else {
    skip_record_order(runtime, file, n);
  }
}

}  // namespace qvx::files

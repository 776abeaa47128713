// What check looks at, file by file:
//   record file  the header's signature, attributes, counts, names, memo width, checksum word and
//                sizes against the declaration; the descriptor area; the file size against the slot
//                count; the deleted count, highest and lowest live record; the free-record chain
//                (every link in range and on a deleted slot, no loop, every deleted slot on it); in
//                each live record the link (0 without a memo), the packed decimals' nibbles and the dates'
//                text form
//   key files    the key file header (its zero bytes and number of components too), the tree's
//                shape and order, zero bytes where no entry is, nothing behind the last node, and
//                that the entries are exactly one per live record with the record's value (unique
//                values where the key is unique)
//   memo file    its header, every live record's chain and the free-block list: blocks in range,
//                whole, none used twice, none lost; each memo's text within the memo length, ending
//                at a non-blank character with zero bytes behind it
#include "tools/kelvano_db_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "core/errors/fatal_error.h"
#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/journal/journal_replay.h"
#include "files/keys/key_file.h"
#include "files/keys/key_tree_check.h"
#include "files/keys/node_access.h"
#include "files/opening/file_name.h"
#include "files/records/descriptor_area.h"
#include "files/records/memo_file.h"
#include "files/records/record_slot.h"
#include "tools/kelvano_db_fields.h"
#include "tools/kelvano_db_raw.h"

namespace kelvano::db {

namespace {

namespace files = qvx::files;
using std::to_string;

// The most lines of one kind of disagreement reported before they are summed up.
constexpr std::size_t kMostListed = 10;

// Offset of the header's checksum word, 0 in a file without an owner.
constexpr std::size_t kChecksumOffset = 83;

// Offsets in the key file header: the 4 bytes that are 0, the number of components.
constexpr std::size_t kKeyReservedOffset = 24;
// Read as a single byte of block 0 and compared with the component count of the key built in
// check_key.
constexpr std::size_t kKeyComponentsOffset = 30;

// The key and memo file names are built from this stem: the data file name up to its first dot. A
// name without a dot is kept whole, since substr then takes everything.
std::string stem_of(const FileLayout& layout) {
  return std::string(layout.file_name.substr(0, layout.file_name.find('.')));
}

// One pass over a data file and the key and memo files that go with it. The checks share state:
// raw_ is read first, check_header may cut its slot count to 0, and check_slots fills live_, which
// the key and memo checks compare against. An object serves one run, as live_ and faults_ are not
// cleared.
class SetCheck {
 public:
  // Members are initialised in the order they are declared, and stem_ is computed from layout_, so
  // layout_ must stay declared before stem_.
  SetCheck(DataSession& session, DataFile file, ProgressLine& progress)
      : session_(session), layout_(layout_of(file)), stem_(stem_of(layout_)), progress_(progress) {}
  std::vector<std::string> run();

 private:
  // Each fault line starts with the name of the file it is about, as one run covers several files.
  void fault(const std::string& file, const std::string& text) { faults_.push_back(file + ": " + text); }
  void check_header();
  void check_slots();
  // The live record in slot n: its link and its decimal and date fields, faults through `list`.
  void check_record(std::uint32_t n, const files::RecordPrefix& prefix,
                    const std::function<void(const std::string&)>& list);
  void check_free_chain();
  void check_key(std::size_t k);
  void check_key_entries(files::KeyControlBlock& key, const std::string& name, bool unique);
  // What the key file's header does not load: the zero bytes of block 0, the number of components,
  // and nothing behind the last node. REQUIRES: the header loaded.
  void check_key_file_bytes(const files::KeyControlBlock& key, const std::string& name);
  void check_memo();
  // Shows the step of the check on the progress line: the data file, each key file, the memo file.
  void show_step(std::size_t step, const std::string& name);
  void check_journal();

  DataSession& session_;
  const FileLayout& layout_;
  std::string stem_;
  ProgressLine& progress_;
  // Set at the start of run(), before any check uses it as the prefix of a fault.
  std::string data_name_;
  // The data file as read at the start of run(). whole_slots bounds every slot access below and is
  // set to 0 when the header's slot geometry cannot be used.
  RawDataFile raw_;
  // Numbers of the slots not marked deleted, in ascending order because check_slots visits them
  // that way. The first and last entries therefore give the lowest and highest live record.
  std::vector<std::uint32_t> live_;
  std::vector<std::string> faults_;
};

// Runs the checks in the order their data depends on. Faults are collected rather than stopping
// the run, except where later checks would have nothing usable to read: a data file that is absent
// or a header that cannot be used.
std::vector<std::string> SetCheck::run() {
  data_name_ = std::string(layout_.file_name);
  show_step(0, data_name_);
  raw_ = read_raw_data_file(session_.path_of(data_name_));
  if (!raw_.present) {
    fault(data_name_, raw_.open_error);
    return faults_;
  }
  // Comes before the header check so that a pending or damaged journal is still reported when the
  // header ends the run.
  check_journal();
  check_header();
  // Slot positions are taken from the header, so without a usable one neither slots nor the key
  // and memo files can be compared.
  if (!raw_.header_usable()) return faults_;
  check_slots();
  check_free_chain();
  for (std::size_t k = 0; k < layout_.keys.size(); ++k) {
    // k counts from 0 but the key file extensions count from 1, so keys[0] belongs to key file 1.
    show_step(1 + k, stem_ + files::key_file_extension(static_cast<int>(k + 1), false));
    check_key(k);
  }
  if (layout_.memo_length != 0) {
    show_step(1 + layout_.keys.size(), stem_ + ".MEM");
    check_memo();
  }
  return faults_;
}

void SetCheck::show_step(std::size_t step, const std::string& name) {
  // The data file is always one step, and the memo file adds one when declared. With 2 keys and a
  // memo there are 4 steps: 0 for the data file, 1 and 2 for the keys, 3 for the memo.
  std::size_t steps = 1 + layout_.keys.size() + (layout_.memo_length != 0 ? 1 : 0);
  progress_.show("check " + name, step, steps);
}

// A journal with records holds statements that returned but are not all in the files yet (a program
// stopped before its files were closed); opening the files replays them.
void SetCheck::check_journal() {
  std::string path = files::journal_path(session_.path_of(data_name_));
  std::string name = data_name_ + ".JNL";
  qvx::platform::DosFile journal;
  // A journal that does not open, as when there is none, adds no fault. The deny-none share mode
  // leaves other programs free to use the file meanwhile.
  if (!qvx::platform::DosFile::open(path, qvx::platform::AccessMode::kRead, qvx::platform::ShareMode::kDenyNone, journal)) return;
  files::JournalContents contents;
  if (!files::read_journal(journal, contents)) {
    fault(name, "cannot be read");
    return;
  }
  using State = files::JournalContents::State;
  // States other than the three tested here add no fault.
  if (contents.state == State::kRecords) {
    std::size_t held = contents.records.size();
    fault(name, "holds " + to_string(held) + (held == 1 ? " statement" : " statements") +
                    " not yet forced into the files; opening the files replays " + (held == 1 ? "it" : "them"));
  } else if (contents.state == State::kDamagedHeader) {
    fault(name, "damaged: not a journal");
  } else if (contents.state == State::kDamagedRecord) {
    fault(name, "damaged: the record at offset " + to_string(contents.damage_offset) +
                    " fails its check while later ones pass; the files cannot be opened");
  }
}

// Keeps all N characters, padding included, so comparing two results also compares how the names
// are padded.
template <std::size_t N>
std::string padded_text(const std::array<char, N>& text) {
  return std::string(text.begin(), text.end());
}

// Compares the stored header with a control block built from the declaration. A short header, a
// bad signature or a bad checksum ends the check at once, since the fields behind it would only
// produce follow-on faults.
void SetCheck::check_header() {
  if (!raw_.header_complete) {
    fault(data_name_, "header shorter than 85 bytes (" + to_string(raw_.size) + " bytes in the file)");
    return;
  }
  // Tested ahead of the general comparison with kGood, so that a wrong signature gets its own
  // message and not the checksum one.
  if (raw_.header_check == files::HeaderCheck::kBadSignature) {
    fault(data_name_, "header signature is not \"Q3\"");
    return;
  }
  if (raw_.header_check != files::HeaderCheck::kGood) {
    fault(data_name_, "header checksum does not match");
    return;
  }
  const files::DataFileHeader& h = raw_.header;
  files::FileControlBlock declared = declared_control_block(layout_);
  // Both sides are widened to 64 bits, so one lambda serves header fields of different widths.
  auto expect = [&](const char* what, std::uint64_t found, std::uint64_t wanted) {
    if (found != wanted)
      fault(data_name_, std::string(what) + " is " + to_string(found) + ", the declaration says " + to_string(wanted));
  };
  // The create and transaction bits may differ from the declaration without being a disagreement,
  // so they are masked out on both sides. The transaction bit is reported separately below.
  std::uint16_t stored = h.attributes & ~(files::ATTR_CREATE | files::ATTR_LOG_PENDING);
  expect("attribute word (without create and transaction bits)", stored,
         declared.attributes & ~(files::ATTR_CREATE | files::ATTR_LOG_PENDING));
  if ((h.attributes & files::ATTR_LOG_PENDING) != 0) {
    fault(data_name_, "an unfinished transaction is marked in the header (the next OPEN recovers it)");
  }
  if (h.lock_word != 0)
    fault(data_name_, "header lock word is " + to_string(h.lock_word) + " (locked by another program)");
  expect("number of keys", h.keys, declared.keys);
  expect("number of fields", h.fields, declared.fields);
  expect("number of pictures", h.pictures, declared.pictures);
  expect("number of arrays", h.arrays, declared.arrays);
  expect("record length", h.record_length, declared.record_length);
  expect("offset of slot 1", h.slot1_offset, declared.slot1_offset);
  expect("memo length", h.memo_length, declared.memo_length);
  if (padded_text(h.record_name) != padded_text(declared.record_name))
    fault(data_name_, "record name is \"" + padded_text(h.record_name) + "\"");
  if (padded_text(h.memo_name) != padded_text(declared.memo_name))
    fault(data_name_, "memo name is \"" + padded_text(h.memo_name) + "\"");
  if (padded_text(h.file_prefix) != padded_text(declared.file_prefix))
    fault(data_name_, "file prefix is \"" + padded_text(h.file_prefix) + "\"");
  if (padded_text(h.record_prefix) != padded_text(declared.record_prefix))
    fault(data_name_, "record prefix is \"" + padded_text(h.record_prefix) + "\"");
  // Without a memo the width must be 0; with one it may be anything from 0 to the memo length. A
  // memo of 500 characters accepts a width of 500 and faults 501.
  if (layout_.memo_length == 0 && h.memo_width != 0) {
    fault(data_name_, "memo line width is " + to_string(h.memo_width) + " in a file without a memo");
  } else if (h.memo_width > layout_.memo_length) {
    fault(data_name_, "memo line width is " + to_string(h.memo_width) + ", wider than the memo's " +
                          to_string(layout_.memo_length) + " characters");
  }
  // The word is judged by the owner bit stored in the file, not the declared one. With an owner it
  // may hold any value here, as the owner case is not tested.
  if (std::uint16_t checksum = qvx::read_u16(raw_.header_bytes.data() + kChecksumOffset);
      (h.attributes & files::ATTR_OWNER) == 0 && checksum != 0) {
    fault(data_name_, "header checksum word is " + to_string(checksum) + " in a file without an owner (0 expected)");
  }
  std::vector<std::uint8_t> area = declared_descriptor_area(layout_);
  // The comparison must stop where the file does. With an area of 100 bytes and a file ending 65
  // bytes behind the header, 65 bytes are compared and the area is reported as cut short; a
  // difference within those 65 is then not reported.
  std::size_t end = std::min<std::size_t>(raw_.size, files::kDataFileHeaderSize + area.size());
  auto on_disk = raw_.bytes.begin() + files::kDataFileHeaderSize;
  auto differs = std::mismatch(area.begin(),
                               area.begin() + static_cast<std::ptrdiff_t>(end - files::kDataFileHeaderSize), on_disk);
  if (end < files::kDataFileHeaderSize + area.size()) {
    fault(data_name_, "descriptor area cut short at offset " + to_string(end));
  } else if (differs.first != area.end()) {
    fault(data_name_,
          "descriptor area differs from the declaration at offset " +
              to_string(files::kDataFileHeaderSize + static_cast<std::size_t>(differs.first - area.begin())));
  }
  // Slots are located by record length and the offset of slot 1. When either disagrees with the
  // declaration, the bytes found there would not be records, so the count is set to 0: the slot
  // loops do not run and live_ stays empty.
  if (h.record_length != declared.record_length || h.slot1_offset != declared.slot1_offset) raw_.whole_slots = 0;
}

// Compares the file size and the header's counters with the slots themselves, and fills live_ for
// the checks that follow. It must run before check_key and check_memo.
void SetCheck::check_slots() {
  const files::DataFileHeader& h = raw_.header;
  // The declared field offsets fit only a slot made of the prefix and the declared buffer;
  // check_header has already reported the differing length.
  if (h.record_length != layout_.buffer_length + files::kRecordPrefixSize) return;
  // Multiplied in 64 bits so that a large slot count cannot wrap. With slot 1 at offset 200 and 10
  // slots of 50 bytes the file must be 700 bytes; one of 680 is reported as 20 bytes short.
  std::uint64_t expected = h.slot1_offset + std::uint64_t{h.slots} * h.record_length;
  if (raw_.size < expected) {
    fault(data_name_, "header counts " + to_string(h.slots) + " slots, the file holds " + to_string(raw_.whole_slots) +
                          " whole slots (" + to_string(expected - raw_.size) + " bytes missing)");
  } else if (raw_.size > expected) {
    fault(data_name_, to_string(raw_.size - expected) + " bytes beyond the last slot the header counts");
  }
  std::uint32_t deleted = 0;
  std::size_t odd = 0;
  std::size_t malformed = 0;
  // Every malformed value is counted but only the first kMostListed are written. With 13 of them,
  // 10 are listed and the line after the loop reports 3 more.
  auto list_malformed = [&](const std::string& text) {
    if (malformed++ < kMostListed) fault(data_name_, text);
  };
  // Slots are numbered from 1; 0 stands for no slot, as in the free-record chain.
  for (std::uint32_t n = 1; n <= raw_.whole_slots; ++n) {
    files::RecordPrefix prefix = raw_.prefix(n);
    if ((prefix.status & files::REC_DELETED) != 0) {
      ++deleted;
    } else {
      live_.push_back(n);
      check_record(n, prefix, list_malformed);
    }
    std::uint8_t known = files::REC_NEW | files::REC_REVISED | files::REC_DELETED | files::REC_HELD;
    if ((prefix.status & ~known) != 0 && odd++ < kMostListed)
      fault(data_name_, "slot " + to_string(n) + " has status " + status_words(prefix.status));
  }
  if (malformed > kMostListed)
    fault(data_name_, to_string(malformed - kMostListed) + " more malformed values in live records");
  // The counters describe all the slots the header counts. When some are missing from the file
  // they cannot be recounted, and the missing bytes are already reported.
  if (raw_.whole_slots < h.slots) return;
  if (deleted != h.deleted)
    fault(data_name_, "header counts " + to_string(h.deleted) + " deleted slots, the file has " + to_string(deleted));
  // A file without live records must have 0 for both highest and lowest.
  std::uint32_t highest = live_.empty() ? 0 : live_.back();
  std::uint32_t lowest = live_.empty() ? 0 : live_.front();
  if (h.highest != highest)
    fault(data_name_, "highest live record is " + to_string(h.highest) + ", should be " + to_string(highest));
  if (h.lowest != lowest)
    fault(data_name_, "lowest live record is " + to_string(h.lowest) + ", should be " + to_string(lowest));
}

// Faults go through `list`, so the limit on reported lines spans all live records and not each one
// separately.
void SetCheck::check_record(std::uint32_t n, const files::RecordPrefix& prefix,
                            const std::function<void(const std::string&)>& list) {
  // In a live record the link is the first block of its memo, while in a deleted slot it is the
  // next free slot. Only the live meaning is tested here.
  if (layout_.memo_length == 0 && prefix.link != 0)
    list("live slot " + to_string(n) + " links to " + to_string(prefix.link) + " in a file without a memo (0 expected)");
  std::span<const std::uint8_t> data = raw_.data(n);
  for (const FieldLayout& field : layout_.fields) {
    if (std::optional<std::string> why = stored_value_fault(field, data))
      list("slot " + to_string(n) + ": " + std::string(field.name) + " " + *why);
  }
}

// Follows the links from the header's free_head until 0, then looks for deleted slots the walk did
// not reach. The walk stops at its first fault, so deleted slots behind the break are also listed
// as not on the chain.
void SetCheck::check_free_chain() {
  const files::DataFileHeader& h = raw_.header;
  std::set<std::uint32_t> on_chain;
  std::uint32_t n = h.free_head;
  std::string where = "free-record chain";
  while (n != 0) {
    // Must come before raw_.prefix(n), which would otherwise be asked for a slot the file does not
    // hold.
    if (n > raw_.whole_slots) {
      fault(data_name_,
            where + " leads to slot " + to_string(n) + ", beyond the last slot " + to_string(raw_.whole_slots));
      break;
    }
    // The set both records the chain and ends a loop: with 5 -> 3 -> 5 the second 5 is not
    // inserted and the walk stops.
    if (!on_chain.insert(n).second) {
      fault(data_name_, where + " loops back to slot " + to_string(n));
      break;
    }
    files::RecordPrefix prefix = raw_.prefix(n);
    // The link of a live slot is a memo block, not a slot number, so following it would lead the
    // walk astray.
    if ((prefix.status & files::REC_DELETED) == 0) {
      fault(data_name_, where + " holds slot " + to_string(n) + ", which is not deleted");
      break;
    }
    n = prefix.link;
  }
  std::size_t listed = 0;
  for (std::uint32_t s = 1; s <= raw_.whole_slots; ++s) {
    // The count goes up only for slots that really are missing from the chain, because it is the
    // last condition tested.
    if ((raw_.prefix(s).status & files::REC_DELETED) != 0 && on_chain.count(s) == 0 && listed++ < kMostListed) {
      fault(data_name_, "deleted slot " + to_string(s) + " is not on the free-record chain");
    }
  }
}

// Opens key file k + 1 and checks it from the outside in: header, bytes outside the nodes, tree,
// then entries against the records. Needs raw_ and live_ filled.
void SetCheck::check_key(std::size_t k) {
  std::string name = stem_ + files::key_file_extension(static_cast<int>(k + 1), false);
  std::string error;
  std::string path = session_.path_of(name);
  if (!qvx::platform::file_exists(path)) {
    fault(name, "missing (the key must be rebuilt)");
    return;
  }
  qvx::Runtime& runtime = session_.runtime();
  qvx::platform::DosFile opened;
  qvx::platform::DosStatus status =
      qvx::platform::DosFile::open(path, qvx::platform::AccessMode::kRead, qvx::platform::ShareMode::kDenyNone, opened);
  if (!status) {
    fault(name, "cannot be read (DOS error " + to_string(status.error) + ")");
    return;
  }
  files::FileEngine& engine = files::file_engine(runtime);
  // Describes the key as declared; load_key_file then adds what the file's own header says, so
  // that the two can be compared.
  files::KeyControlBlock key;
  const KeyLayout& key_layout = layout_.keys[k];
  const FieldLayout& field = layout_.fields[key_layout.field];
  key.definition.flags = key_layout.flags;
  // Dates are handled as picture strings because they are stored as text; every kind other than
  // decimal and date is a plain string.
  files::FieldType type = field.kind == FieldKind::kDecimal ? files::FieldType::kDecimal
                          : field.kind == FieldKind::kDate  ? files::FieldType::kPictureString
                                                            : files::FieldType::kString;
  key.definition.components.push_back({type, field.offset, field.length});
  key.declared_flags = key_layout.flags;
  // The engine's key routines reach the file through a registry handle, so the opened file is
  // entered there. A handle of 0 means it was not entered.
  key.handle = engine.registry.enter(path, opened, -1);
  if (key.handle == 0) {
    fault(name, "is open already");
    return;
  }
  // Gives the handle back on every way out from here, including the early return below and a
  // FatalError. It is declared after the test for 0, so it holds a real handle.
  struct Close {
    files::FileEngine& engine;
    int handle;
    ~Close() { engine.registry.remove_and_close(handle); }
  } close{engine, key.handle};
  try {
    int code = files::load_key_file(runtime, key);
    if (code != 0) {
      fault(name, code == files::kDataFileDoesNotMatch ? "entry length does not match the key (error 27)"
                                                       : "key file header is damaged (error " + to_string(code) + ")");
      return;
    }
    // Differing flags do not end the check; the tree and the entries are still examined.
    if (key.file_flags != key_layout.flags) {
      fault(name,
            "key flags are " + to_string(key.file_flags) + ", the declaration says " + to_string(key_layout.flags));
    }
    check_key_file_bytes(key, name);
    std::vector<std::string> problems = files::check_key_tree(runtime, key);
    for (const std::string& problem : problems) fault(name, problem);
    // Collecting entries follows child and leaf links, so it is done only when the tree check
    // found no problem with them.
    if (problems.empty()) check_key_entries(key, name, !key.definition.allows_duplicates());
  } catch (const qvx::FatalError& error) {
    fault(name, "unreadable: " + std::string(error.what()));
  }
}

// Reads the file's bytes directly, because these places are not kept in the control block.
void SetCheck::check_key_file_bytes(const files::KeyControlBlock& key, const std::string& name) {
  std::string error;
  std::optional<std::vector<std::uint8_t>> bytes = read_whole_file(session_.path_of(name), error);
  if (!bytes) {
    fault(name, error);
    return;
  }
  std::span<const std::uint8_t> block0(bytes->data(), files::kKeyNodeSize);
  if (std::uint32_t reserved = qvx::read_u32(block0.data() + kKeyReservedOffset); reserved != 0)
    fault(name, "header bytes 24 to 27 hold " + to_string(reserved) + " (0 expected)");
  if (block0[kKeyComponentsOffset] != key.definition.components.size()) {
    fault(name, "number of components is " + to_string(block0[kKeyComponentsOffset]) + ", the key has " +
                    to_string(key.definition.components.size()));
  }
  // From the end of the key file header to the end of block 0 every byte must be 0; the first that
  // is not is reported.
  auto behind = block0.subspan(files::kKeyFileHeaderSize);
  if (auto stray = std::find_if(behind.begin(), behind.end(), [](std::uint8_t b) { return b != 0; });
      stray != behind.end()) {
    fault(name, "block 0 holds a byte other than 0 at offset " +
                    to_string(files::kKeyFileHeaderSize + static_cast<std::size_t>(stray - behind.begin())));
  }
  // Block 0 is the header and the nodes follow it, hence the 1 added: with 3 nodes the file ends
  // after 4 blocks.
  std::uint64_t end = (std::uint64_t{key.nodes} + 1) * files::kKeyNodeSize;
  if (bytes->size() > end)
    fault(name, to_string(bytes->size() - end) + " bytes beyond the last node " + to_string(key.nodes));
}

// Gathers the entries by record number, then compares in both directions: each live record must
// have one entry with its value, and each entry must belong to a live record.
void SetCheck::check_key_entries(files::KeyControlBlock& key, const std::string& name, bool unique) {
  qvx::Runtime& runtime = session_.runtime();
  // The entries in key order, from the leftmost leaf along the leaf links.
  std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
  std::size_t listed = 0;
  auto list = [&](const std::string& text) {
    if (listed++ < kMostListed) fault(name, text);
  };
  std::uint32_t n = key.root;
  // Goes down through the first pointer of each branch node to the leftmost leaf. With 3 levels
  // that is two steps; with 1 the root is itself the leaf.
  for (std::uint16_t level = 1; level < key.levels; ++level) {
    files::KeyNode node = files::get_node(runtime, key, n);
    if (node.count() == 0) return;
    n = node.pointer(0);
  }
  std::uint32_t walked = 0;
  // The count bounds the walk to key.nodes + 1 leaves, so links that form a circle cannot keep it
  // running.
  while (n != 0 && walked++ <= key.nodes) {
    files::KeyNode node = files::get_node(runtime, key, n);
    for (std::size_t i = 0; i < node.count(); ++i) {
      std::span<const std::uint8_t> value = node.value(i);
      // emplace keeps the first entry of a record, so a second one is reported and the first is
      // what gets compared below.
      if (!entries.emplace(node.pointer(i), std::vector<std::uint8_t>(value.begin(), value.end())).second) {
        list("record " + to_string(node.pointer(i)) + " has more than one entry");
      }
    }
    n = node.next();
  }
  std::set<std::uint32_t> live(live_.begin(), live_.end());
  std::map<std::vector<std::uint8_t>, std::uint32_t> unique_values;
  std::vector<std::uint8_t> value;
  for (std::uint32_t r : live_) {
    // The expected value is built anew from the record's data with the key's definition, so it can
    // be compared byte for byte with the stored entry.
    files::build_key_value(runtime, key.definition, raw_.data(r), value);
    auto entry = entries.find(r);
    if (entry == entries.end()) {
      list("record " + to_string(r) + " has no entry");
    } else if (entry->second != value) {
      list("the entry of record " + to_string(r) + " does not hold the record's value");
    }
    // Uniqueness is tested on the records' values and not on the entries, so two records sharing a
    // value are found even if one has no entry.
    if (unique) {
      auto [at, added] = unique_values.emplace(value, r);
      if (!added)
        list("records " + to_string(at->second) + " and " + to_string(r) + " share a value of this unique key");
    }
  }
  // The opposite direction: entries left over for slots that are deleted or lie past the end of
  // the file.
  for (const auto& [r, ignored] : entries) {
    if (live.count(r) == 0)
      list("entry for record " + to_string(r) + ", which is " + (r > raw_.whole_slots ? "beyond the file" : "deleted"));
  }
  if (listed > kMostListed) fault(name, to_string(listed - kMostListed) + " more disagreements with the records");
}

// Gives every block one owner, either the free-block list or one record's memo. Sharing shows up
// as a second owner and loss as a block without any. Needs live_ filled.
void SetCheck::check_memo() {
  std::string name = stem_ + ".MEM";
  std::string error;
  std::optional<std::vector<std::uint8_t>> bytes = read_whole_file(session_.path_of(name), error);
  if (!bytes) {
    fault(name, error);
    return;
  }
  // The size is tested first, so the signature bytes and the free-list head read below exist.
  if (bytes->size() < files::kMemoHeaderSize || (*bytes)[0] != 'M' || (*bytes)[1] != '3') {
    fault(name, "memo file header is damaged");
    return;
  }
  // Rounded up, so a partly written last block counts too and can be reported as cut short: two
  // and a half blocks behind the header count as 3.
  std::size_t blocks = (bytes->size() - files::kMemoHeaderSize + files::kMemoBlockSize - 1) / files::kMemoBlockSize;
  // Blocks are numbered from 1 and block 1 starts right behind the header. 0 means the end of a
  // chain and must not be passed in.
  auto block_at = [](std::uint32_t b) { return files::kMemoHeaderSize + std::size_t{b - 1} * files::kMemoBlockSize; };
  std::map<std::uint32_t, std::string> owner;  // block -> who uses it
  std::size_t listed = 0;
  auto list = [&](const std::string& text) {
    if (listed++ < kMostListed) fault(name, text);
  };
  // The blocks of a chain, each of which lies in the file as far as `whole` bytes of it are read;
  // nothing when the chain is broken (said through `list`).
  auto walk = [&](std::uint32_t first, const std::string& who, std::size_t whole) {
    std::vector<std::uint32_t> chain;
    // The first 4 bytes of a block hold the number of the next one. They are read only after the
    // body has found the block in range and long enough.
    for (std::uint32_t b = first; b != 0; b = qvx::read_u32(bytes->data() + block_at(b))) {
      if (b > blocks) {
        list(who + " leads to block " + to_string(b) + ", beyond the last block " + to_string(blocks));
        return std::vector<std::uint32_t>{};
      }
      // A block that already has an owner covers two cases: chains that run into each other, and a
      // chain that loops, where both names are the same. Stopping here also ends the loop.
      auto [at, added] = owner.emplace(b, who);
      if (!added) {
        list("block " + to_string(b) + " is in " + at->second + " and in " + who);
        return std::vector<std::uint32_t>{};
      }
      if (block_at(b) + whole > bytes->size()) {
        list("block " + to_string(b) + " of " + who + " is cut short");
        return std::vector<std::uint32_t>{};
      }
      chain.push_back(b);
    }
    return chain;
  };
  // The list's head follows the two signature bytes. Only the 4 link bytes of a free block are
  // needed, whereas a memo block must be present in full. Walked first, so a block that is both
  // free and in a memo is reported with the memo.
  walk(qvx::read_u32(bytes->data() + 2), "the free-block list", 4);
  for (std::uint32_t r : live_) {
    std::string who = "the memo of record " + to_string(r);
    std::vector<std::uint32_t> chain = walk(raw_.prefix(r).link, who, files::kMemoBlockSize);
    // Empty for a link of 0, a record without a memo, and for a broken chain, which walk has
    // already reported.
    if (chain.empty()) continue;
    // The text is stored up to its last non-blank character, the rest of the last block 0.
    auto text = std::span<const std::uint8_t>(*bytes).subspan(block_at(chain.back()) + 4, files::kMemoTextSize);
    // Searched from the back, so zero bytes within the text count towards its length and only
    // those behind it are padding.
    auto last = std::find_if(text.rbegin(), text.rend(), [](std::uint8_t b) { return b != 0; });
    std::size_t in_last = static_cast<std::size_t>(text.rend() - last);
    // All blocks before the last count as full: a chain of 3 with 20 characters in its last block
    // holds 2 * kMemoTextSize + 20.
    std::size_t length = (chain.size() - 1) * files::kMemoTextSize + in_last;
    // This case must come first: when the block is all zero bytes, `last` equals rend() and may
    // not be dereferenced, as the blank test at the end does.
    if (in_last == 0) {
      list(who + " has a block without text (block " + to_string(chain.back()) +
           "; a memo is stored without blocks when blank)");
    } else if (length > layout_.memo_length) {
      list(who + " holds " + to_string(length) + " characters, more than the memo's " +
           to_string(layout_.memo_length));
    } else if (*last == ' ') {
      list(who + " ends in a blank in block " + to_string(chain.back()) + " (the text ends at its last non-blank)");
    }
  }
  if (listed > kMostListed) fault(name, to_string(listed - kMostListed) + " more faults in the memo chains");
  // owner holds only block numbers from 1 to blocks, each once, so the difference cannot go below
  // 0: 10 blocks with 7 owned leave 3. Blocks behind a break in a chain count here too unless
  // something else reaches them.
  std::size_t lost = blocks - owner.size();
  if (lost != 0) fault(name, to_string(lost) + " blocks are neither in a memo nor on the free-block list");
}

}  // namespace

// Each call uses a fresh SetCheck, so nothing carries over between files. An empty result means no
// disagreement was found.
std::vector<std::string> check_file_set(DataSession& session, DataFile file, ProgressLine& progress) {
  return SetCheck(session, file, progress).run();
}

}  // namespace kelvano::db

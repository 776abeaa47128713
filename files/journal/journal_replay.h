// Reading a data file's journal and replaying it: OPEN (and with it every command of the data tool)
// brings the files up to the last statement that returned before anything reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "files/journal/journal_format.h"
#include "platform/dos_file.h"

namespace qvx::files {

// What a journal file holds.
struct JournalContents {
  enum class State : std::uint8_t {
    kEmpty,          // no header yet (a journal being made when the program stopped), or no records
    kRecords,        // whole records of the current epoch, to be replayed
    kDamagedHeader,  // a header that is not a journal's
    kDamagedRecord,  // a record that fails its check while a later one of the same epoch passes
  };
  State state = State::kEmpty;
  std::uint32_t epoch = 0;
  // The whole records of the epoch, in order; a last record torn by a crash is left out (its
  // statement never returned).
  std::vector<JournalRecord> records;
  // Where the damaged record lies (kDamagedRecord).
  std::uint64_t damage_offset = 0;
};

// Reads the journal of an open file. A failed read answers its status.
platform::DosStatus read_journal(const platform::DosFile& journal, JournalContents& contents);

// True when the data file's change stamp as on disk, `stamp`, is one the journal's records began
// from or wrote: the journal then belongs to this data file.
bool journal_fits_data_file(const JournalContents& contents, const ChangeStampBytes& stamp);

// Replays the journal of the data file at `data_path` when it holds records and no other program
// uses it: the records' writes in order into the data, key and memo files (a file that is missing
// is passed over), those files forced to disk, and the journal emptied and removed. Replaying again after a
// crash in the middle gives the same bytes. A damaged journal, or one whose records do not fit
// the data file (a journal from another directory), is fatal 36 naming the journal.
void replay_journal(Runtime& runtime, const std::string& data_path);

}  // namespace qvx::files

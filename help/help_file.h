// The help file as the help windows use it: its name (set by HELP), the search for it, its index
// (read once per run, at the first help request) and the topic records read from it while a help
// window is up. The layout is in help/help_format.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/environment.h"
#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "help/help_format.h"
#include "platform/dos_file.h"

namespace qvx::screen {

// The help engine's state in a runtime.
struct HelpState : RuntimeExtension {
  // The name HELP set ("" until then). The default topic it set is the screen engine's
  // default_help_topic, since opening a screen makes it current.
  std::string file_name;
  // The directory of the installed program ("" none): an installed program finds its help file
  // there from any data directory.
  std::string program_directory;
  // The index, once read, with the link each topic had highlighted last (1 the first time).
  bool index_read = false;
  HelpLayout layout = HelpLayout::kA;
  std::vector<HelpIndexEntry> index;
  std::vector<std::uint8_t> last_link;
};

// The runtime's help state, created on first use.
HelpState& help_state(Runtime& runtime);

// HELP(file [, topic]) with plain texts: the file name with trailing blanks removed, cut to 78
// characters, its extension replaced by "HLP"; the topic upper case and blank-padded to eight. The
// index is read again at the next help request. An empty `file` leaves the name as it was.
void help_name(Runtime& runtime, std::string_view file, std::optional<std::string_view> topic = std::nullopt);

// HELP(file [, topic]) as a statement: -1 for an omitted argument.
void help_statement(Runtime& runtime, VariableRef file, VariableRef topic = kNoVariable);

// The path under which the help file is found: the name HELP set, its bare file name in the
// current directory, in each directory of PATH, then beside the program and in the share/kelvano
// directory of its installation (bin/../share/kelvano). Nothing when it is under none of them.
std::optional<std::string> find_help_file(const HelpState& state, const Environment& environment);

// The largest index the help windows hold; a bigger one counts as no memory for it.
inline constexpr std::size_t kHelpIndexLimit = 0x10000;

// Reads the index of the file at `path` into `state`: the header's signature and index offset,
// then the entries to the end of the file. False (and no index held) when the file cannot be
// opened or read, is no help file, or its index does not fit the limit.
bool load_help_index(HelpState& state, const std::string& path);

// The position of `topic` (eight characters) in the index, by bisection in the collating order of
// the runtime; -1 when it is not there.
int find_help_topic(const Runtime& runtime, const HelpState& state, std::string_view topic);

// An open help file, while a help window is up.
class HelpFileReader {
 public:
  // Opens the file for reading. False when it cannot be opened.
  bool open(const std::string& path);
  // The topic record at `offset`, its blocks read; nothing when the record does not lie whole
  // inside the file or is not a sound record.
  std::optional<HelpTopicRecord> read_topic(std::uint32_t offset) const;

 private:
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes) const;

  platform::DosFile file_;
  std::uint64_t size_ = 0;
};

}  // namespace qvx::screen

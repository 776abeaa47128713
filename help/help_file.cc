/*
 * Turns the name set by HELP into a path, loads that file's topic index and reads single topic
 * records. help_name stores the name and drops the old index; find_help_file then picks the path,
 * load_help_index fills the state from it, and find_help_topic bisects the loaded entries.
 * HelpFileReader works apart from that state, with its own open file and the size taken at
 * opening. The state hangs on the runtime's screen engine, which also keeps the default and
 * current topics.
 */
#include "help/help_file.h"

#include "core/values/compare.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "screen/screen_engine.h"

namespace qvx::screen {

namespace {

constexpr std::size_t kHelpNameLength = 78;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The file name without its directory.
std::string_view bare_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string in_directory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // An empty directory adds no separator, so the name stays relative instead of moving to the
  // root.
  if (!path.empty() && !is_separator(path.back())) path += '/';
  return path + std::string(name);
}

// The directories of PATH: separated by ";" as the help file's search always was, or by ":" as
// this system writes it.
std::vector<std::string> path_directories(const Environment& environment) {
  std::vector<std::string> directories;
  const std::optional<std::string> path = environment.get("PATH");
  if (!path) return directories;
  std::size_t start = 0;
  while (start <= path->size()) {
    // Without a further separator `end` is the text's size, and the next start lies one past it,
    // which ends the loop. "/a::/b" gives "/a" and "/b"; the empty piece between the colons is
    // skipped.
    const std::size_t end = std::min(path->find_first_of(";:", start), path->size());
    if (end > start) directories.push_back(path->substr(start, end - start));
    start = end + 1;
  }
  return directories;
}

std::string text_of(Runtime& runtime, VariableRef ref) {
  char text[kValueTextBuffer];
  const std::size_t length = value_as_text(runtime, ref, text);
  return std::string(text, length);
}

}  // namespace

HelpState& help_state(Runtime& runtime) { return runtime_extension<HelpState>(screen_engine(runtime).help); }

void help_name(Runtime& runtime, std::string_view file, std::optional<std::string_view> topic) {
  HelpState& state = help_state(runtime);
  // For an all-blank name the search gives npos, and npos + 1 wraps to 0, leaving an empty name.
  file = file.substr(0, file.find_last_not_of(' ') + 1);
  file = file.substr(0, kHelpNameLength);
  if (!file.empty()) {
    const std::size_t dot = file.find_last_of('.');
    const std::size_t slash = file.find_last_of("/\\");
    // A dot counts only after the last separator: "guide.txt" becomes "guide.HLP", while
    // "data.v1/guide" becomes "data.v1/guide.HLP".
    const bool has_extension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    state.file_name = std::string(has_extension ? file.substr(0, dot) : file) + ".HLP";
    // The index and the remembered links belong to the old name, so they go with it.
    state.index_read = false;
    state.index.clear();
    state.last_link.clear();
  }
  if (topic) {
    ScreenEngine& engine = screen_engine(runtime);
    engine.default_help_topic = help_topic_name(*topic);
    // The current topic is replaced only while it is blank; one already set stays.
    if (engine.help_topic.find_first_not_of(' ') == std::string::npos) engine.help_topic = engine.default_help_topic;
  }
}

void help_statement(Runtime& runtime, VariableRef file, VariableRef topic) {
  runtime.error_code = 0;
  const std::string name = file == kNoVariable ? std::string() : text_of(runtime, file);
  // An omitted topic has to be passed as absent: an empty text would count as a topic and replace
  // the default one.
  if (topic == kNoVariable) {
    help_name(runtime, name);
  } else {
    const std::string text = text_of(runtime, topic);
    help_name(runtime, name, text);
  }
}

std::optional<std::string> find_help_file(const HelpState& state, const Environment& environment) {
  if (state.file_name.empty()) return std::nullopt;
  const std::string bare(bare_name(state.file_name));
  // Order is priority, as the first candidate that exists wins. Existence is the whole test, so a
  // file that turns out to be no help file is not skipped in favour of a later one.
  std::vector<std::string> candidates{state.file_name, bare};
  for (const std::string& directory : path_directories(environment)) candidates.push_back(in_directory(directory, bare));
  if (!state.program_directory.empty()) {
    candidates.push_back(in_directory(state.program_directory, bare));
    // Installed, the program is in bin/ and its help file in share/kelvano/ beside it.
    candidates.push_back(in_directory(in_directory(state.program_directory, "../share/kelvano"), bare));
  }
  for (const std::string& candidate : candidates) {
    if (platform::file_exists(candidate)) return candidate;
  }
  return std::nullopt;
}

bool load_help_index(HelpState& state, const std::string& path) {
  // Reset before anything can fail; index_read turns true only at the end, so each early return
  // leaves no index held.
  state.index_read = false;
  state.index.clear();
  state.last_link.clear();
  platform::DosFile file;
  if (!platform::DosFile::open(path, platform::AccessMode::kRead, platform::ShareMode::kDenyNone, file)) return false;
  std::uint64_t size = 0;
  if (!file.size(size)) return false;
  std::uint8_t head[kHelpFileHeaderSize];
  std::size_t done = 0;
  if (!file.read_at(0, head, sizeof head, done) || done != sizeof head) return false;
  const std::optional<HelpFileHeader> header = parse_help_header(head);
  // An offset beyond the end is refused here, since the subtraction below would wrap.
  if (!header || header->index_offset > size) return false;
  const std::uint64_t index_bytes = size - header->index_offset;
  // Tested before the buffer is allocated, so an oversized index costs no memory.
  if (index_bytes / kHelpIndexEntrySize > kHelpIndexLimit) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(index_bytes));
  if (!file.read_at(header->index_offset, bytes.data(), bytes.size(), done) || done != bytes.size()) return false;
  state.layout = header->layout;
  state.index = parse_help_index(bytes);
  // Runs parallel to the index: the same position in both belongs to one topic.
  state.last_link.assign(state.index.size(), 1);
  state.index_read = true;
  return true;
}

// Relies on the entries being sorted in the order compare_strings uses; in another order, topics
// that are present can be missed.
int find_help_topic(const Runtime& runtime, const HelpState& state, std::string_view topic) {
  int low = 0;
  // Signed, so that an empty index gives -1 and the loop is not entered.
  int high = static_cast<int>(state.index.size()) - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int order = compare_strings(runtime, state.index[static_cast<std::size_t>(middle)].topic, topic);
    if (order == 0) return middle;
    if (order < 0) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

bool HelpFileReader::open(const std::string& path) {
  if (!platform::DosFile::open(path, platform::AccessMode::kRead, platform::ShareMode::kDenyNone, file_)) return false;
  return static_cast<bool>(file_.size(size_));
}

bool HelpFileReader::read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes) const {
  // The offset is tested first, which keeps the subtraction from wrapping. With size 100 and
  // offset 90, a count of 20 is refused because only 10 bytes remain.
  if (offset > size_ || count > size_ - offset) return false;
  bytes.resize(count);
  std::size_t done = 0;
  return file_.read_at(offset, bytes.data(), count, done) && done == count;
}

std::optional<HelpTopicRecord> HelpFileReader::read_topic(std::uint32_t offset) const {
  std::vector<std::uint8_t> fixed;
  if (!read(offset, kHelpTopicHeaderSize, fixed)) return std::nullopt;
  // Byte 10 of the fixed part determines how long the links are, so the header is read alone
  // first, then again together with its links as the single buffer parse_help_topic takes.
  const std::size_t links = help_links_size(fixed[10]);
  if (!read(offset, kHelpTopicHeaderSize + links, fixed)) return std::nullopt;
  std::optional<HelpTopicRecord> record = parse_help_topic(fixed);
  if (!record) return std::nullopt;
  // Block one starts right after the links and block two right after block one: with one_at 200
  // and a first length of 30, the second starts at 230. The 64-bit sum cannot wrap for offsets
  // near the 32-bit limit, so read() can still refuse them.
  const std::uint64_t one_at = std::uint64_t{offset} + fixed.size();
  const std::uint16_t one_length = read_u16(fixed.data());
  const std::uint16_t two_length = read_u16(fixed.data() + 2);
  if (!read(one_at, one_length, record->block_one)) return std::nullopt;
  if (!read(one_at + one_length, two_length, record->block_two)) return std::nullopt;
  return record;
}

}  // namespace qvx::screen

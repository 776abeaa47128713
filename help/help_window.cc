/*
 * Runs a help request from the topic's lookup to the return of the user's screen. help_show finds
 * the file and the topic and gives an open reader to HelpWalk, whose run alternates between show,
 * which paints a topic, and walk, which reads keys until there is another topic to show or help is
 * left. Following a link pushes the topic being left on the history, and going back pops it. The
 * last link followed in a topic is kept in HelpState, outside the session. Topics are painted over
 * a copy of the screen taken at the start.
 */
#include "help/help_window.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/errors/text_window.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "entry/keyboard_wait.h"
#include "help/help_file.h"
#include "help/help_history.h"
#include "help/help_links.h"
#include "screen/colour.h"
#include "screen/screen_engine.h"

namespace qvx::screen {

namespace {

// A link to this topic leaves help; asking for it shows nothing.
const std::string kReturnTopic = "RETURN  ";
// Layout B attribute bits: 0x20 shows the screen's character under a blank; with 0x40 clear as
// well, the screen's attribute too (through the byte's colour flags).
constexpr std::uint8_t kTransparentCharacter = 0x20;
constexpr std::uint8_t kTransparencyMask = 0x60;

bool is_function_key(std::uint16_t code) {
  const int number = code & 0xFF;
  return (code & 0xF800) == 0x0800 && number >= 1 && number <= 12;
}

bool leaves_message(std::uint16_t code) {
  return code == keys::kEsc || code == keys::kEnter || code == keys::kCtrlEnter || code == keys::kCtrlEsc ||
         code == keys::ctrl('Q') || is_function_key(code);
}

// Keeps the window inside the screen whatever the record says.
WindowOrigin on_screen(WindowOrigin origin, int height, int width) {
  // Needs a window no larger than the screen, a limit parse_help_topic enforces; a larger one
  // would give std::clamp an upper bound below its lower one.
  origin.top = std::clamp(origin.top, 1, platform::kScreenRows + 1 - height);
  origin.left = std::clamp(origin.left, 1, platform::kScreenColumns + 1 - width);
  return origin;
}

// One help session: from the first topic through the links and back, until the user leaves.
class HelpWalk {
 public:
  HelpWalk(Runtime& runtime, HelpState& state, const HelpFileReader& reader, const Area& asked_at, int first)
      : runtime_(runtime), state_(state), reader_(reader), asked_at_(asked_at), first_(first),
        original_(runtime.platform.screen), history_(runtime.memory) {}

  void run() {
    std::optional<int> position = first_;
    while (position) {
      if (!show(*position)) {
        // Put back first, so that the message appears over the user's screen and not over the
        // previous topic.
        runtime_.platform.screen = original_;
        help_message(runtime_, NationalText::kNoHelp);
        break;
      }
      position = walk(*position);
    }
    runtime_.platform.screen = original_;
  }

 private:
  platform::ScreenBuffer& screen() { return runtime_.platform.screen; }

  // Shows the topic at `position` of the index over the screen as it was; false when its record
  // is damaged.
  bool show(int position) {
    std::optional<HelpTopicRecord> record = reader_.read_topic(state_.index[static_cast<std::size_t>(position)].offset);
    if (!record) return false;
    record_ = std::move(*record);
    const WindowOrigin origin = on_screen(
        record_.fixed_position ? WindowOrigin{record_.top, record_.left}
                               : help_window_origin(asked_at_.row, asked_at_.column, asked_at_.width, record_.height,
                                                    record_.width),
        record_.height, record_.width);
    // Starting afresh keeps the previous topic from showing around a smaller window or through
    // transparent cells.
    screen() = original_;
    paint(origin, decode_help_cells(state_.layout, record_));
    screen().cursor_shape = platform::kCursorHidden;
    links_ = settle_help_links(record_, origin.top, origin.left, screen(), runtime_.national_table);
    // The stored number counts from 1, and 0 means none: 0 gives -1 and is clamped to the first
    // link, 3 gives index 2, and a number past the last link gives the last.
    const int remembered = state_.last_link[static_cast<std::size_t>(position)] - 1;
    current_ = links_.empty() ? 0 : std::clamp(remembered, 0, static_cast<int>(links_.size()) - 1);
    return true;
  }

  void paint(WindowOrigin origin, const std::vector<platform::Cell>& cells) {
    const bool mapping = screen_engine(runtime_).display.monochrome_mapping;
    for (int r = 0; r < record_.height; ++r) {
      for (int c = 0; c < record_.width; ++c) {
        platform::Cell cell = cells[static_cast<std::size_t>(r * record_.width + c)];
        platform::Cell& shown = screen().at(origin.top - 1 + r, origin.left - 1 + c);
        const bool transparent = state_.layout == HelpLayout::kB && (cell.attribute & kTransparentCharacter) != 0;
        if (transparent && cell.character == ' ') cell.character = shown.character;
        // An attribute of 0x20 keeps the screen's colour and 0x22 reverses it, while 0x62 is used
        // as a colour itself, though a blank still lets the screen's character through. A colour
        // made from the screen does not go through mapped_colour.
        if (transparent && (cell.attribute & kTransparencyMask) == kTransparentCharacter) {
          cell.attribute = help_colour_from_screen(shown.attribute, cell.attribute);
        } else {
          cell.attribute = mapped_colour(cell.attribute, mapping);
        }
        shown = cell;
      }
    }
  }

  // Reads keys on the topic at `position`; answers the topic to show next, or nothing to leave.
  std::optional<int> walk(int position) {
    for (;;) {
      const std::uint16_t code = read_key();
      switch (code) {
        case keys::kEsc:
        case keys::kCtrlEsc:
        case keys::ctrl('Q'):
          return std::nullopt;
        case keys::kEnter:
        case keys::kCtrlEnter:
        case keys::kPgDn: {
          if (record_.links.empty()) return std::nullopt;
          if (std::optional<int> next = follow(position)) return *next;
          // follow answers nothing in two cases: leaving_ tells a link that ends help from a
          // target that was not found, after which the user stays on this topic.
          if (leaving_) return std::nullopt;
          continue;
        }
        case keys::kPgUp:
          if (std::optional<int> previous = back()) return *previous;
          continue;
        case keys::kF1:
        case keys::kShiftF1:
          if (history_.empty()) {
            beep(runtime_);
            continue;
          }
          // The way back is dropped because the walk starts over at the first topic; with an empty
          // history the key only beeps.
          history_.clear();
          return first_;
        default:
          break;
      }
      if (is_function_key(code)) {
        beep(runtime_);
      } else if (!links_.empty()) {
        const std::optional<int> moved = help_link_move(links_, current_, code, runtime_.national_table);
        if (moved) current_ = *moved;
        else beep(runtime_);
      }
    }
  }

  // One key, the current link highlighted while it is awaited.
  std::uint16_t read_key() {
    if (links_.empty()) return key_read_plain(runtime_);
    const PlacedHelpLink& link = links_[static_cast<std::size_t>(current_)];
    // The attributes are saved cell by cell, since the text under a link need not be of one
    // colour, and are put back before the key is acted on, so that no highlight stays behind when
    // the current link changes.
    std::vector<std::uint8_t> colours;
    for (int c = 0; c < link.width; ++c) {
      platform::Cell& cell = screen().at(link.row - 1, link.column - 1 + c);
      colours.push_back(cell.attribute);
      cell.attribute = link.highlight;
    }
    const std::uint16_t code = key_read_plain(runtime_);
    for (int c = 0; c < link.width; ++c) screen().at(link.row - 1, link.column - 1 + c).attribute = colours[c];
    return code;
  }

  // Enter on the topic at `position`: the link's target, the current topic pushed on the
  // history. Nothing when the link leaves help (leaving_ set) or its target is not in the file.
  std::optional<int> follow(int position) {
    // walk calls this only when the record has a link, which front() needs. links_ is empty for a
    // single unplaced link, so its target comes from the record.
    std::string target = record_.links.front().target;
    if (!links_.empty()) {
      target = links_[static_cast<std::size_t>(current_)].target;
      // Lets show select this link again on a later visit; 255 is the most the byte holds.
      state_.last_link[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(std::min(current_ + 1, 255));
    }
    target = help_topic_name(target);
    if (target == kReturnTopic) {
      leaving_ = true;
      return std::nullopt;
    }
    const int next = find_help_topic(runtime_, state_, target);
    if (next < 0) {
      help_message(runtime_, NationalText::kNoHelpForTopic);
      return std::nullopt;
    }
    // Pushed only once the target is found, so a failed jump leaves the history alone. A refused
    // push does not stop the jump; there is then no step back to this topic.
    history_.push(state_.index[static_cast<std::size_t>(position)].topic);
    return next;
  }

  std::optional<int> back() {
    const std::optional<std::string> previous = history_.pop();
    if (!previous) return std::nullopt;
    const int position = find_help_topic(runtime_, state_, *previous);
    return position < 0 ? std::nullopt : std::optional<int>(position);
  }

  Runtime& runtime_;
  HelpState& state_;
  const HelpFileReader& reader_;
  const Area asked_at_;
  const int first_;
  const platform::ScreenBuffer original_;
  HelpHistory history_;
  HelpTopicRecord record_;
  std::vector<PlacedHelpLink> links_;
  int current_ = 0;
  bool leaving_ = false;
};

// The path of the help file when its index is held; the messages otherwise.
std::optional<std::string> help_file_path(Runtime& runtime, HelpState& state) {
  if (!state.index_read) {
    const std::optional<std::string> path = find_help_file(state, *runtime.environment);
    if (!path || !load_help_index(state, *path)) {
      help_message(runtime, NationalText::kNoHelp);
      return std::nullopt;
    }
  }
  // Looked up on each call, since an index already held does not show that the file can still be
  // found; that case has its own message.
  std::optional<std::string> path = find_help_file(state, *runtime.environment);
  if (!path) help_message(runtime, NationalText::kHelpNotFound);
  return path;
}

}  // namespace

WindowOrigin help_window_origin(int row, int column, int area_width, int height, int width) {
  WindowOrigin origin;
  // Right of the area if the window fits there, else left of it, else centred. With 80 columns, a
  // window 30 wide goes to column 15 for an area 5 wide at column 10, and to column 30 for one 10
  // wide at column 60.
  if (column + area_width + width - 1 <= platform::kScreenColumns) origin.left = column + area_width;
  else if (column - width < 1) origin.left = 41 - width / 2;
  else origin.left = column - width;
  // Rows go by the same order, below, above, then centred: with 25 rows and a height of 10, row 5
  // gives top 6 and row 20 gives top 10.
  if (row + height <= platform::kScreenRows) origin.top = row + 1;
  else if (row - height < 1) origin.top = 13 - height / 2;
  else origin.top = row - height;
  return origin;
}

void help_show(Runtime& runtime, int row, int column, int width, std::string_view topic) {
  const std::string name = help_topic_name(topic);
  if (name == kReturnTopic) return;
  HelpState& state = help_state(runtime);
  const std::optional<std::string> path = help_file_path(runtime, state);
  if (!path) return;
  const int position = find_help_topic(runtime, state, name);
  if (position < 0) {
    help_message(runtime, NationalText::kNoHelpForTopic);
    return;
  }
  HelpFileReader reader;
  if (!reader.open(*path)) {
    help_message(runtime, NationalText::kHelpNotFound);
    return;
  }
  HelpWalk(runtime, state, reader, Area{row, column, 1, width}, position).run();
}

void help_message(Runtime& runtime, NationalText message) {
  constexpr int kRow = 9, kColumn = 20, kHeight = 3, kWidth = 40;
  platform::ScreenBuffer& screen = runtime.platform.screen;
  const platform::ScreenBuffer saved = screen;
  const ScreenEngine& engine = screen_engine(runtime);
  const std::uint8_t colour = mapped_colour(engine.current_colour, engine.display.monochrome_mapping);
  draw_framed_window(screen, kRow, kColumn, kHeight, kWidth, "", colour);
  const std::string_view text = runtime.national_table.text(message);
  // The frame takes a column on each side, so at most 38 characters of the text are shown.
  write_text(screen, kRow + 1, centred_column(kColumn + 1, kWidth - 2, text), text.substr(0, kWidth - 2), colour);
  beep(runtime);
  while (!leaves_message(key_read_plain(runtime))) {
  }
  screen = saved;
}

void install_help(Runtime& runtime) {
  // With an error code the call reports failure without throwing a filesystem error, and
  // program_directory then keeps its value.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) help_state(runtime).program_directory = program.parent_path().string();
  entry_state(runtime).show_help = [](Runtime& rt, std::string_view topic) {
    // Read when help is asked for and not at installation, so that the window is placed by the
    // latest area.
    const Area at = screen_engine(rt).last_area;
    help_show(rt, at.row, at.column, at.width, topic);
  };
}

}  // namespace qvx::screen

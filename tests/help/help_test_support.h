// Help tests: topic records made to measure, help files written into a scratch directory, and a
// runtime with the screen engine, the keyboard wait and the help key installed over a key script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/runtime/environment.h"
#include "help/help_file.h"
#include "help/help_format.h"
#include "help/help_window.h"
#include "tests/core/scratch_directory.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::testing {

// A placed link (14-byte entry) at (row, column) of the window, `width` wide, leading to `target`,
// with its highlight made as the reverse of the colour under it.
inline screen::HelpLink placed_link(int row, int column, int width, std::string target, char key = ' ') {
  return screen::HelpLink{row, column, width, 0, screen::kLinkColourReverse, key, std::move(target)};
}

// A topic record of `height` x `width` with `links`: none, one single link (link_count 1) when
// `single` is set, else placed links (link_count = links + 1).
inline screen::HelpTopicRecord topic(int height, int width, std::vector<screen::HelpLink> links = {},
                                     bool single = false) {
  screen::HelpTopicRecord record;
  record.height = height;
  record.width = width;
  record.links = std::move(links);
  record.link_count = single ? 1 : record.links.empty() ? 0 : static_cast<int>(record.links.size()) + 1;
  return record;
}

// The cells of a window whose rows each read `text` (repeated and cut to the width) in `colour`.
inline std::vector<platform::Cell> window_cells(const screen::HelpTopicRecord& record, std::string_view text,
                                                std::uint8_t colour = 0x1F) {
  std::vector<platform::Cell> cells;
  for (int r = 0; r < record.height; ++r) {
    for (int c = 0; c < record.width; ++c) {
      cells.push_back(platform::Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(c) % text.size()]), colour});
    }
  }
  return cells;
}

// A topic's name with the record bytes of a window showing `text` in every row.
inline std::pair<std::string, std::vector<std::uint8_t>> topic_entry(std::string name,
                                                                     const screen::HelpTopicRecord& record,
                                                                     std::string_view text,
                                                                     screen::HelpLayout layout = screen::HelpLayout::kB) {
  return {std::move(name), screen::encode_help_topic(layout, record, window_cells(record, text))};
}

// True when the two screens show the same cells with the cursor in the same place and shape.
inline bool same_screen(const platform::ScreenBuffer& a, const platform::ScreenBuffer& b) {
  for (int r = 0; r < platform::kScreenRows; ++r) {
    for (int c = 0; c < platform::kScreenColumns; ++c) {
      if (!(a.at(r, c) == b.at(r, c))) return false;
    }
  }
  return a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column && a.cursor_shape == b.cursor_shape;
}

class HelpTest : public FormTest {
 protected:
  HelpTest() {
    runtime.environment = &environment;
    screen::install_help(runtime);
    screen::help_state(runtime).program_directory.clear();
  }

  // Writes `bytes` as the help file `name` in the scratch directory and names it for HELP.
  void use_help_file(const std::vector<std::uint8_t>& bytes, const std::string& name = "TEST.HLP") {
    scratch.write(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    screen::help_name(runtime, scratch.file(name));
  }
  std::string help_path(const std::string& name = "TEST.HLP") const { return scratch.file(name); }

  ScratchDirectory scratch;
  MapEnvironment environment;
};

}  // namespace qvx::testing

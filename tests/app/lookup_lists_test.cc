// The look-ups run in the program: where they start, what they answer to their caller, a radio
// added in them and chosen, and the window over the screen of its caller.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/app/list_test_support.h"

namespace kelvano {
namespace {

using testing::DataFile;
using testing::PcKey;
using testing::Record;

constexpr int kBar = 0x47;

class LookupTest : public testing::ListProgramTest {
 protected:
  void add_serials() {
    for (const char* serial : {"A100", "B200", "C300", "D400"}) add_radio("MAKE", serial, "D-1");
  }
  // Runs the program with `lookup` called as a form calls it: the serial number `serial` in the
  // RADIO record buffer with no current record, REQ_LOOKUP; what came back is kept.
  void run_lookup(Proc lookup, const std::string& serial) {
    program.stand_in(Proc::TITLE, [this, lookup, serial](Kit& kit) {
      qvx::screen::op_clear(kit.runtime, kit.globals.files.radio.file);
      qvx::files::op_get(kit.runtime, kit.globals.files.radio.file, kit.number(0));
      kit.assign(kit.globals.files.radio.fields[RAD_SER_NUM], serial);
      kit.set_request(REQ_LOOKUP);
      kit.call(lookup);
      answered = kit.request();
      chosen = record_of(kit, DataFile::kRadio);
    });
    run_program();
  }
  // The top left corner of the look-up's frame on a snapshot (row, column; 0, 0 when none).
  std::pair<int, int> frame_corner(const std::string& name) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (cells(name, row, column, 1) == "\xC9") return {row, column};
      }
    }
    return {0, 0};
  }
  // The serial numbers LKUP_SN shows, and the row of its bar.
  std::vector<std::string> serials(const std::string& name) {
    const auto [row, column] = frame_corner(name);
    return rows(name, row + 3, column + 2, 20, 16);
  }
  int bar(const std::string& name, int bar_column) {
    const auto [row, column] = frame_corner(name);
    return bar_row(name, row + 3, column + bar_column - 1, 16, kBar);
  }
  int answered = -1;
  Record chosen;
};

TEST_F(LookupTest, ALookupStartsAtTheCallersRadio) {
  add_serials();
  keys.snapshot("start").press(PcKey::kEsc);
  run_lookup(Proc::LKUP_SN, "B");
  EXPECT_EQ(serials("start")[0], "A100");
  EXPECT_EQ(serials("start")[3], "D400");
  EXPECT_EQ(bar("start", 2), 2);
}

// The look-up of the history by department number starts at the radio its GET found: its page
// shows the radios' columns and nothing left of them, also where the bar's repeat rows were shown
// when the window opened.
TEST_F(LookupTest, ALookupStartedAtARecordShowsOnlyItsColumns) {
  for (int i = 0; i < 20; ++i) add_radio("MAKE", "S" + std::to_string(100 + i), "D-1");
  keys.press(PcKey::kEnter);
  for (int i = 0; i < 6; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter);  // Repair Records
  for (int i = 0; i < 5; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter).press(PcKey::kEnter).snapshot("lookup");  // History, by department number
  keys.press(PcKey::kEsc, testing::kModCtrl).press(PcKey::kEsc);
  run_program();
  const auto [row, column] = frame_corner("lookup");
  ASSERT_NE(row, 0) << screen_text("lookup");
  EXPECT_EQ(rows("lookup", row + 3, column + 1, 5, 16), std::vector<std::string>(16, "")) << screen_text("lookup");
  EXPECT_EQ(rows("lookup", row + 3, column + 6, 3, 16), std::vector<std::string>(16, "D-1"));
}

struct Answer {
  const char* name;
  std::vector<std::pair<PcKey, std::uint8_t>> keys;
  int request;
  const char* serial;
};

class LookupAnswerTest : public LookupTest, public ::testing::WithParamInterface<std::tuple<Proc, Answer>> {};

// Enter chooses the radio under the bar (request 0, the radio in the record buffer); Esc and
// Ctrl-Esc leave with the request still REQ_LOOKUP. The radios share a department number, so both
// look-ups list them in the same order.
TEST_P(LookupAnswerTest, TheLookupAnswersWithTheRequestCode) {
  const auto& [lookup, answer] = GetParam();
  add_serials();
  for (const auto& [key, mods] : answer.keys) keys.press(key, mods);
  run_lookup(lookup, "");
  EXPECT_EQ(answered, answer.request);
  if (answer.request == REQ_DONE) {
    EXPECT_EQ(chosen.at("SER_NUM"), answer.serial);
  }
  EXPECT_EQ(keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LookupAnswerTest,
    ::testing::Combine(
        ::testing::Values(Proc::LKUP_DN, Proc::LKUP_SN),
        ::testing::Values(Answer{"Enter", {{PcKey::kDown, 0}, {PcKey::kEnter, 0}}, REQ_DONE, "B200"},
                          Answer{"Esc", {{PcKey::kDown, 0}, {PcKey::kEsc, 0}}, REQ_LOOKUP, ""},
                          Answer{"CtrlEsc", {{PcKey::kDown, 0}, {PcKey::kEsc, testing::kModCtrl}}, REQ_LOOKUP, ""})),
    [](const ::testing::TestParamInfo<std::tuple<Proc, Answer>>& info) {
      return std::string(proc_name(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

TEST_F(LookupTest, InsAddsARadioThatEnterThenChooses) {
  add_serials();
  stand_in(Proc::UPD_RADIO, DataFile::kRadio,
           adds(DataFile::kRadio, {{"MAKE", "NEWMAKE"}, {"SER_NUM", "B250"}, {"DEPT_NUM", "D-9"}}));
  keys.press(PcKey::kInsert).snapshot("added").press(PcKey::kEnter);
  run_lookup(Proc::LKUP_DN, "");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_ADD);
  EXPECT_EQ(bar("added", 6), 5);
  EXPECT_EQ(answered, REQ_DONE);
  EXPECT_EQ(chosen.at("SER_NUM"), "B250");
  EXPECT_EQ(chosen.at("DEPT_NUM"), "D-9");
  EXPECT_EQ(faults(), std::vector<std::string>{});
  const std::vector<Record> radios = records(DataFile::kRadio);
  ASSERT_EQ(radios.size(), 5u);
  EXPECT_EQ(radios.back().at("MAKE"), "NEWMAKE");
  EXPECT_EQ(radios.back().at("SER_NUM"), "B250");
  EXPECT_EQ(radios.back().at("DEPT_NUM"), "D-9");
}

}  // namespace
}  // namespace kelvano

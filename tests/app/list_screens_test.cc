// Golden screens of the fourteen lists, each with records and over an empty file (the screen as it
// stands when the list calls its form to add the first record). The look-ups over the forms and
// windows that call them are in lists_with_forms_test.cc.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/list_test_support.h"

namespace kelvano {
namespace {

using testing::DataFile;

// One list with the form it calls to add a record and the file that form works on. The selected
// numbers stay empty except for the two history lists, which show the repairs of one department or
// one radio.
struct Shown {
  Proc list;
  const char* name;
  Proc form;
  DataFile form_file;
  const char* selected_dept = "";
  const char* selected_serial = "";
};

constexpr Shown kLists[] = {
    {Proc::SHO_MAKE, "sho_make", Proc::UPD_RADIO, DataFile::kRadio},
    {Proc::SHO_SER_NUM, "sho_ser_num", Proc::UPD_RADIO, DataFile::kRadio},
    {Proc::SHO_DEPT_NUM, "sho_dept_num", Proc::UPD_RADIO, DataFile::kRadio},
    {Proc::SHO_ASSIGNED, "sho_assigned", Proc::UPD_RADIO, DataFile::kRadio},
    {Proc::SHO_SER_BY, "sho_ser_by", Proc::UPD_RADIO, DataFile::kRadio},
    {Proc::SHO_DATE, "sho_date", Proc::UPDT_REPAIR, DataFile::kRepairs},
    {Proc::SHO_INVOICE, "sho_invoice", Proc::UPDT_REPAIR, DataFile::kRepairs},
    {Proc::SHO_CHECK, "sho_check", Proc::UPDT_REPAIR, DataFile::kRepairs},
    {Proc::SHO_SNUM, "sho_snum", Proc::UPDT_REPAIR, DataFile::kRepairs},
    {Proc::SHO_DNUM, "sho_dnum", Proc::UPDT_REPAIR, DataFile::kRepairs},
    {Proc::SHO_HST_DN, "sho_hst_dn", Proc::UPDT_REPAIR, DataFile::kRepairs, "D-7"},
    {Proc::SHO_HST_SN, "sho_hst_sn", Proc::UPDT_REPAIR, DataFile::kRepairs, "", "C300"},
    {Proc::LKUP_DN, "lkup_dn", Proc::UPD_RADIO, DataFile::kRadio},
    {Proc::LKUP_SN, "lkup_sn", Proc::UPD_RADIO, DataFile::kRadio},
};

class ListScreenTest : public testing::ListProgramTest, public ::testing::WithParamInterface<Shown> {
 protected:
  // The makes are added in descending order, so order by make differs from record order. D-7 has
  // two radios and two repairs, C300 one repair, and some columns are left out so that rows with
  // blank cells are shown too.
  void add_sample() {
    add_radio("MERIDIAN", "A100", "D-7",
              {{"MODEL", "HT-1000"}, {"CHAN", "7"}, {"PRICE", "12.5"}, {"ASSIGNED", "FIRE"}, {"STATUS", "In"},
               {"SER_BY", "RADIO SHOP"}, {"PURCHASE", "3/04/88"}});
    add_radio("KESTREL", "B200", "D-2",
              {{"MODEL", "TK-200"}, {"CHAN", "16"}, {"PRICE", "450"}, {"ASSIGNED", "POLICE"}, {"STATUS", "Out"}});
    add_radio("IBEX", "C300", "D-7",
              {{"MODEL", "IC-F3"}, {"CHAN", "2"}, {"PRICE", "9999.99"}, {"ASSIGNED", "PARKS"}, {"STATUS", "Down"},
               {"SER_BY", "COMMS INC"}});
    add_repair("12/01/89", "INV-1", "C300", "D-7",
               {{"COST", "45.5"}, {"WARANTY", "No"}, {"PAID", "12/15/89"}, {"CHECK_NUM", "CHK-9"},
                {"SER_BY", "COMMS INC"}, {"PROBLEM", "no transmit"}});
    add_repair("1/15/90", "INV-2", "A100", "D-7", {{"COST", "120"}, {"WARANTY", "Yes"}, {"SER_BY", "RADIO SHOP"}});
    add_repair("3/03/90", "INV-3", "B200", "D-2", {{"COST", "9.99"}, {"CHECK_NUM", "CHK-10"}});
  }
  // The assignments can only be made inside the running program, so they are handed to run_list as
  // an action, which runs before the request is set and the list called. `shown` is captured by
  // value.
  std::function<void(Kit&)> select_radio(const Shown& shown) {
    return [shown](Kit& kit) {
      kit.assign(kit.globals.selected_dept_num, shown.selected_dept);
      kit.assign(kit.globals.selected_ser_num, shown.selected_serial);
    };
  }
  int request(const Shown& shown) {
    return shown.list == Proc::LKUP_DN || shown.list == Proc::LKUP_SN ? REQ_LOOKUP : REQ_CHANGE;
  }
};

TEST_P(ListScreenTest, WithRecords) {
  const Shown& shown = GetParam();
  add_sample();
  // The snapshot is queued ahead of Esc, so it holds the list as it stands waiting for its first
  // key.
  keys.snapshot(shown.name).press(testing::PcKey::kEsc);
  run_list(shown.list, request(shown), select_radio(shown));
  expect_golden(shown.name);
  EXPECT_TRUE(calls.empty());
}

TEST_P(ListScreenTest, OverAnEmptyFile) {
  const Shown& shown = GetParam();
  const std::string name = std::string(shown.name) + "_empty";
  stand_in(shown.form, shown.form_file, [this, name](Kit&) { keep_screen(name); });
  run_list(shown.list, request(shown), select_radio(shown));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_ADD);
  EXPECT_EQ(keys.reads, 0) << "the form added nothing: the list ends without waiting";
  expect_golden(name);
}

// The key hints of a list screen (rows 23 and 24): the key of each "<key> to <what>".
std::vector<std::string> hinted_keys(const std::string& row) {
  std::vector<std::string> found;
  // Takes the single word before each " to ": "F1 to help" gives "F1". With no blank before the
  // word, find_last_of answers npos, and adding 1 wraps it to 0, the start of the row.
  for (std::size_t to = row.find(" to "); to != std::string::npos; to = row.find(" to ", to + 1)) {
    const std::size_t start = row.find_last_of(' ', to - 1) + 1;
    found.push_back(row.substr(start, to - start));
  }
  return found;
}

// F1 in a full-screen list (the program's compiled help file in the directory) shows its help
// topic, which tells what every key its hints name does.
TEST_P(ListScreenTest, F1ShowsHelpThatNamesEveryHintedKey) {
  const Shown& shown = GetParam();
  if (request(shown) == REQ_LOOKUP) GTEST_SKIP() << "a look-up has no help topic";
  std::filesystem::copy_file(KELVANO_HELP_FILE, directory.file("KELVANO.HLP"));
  add_sample();
  keys.snapshot("list").press(testing::PcKey::kFunction, 0, 1).snapshot("help");
  // The first Esc closes the help window, the second leaves the list.
  keys.press(testing::PcKey::kEsc).press(testing::PcKey::kEsc);
  run_list(shown.list, request(shown), select_radio(shown));
  std::vector<std::string> hinted = hinted_keys(row_text("list", 23));
  for (const std::string& key : hinted_keys(row_text("list", 24))) hinted.push_back(key);
  // Guards the loop at the end, which would pass without checking anything if no hints were found.
  EXPECT_GE(hinted.size(), 4u);
  // The help window: the cells F1 changed.
  std::string help;
  // Cells equal in both snapshots become blanks, so the hints still visible on the list's own rows
  // can't count as help text.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const std::string cell = cells("help", row, column, 1);
      help += cell == cells("list", row, column, 1) ? " " : cell;
    }
    // The line end keeps a word at the end of one row from running into the next.
    help += '\n';
  }
  // The blank in front makes the key match only at the start of a word.
  for (const std::string& key : hinted) EXPECT_NE(help.find(" " + key), std::string::npos) << key;
  if (shown.list == Proc::SHO_MAKE || shown.list == Proc::SHO_HST_DN) {
    expect_golden("help", std::string(shown.name) + "_help");
  }
}

// The name serves as test name and golden file name alike, so it must be unique in the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lists, ListScreenTest, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvano

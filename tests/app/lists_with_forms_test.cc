// The lists with the program's own forms: radios and repairs typed into UPD_RADIO and UPDT_REPAIR
// from the lists, the look-ups over the forms and windows that call them, and the files read back
// after each script (the data tool's check, and the values typed).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/app/list_test_support.h"

namespace kelvano {
namespace {

using testing::DataFile;
using testing::kModCtrl;
using testing::PcKey;
using testing::ProgramKeys;
using testing::Record;

// n (below 100) in two digits.
std::string two_digits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

class ListsWithFormsTest : public testing::ListProgramTest {
 protected:
  void add_sample() {
    add_radio("MERIDIAN", "A100", "D-7", {{"MODEL", "HT-1000"}});
    add_radio("KESTREL", "B200", "D-2", {{"MODEL", "TK-200"}});
    add_radio("IBEX", "C300", "D-5", {{"MODEL", "IC-F3"}});
    add_repair("1/15/90", "INV-1", "A100", "D-7", {{"COST", "120"}, {"SER_BY", "RADIO SHOP"}});
    add_repair("3/03/90", "INV-2", "B200", "D-2", {{"COST", "9.99"}});
  }
};

// The radio typed into UPD_RADIO, field by field, and what the file then holds.
constexpr const char* kTypedRadio[] = {"M10A", "HT-9", "S10A", "031589", "D10A", "125.5", "16", "A10A", "o", "R10A"};
const Record kStoredRadio{{"MAKE", "M10A"},    {"MODEL", "HT-9"}, {"SER_NUM", "S10A"}, {"PURCHASE", "3/15/89"},
                          {"DEPT_NUM", "D10A"}, {"PRICE", "125.50"}, {"CHAN", "16"},     {"ASSIGNED", "A10A"},
                          {"STATUS", "Out"},   {"SER_BY", "R10A"}};

void type_radio(ProgramKeys& keys) {
  for (const char* value : kTypedRadio) keys.type(value).press(PcKey::kEnter);
}

// A radio list and where its rows and bar are.
struct RadioList {
  Proc list;
  int bar_column;
  const char* key_field;  // its key's field
  int key_field_enters;   // Enters from the form's first field to it
  const char* changed;    // the first radio's key field changed to this
};

class RadioListFormTest : public ListsWithFormsTest, public ::testing::WithParamInterface<RadioList> {
 protected:
  // 40 radios; radio n has the make, serial number, department, assignment and repair shop "M", "S",
  // "D", "A" and "R" followed by n in two digits, so that every list shows them in the same order,
  // and the model "HT-" and n.
  void add_radios() {
    for (int n = 0; n < 40; ++n) add(DataFile::kRadio, numbered_radio(n));
  }
  static Record numbered_radio(int n) {
    const std::string nn = two_digits(n);
    return {{"MAKE", "M" + nn},     {"MODEL", "HT-" + nn},  {"SER_NUM", "S" + nn},     {"PURCHASE", "6/01/88"},
            {"DEPT_NUM", "D" + nn}, {"PRICE", "450.00"},    {"CHAN", "16"},            {"ASSIGNED", "A" + nn},
            {"STATUS", "In"},       {"SER_BY", "R" + nn}};
  }
  // The list's rows on a snapshot, the whole width of the bar.
  std::vector<std::string> shown(const std::string& name) {
    return rows(name, 7, GetParam().bar_column, 74, 15);
  }
  int bar(const std::string& name) { return bar_row(name, 7, GetParam().bar_column, 15, 0x71); }
  // The radios on file with the model `model`.
  std::vector<Record> radios_of_model(const std::string& model) {
    std::vector<Record> found;
    for (const Record& radio : records(DataFile::kRadio)) {
      if (radio.at("MODEL") == model) found.push_back(radio);
    }
    return found;
  }
};

bool shows(const std::string& row, const std::string& value) { return row.find(value) != std::string::npos; }

// Ins, a radio typed into the form: the page starts at the new radio (the 12th in every order),
// the bar on it, and the file holds the radio as typed.
TEST_P(RadioListFormTest, InsAddsTheRadioTypedAndShowsThePageFromIt) {
  add_radios();
  keys.press(PcKey::kDown).press(PcKey::kInsert);
  type_radio(keys);
  keys.snapshot("added").press(PcKey::kEsc);
  EXPECT_EQ(run_list(GetParam().list), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_TRUE(shows(shown("added")[0], "HT-9")) << shown("added")[0];
  EXPECT_TRUE(shows(shown("added")[1], "HT-11")) << shown("added")[1];
  EXPECT_EQ(bar("added"), 1);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  EXPECT_EQ(records(DataFile::kRadio).size(), 41u);
  EXPECT_EQ(radios_of_model("HT-9"), std::vector<Record>{kStoredRadio});
}

// Enter, the key field of the first radio changed from "?00" to "?10A": the page starts at the
// radio's new place, the bar on it, and the file holds the new value with the rest unchanged.
TEST_P(RadioListFormTest, AChangedKeyFieldShowsThePageFromTheRadiosNewPlace) {
  const RadioList& list = GetParam();
  add_radios();
  keys.press(PcKey::kEnter);
  for (int n = 0; n < list.key_field_enters; ++n) keys.press(PcKey::kEnter);
  keys.press(PcKey::kHome, kModCtrl).type(list.changed).press(PcKey::kEnter, kModCtrl).snapshot("changed");
  keys.press(PcKey::kEsc);
  EXPECT_EQ(run_list(list.list), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_TRUE(shows(shown("changed")[0], "HT-00")) << shown("changed")[0];
  EXPECT_TRUE(shows(shown("changed")[0], list.changed)) << shown("changed")[0];
  EXPECT_TRUE(shows(shown("changed")[1], "HT-11")) << shown("changed")[1];
  EXPECT_EQ(bar("changed"), 1);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  Record expected = numbered_radio(0);
  expected[list.key_field] = list.changed;
  EXPECT_EQ(radios_of_model("HT-00"), std::vector<Record>{expected});
}

// Del on the third row of the second page, confirmed with Enter: the page is built again from its
// first radio, the bar on the third row, and the radio is gone from the file.
TEST_P(RadioListFormTest, ADeletedRadioLeavesTheBarOnItsRow) {
  add_radios();
  keys.press(PcKey::kDown).press(PcKey::kDown).press(PcKey::kPageDown).press(PcKey::kDelete).press(PcKey::kEnter);
  keys.snapshot("deleted").press(PcKey::kEsc);
  EXPECT_EQ(run_list(GetParam().list), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_TRUE(shows(shown("deleted")[0], "HT-15")) << shown("deleted")[0];
  EXPECT_TRUE(shows(shown("deleted")[2], "HT-18")) << shown("deleted")[2];
  EXPECT_EQ(bar("deleted"), 3);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  EXPECT_EQ(records(DataFile::kRadio).size(), 39u);
  EXPECT_TRUE(radios_of_model("HT-17").empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, RadioListFormTest,
                         ::testing::Values(RadioList{Proc::SHO_MAKE, 4, "MAKE", 0, "M10A"},
                                           RadioList{Proc::SHO_SER_NUM, 4, "SER_NUM", 2, "S10A"},
                                           RadioList{Proc::SHO_DEPT_NUM, 4, "DEPT_NUM", 4, "D10A"},
                                           RadioList{Proc::SHO_ASSIGNED, 2, "ASSIGNED", 7, "A10A"},
                                           RadioList{Proc::SHO_SER_BY, 2, "SER_BY", 9, "R10A"}),
                         [](const ::testing::TestParamInfo<RadioList>& info) {
                           return std::string(proc_name(info.param.list));
                         });

// The repair typed into UPDT_REPAIR, field by field up to its problem text, and what the file then
// holds.
constexpr const char* kTypedRepair[] = {"011190", "I10A", "c10a", "R10A", "d10a", "s10a", "75.5", "y", "021590"};
const Record kStoredRepair{{"DATE", "1/11/90"},    {"INVOICE", "I10A"}, {"CHECK_NUM", "C10A"}, {"SER_BY", "R10A"},
                           {"DEPT_NUM", "D10A"},   {"SER_NUM", "S10A"}, {"COST", "75.50"},     {"WARANTY", "Yes"},
                           {"PAID", "2/15/90"},    {"PROBLEM", "no receive"}};

void type_repair(ProgramKeys& keys) {
  for (const char* value : kTypedRepair) keys.type(value).press(PcKey::kEnter);
  keys.type("no receive").press(PcKey::kEnter, kModCtrl);
}

// A repair list, its key's field and the Enters from the form's first field to it.
struct RepairList {
  Proc list;
  const char* key_field;
  int key_field_enters;
  const char* typed;    // the first repair's key field typed over with this
  const char* changed;  // and then holding this
};

class RepairListFormTest : public ListsWithFormsTest, public ::testing::WithParamInterface<RepairList> {
 protected:
  // 40 repairs; repair n is of the (n + 1)th day from January 1st, 1990 in months of 28 days, has
  // the invoice, check, department and serial number and the repair shop "I", "C", "D", "S" and "R"
  // followed by n in two digits, so that every list shows them in the same order, and costs
  // 100 + 10n.
  void add_repairs() {
    for (int n = 0; n < 40; ++n) add(DataFile::kRepairs, numbered_repair(n));
  }
  static Record numbered_repair(int n) {
    const std::string nn = two_digits(n);
    return {{"DATE", std::to_string(n / 28 + 1) + "/" + two_digits(n % 28 + 1) + "/90"},
            {"INVOICE", "I" + nn},
            {"CHECK_NUM", "C" + nn},
            {"SER_BY", "R" + nn},
            {"DEPT_NUM", "D" + nn},
            {"SER_NUM", "S" + nn},
            {"COST", cost(n)},
            {"WARANTY", "No"},
            {"PAID", "2/28/90"},
            {"PROBLEM", "problem " + nn}};
  }
  static std::string cost(int n) { return std::to_string(100 + 10 * n) + ".00"; }
  std::vector<std::string> shown(const std::string& name) { return rows(name, 7, 2, 77, 15); }
  int bar(const std::string& name) { return bar_row(name, 7, 2, 15, 0x71); }
  // The repairs on file that cost what repair n costs.
  std::vector<Record> repairs_costing(int n) {
    std::vector<Record> found;
    for (const Record& repair : records(DataFile::kRepairs)) {
      if (repair.at("COST") == cost(n)) found.push_back(repair);
    }
    return found;
  }
};

// Ins, a repair typed into the form: the page starts at the new repair (the 12th in every order),
// the bar on it, and the file holds the repair as typed, its problem text in the memo.
TEST_P(RepairListFormTest, InsAddsTheRepairTypedAndShowsThePageFromIt) {
  add_repairs();
  keys.press(PcKey::kDown).press(PcKey::kInsert);
  type_repair(keys);
  keys.snapshot("added").press(PcKey::kEsc);
  EXPECT_EQ(run_list(GetParam().list), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_TRUE(shows(shown("added")[0], "I10A")) << shown("added")[0];
  EXPECT_TRUE(shows(shown("added")[1], "I11")) << shown("added")[1];
  EXPECT_EQ(bar("added"), 1);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  const std::vector<Record> repairs = records(DataFile::kRepairs);
  ASSERT_EQ(repairs.size(), 41u);
  EXPECT_EQ(repairs.back(), kStoredRepair);
}

// Enter, the key field of the first repair typed over: the page starts at the repair's new place
// (after the 11th), the bar on it, and the file holds the new value with the rest unchanged.
TEST_P(RepairListFormTest, AChangedKeyFieldShowsThePageFromTheRepairsNewPlace) {
  const RepairList& list = GetParam();
  add_repairs();
  keys.press(PcKey::kEnter);
  for (int n = 0; n < list.key_field_enters; ++n) keys.press(PcKey::kEnter);
  keys.press(PcKey::kHome, kModCtrl).type(list.typed).press(PcKey::kEnter, kModCtrl).snapshot("changed");
  keys.press(PcKey::kEsc);
  EXPECT_EQ(run_list(list.list), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_TRUE(shows(shown("changed")[0], " " + cost(0))) << shown("changed")[0];
  EXPECT_TRUE(shows(shown("changed")[1], " " + cost(11))) << shown("changed")[1];
  EXPECT_EQ(bar("changed"), 1);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  Record expected = numbered_repair(0);
  expected[list.key_field] = list.changed;
  EXPECT_EQ(repairs_costing(0), std::vector<Record>{expected});
}

// Del on the third row of the second page, confirmed with Enter: the page is built again from its
// first repair, the bar on the third row, and the repair is gone from the file.
TEST_P(RepairListFormTest, ADeletedRepairLeavesTheBarOnItsRow) {
  add_repairs();
  keys.press(PcKey::kDown).press(PcKey::kDown).press(PcKey::kPageDown).press(PcKey::kDelete).press(PcKey::kEnter);
  keys.snapshot("deleted").press(PcKey::kEsc);
  EXPECT_EQ(run_list(GetParam().list), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_TRUE(shows(shown("deleted")[0], " " + cost(15))) << shown("deleted")[0];
  EXPECT_TRUE(shows(shown("deleted")[2], " " + cost(18))) << shown("deleted")[2];
  EXPECT_EQ(bar("deleted"), 3);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  EXPECT_EQ(records(DataFile::kRepairs).size(), 39u);
  EXPECT_TRUE(repairs_costing(17).empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, RepairListFormTest,
                         ::testing::Values(RepairList{Proc::SHO_DATE, "DATE", 0, "011191", "1/11/91"},
                                           RepairList{Proc::SHO_INVOICE, "INVOICE", 1, "I10A", "I10A"},
                                           RepairList{Proc::SHO_CHECK, "CHECK_NUM", 2, "c10a", "C10A"},
                                           RepairList{Proc::SHO_SNUM, "SER_NUM", 5, "s10a", "S10A"},
                                           RepairList{Proc::SHO_DNUM, "DEPT_NUM", 4, "d10a", "D10A"}),
                         [](const ::testing::TestParamInfo<RepairList>& info) {
                           return std::string(proc_name(info.param.list));
                         });

// Each list over an empty file, with the selected radio a history list needs.
struct EmptyList {
  Proc list;
  int request;
  const char* form_title;  // a text of the form it calls
};

class EmptyFileTest : public ListsWithFormsTest, public ::testing::WithParamInterface<EmptyList> {
 protected:
  int run_empty() {
    return run_list(GetParam().list, GetParam().request, [](Kit& kit) {
      kit.assign(kit.globals.selected_dept_num, "D-7");
      kit.assign(kit.globals.selected_ser_num, "A100");
    });
  }
};

// The form is there at the first key; Esc in it (nothing added) ends the list at once.
TEST_P(EmptyFileTest, TheFormComesAtOnceAndEscInItEndsTheList) {
  keys.snapshot("form").press(PcKey::kEsc);
  EXPECT_EQ(run_empty(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(keys.reads, 1);
  EXPECT_NE(screen_text("form").find(GetParam().form_title), std::string::npos) << screen_text("form");
  EXPECT_TRUE(records(DataFile::kRadio).empty());
  EXPECT_TRUE(records(DataFile::kRepairs).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, EmptyFileTest,
    ::testing::Values(EmptyList{Proc::SHO_MAKE, REQ_CHANGE, "Information"},
                      EmptyList{Proc::SHO_SER_NUM, REQ_CHANGE, "Information"},
                      EmptyList{Proc::SHO_DEPT_NUM, REQ_CHANGE, "Information"},
                      EmptyList{Proc::SHO_ASSIGNED, REQ_CHANGE, "Information"},
                      EmptyList{Proc::SHO_SER_BY, REQ_CHANGE, "Information"},
                      EmptyList{Proc::SHO_DATE, REQ_CHANGE, "Repair Record Information"},
                      EmptyList{Proc::SHO_INVOICE, REQ_CHANGE, "Repair Record Information"},
                      EmptyList{Proc::SHO_CHECK, REQ_CHANGE, "Repair Record Information"},
                      EmptyList{Proc::SHO_SNUM, REQ_CHANGE, "Repair Record Information"},
                      EmptyList{Proc::SHO_DNUM, REQ_CHANGE, "Repair Record Information"},
                      EmptyList{Proc::SHO_HST_DN, REQ_CHANGE, "Repair Record Information"},
                      EmptyList{Proc::SHO_HST_SN, REQ_CHANGE, "Repair Record Information"},
                      EmptyList{Proc::LKUP_DN, REQ_LOOKUP, "Information"},
                      EmptyList{Proc::LKUP_SN, REQ_LOOKUP, "Information"}),
    [](const ::testing::TestParamInfo<EmptyList>& info) { return std::string(proc_name(info.param.list)); });

// The first record typed into the form that an empty file brings: the list then shows it with the
// bar on it, and the file holds it as typed.
struct FirstRecord {
  Proc list;
  void (*type)(ProgramKeys&);
  int column;  // where the row shown starts, and the bar
  const char* row;
  DataFile file;
  const Record* stored;
};

class FirstRecordTest : public ListsWithFormsTest, public ::testing::WithParamInterface<FirstRecord> {};

TEST_P(FirstRecordTest, TheFirstRecordTypedIntoAnEmptyFileIsListed) {
  const FirstRecord& first = GetParam();
  first.type(keys);
  keys.snapshot("first").press(PcKey::kEsc);
  EXPECT_EQ(run_list(first.list), 0);
  EXPECT_FALSE(keys.ran_out);
  const std::string row = first.row;
  EXPECT_EQ(rows("first", 7, first.column, static_cast<int>(row.size()), 2), (std::vector<std::string>{row, ""}));
  EXPECT_EQ(bar_row("first", 7, first.column, 15, 0x71), 1);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  EXPECT_EQ(records(first.file), std::vector<Record>{*first.stored});
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FirstRecordTest,
    ::testing::Values(
        FirstRecord{Proc::SHO_SER_NUM, type_radio, 4, "S10A                 M10A", DataFile::kRadio, &kStoredRadio},
        FirstRecord{Proc::SHO_INVOICE, type_repair, 2, " I10A        1/11/90", DataFile::kRepairs, &kStoredRepair}),
    [](const ::testing::TestParamInfo<FirstRecord>& info) { return std::string(proc_name(info.param.list)); });

// F2 in the repair form's department or serial number field: Ins in the look-up adds the radio
// typed into its form, the look-up's page starts at it with the bar on it, Enter chooses it, and
// the repair written holds both its numbers.
struct LookupFromForm {
  Proc lookup;
  int enters;      // from the repair form's date to the field
  int bar_column;  // in the look-up's frame
};

class LookupFromFormTest : public ListsWithFormsTest, public ::testing::WithParamInterface<LookupFromForm> {};

TEST_P(LookupFromFormTest, InsInTheLookUpThenEnterChoosesTheNewRadio) {
  const LookupFromForm& from = GetParam();
  add_sample();
  // More than a page of radios after the new one in both orders.
  for (char n = 'A'; n <= 'T'; ++n) add_radio("UNIDEN", std::string("T") + n, std::string("E") + n);
  keys.press(PcKey::kInsert).type("040190").press(PcKey::kEnter).type("INV-9");
  for (int n = 1; n < from.enters; ++n) keys.press(PcKey::kEnter);
  keys.press(PcKey::kFunction, 0, 2).press(PcKey::kInsert);
  type_radio(keys);
  keys.snapshot("added").press(PcKey::kEnter).snapshot("chosen").press(PcKey::kEnter, kModCtrl);
  keys.snapshot("written").press(PcKey::kEsc);
  EXPECT_EQ(run_list(Proc::SHO_DATE), 0);
  EXPECT_FALSE(keys.ran_out);
  // The look-up (its frame from row 1) shows the new radio on its first row, the bar on it.
  EXPECT_NE(row_text("added", 4).find(from.lookup == Proc::LKUP_DN ? "D10A       M10A" : "S10A                 M10A"),
            std::string::npos)
      << row_text("added", 4);
  EXPECT_EQ(bar_row("added", 4, from.bar_column, 16, 0x47), 1);
  EXPECT_NE(screen_text("chosen").find("Department Number.(F2): D10A"), std::string::npos) << screen_text("chosen");
  EXPECT_NE(screen_text("chosen").find("Serial Number.....(F2): S10A"), std::string::npos);
  EXPECT_EQ(rows("written", 7, 3, 17, 3),
            (std::vector<std::string>{" 1/15/90 INV-1", " 3/03/90 INV-2", " 4/01/90 INV-9"}));
  EXPECT_EQ(bar_row("written", 7, 2, 15, 0x71), 3);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  const std::vector<Record> radios = records(DataFile::kRadio);
  ASSERT_EQ(radios.size(), 24u);
  EXPECT_EQ(radios.back(), kStoredRadio);
  const std::vector<Record> repairs = records(DataFile::kRepairs);
  ASSERT_EQ(repairs.size(), 3u);
  EXPECT_EQ(repairs.back().at("INVOICE"), "INV-9");
  EXPECT_EQ(repairs.back().at("DATE"), "4/01/90");
  EXPECT_EQ(repairs.back().at("DEPT_NUM"), "D10A");
  EXPECT_EQ(repairs.back().at("SER_NUM"), "S10A");
}

INSTANTIATE_TEST_SUITE_P(Lookups, LookupFromFormTest,
                         ::testing::Values(LookupFromForm{Proc::LKUP_DN, 4, 23}, LookupFromForm{Proc::LKUP_SN, 5, 18}),
                         [](const ::testing::TestParamInfo<LookupFromForm>& info) {
                           return std::string(proc_name(info.param.lookup));
                         });

// A history chosen from the history menu (the radio KESTREL B200 of D-2 picked in the look-up):
// Ins brings the repair form with the radio's numbers filled in, the repair typed is added to the
// history with the bar on it, and the file holds it as the radio's.
struct HistoryPath {
  Proc history;
  std::function<void(ProgramKeys&)> choose;  // from the history menu to the radio's history
};

class HistoryFromMenuTest : public ListsWithFormsTest, public ::testing::WithParamInterface<HistoryPath> {};

TEST_P(HistoryFromMenuTest, ARepairAddedToAHistoryIsTheRadiosAndAppearsInIt) {
  add_sample();
  GetParam().choose(keys);
  keys.snapshot("history").press(PcKey::kInsert).snapshot("form");
  keys.type("050190").press(PcKey::kEnter).type("INV-9").press(PcKey::kEnter, kModCtrl).snapshot("added");
  // Out of the history, the look-up that comes again, the selection window and the menu.
  keys.press(PcKey::kEsc).press(PcKey::kEsc).press(PcKey::kEsc);
  EXPECT_EQ(run_list(Proc::SHO_HIST), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(rows("history", 7, 13, 10, 2), (std::vector<std::string>{"INV-2", ""}));
  EXPECT_NE(screen_text("form").find("Department Number.(F2): D-2"), std::string::npos) << screen_text("form");
  EXPECT_NE(screen_text("form").find("Serial Number.....(F2): B200"), std::string::npos);
  EXPECT_EQ(rows("added", 7, 13, 10, 3), (std::vector<std::string>{"INV-2", "INV-9", ""}));
  EXPECT_EQ(bar_row("added", 7, 2, 15, 0x71), 2);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  const std::vector<Record> repairs = records(DataFile::kRepairs);
  ASSERT_EQ(repairs.size(), 3u);
  EXPECT_EQ(repairs.back().at("INVOICE"), "INV-9");
  EXPECT_EQ(repairs.back().at("DATE"), "5/01/90");
  EXPECT_EQ(repairs.back().at("DEPT_NUM"), "D-2");
  EXPECT_EQ(repairs.back().at("SER_NUM"), "B200");
}

INSTANTIATE_TEST_SUITE_P(
    Histories, HistoryFromMenuTest,
    ::testing::Values(HistoryPath{Proc::SHO_HST_DN,
                                  [](ProgramKeys& k) { k.press(PcKey::kEnter).press(PcKey::kEnter); }},
                      HistoryPath{Proc::SHO_HST_SN,
                                  [](ProgramKeys& k) {
                                    k.press(PcKey::kDown).press(PcKey::kEnter).press(PcKey::kDown).press(PcKey::kEnter);
                                  }}),
    [](const ::testing::TestParamInfo<HistoryPath>& info) { return std::string(proc_name(info.param.history)); });

// Where a look-up is called from: the program started in `start`, the keys that reach the look-up.
struct LookupCaller {
  const char* name;
  Proc start;
  std::function<void(ProgramKeys&)> reach;
};

class LookupOverItsCallerTest : public ListsWithFormsTest, public ::testing::WithParamInterface<LookupCaller> {};

TEST_P(LookupOverItsCallerTest, TheWindowOpensOverItsCaller) {
  const LookupCaller& caller = GetParam();
  add_sample();
  caller.reach(keys);
  keys.snapshot(caller.name);
  run_list(caller.start);
  expect_golden(caller.name);
}

// In the repair form of the second repair (B200 of D-2), F2 on the department or serial number.
void repair_form_field(ProgramKeys& keys, int enters) {
  keys.press(PcKey::kDown).press(PcKey::kEnter);
  for (int n = 0; n < enters; ++n) keys.press(PcKey::kEnter);
  keys.press(PcKey::kFunction, 0, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, LookupOverItsCallerTest,
    ::testing::Values(
        LookupCaller{"lkup_dn_over_repair_form", Proc::SHO_DATE, [](ProgramKeys& k) { repair_form_field(k, 4); }},
        LookupCaller{"lkup_sn_over_repair_form", Proc::SHO_DATE, [](ProgramKeys& k) { repair_form_field(k, 5); }},
        LookupCaller{"lkup_dn_over_hist_dn", Proc::SHO_HIST, [](ProgramKeys& k) { k.press(PcKey::kEnter); }},
        LookupCaller{"lkup_sn_over_hist_sn", Proc::SHO_HIST,
                     [](ProgramKeys& k) { k.press(PcKey::kDown).press(PcKey::kEnter); }}),
    [](const ::testing::TestParamInfo<LookupCaller>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvano

// The reports in whole-program runs: the program starts as from the command line, and a stand-in
// for the title screen fills the data files and runs the steps of a test (a report called through
// its directory entry, as a menu or a list calls it). The printer is the headless one, or the
// standard printer sink over QVXPRN or a spooler; the keyboard can keep a key back until the
// report has polled for keys a number of times, to type it in the middle of a report.
//
// Golden outputs live in tests/app/golden/<name>.prn; KELVANO_UPDATE_GOLDEN=1 writes them instead
// of comparing. A test of a report's bytes runs once through each printer of PrintedThrough: both
// give the same golden output.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/program/kit.h"
#include "files/records/record_statements.h"
#include "platform/printer_sink.h"
#include "table/clear.h"
#include "tests/app/program_harness.h"

namespace kelvano::testing {

// A radio's values as text, in the order of the record.
struct RadioValues {
  std::string make, model, ser_num, purchase, dept_num, price, assigned, status, ser_by;
};

// A repair's values as text.
struct RepairValues {
  std::string date, invoice, ser_by, ser_num, dept_num, cost, warranty, paid, check_num;
};

// Where a report's bytes go: the headless printer's jobs, or the file that QVXPRN names (through
// the standard printer sink).
enum class PrintedThrough { kHeadlessPrinter, kQvxprnFile };

inline std::string printer_name(const ::testing::TestParamInfo<PrintedThrough>& info) {
  return info.param == PrintedThrough::kHeadlessPrinter ? "headless_printer" : "qvxprn_file";
}

// Hands the jobs to whichever printer the test chose.
class ChosenPrinter : public qvx::platform::Printer {
 public:
  qvx::platform::PrinterResult submit(std::string_view job) override { return target->submit(job); }
  qvx::platform::PrinterResult ready() override { return target->ready(); }
  qvx::platform::Printer* target = nullptr;
};

// The script's keys, except that once armed a waiting key is not shown to KEYBOARD() until it
// has been asked `polls` times (the key is typed while the report prints).
class LateKeys : public qvx::platform::Keyboard {
 public:
  explicit LateKeys(ProgramKeys& keys) : keys_(keys) {}
  void arm(int polls) { hidden_polls_ = polls; }
  std::optional<qvx::platform::KeyStroke> read_key(int timeout) override { return keys_.read_key(timeout); }
  bool key_waiting() override {
    if (hidden_polls_ > 0 && keys_.key_waiting()) {
      --hidden_polls_;
      return false;
    }
    return keys_.key_waiting();
  }
  std::uint8_t shift_state() override { return keys_.shift_state(); }

 private:
  ProgramKeys& keys_;
  int hidden_polls_ = 0;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReportProgramTest : public ProgramTest {
 protected:
  ReportProgramTest() { chosen.target = &printer; }

  // Runs the program with `steps` in place of the title screen; answers the exit code.
  int run_steps(std::function<void(Kit&)> steps) {
    program.stand_in(Proc::TITLE, std::move(steps));
    settings.arguments = {};
    return run_kelvano(report_platform, program, settings);
  }

  // The standard printer sink with QVXPRN set to `setting` ("" for the spooler) takes the jobs.
  void use_printer_sink(const std::string& setting) {
    sink = std::make_unique<qvx::platform::PrinterSink>([setting](const std::string& name) -> std::optional<std::string> {
      if (name == "QVXPRN" && !setting.empty()) return setting;
      return std::nullopt;
    });
    chosen.target = sink.get();
  }

  // The printer of the run from now on.
  void print_through(PrintedThrough through) {
    printed_through = through;
    if (through == PrintedThrough::kQvxprnFile) use_printer_sink(directory.file("PRINTER.OUT"));
  }

  // The bytes of the one report the run printed: the headless printer's only job, or the file's
  // contents (and then the headless printer got nothing).
  std::string report_bytes() const {
    if (printed_through == PrintedThrough::kQvxprnFile) {
      EXPECT_TRUE(printer.jobs.empty());
      return read_file(directory.file("PRINTER.OUT"));
    }
    EXPECT_EQ(printer.jobs.size(), 1u) << "one job for the report, none for the printer check";
    return printed();
  }

  static void add_radio(Kit& kit, const RadioValues& radio) {
    const FileRefs& file = kit.globals.files.radio;
    const std::string* values[] = {&radio.make,     &radio.model,    &radio.ser_num, &radio.purchase, &radio.dept_num,
                                   &radio.price,    nullptr,         &radio.assigned, &radio.status,  &radio.ser_by};
    set_fields(kit, file, values);
    qvx::files::op_add(kit.runtime, file.file);
    EXPECT_EQ(kit.runtime.error_code, 0) << "adding radio " << radio.ser_num;
  }

  static void add_repair(Kit& kit, const RepairValues& repair) {
    const FileRefs& file = kit.globals.files.repairs;
    const std::string* values[] = {&repair.date,     &repair.invoice, &repair.ser_by, &repair.ser_num, &repair.dept_num,
                                   &repair.cost,     &repair.warranty, &repair.paid,  &repair.check_num};
    set_fields(kit, file, values);
    qvx::files::op_add(kit.runtime, file.file);
    EXPECT_EQ(kit.runtime.error_code, 0) << "adding repair " << repair.invoice;
  }

  // Everything the printer took, job after job.
  std::string printed() const {
    std::string all;
    for (const std::string& job : printer.jobs) all += job;
    return all;
  }

  // Compares `bytes` with the golden output `name`.
  void expect_printed(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".prn");
    if (std::getenv("KELVANO_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << bytes;
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "no golden output " << path;
    EXPECT_EQ(read_file(path), bytes) << "golden output " << name;
  }

  PrintedThrough printed_through = PrintedThrough::kHeadlessPrinter;
  ChosenPrinter chosen;
  std::unique_ptr<qvx::platform::PrinterSink> sink;
  LateKeys late_keys{keys};
  qvx::platform::Platform report_platform{main_run.screen, main_run.display, late_keys, main_run.clock, chosen,
                                         main_run.requests};

 private:
  template <std::size_t N>
  static void set_fields(Kit& kit, const FileRefs& file, const std::string* (&values)[N]) {
    qvx::screen::op_clear(kit.runtime, file.file);
    for (std::size_t i = 0; i < N; ++i) {
      if (values[i] != nullptr && !values[i]->empty()) kit.assign(file.fields[i], *values[i]);
    }
  }
};

}  // namespace kelvano::testing

// The reports on the print spooler: stand-ins for `lp` and `lpstat` on PATH keep every job in a
// file of its own and say whether the destination accepts jobs. One job a report, none for the
// printer check; a destination that refuses jobs brings up the critical-error window before
// anything is printed, and Retry once it accepts prints the report once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/report_harness.h"

namespace kelvano {
namespace {

using testing::PcKey;
using testing::RadioValues;

class ReportSpoolerTest : public testing::ReportProgramTest {
 protected:
  ReportSpoolerTest() {
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(jobs_);
    write_program("lp", "n=$(ls '" + jobs_.string() + "' | wc -l)\ncat > '" + jobs_.string() + "/job'$n\n");
    write_program("lpstat",
                  "case \"$1\" in\n"
                  "  -d) echo 'system default destination: office' ;;\n"
                  "  -a) if test -e '" + accepting_.string() + "'; then echo \"$2 accepting requests since today\";\n"
                  "      else echo \"$2 not accepting requests since today\"; fi ;;\n"
                  "esac\n");
    const char* path = std::getenv("PATH");
    saved_path_ = path == nullptr ? "/usr/bin:/bin" : path;
    setenv("PATH", (bin_.string() + ":" + saved_path_).c_str(), 1);
    use_printer_sink("");
  }
  ~ReportSpoolerTest() override { setenv("PATH", saved_path_.c_str(), 1); }

  void write_program(const std::string& name, const std::string& body) {
    const std::filesystem::path path = bin_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }

  void accept_jobs() { std::ofstream(accepting_) << ""; }

  std::vector<std::string> jobs() const {
    std::vector<std::string> all;
    for (int n = 0; std::filesystem::exists(jobs_ / ("job" + std::to_string(n))); ++n) {
      all.push_back(testing::read_file(jobs_ / ("job" + std::to_string(n))));
    }
    return all;
  }

  // Prints RPT_MAKE over three radios, then again.
  void print_twice() {
    run_steps([](Kit& kit) {
      add_radio(kit, RadioValues{"Meridian", "HT-220", "SN-1", " 3/15/88", "D-1", "100.00", "POLICE", "OK", "North"});
      add_radio(kit, RadioValues{"Kestrel", "TK-290", "SN-2", " 4/15/88", "D-2", "200.00", "FIRE", "OK", "North"});
      add_radio(kit, RadioValues{"Ibex", "IC-F3", "SN-3", " 5/15/88", "D-3", "300.00", "PARKS", "REP", "South"});
      kit.call(Proc::RPT_MAKE);
      kit.call(Proc::RPT_MAKE);
    });
  }

  std::filesystem::path bin_ = std::filesystem::path(directory.file("bin"));
  std::filesystem::path jobs_ = std::filesystem::path(directory.file("jobs"));
  std::filesystem::path accepting_ = std::filesystem::path(directory.file("accepting"));
  std::string saved_path_;
};

TEST_F(ReportSpoolerTest, EveryReportIsOneJobAndThePrinterCheckNone) {
  accept_jobs();
  print_twice();
  const std::vector<std::string> spooled = jobs();
  ASSERT_EQ(spooled.size(), 2u);
  EXPECT_EQ(spooled[0], spooled[1]);
  EXPECT_TRUE(spooled[0].starts_with(std::string(31, ' ') + "Print Radio By Make\n\n\r")) << "no byte before the report";
  EXPECT_TRUE(spooled[0].ends_with("PAGE   1\r\n\r\f\r"));
}

TEST_F(ReportSpoolerTest, ADestinationThatRefusesJobsBringsUpTheWindowAndRetryPrintsOnce) {
  std::size_t jobs_at_the_window = 99;
  keys.snapshot("refused")
      .then([&] {
        jobs_at_the_window = jobs().size();
        accept_jobs();
      })
      .type("R");
  print_twice();
  EXPECT_NE(row_text("refused", 10).find("Printer off-line"), std::string::npos);
  EXPECT_EQ(jobs_at_the_window, 0u) << "the window comes before anything is printed";
  EXPECT_EQ(jobs().size(), 2u) << "the first report once after Retry, the second at once";
  EXPECT_FALSE(keys.ran_out);
}

}  // namespace
}  // namespace kelvano

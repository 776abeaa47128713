// A runtime over the headless platform with the picture codec, a procedure's blocks and the global
// blocks, builders for both, a printer that is the headless one or the standard printer sink,
// scripted answers for the critical-error window, and the golden outputs: bytes compared with
// tests/report/golden/<name> (KELVANO_UPDATE_GOLDEN=1 rewrites the file instead).
//
// The sample report is laid out as the application's radio lists are: a page header of 5 lines, a
// detail of 3 lines (147 bytes) and a page footer of 2 lines (51 bytes) with the page number.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/calls/declaration_builder.h"
#include "core/errors/key_wait.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "picture/picture_builder.h"
#include "picture/picture_hooks.h"
#include "platform/headless.h"
#include "platform/printer_sink.h"
#include "report/report_builder.h"
#include "tests/core/scratch_directory.h"

namespace qvx::testing {

// Hands the jobs to whichever printer the test chose.
class ChosenPrinter : public platform::Printer {
 public:
  platform::PrinterResult submit(std::string_view job) override { return target->submit(job); }
  platform::PrinterResult ready() override { return target->ready(); }
  platform::Printer* target = nullptr;
};

// `text` placed at 1-based `column` of a line `width` characters wide, the rest blanks.
inline std::string line_with(std::size_t width, std::initializer_list<std::pair<std::size_t, std::string_view>> texts) {
  std::string line(width, ' ');
  for (const auto& [column, text] : texts) line.replace(column - 1, text.size(), text);
  return line;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ReportTest : public ::testing::Test {
 protected:
  ReportTest() {
    printer.target = &host.printer;
    runtime.contexts.global = ModuleContext{&global_declarations, &global_data};
    runtime.contexts.current = ModuleContext{&declarations, &data};
    runtime.faults.dump_path = scratch.file("QUORVEX.DMP");
    runtime.faults.report_pause = false;
    runtime.value_hooks = std::make_unique<PictureHooks>(runtime.national_table);
    runtime.faults.key_source = [this](Runtime&) { return next_answer(); };
  }

  // Every statement leaves the context as it found it (tests that end in a fatal error or program
  // end set `contexts_left_behind`).
  void TearDown() override {
    if (contexts_left_behind) return;
    EXPECT_TRUE(runtime.contexts.saved.empty());
    EXPECT_EQ(runtime.contexts.current.declarations, &declarations);
  }

  // The standard printer sink with QVXPRN set to `setting` takes the jobs from now on.
  void use_printer_sink(const std::string& setting, platform::SpoolerCommands spooler = {}) {
    sink = std::make_unique<platform::PrinterSink>(
        [setting](const std::string& name) -> std::optional<std::string> {
          if (name == "QVXPRN" && !setting.empty()) return setting;
          return std::nullopt;
        },
        std::move(spooler));
    printer.target = sink.get();
  }

  // The critical-error window's answers (key codes), in order; `before_answer` runs at each wait.
  void answer_critical_errors(std::initializer_list<int> letters) { answers.assign(letters); }

  // The sample report: the global line and page numbers, the detail's sources, its pictures and
  // sections. `page_length` 0: no paging.
  void build_sample(std::uint8_t page_length, bool with_header_and_footer = true,
                    VariableRef output_name = kNoVariable) {
    report_line = global.short_variable();
    report_page = global.short_variable();
    make = local.string_variable(10);
    serial = local.string_variable(20);
    price = local.decimal_variable(4, 2);
    NumberPictureOptions price_options;
    price_options.integer_digits = 4;
    price_options.places = 2;
    const VariableRef price_picture = local.picture(number_picture(price_options));
    NumberPictureOptions page_options;
    page_options.integer_digits = 3;
    const VariableRef page_picture = local.picture(number_picture(page_options));

    report = reports.report({report_line, report_page, output_name, page_length});
    if (with_header_and_footer) {
      header = reports.section(report, header_text());
      footer = reports.section(report, footer_text());
      reports.picture_field(report::section_position(footer_text(), 2, 42), report_page, page_picture);
      reports.set_page_header(report, header);
      reports.set_page_footer(report, footer);
    }
    detail = reports.section(report, detail_text());
    reports.field(report::section_position(detail_text(), 1, 1), make, 10);
    reports.field(report::section_position(detail_text(), 1, 12), serial, 20);
    reports.picture_field(report::section_position(detail_text(), 2, 64), price, price_picture);
  }

  static std::string header_text() {
    return line_with(50, {{32, "Print Radio By Make"}}) + "\n\n\r" +
           "MAK/MOD    SERIAL NUMBER        ASSIGNMENT   STATUS            PURCHASE\n\r" +
           line_with(73, {{12, "DEPT. NUMBER                      REPAIR SHOP       DATE/PRICE"}}) + "\n\r" +
           "---------- -------------------- ----------   ---------------   ----------\r\n\r";
  }
  static std::string detail_text() { return std::string(71, ' ') + "\n\r" + std::string(70, ' ') + "\r\n\n\r"; }
  static std::string footer_text() { return "\n\r" + line_with(44, {{37, "PAGE"}}) + "\r\n\r\f\r"; }

  // The detail as it prints with these values.
  static std::string detail_of(std::string_view make_text, std::string_view serial_text, std::string_view price_text) {
    return line_with(71, {{1, make_text}, {12, serial_text}}) + "\n\r" + line_with(70, {{64, price_text}}) + "\r\n\n\r";
  }

  // Sets the detail's sources for radio number `n`.
  void set_radio(int n) {
    set_string(make, "MAKE" + std::to_string(n % 3));
    set_string(serial, "SN-" + std::to_string(1000 + n));
    set_number(price, 10.25 * n);
  }
  void set_string(VariableRef ref, const std::string& text) {
    ValueDescriptor source = string_temp(text);
    ValueDescriptor destination = describe_variable(runtime, ref, Access::kWrite);
    convert_value(runtime, source, destination);
  }
  void set_number(VariableRef ref, double value) {
    ValueDescriptor source = real_temp(value);
    ValueDescriptor destination = describe_variable(runtime, ref, Access::kWrite);
    convert_value(runtime, source, destination);
  }
  std::int32_t number(VariableRef ref) { return value_as_long(runtime, ref); }

  // Everything the printer took, job after job.
  std::string printed() const {
    std::string all;
    for (const std::string& job : host.printer.jobs) all += job;
    return all;
  }

  // Compares `bytes` with the golden output `name`.
  void expect_golden(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "golden" / name;
    if (std::getenv("KELVANO_UPDATE_GOLDEN") != nullptr) {
      write_file(path.string(), bytes);
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "no golden output " << path;
    EXPECT_EQ(read_file(path.string()), bytes) << "golden output " << name;
  }

  KeyEvent next_answer() {
    if (before_answer) before_answer();
    ++critical_waits;
    if (answers.empty()) throw std::logic_error("the critical-error window waited beyond the script");
    const int letter = answers.front();
    answers.pop_front();
    return KeyEvent{false, letter};
  }

  ScratchDirectory scratch;
  platform::HeadlessHost host;
  ChosenPrinter printer;
  std::unique_ptr<platform::PrinterSink> sink;
  platform::Platform platform{host.screen, host.display, host.keyboard, host.clock, printer, host.requests};
  Runtime runtime{platform};
  DeclarationBlock global_declarations;
  DataBlock global_data;
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder global{global_declarations, global_data, true};
  DeclarationBuilder local{declarations, data, false};
  report::ReportBuilder reports{local};
  std::deque<int> answers;
  std::function<void()> before_answer;
  int critical_waits = 0;
  bool contexts_left_behind = false;

  VariableRef report_line = kNoVariable, report_page = kNoVariable;
  VariableRef make = kNoVariable, serial = kNoVariable, price = kNoVariable;
  VariableRef report = kNoVariable, header = kNoVariable, detail = kNoVariable, footer = kNoVariable;
};

}  // namespace qvx::testing

// Every help topic the program's screens, fields and choices name is a topic of the help source, so
// that F1 never finds a topic missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/program/kelvano_program.h"
#include "core/calls/decl_kind.h"
#include "core/values/conversion.h"
#include "platform/headless.h"
#include "screen/screen_layout.h"

namespace kelvano {
namespace {

// The topic names of the help source ("@topic NAME Title").
std::set<std::string> help_source_topics() {
  // Three parent_path steps climb from tests/app/help_topics_test.cc to the directory that holds
  // tests and help, so the source tree must be present when the test runs.
  const std::filesystem::path source =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "help" / "kelvano_help.txt";
  std::ifstream in(source);
  std::set<std::string> topics;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string tag;
    std::string name;
    // Lines with fewer than two words fail the extraction and are skipped; the title after the
    // name is not read.
    if (words >> tag >> name && tag == "@topic") topics.insert(name);
  }
  return topics;
}

// Trailing blanks are dropped and letters raised, so "main  " becomes "MAIN"; the help source's
// names are kept as written and must be in capitals to match.
std::string topic_name(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TEST(HelpTopicsTest, EveryTopicTheScreensNameIsInTheHelpSource) {
  const std::set<std::string> topics = help_source_topics();
  // A help file that cannot be opened gives an empty set, which stops the test here instead of
  // failing once per topic.
  ASSERT_FALSE(topics.empty());
  KelvanoProgram program;
  qvx::platform::HeadlessHost host;
  qvx::Runtime runtime(host.platform());
  program.set_up(runtime);
  int named = 0;
  for (const ProcedureName& procedure : kProcedureNames) {
    const qvx::ModuleDescriptor& module = program.module(procedure.proc);
    // Set before the walk, so that topic references are read with the declarations and data of the
    // module they come from.
    runtime.contexts.current = qvx::ModuleContext{module.declarations, module.data};
    const qvx::DeclarationBlock& block = *module.declarations;
    for (std::size_t at = 0; at < block.bytes.size();) {
      const std::uint8_t* record = block.bytes.data() + at;
      qvx::VariableRef topic = qvx::kNoVariable;
      if (record[0] == qvx::DK_SCREEN) topic = qvx::screen::header_help_topic(record);
      if (qvx::screen::has_field_layout(record[0])) topic = qvx::screen::field_help_topic(record);
      if (topic != qvx::kNoVariable) {
        char text[qvx::kValueTextBuffer];
        const std::string name = topic_name(std::string(text, qvx::value_as_text(runtime, topic, text)));
        EXPECT_TRUE(topics.contains(name)) << procedure.name << " names the help topic " << name;
        ++named;
      }
      const std::size_t next = qvx::next_record_offset(block, at);
      // An offset of 0 would send the walk back to the first record and loop forever.
      ASSERT_NE(next, 0u) << procedure.name << ": the walk stops at a record of kind " << int{record[0]};
      at = next;
    }
  }
  // Without a minimum, a walk that recognised no topics would pass unnoticed.
  EXPECT_GE(named, 4);  // the four menus at least
}

}  // namespace
}  // namespace kelvano

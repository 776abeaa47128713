// --help, -h and --version on the program's command line, among the runtime's own options.
#include "app/command_line_help.h"

#include <gtest/gtest.h>

namespace kelvano {
namespace {

TEST(CommandLineHelp, TheGnuQuestionsAreAnsweredAndTheOldOptionsLeftToTheRuntime) {
  const struct {
    std::vector<std::string> arguments;
    const char* answer_begins;  // nullptr: the program runs
  } cases[] = {
      {{"--help"}, "Usage: kelvano [OPTION]..."},
      {{"B=N", "-h"}, "Usage: kelvano [OPTION]..."},
      {{"--version"}, "kelvano (Kelvano) "},
      {{"/S", "--version", "V=5"}, "kelvano (Kelvano) "},
      {{}, nullptr},
      {{"/V", "B=N", "S=N", "x"}, nullptr},
      {{"-help", "help", "--helpful"}, nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> answer = command_line_answer(c.arguments);
    if (c.answer_begins == nullptr) {
      EXPECT_FALSE(answer) << *answer;
      continue;
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind(c.answer_begins, 0), 0u) << *answer;
  }
}

}  // namespace
}  // namespace kelvano

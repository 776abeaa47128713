/*
 * Checks the way from an argument list to the option slots: the arguments are joined to one tail,
 * the tail is cut into pieces again, and the pieces are sorted into nine slots. Joining and
 * splitting are not inverses, because blanks and commas inside an argument cut it afresh. The
 * tables compare whole results, so a surplus piece or a wrongly filled slot fails a case too.
 */
#include "core/runtime/command_line.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, TailIsTheArgumentsJoinedWithBlanks) {
  EXPECT_EQ(command_tail({}), "");
  EXPECT_EQ(command_tail({"/BL"}), "/BL");
  EXPECT_EQ(command_tail({"V=5", "A,,B", "x y"}), "V=5 A,,B x y");
}

TEST(CommandLine, TailSplitsAtBlanksCommasAndQuotes) {
  struct Case {
    const char* tail;
    Arguments arguments;
  };
  // A comma closes an argument even when it is empty, while the end of the tail closes just a
  // started one: "A,," gives "A" and "", but "A," gives "A" alone. In "A ,B" the blank has already
  // ended A, so the comma closes an empty one.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"A", {"A"}},
      {"  A   B  ", {"A", "B"}},
      {"A,,B", {"A", "", "B"}},
      {",A", {"", "A"}},
      {"A,B", {"A", "B"}},
      {"A, B", {"A", "B"}},
      {"A ,B", {"A", "", "B"}},
      {"A,", {"A"}},
      {"A,,", {"A", ""}},
      {",", {""}},
      {"A\tB\x01" "C", {"A", "B", "C"}},
      {"S=\"a b,c\"", {"S=a b,c"}},
      {"x\"y z\"w next", {"xy zw", "next"}},
      {"\"\"", {""}},
      {"V=\"5 unclosed, rest", {"V=5 unclosed, rest"}},
      {"\"a\tb\"", {"a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(split_command_tail(c.tail), c.arguments);
  }
}

// The slots as one string each, in slot order X V B E L S M C F.
Arguments slots_of(const char* tail) {
  std::optional<OptionSlots> slots = parse_command_line(tail);
  // One element can't equal nine slots, so a refused tail fails its comparison and the empty
  // optional is not dereferenced.
  if (!slots) return {"too many"};
  return Arguments(slots->text.begin(), slots->text.end());
}

TEST(CommandLine, ArgumentsAreSortedIntoTheSlots) {
  struct Case {
    const char* tail;
    Arguments slots;  // X V B E L S M C F
  };
  // An empty positional argument uses up a slot: in "A,,B" it takes V and leaves B to the third
  // slot.
  const Case cases[] = {
      {"", {"", "", "", "", "", "", "", "", ""}},
      {"V=0", {"", "0", "", "", "", "", "", "", ""}},
      {"/V", {"", " ", "", "", "", "", "", "", ""}},
      {"/BL", {"", "", " ", "", " ", "", "", "", ""}},
      {"/bl", {"", "", " ", "", " ", "", "", "", ""}},
      {"/BQ", {"/BQ", "", "", "", "", "", "", "", ""}},
      {"/", {"", "", "", "", "", "", "", "", ""}},
      {"l=y", {"", "", "", "", "y", "", "", "", ""}},
      {"S=", {"", "", "", "", "", " ", "", "", ""}},
      {"V=1 v=7", {"", "7", "", "", "", "", "", "", ""}},
      {"V=a=b", {"", "a=b", "", "", "", "", "", "", ""}},
      {"only", {"only", "", "", "", "", "", "", "", ""}},
      {"A,,B", {"A", "", "B", "", "", "", "", "", ""}},
      {",A", {"", "A", "", "", "", "", "", "", ""}},
      // Switches and values first; the positional arguments fill the slots still free.
      {"p1 /V p2 B=N p3", {"p1", " ", "N", "p2", "p3", "", "", "", ""}},
      {"a b c d e f g h i j", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      // A value argument names a letter only when it holds "=": "Bx" is positional.
      {"Bx", {"Bx", "", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(slots_of(c.tail), c.slots);
  }
}

TEST(CommandLine, SlotTextsAreCutTo78Characters) {
  std::string long_text(100, 'q');
  EXPECT_EQ(parse_command_line("S=" + long_text)->text[5], std::string(78, 'q'));
  EXPECT_EQ(parse_command_line(long_text)->text[0], std::string(78, 'q'));
  EXPECT_EQ(parse_command_line("S=" + std::string(78, 'r'))->text[5], std::string(78, 'r'));
}

TEST(CommandLine, MoreThan18ArgumentsAreRefused) {
  Arguments eighteen(18, "a");
  EXPECT_TRUE(parse_command_line(command_tail(eighteen)));
  Arguments nineteen(19, "a");
  EXPECT_FALSE(parse_command_line(command_tail(nineteen)));
  // Empty arguments count towards the limit, so one comma more than in the accepted string is too
  // much.
  EXPECT_FALSE(parse_command_line(",,,,,,,,,,,,,,,,,,,"));
  EXPECT_TRUE(parse_command_line(",,,,,,,,,,,,,,,,,,"));
}

}  // namespace
}  // namespace qvx

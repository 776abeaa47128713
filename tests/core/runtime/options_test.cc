/*
 * Checks how the option slots and the environment become runtime settings. Each case sends a
 * command tail through parse_command_line and hands the slots to apply_options, so the sorting
 * into slots is exercised along the way. The tables cover defaults, number limits and switch
 * letters; the last tests cover which source wins when both speak.
 */
#include "core/runtime/options.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

RuntimeOptions options_for(const char* tail, const MapEnvironment& environment = MapEnvironment()) {
  std::optional<OptionSlots> slots = parse_command_line(tail);
  // A refused tail is reported here with its text, and the empty slots used next let the test go
  // on without reading an empty optional.
  EXPECT_TRUE(slots) << tail;
  return apply_options(slots.value_or(OptionSlots{}), environment);
}

TEST(Options, DefaultsWithoutArguments) {
  RuntimeOptions options = options_for("");
  EXPECT_EQ(options.blank_ticks, 10920);
  EXPECT_TRUE(options.tones);
  EXPECT_FALSE(options.extended_keyboard);
  EXPECT_TRUE(options.numlock_handling);
  EXPECT_TRUE(options.report_pause);
  EXPECT_FALSE(options.floating_point_fatal);
  EXPECT_FALSE(options.stop_screen_off);
  EXPECT_FALSE(options.no_retrace_wait);
  EXPECT_TRUE(options.insert_mode);
}

TEST(Options, ScreenBlankerDelay) {
  struct Case {
    const char* tail;
    std::uint16_t ticks;
  };
  // One unit is 1092 ticks and 60 is the cap, since 60 * 1092 = 65520 still fits 16 bits and 61 *
  // 1092 would not. A negative number also ends at the cap, and text without leading digits counts
  // as 0. In "x 3" the 3 is positional and reaches V as the second free slot.
  const Case cases[] = {
      {"V=0", 0},       {"/V", 0},          {"V=", 0},        {"V=abc", 0},     {"V=1", 1092},
      {"V=10", 10920},  {"V=60", 65520},    {"V=61", 65520},  {"V=-1", 65520},  {"V=99999999", 65520},
      {"V=5x", 5460},   {"V=+2", 2184},     {"V=-0", 0},      {"x 3", 3276},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(options_for(c.tail).blank_ticks, c.ticks);
  }
}

TEST(Options, SwitchesJudgedByTheFirstCharacter) {
  struct Case {
    const char* tail;
    bool RuntimeOptions::*setting;
    bool value;
  };
  // A switch leaves a blank in its slot, which turns tones and numlock_handling off but the other
  // settings on. An unknown letter keeps the default, so S=x stays true and M=x stays false. "/BQ"
  // is no switch, because Q names no slot, and changes nothing.
  const Case cases[] = {
      {"/BL", &RuntimeOptions::tones, false},
      {"/BL", &RuntimeOptions::numlock_handling, false},
      {"B=Y", &RuntimeOptions::tones, true},
      {"B=n", &RuntimeOptions::tones, false},
      {"B=Q", &RuntimeOptions::tones, true},
      {"/BQ", &RuntimeOptions::tones, true},
      {"/BQ", &RuntimeOptions::numlock_handling, true},
      {"/E", &RuntimeOptions::extended_keyboard, true},
      {"E=y", &RuntimeOptions::extended_keyboard, true},
      {"E=N", &RuntimeOptions::extended_keyboard, false},
      {"L=Q", &RuntimeOptions::numlock_handling, true},
      {"l=y", &RuntimeOptions::numlock_handling, true},
      {"S=", &RuntimeOptions::report_pause, false},
      {"S=N", &RuntimeOptions::report_pause, false},
      {"S=Y", &RuntimeOptions::report_pause, true},
      {"S=x", &RuntimeOptions::report_pause, true},
      {"/M", &RuntimeOptions::floating_point_fatal, true},
      {"M=Y", &RuntimeOptions::floating_point_fatal, true},
      {"M=N", &RuntimeOptions::floating_point_fatal, false},
      {"M=x", &RuntimeOptions::floating_point_fatal, false},
      {"/C", &RuntimeOptions::stop_screen_off, true},
      {"C=n", &RuntimeOptions::stop_screen_off, false},
      {"/F", &RuntimeOptions::no_retrace_wait, true},
      {"F=Y", &RuntimeOptions::no_retrace_wait, true},
      {"F=N", &RuntimeOptions::no_retrace_wait, false},
      {"/X", &RuntimeOptions::tones, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(options_for(c.tail).*c.setting, c.value);
  }
}

TEST(Options, NolocksIsOverriddenByAnExplicitL) {
  // The variable counts even when its value is empty. L=Q and "/L" don't override it; a Y in
  // either case does.
  MapEnvironment nolocks({{"NOLOCKS", ""}});
  EXPECT_FALSE(options_for("", nolocks).numlock_handling);
  EXPECT_FALSE(options_for("L=Q", nolocks).numlock_handling);
  EXPECT_TRUE(options_for("l=y", nolocks).numlock_handling);
  EXPECT_TRUE(options_for("L=Y", nolocks).numlock_handling);
  EXPECT_FALSE(options_for("/L", nolocks).numlock_handling);
}

TEST(Options, QvxvidStartingWithYSkipsTheRetraceWait) {
  EXPECT_TRUE(options_for("", MapEnvironment({{"QVXVID", "Yes"}})).no_retrace_wait);
  EXPECT_TRUE(options_for("", MapEnvironment({{"QVXVID", "y"}})).no_retrace_wait);
  EXPECT_FALSE(options_for("", MapEnvironment({{"QVXVID", "N"}})).no_retrace_wait);
  EXPECT_FALSE(options_for("", MapEnvironment({{"QVXVID", ""}})).no_retrace_wait);
  // Either source is enough to skip the wait, so F=N does not cancel the variable.
  EXPECT_TRUE(options_for("F=N", MapEnvironment({{"QVXVID", "Y"}})).no_retrace_wait);
}

}  // namespace
}  // namespace qvx

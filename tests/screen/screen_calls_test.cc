// Screens and procedure calls: a full screen opened by a called procedure covers its caller's
// screens and gives them back when the callee returns; a procedure's return closes its own screens
// only; a restart closes every screen.
#include <array>
#include <memory>
#include <vector>

#include "core/calls/operations_call.h"
#include "core/calls/program_directory.h"
#include "screen/screen_layout.h"
#include "screen/screen_open.h"
#include "screen_test_support.h"

namespace qvx::testing {
namespace {

using screen::ScreenSpec;

// The builder holds references to the blocks declared above it and the descriptor holds their
// addresses, so the members must keep this order and a Procedure must stay where it was built.
// That is why the fixture keeps each one behind a unique_ptr.
struct Procedure {
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder builder{declarations, data, false};
  screen::ScreenBuilder screens{builder};
  ModuleDescriptor descriptor{&declarations, &data, {}};
};

// Sets up two procedures, each with its own blocks, in one program directory. A test first adds
// screens through a procedure's builder, then installs the C++ bodies with code(), and last starts
// the run with call(kMenu). A body has to call op_return itself, since that is the step that
// closes the procedure's screens.
class ScreenCallsTest : public ScreenTest {
 protected:
  static constexpr int kProcedures = 2;
  static constexpr int kMenu = 0;
  static constexpr int kList = 1;

  ScreenCallsTest() {
    // The directory gets three entries: one module file and the two procedures in it.
    ProgramDirectoryBuilder directory(global, 1 + kProcedures);
    directory.add_module_file("KELVAN01.PRO", kProcedures);
    for (int i = 0; i < kProcedures; ++i) {
      entries[i] = directory.add_procedure(i == kMenu ? "MENU" : "LIST", static_cast<std::uint32_t>(i));
      procedures[i] = std::make_unique<Procedure>();
      // The list takes one parameter (a screen passed to it); the other tests pass nothing.
      append_procedure_header(procedures[i]->builder, entries[i], i == kList ? 1 : 0);
      // Descriptors are pushed in the order of i, the same number add_procedure received for the
      // entry.
      runtime.calls.modules.push_back(&procedures[i]->descriptor);
    }
    list_parameter = procedures[kList]->builder.parameter();
    set_header_parameter(procedures[kList]->builder, 1, list_parameter);
    directory.set_main_procedure(entries[kMenu]);
  }

  Procedure& procedure(int i) { return *procedures[i]; }
  // Bodies capture the test's locals by reference, which holds because they run inside call()
  // while the test function is still active.
  void code(int i, std::function<void(Runtime&)> body) { procedures[i]->descriptor.entry = std::move(body); }
  void call(int i) { op_call(runtime, {}, entries[i], CALL_PROCEDURE); }

  std::array<VariableRef, kProcedures> entries{};
  VariableRef list_parameter = kNoVariable;
  std::array<std::unique_ptr<Procedure>, kProcedures> procedures;
};

TEST_F(ScreenCallsTest, FullScreenOfACalleeCoversTheCallersScreenUntilItReturns) {
  Procedure& menu = procedure(kMenu);
  const VariableRef menu_topic = menu.builder.string_constant("MAIN MENU");
  // Height and width 0 make this a full screen. The last value, 3, is the border colour checked
  // after the callee has returned.
  const VariableRef menu_screen = menu.screens.begin_screen({0, false, 0x1F, 0, 0, kNoVariable, kNoVariable,
                                                             menu_topic, 3});
  menu.screens.text({2, 30, 0x1E}, "Main Menu");
  menu.screens.entry_field({4, 30, 0x1F}, {});
  Procedure& list = procedure(kList);
  const VariableRef list_topic = list.builder.string_constant("TABLE");
  const VariableRef list_screen = list.screens.begin_screen({0, false, 0x17, 0, 0, kNoVariable, kNoVariable,
                                                             list_topic, 1});
  list.screens.text({1, 1, 0x1E}, "The list");
  const VariableRef list_window = list.screens.begin_screen({0, false, 0x4F, 3, 20});
  list.screens.text({2, 2, 0x4F}, "a form");

  std::string menu_shown;
  std::string list_shown;
  screen::ScreenContext* menu_context = nullptr;
  code(kMenu, [&](Runtime& rt) {
    screen::screen_open(rt, menu_screen);
    // The address is kept so that the check after the return can tell that the very same context
    // is current again, not a reopened copy.
    menu_context = engine().current();
    menu_shown = platform::screen_dump(cells());
    call(kList);
    op_return(rt, 0, kNoVariable);
  });
  code(kList, [&](Runtime& rt) {
    screen::screen_open(rt, list_screen);
    EXPECT_EQ(engine().stack.size(), 2u) << "the caller's screen stays on the stack";
    EXPECT_EQ(engine().help_topic, "TABLE");
    EXPECT_EQ(cells().border_colour, 1);
    // The window brings the stack to three. Opening the full screen again then closes LIST's
    // window and its first full screen but leaves MENU's, so the count is two: MENU's screen and
    // the new one.
    screen::screen_open(rt, list_window);
    screen::screen_open(rt, list_screen);
    EXPECT_EQ(engine().stack.size(), 2u) << "a full screen closes its own procedure's screens";
    list_shown = platform::screen_dump(cells());
    op_return(rt, 0, kNoVariable);
    // op_return is an ordinary call here, so the body goes on after it. The checks below therefore
    // see the state MENU gets back, before MENU's own code resumes.
    EXPECT_EQ(engine().current(), menu_context);
    EXPECT_EQ(platform::screen_dump(cells()), menu_shown) << "the caller's display comes back";
    EXPECT_EQ(engine().current_colour, 0x1F);
    EXPECT_EQ(engine().help_topic, "MAIN MENU");
    EXPECT_EQ(cells().border_colour, 3);
    EXPECT_EQ(screen::field_entry_at(rt, 1), &menu_context->field(1)) << "ACCEPT finds the menu's field";
  });
  call(kMenu);
  EXPECT_NE(list_shown.find("The list"), std::string::npos);
  // MENU's own op_return has closed the last screen by now.
  EXPECT_TRUE(engine().stack.empty());
  EXPECT_EQ(platform::screen_dump(cells()).find("Main Menu"), std::string::npos)
      << "closing the last full screen clears the display";
  // The cleared cells carry the colour of the menu's full screen, 0x1F, rather than a default one.
  EXPECT_EQ(attribute_at(1, 1), 0x1F);
}

TEST_F(ScreenCallsTest, AReturnClosesOnlyTheReturningProceduresScreens) {
  Procedure& menu = procedure(kMenu);
  const VariableRef menu_window = menu.screens.begin_screen({0, false, 0x1F, 5, 20});
  Procedure& list = procedure(kList);
  const VariableRef list_window = list.screens.begin_screen({0, false, 0x4F, 3, 10});
  fill_pattern();
  // Taken before any OPEN, so it is the reference for what the windows must put back.
  const std::string before = platform::screen_dump(cells());
  code(kMenu, [&](Runtime& rt) {
    screen::screen_open(rt, menu_window);
    const std::string with_menu = platform::screen_dump(cells());
    call(kList);
    // LIST pushed two entries on top of MENU's one. Its return takes off those two and stops at
    // the entry owned by MENU.
    EXPECT_EQ(engine().stack.size(), 1u);
    EXPECT_EQ(platform::screen_dump(cells()), with_menu);
    op_return(rt, 0, kNoVariable);
  });
  code(kList, [&](Runtime& rt) {
    screen::screen_open(rt, list_window);
    // Opening the same window structure again adds a second entry. Unlike a full screen, a window
    // does not close what its procedure already has open.
    screen::screen_open(rt, list_window);
    EXPECT_EQ(engine().stack.size(), 3u);
    op_return(rt, 0, kNoVariable);
  });
  call(kMenu);
  EXPECT_TRUE(engine().stack.empty());
  EXPECT_EQ(platform::screen_dump(cells()), before) << "windows give back what was under them";
}

// Two procedures take part in one screen. The blocks that declare the structure are needed to find
// its fields and variables, while the procedure that executed the OPEN decides whose return closes
// it.
TEST_F(ScreenCallsTest, AScreenPassedAsAParameterIsTheCallersStructureOwnedByTheCallee) {
  Procedure& menu = procedure(kMenu);
  const VariableRef label = menu.builder.string_variable(12, "from the menu");
  const VariableRef window = menu.screens.begin_screen({0, false, 0x4F, 3, 20});
  menu.screens.entry_field({2, 2, 0x4F}, {0x70, kNoVariable, kNoVariable, kNoVariable, label});
  code(kMenu, [&](Runtime& rt) {
    const std::vector<VariableRef> arguments = {window};
    op_call(rt, arguments, entries[kList], CALL_PROCEDURE);
    // MENU opened nothing itself, so an empty stack means that LIST's return closed the window
    // although MENU declares it.
    EXPECT_TRUE(engine().stack.empty()) << "the callee's return closed it";
    op_return(rt, 0, kNoVariable);
  });
  code(kList, [&](Runtime& rt) {
    // A window without a position opens on the row below the last area: row 1 plus height 1 gives
    // row 2, column 1. The field at (2, 2) inside the window therefore lies at row 3, column 2 of
    // the display.
    screen::last_area_set(rt, 1, 1, 1, 0);
    screen::screen_open(rt, list_parameter);
    screen::ScreenContext& opened = *engine().current();
    EXPECT_EQ(opened.structure_declarations, &procedure(kMenu).declarations);
    EXPECT_EQ(opened.owner_declarations, &procedure(kList).declarations);
    // The variable holds 12 characters, so the last letter of the 13-character text was cut when
    // it was declared.
    EXPECT_EQ(text_at(3, 2, 12), "from the men") << "the field's variable resolved in the caller's blocks";
    op_return(rt, 0, kNoVariable);
  });
  call(kMenu);
}

TEST_F(ScreenCallsTest, ARestartClosesEveryScreen) {
  Procedure& menu = procedure(kMenu);
  const VariableRef menu_screen = menu.screens.begin_screen({0, false, 0x1F});
  const VariableRef window = menu.screens.begin_screen({0, false, 0x4F, 3, 10});
  code(kMenu, [&](Runtime& rt) {
    screen::screen_open(rt, menu_screen);
    screen::screen_open(rt, window);
    op_set_restart(rt, entries[kMenu]);
    // Closing is done by prepare_restart, while the procedure is still running. The op_return that
    // follows finds no screens left to close.
    EXPECT_TRUE(prepare_restart(rt));
    EXPECT_TRUE(engine().stack.empty());
    op_return(rt, 0, kNoVariable);
  });
  call(kMenu);
}

}  // namespace
}  // namespace qvx::testing

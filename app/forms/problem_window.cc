// SHO_PROBLEM: the problem text of the repair in the REPAIRS record buffer, three lines of 25, in
// a window that waits for Enter. The window edits nothing, so it writes only what a caller asked
// of a record it read: a look at the problem text changes no file.
#include <string>

#include "app/forms/form_fields.h"
#include "app/forms/form_loop.h"
#include "app/forms/form_statements.h"
#include "app/forms/pop_up_window.h"
#include "app/program/procedure.h"
#include "app/screens/colours.h"
#include "app/screens/shaded_frame.h"
#include "picture/picture_builder.h"

namespace kelvano {
namespace {

namespace screen = qvx::screen;

constexpr int kLineWidth = 25;
constexpr int kLines = 3;

// Field numbers.
constexpr int kEnterField = 2;
constexpr int kWriteField = 3;
constexpr int kConfirmField = 4;

class ProblemWindow : public Procedure {
 public:
  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    const FileRefs& repairs = globals.files.repairs;
    line_picture_ = own.picture(qvx::string_picture(kLineWidth));
    const VariableRef enter = own.string_constant("[ENTER]");
    const VariableRef empty = own.string_constant("");

    screen::ScreenBuilder builder(own);
    const VariableRef window =
        begin_pop_up_window(builder, PopUpWindow{10, 35, colours::kProblem, colours::kProblemBox});
    FormFields form(builder, colours::kProblem, colours::kProblem);
    form.text(2, 14, colours::kProblem, "Problem");
    problem_place_ = builder.screen_variable(at(4, 5, colours::kProblem), kLineWidth);
    form.text(8, 17, colours::kProblemHint, "to Return");
    form.control_point(4, 30);
    form.pause(8, 9, colours::kProblemEnter, enter);
    form.control_point(8, 27);
    form.pause(8, 27, colours::kProblem, empty);

    description_.screen = window;
    description_.file = repairs.file;
    description_.file_name = "REPAIRS";
    description_.record = repairs.record;
    description_.memo = repairs.memo;
    description_.policy = WritePolicy::kWhenReadAndChanged;
    description_.first_data_field = kEnterField;
    description_.write_field = kWriteField;
    description_.confirm_field = kConfirmField;
    description_.pause_field = kEnterField;
    description_.each_turn = [this](Kit& kit) { show_problem(kit); };
  }

  void run(Kit& kit) override { run_form(kit, description_); }

 private:
  // The problem text at the place marked for it, in the colours painted there.
  void show_problem(Kit& kit) {
    FormStatements statements(kit);
    const int row = statements.row_of(problem_place_);
    const int column = statements.column_of(problem_place_);
    kit.color(statements.foreground(row, column), statements.background(row, column));
    const std::string problem = kit.text_of(kit.globals.files.repairs.memo);
    for (int line = 0; line < kLines; ++line) {
      const std::size_t start = static_cast<std::size_t>(line * kLineWidth);
      statements.show(row + line, column, start < problem.size() ? problem.substr(start, kLineWidth) : "",
                      line_picture_);
    }
    kit.color_off();
  }

  VariableRef line_picture_ = kNoVariable;
  VariableRef problem_place_ = kNoVariable;
  FormDescription description_;
};

}  // namespace

std::unique_ptr<Procedure> make_SHO_PROBLEM() { return std::make_unique<ProblemWindow>(); }

}  // namespace kelvano

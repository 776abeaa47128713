// KELVANO, the main procedure: the start-up colour and screen, the help file, the data files, then
// the title screen; its return ends the program.
#include "app/program/kit.h"
#include "app/program/procedure.h"
#include "help/help_file.h"

namespace kelvano {
namespace {

constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

class MainProcedure : public Procedure {
 public:
  void run(Kit& kit) override {
    kit.color(kLightGrey, kBlack);
    kit.blank();
    qvx::screen::help_statement(kit.runtime, kit.text("KELVANO.HLP"));
    kit.call(Proc::G_OPENFILES);
    kit.color_off();
    kit.call(Proc::TITLE);
  }
};

}  // namespace

std::unique_ptr<Procedure> make_KELVANO() { return std::make_unique<MainProcedure>(); }

}  // namespace kelvano

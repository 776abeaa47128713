/*
 * Creates the engine state on first access and connects it to the core: value hooks for
 * conversions and two callbacks through which screens get closed. last_area_set replaces the whole
 * remembered rectangle.
 */
#include "screen/screen_engine.h"

#include "screen/screen_hooks.h"
#include "screen/screen_open.h"

namespace qvx::screen {

ScreenEngine& screen_engine(Runtime& runtime) { return runtime_extension<ScreenEngine>(runtime.screen_engine); }

void install_screen_engine(Runtime& runtime) {
  ScreenEngine& engine = screen_engine(runtime);
  engine.display.monochrome_mapping = runtime.platform.display.monochrome();
  runtime.value_hooks = std::make_unique<ScreenHooks>(runtime.national_table);
  // Captures nothing; the runtime comes in as an argument at each call.
  runtime.calls.hooks.close_procedure_screens = [](Runtime& rt, const DeclarationBlock* owner) {
    close_procedure_screens(rt, owner);
  };
  runtime.calls.hooks.close_all_screens = [](Runtime& rt) { close_all_screens(rt); };
}

void last_area_set(Runtime& runtime, int row, int column, int height, int width) {
  screen_engine(runtime).last_area = Area{row, column, height, width};
}

}  // namespace qvx::screen

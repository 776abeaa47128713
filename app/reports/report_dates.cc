/*
 * Turns date texts into day counts by way of the runtime's stack, so that the range test compares
 * plain numbers with both ends included.
 */
#include "app/reports/report_dates.h"

#include "core/operations/text_operations.h"
#include "picture/picture_operations.h"

namespace kelvano {

long date_of(Kit& kit, VariableRef date_text) {
  qvx::fn_deformat(kit.runtime, date_text, kit.globals.files.date_picture);
  return static_cast<long>(kit.runtime.stacks.pop_real());
}

bool in_report_dates(Kit& kit, VariableRef date_text) {
  const long date = date_of(kit, date_text);
  long stop = date_of(kit, kit.globals.stop_date);
  // An impossible stop date also gives 0 and so counts as today.
  if (stop == 0) {
    qvx::fn_today(kit.runtime);
    stop = kit.runtime.stacks.pop_long();
  }
  return date_of(kit, kit.globals.start_date) <= date && date <= stop;
}

}  // namespace kelvano

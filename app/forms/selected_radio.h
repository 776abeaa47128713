// The radio a history selection window (HIST_DN, HIST_SN) picked, read back by the history lists
// and the maintenance reports. The department number key allows duplicates, so a GET by the number
// the radio was picked by could take another radio of that department: the radio is read by the
// record number the window kept (selected_radio), and by the key only when none was picked or that
// record no longer holds the selected number (another program changed or deleted it).
#pragma once

#include "app/program/kit.h"

namespace kelvano {

// Reads the radio into the RADIO record buffer, blank when no radio has the selected number.
// `field` is RAD_DEPT_NUM or RAD_SER_NUM, `key` the key on it, `selected` the global holding the
// selected number (selected_dept_num or selected_ser_num).
void read_selected_radio(Kit& kit, RadioField field, RadioKey key, VariableRef selected);

}  // namespace kelvano

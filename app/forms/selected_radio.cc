/*
 * Fills the RADIO buffer by trying the kept record number first and falling back to a key lookup
 * when that record fails or its clipped number differs.
 */
#include "app/forms/selected_radio.h"

#include "core/values/text_functions.h"
#include "files/records/record_statements.h"
#include "table/clear.h"

namespace kelvano {

void read_selected_radio(Kit& kit, RadioField field, RadioKey key, VariableRef selected) {
  const FileRefs& radio = kit.globals.files.radio;
  const long record = kit.number_of(kit.globals.selected_radio);
  if (record > 0) {
    qvx::files::op_get(kit.runtime, radio.file, kit.number(record));
    if (kit.error_code() == 0 &&
        qvx::text_clip(kit.text_of(radio.fields[field])) == qvx::text_clip(kit.text_of(selected))) {
      return;
    }
  }
  // The key GET searches for the value in the buffer, hence the assignment first.
  kit.assign(radio.fields[field], selected);
  qvx::files::op_get(kit.runtime, radio.file, radio.keys[key]);
  if (kit.error_code() != 0) qvx::screen::op_clear(kit.runtime, radio.file);
}

}  // namespace kelvano

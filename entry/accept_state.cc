/*
 * Reaches a runtime's single entry state through its screen engine's slot.
 */
#include "entry/accept_state.h"

#include "screen/screen_engine.h"

namespace qvx::screen {

EntryState& entry_state(Runtime& runtime) { return runtime_extension<EntryState>(screen_engine(runtime).entry); }

}  // namespace qvx::screen

/*
 * Finds the runtime's FileEngine through its extension slot, runtime.file_engine.
 */
#include "files/engine/file_engine.h"

namespace qvx::files {

FileEngine& file_engine(Runtime& runtime) { return runtime_extension<FileEngine>(runtime.file_engine); }

}  // namespace qvx::files

/*
 * Raises the soft open-file limit to 255 and later puts the earlier one back. The old limit is
 * saved only after a successful raise, so otherwise restore() has nothing to do.
 */
#include "core/runtime/file_table.h"

namespace qvx {

bool FileTable::enlarge() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kFileTableSize) return true;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kFileTableSize) return false;
  rlimit enlarged = limit;
  enlarged.rlim_cur = kFileTableSize;
  if (setrlimit(RLIMIT_NOFILE, &enlarged) != 0) return false;
  saved_ = limit;
  return true;
}

bool FileTable::restore() {
  if (!saved_) return true;
  bool restored = setrlimit(RLIMIT_NOFILE, &*saved_) == 0;
  saved_.reset();
  return restored;
}

}  // namespace qvx

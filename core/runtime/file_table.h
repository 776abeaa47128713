// The process's file table: the runtime needs room for at least 255 open files (data files, their
// key and memo files, reports, logs). On this platform the table is the open-file limit.
#pragma once

#include <sys/resource.h>

#include <optional>

namespace qvx {

inline constexpr rlim_t kFileTableSize = 255;

class FileTable {
 public:
  // Raises the soft open-file limit to 255 when it is lower, remembering the limit in force.
  // Answers false when the hard limit does not allow it.
  bool enlarge();
  // Puts back the limit in force before enlarge(); answers false when that fails. Nothing to do
  // when enlarge() changed nothing.
  bool restore();

 private:
  std::optional<rlimit> saved_;
};

}  // namespace qvx

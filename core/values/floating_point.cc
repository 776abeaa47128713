/*
 * Passes finite results through; for infinities and NaN, runtime.faults.floating_point_fatal
 * chooses between a fatal error and 0.0.
 */
#include "core/values/floating_point.h"

#include <cmath>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"

namespace qvx {

double checked_real_result(Runtime& runtime, double value) {
  if (std::isfinite(value)) return value;
  if (runtime.faults.floating_point_fatal) raise_fatal_error(runtime, "", kErrorFloatingPoint);
  return 0.0;
}

}  // namespace qvx

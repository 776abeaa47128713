// Floating-point exceptions. The arithmetic of the runtime does not trap; an operation whose result
// is not a finite number (a domain error, a division by zero, an overflow) is the exception, and
// the runtime's rule decides what becomes of it.
#pragma once

namespace qvx {

class Runtime;

// `value` when it is a finite number. Otherwise, without option M, 0.0 (execution continues);
// with option M a fatal error 26 "FLOATING POINT EXCEPTION ERROR".
double checked_real_result(Runtime& runtime, double value);

}  // namespace qvx

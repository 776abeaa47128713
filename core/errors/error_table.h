// The error table: one numbered text for every failure the runtime reports. Codes 1-18 are the DOS
// error numbers, 19-72 the runtime's own, 1000 and up internal consistency failures.
#pragma once

#include <string_view>

namespace qvx {

// Codes that the runtime itself raises or sets by name.
enum ErrorCode : int {
  kErrorNone = 0,
  kErrorInsufficientMemory = 8,
  kErrorSubscriptOutOfRange = 21,
  kErrorIncorrectParameterCount = 22,
  kErrorParameterNotPassed = 25,
  kErrorFloatingPoint = 26,
  kErrorParameterTypeMismatch = 57,
  kErrorParameterExpected = 61,
  kErrorNormalEnd = 69,
  kErrorControlBreakAbort = 70,
  kErrorCriticalAbort = 71,
  kErrorRunTimeHalt = 72,
  kLastTableError = 72,
  kFirstInternalError = 1000,
};

// Internal error numbers (consistency failures of the runtime).
enum InternalError : int {
  kInternalUnreadableKind = 1000,
  kInternalUnwritableKind = 1001,
  kInternalEmptyLongStack = 1002,
  kInternalEmptyRealStack = 1003,
  kInternalEmptyStringStack = 1004,
  kInternalEmptyReferenceStack = 1005,
  kInternalEmptyContextStack = 1006,
  kInternalEmptyConditionStack = 1007,
  kInternalEmptyScreenStack = 1008,
  kInternalInvalidVariable = 1011,
  kInternalNotDimensioned = 1012,
  kInternalNotDataFile = 1013,
  kInternalCloseFailed = 1014,
  kInternalMissingParentEntry = 1019,
  kInternalRecordBufferNotGroup = 1023,
};

// The table text of `code` for codes 0 to 72 (empty for 0 and 28); empty for any other code.
std::string_view error_table_text(int code);

// The text ERROR() delivers for `code`: empty for 0, "UNKNOWN ERROR" above 72 (and for negative
// codes), otherwise the table text.
std::string_view error_function_text(int code);

// The error text of a fatal report for `code`: the table text up to 72, "** INTERNAL ERROR **" above.
std::string_view fatal_error_text(int code);

}  // namespace qvx

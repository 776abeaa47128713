/*
 * Maps error codes to fixed texts. Three lookups read the same array and differ in what they give
 * for codes outside it: nothing, an unknown-error text or an internal-error text. The returned
 * views point to constant data and stay valid for the whole run.
 */
#include "core/errors/error_table.h"

#include <array>

namespace qvx {
namespace {

// The position of a text is its code, so entries must not be moved or removed. The empty text at
// 28 keeps the later codes in place. A missing entry would still compile: the codes after it would
// shift down by one and 72 would become empty. The leading blank of entry 52 belongs to the text.
constexpr std::array<std::string_view, kLastTableError + 1> kTexts = {
    "",
    "INVALID FUNCTION NUMBER",
    "FILE NOT FOUND",
    "PATH NOT FOUND",
    "TOO MANY OPEN FILES",
    "ACCESS DENIED",
    "INVALID HANDLE",
    "MEMORY CORRUPTED",
    "INSUFFICIENT MEMORY",
    "INVALID MEMORY BLOCK ADDRESS",
    "INVALID ENVIRONMENT",
    "INVALID FORMAT",
    "INVALID ACCESS CODE",
    "INVALID DATA",
    "UNKNOWN DOS ERROR",
    "INVALID DRIVE",
    "CAN'T DELETE CURRENT DIRECTORY",
    "NOT SAME DEVICE",
    "NO MORE FILES",
    "MODULE NOT FOUND",
    "PROCEDURE OR FUNCTION NOT FOUND",
    "SUBSCRIPT OUT OF RANGE",
    "INCORRECT NUMBER OF PARAMETERS",
    "DEFINED AS FUNCTION IN BINARY MODULE",
    "DEFINED AS PROCEDURE IN BINARY MODULE",
    "EXTERNAL PARAMETER NOT PASSED",
    "FLOATING POINT EXCEPTION ERROR",
    "DATA FILE DOES NOT MATCH PROGRAM",
    "",
    "RETURN LOCATION WOULD BE OVERLAID",
    "ENTRY NOT FOUND",
    "ENTRY NOT AVAILABLE",
    "FILE IS ALREADY LOCKED",
    "RECORD NOT AVAILABLE",
    "END OF FILE",
    "RECORD NOT FOUND",
    "INVALID DATA FILE",
    "FILE NOT OPEN",
    "INVALID KEY FILE",
    "TOO MANY KEYS",
    "CREATES DUPLICATE KEY",
    "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA",
    "INVALID KEY DECLARATION",
    "RECORD IS ALREADY HELD",
    "INVALID QUORVEX PROGRAM",
    "INVALID FILENAME",
    "KEY FILE MUST BE REBUILT",
    "INVALID RECORD DECLARATION",
    ".SYM FILE NOT FOUND",
    "UNABLE TO LOG TRANSACTION",
    "MISSING RETURN",
    "FILE ALREADY OPEN",
    " HAS COMPILE ERRORS",
    "INVALID QUORVEX FILE",
    "NO CREATE ATTRIBUTE",
    "FILE MUST BE SHARED",
    "KEY AND FILE MISMATCH",
    "EXTERNAL PARAMETER TYPE MISMATCH",
    "NO OPEN SCREEN",
    "LOGOUT ALREADY ACTIVE",
    "INVALID MEMO FILE",
    "EXTERNAL PARAMETER EXPECTED",
    "ASK/ACCEPT IN IDLE PROCEDURE",
    "EXCLUSIVE ACCESS REQUIRED",
    "SHARING VIOLATION",
    "UNABLE TO ROLLBACK TRANSACTION",
    "INVALID FILE EXTENSION",
    "FILE OPENED READ-ONLY",
    "VIRTUAL MEMORY ERROR",
    "NORMAL END OF PROGRAM",
    "USER ABORTED BY CONTROL BREAK",
    "CRITICAL ERROR ABORT",
    "RUN TIME HALT",
};

}  // namespace

// Both bounds are checked because a negative code would turn into a huge index in the cast.
std::string_view error_table_text(int code) {
  if (code < 0 || code > kLastTableError) return {};
  return kTexts[static_cast<std::size_t>(code)];
}

// Code 28 is inside the table, so it gives an empty text and not "UNKNOWN ERROR"; 73 and -1 do
// give it.
std::string_view error_function_text(int code) {
  if (code < 0 || code > kLastTableError) return "UNKNOWN ERROR";
  return kTexts[static_cast<std::size_t>(code)];
}

// Codes from 73 on, such as 1002, read as internal errors. A negative code passes this test and
// gets an empty text from error_table_text.
std::string_view fatal_error_text(int code) {
  if (code > kLastTableError) return "** INTERNAL ERROR **";
  return error_table_text(code);
}

}  // namespace qvx

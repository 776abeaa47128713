// FORMAT and DEFORMAT: the language functions that take values through pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/values/date_value.h"

namespace qvx {

// FORMAT(value, picture): the value's text through the compiled picture; empty when there is no
// picture (an empty span).
std::string format_function(std::span<const std::uint8_t> picture, double value,
                            const MonthNames& months = kEnglishMonthNames);
// FORMAT of a value in text form (a string shows as itself through a string picture).
std::string format_function(std::span<const std::uint8_t> picture, std::string_view value,
                            const MonthNames& months = kEnglishMonthNames);

// DEFORMAT(text [, picture]): the value read back from the text through the compiled picture (the
// text variable's own picture when the call names none; without any, as a string picture reads).
// The result is a number: a caller stores it as a number, so that a picture-string destination
// formats it through its own picture rather than keeping the digits of a day count as text.
double deformat_function(std::span<const std::uint8_t> picture, std::string_view text,
                         const MonthNames& months = kEnglishMonthNames);

}  // namespace qvx

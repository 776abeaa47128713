// The runtime's name and version as its reports and windows show them.
#pragma once

#include <string_view>

namespace qvx {

inline constexpr std::string_view kRuntimeName = "QUORVEX";
inline constexpr std::string_view kVersionText = "Version 2.1 Release 2107";

}  // namespace qvx

/*
 * Looks a variable up in the process's own environment or in a fixed map and answers a copy; a
 * variable set to nothing stays distinct from an unset one.
 */
#include "core/runtime/environment.h"

#include <cstdlib>

namespace qvx {

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> MapEnvironment::get(std::string_view name) const {
  auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

const Environment& process_environment() {
  static const ProcessEnvironment environment;
  return environment;
}

}  // namespace qvx

// The process environment as the runtime reads it: NOLOCKS, QVXVID, QVXVM0 to QVXVM4, PATH and the
// like. Read through this accessor so that a test can hand in its own variables without touching the
// environment of the test process.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qvx {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value of variable `name`, or nothing when it is not set.
  virtual std::optional<std::string> get(std::string_view name) const = 0;
};

// The environment of this process (getenv).
class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) const override;
};

// A fixed set of variables, for tests and for tools that run the runtime with chosen settings.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  MapEnvironment(std::initializer_list<std::pair<const std::string, std::string>> variables)
      : variables_(variables) {}
  std::optional<std::string> get(std::string_view name) const override;
  // Sets (or replaces) a variable.
  void set(std::string name, std::string value) { variables_[std::move(name)] = std::move(value); }

 private:
  std::map<std::string, std::string, std::less<>> variables_;
};

// The process environment; it holds no state of its own.
const Environment& process_environment();

}  // namespace qvx

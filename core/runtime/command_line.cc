#include "core/runtime/command_line.h"

#include <cctype>

namespace qvx {
namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool is_option_letter(char c) { return kOptionLetters.find(upper(c)) != std::string_view::npos; }

// "/" followed only by option letters (either case).
bool is_switch_argument(const std::string& argument) {
  if (argument.empty() || argument[0] != '/') return false;
  for (std::size_t i = 1; i < argument.size(); ++i) {
    if (!is_option_letter(argument[i])) return false;
  }
  return true;
}

using PendingSlots = std::array<std::optional<std::string>, kOptionSlotCount>;

std::string slot_text(std::string_view text) { return std::string(text.substr(0, kOptionSlotText)); }

void take_switches(std::vector<std::string>& arguments, std::vector<bool>& consumed, PendingSlots& slots) {
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    if (!is_switch_argument(arguments[a])) continue;
    for (std::size_t i = 1; i < arguments[a].size(); ++i) {
      slots[kOptionLetters.find(upper(arguments[a][i]))] = " ";
    }
    consumed[a] = true;
  }
}

void take_values(std::vector<std::string>& arguments, std::vector<bool>& consumed, PendingSlots& slots) {
  for (std::size_t slot = 0; slot < kOptionSlotCount; ++slot) {
    for (std::size_t a = 0; a < arguments.size(); ++a) {
      const std::string& argument = arguments[a];
      if (consumed[a] || argument.empty() || upper(argument[0]) != kOptionLetters[slot]) continue;
      std::size_t equals = argument.find('=');
      if (equals == std::string::npos) continue;
      std::string value = slot_text(std::string_view(argument).substr(equals + 1));
      slots[slot] = value.empty() ? " " : value;
      consumed[a] = true;
    }
  }
}

void take_positionals(std::vector<std::string>& arguments, std::vector<bool>& consumed, PendingSlots& slots) {
  std::size_t slot = 0;
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    if (consumed[a]) continue;
    while (slot < kOptionSlotCount && slots[slot]) ++slot;
    if (slot == kOptionSlotCount) return;
    slots[slot] = slot_text(arguments[a]);
  }
}

}  // namespace

std::string command_tail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  return tail;
}

std::vector<std::string> split_command_tail(std::string_view tail) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = static_cast<unsigned char>(tail[i]) < 0x20 ? ' ' : tail[i];
    if (c == ' ' || c == ',') {
      if (in_argument || c == ',') arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
    } else if (c == '"') {
      in_argument = true;
      std::size_t closing = tail.find('"', i + 1);
      if (closing == std::string_view::npos) closing = tail.size();
      for (std::size_t j = i + 1; j < closing; ++j) {
        current += static_cast<unsigned char>(tail[j]) < 0x20 ? ' ' : tail[j];
      }
      i = closing;
    } else {
      in_argument = true;
      current += c;
    }
  }
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

std::optional<OptionSlots> parse_command_line(std::string_view tail) {
  std::vector<std::string> arguments = split_command_tail(tail);
  if (arguments.size() > kMaxArguments) return std::nullopt;
  std::vector<bool> consumed(arguments.size(), false);
  PendingSlots pending;
  take_switches(arguments, consumed, pending);
  take_values(arguments, consumed, pending);
  take_positionals(arguments, consumed, pending);
  OptionSlots slots;
  for (std::size_t slot = 0; slot < kOptionSlotCount; ++slot) slots.text[slot] = pending[slot].value_or("");
  return slots;
}

}  // namespace qvx

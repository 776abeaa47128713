// The command line: the tail (the arguments joined with blanks, as the program would find it in
// its command tail) split into at most 18 arguments and sorted into nine option slots, one per
// letter of "XVBELSMCF".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

inline constexpr std::string_view kOptionLetters = "XVBELSMCF";
inline constexpr std::size_t kOptionSlotCount = 9;
inline constexpr std::size_t kMaxArguments = 18;
// A slot holds a text of up to 78 characters.
inline constexpr std::size_t kOptionSlotText = 78;

// The slots in the order of kOptionLetters. A slot the command line did not name is empty; a bare
// switch (or "letter=" with nothing after it) leaves a single blank.
struct OptionSlots {
  std::array<std::string, kOptionSlotCount> text;
  // The slot of an option letter. REQUIRES: `letter` is one of kOptionLetters (upper case).
  const std::string& operator[](char letter) const { return text[kOptionLetters.find(letter)]; }
};

// The command tail the arguments make: joined with single blanks.
std::string command_tail(const std::vector<std::string>& arguments);

// Splits a command tail into arguments: control characters count as blanks; blanks separate; a comma
// ends an argument, and a comma that follows no argument stands for an empty one; a double quote
// opens a stretch up to the next double quote (or the end) that belongs to the argument as it is.
std::vector<std::string> split_command_tail(std::string_view tail);

// Sorts the arguments of `tail` into the option slots: switch arguments ("/" and option letters),
// then value arguments ("letter=value", for each letter in slot order, the last one winning), then
// the rest in order into the slots still unset. Nothing when the tail holds more than 18 arguments.
std::optional<OptionSlots> parse_command_line(std::string_view tail);

}  // namespace qvx

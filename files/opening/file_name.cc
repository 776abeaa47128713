/*
 * Turns a declared name into a full path and derives the companion names from that path.
 * build_file_name trims, completes, checks and expands the name in that order, and looks at
 * reserved extensions last. extension_dot is shared by the building and the replacing of
 * extensions, so both agree on where an extension starts.
 */
#include "files/opening/file_name.h"

#include <unistd.h>

#include <cctype>
#include <string_view>
#include <vector>

namespace qvx::files {

namespace {

bool is_name_character(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("@!#$%&'()-_`{}").find(c) != std::string_view::npos;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Position of the dot that starts the extension of the last component, or npos.
std::size_t extension_dot(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Restarting after each separator keeps a dot in a directory name from counting: in DIR.X/FILE
    // the last component is FILE, which has no extension.
    if (is_separator(path[i]) || path[i] == ':') start = i + 1;
  }
  std::string_view last = path.substr(start);
  if (last == "." || last == "..") return std::string_view::npos;
  std::size_t dot = last.rfind('.');
  return dot == std::string_view::npos ? dot : start + dot;
}

bool is_valid_component(std::string_view part) {
  if (part == "." || part == "..") return true;
  std::size_t dot = part.find('.');
  std::string_view base = part.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
  // An empty base also refuses doubled and trailing separators, since both yield an empty
  // component.
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  // The split is at the first dot, so A.B.C leaves the extension B.C, which is short enough but is
  // refused here.
  if (extension.find('.') != std::string_view::npos) return false;
  for (char c : base) {
    if (!is_name_character(c)) return false;
  }
  for (char c : extension) {
    if (!is_name_character(c)) return false;
  }
  return true;
}

bool is_reserved_extension(std::string_view extension) {
  std::string upper;
  for (char c : extension) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == ".DAT") return false;
  if (upper == ".MEM" || upper == ".M00" || upper == ".LOG" || upper == ".T00") return true;
  return upper.size() >= 4 && (upper[1] == 'K' || upper[1] == 'I') && upper[2] >= '0' && upper[2] <= '9' &&
         upper[3] >= '1' && upper[3] <= '9';
}

std::string process_directory() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  return buffer.data();
}

}  // namespace

bool is_valid_dos_path(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) name.remove_prefix(2);
  // A single leading separator marks a path from the root; left in place, it would read as an
  // empty first component.
  if (!name.empty() && is_separator(name.front())) name.remove_prefix(1);
  if (name.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    if (!is_valid_component(name.substr(start, end - start))) return false;
    // After a trailing separator, start equals the size, so one more round runs and refuses the
    // empty component.
    if (end == name.size()) return true;
    start = end + 1;
  }
}

BuiltFileName build_file_name(std::string_view declared_name, const std::string& current_directory) {
  while (!declared_name.empty() && declared_name.back() == ' ') declared_name.remove_suffix(1);
  std::string name(declared_name);
  // Added before the check, so the check sees the complete name. A name ending in a dot already
  // has an extension, an empty one, and gets nothing.
  if (extension_dot(name) == std::string::npos) name += ".DAT";
  if (!is_valid_dos_path(name)) return {name, kInvalidFilename};

  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
  std::string path;
  // Without a leading separator the name is relative, even after a drive: D:CUST with current
  // directory /work becomes /work/CUST.DAT.
  if (rest.empty() || !is_separator(rest.front())) {
    path = current_directory;
    if (path.empty() || path.back() != '/') path += '/';
  }
  for (char c : rest) path += is_separator(c) ? '/' : c;
  while (!path.empty() && path.back() == ' ') path.pop_back();

  std::size_t dot = extension_dot(path);
  if (dot != std::string::npos && is_reserved_extension(std::string_view(path).substr(dot))) {
    return {path, kInvalidFileExtension};
  }
  return {path, 0};
}

BuiltFileName build_file_name(std::string_view declared_name) {
  return build_file_name(declared_name, process_directory());
}

std::string key_file_extension(int position, bool is_index) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string extension = is_index ? ".I" : ".K";
  // Two base-36 digits, high one first: 35 gives 0Z, 36 gives 10 and 37 gives 11.
  extension += kDigits[(position / 36) % 36];
  extension += kDigits[position % 36];
  return extension;
}

std::string with_extension(const std::string& path, std::string_view extension) {
  std::size_t dot = extension_dot(path);
  std::string result = dot == std::string::npos ? path : path.substr(0, dot);
  result += extension;
  return result;
}

}  // namespace qvx::files

// The diagnostic block of the dump file: the machine, the operating system version, the memory of
// the memory manager and the open files of the file engine, one text line each. The memory manager
// and the file engine install the sources of their lines in DiagnosticSources.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class Runtime;

// Free memory of one kind of store: the largest free piece and the sum of all free pieces.
struct MemoryAreaStatistics {
  std::uint32_t largest_free = 0;
  std::uint32_t total_free = 0;
};

// The memory manager's statistics: its heap, the swap areas held in memory, the swap areas on disk.
struct MemoryStatistics {
  MemoryAreaStatistics heap;
  MemoryAreaStatistics ram_swap;
  MemoryAreaStatistics disk_swap;
};

// One file of the file engine's registry of open files.
struct OpenFileLine {
  int handle = 0;
  // "FILE", "KEY", "INDX", "MEMO", "DOS", "RPT" or "OTHR".
  std::string type;
  // For data files: 'C' closed, 'O' open exclusively, 'S' open shared; 'L' when the
  // transaction-pending attribute is set; 'R' when opened read-only. Blanks otherwise.
  char state = ' ';
  char pending = ' ';
  char read_only = ' ';
  std::string name;
};

// The machine line's parts.
struct MachineDescription {
  std::string model;
  unsigned processor = 386;  // 186, 286 or 386
  bool coprocessor = true;
};

struct DiagnosticSources {
  // Installed by the memory manager; without it the memory lines show zeros.
  std::function<MemoryStatistics()> memory;
  // Installed by the file engine; without it no open files are listed.
  std::function<std::vector<OpenFileLine>()> open_files;
  // The machine to describe; this host when not set.
  std::optional<MachineDescription> machine;
};

// The machine line's parts for this host: the model is the host's machine name (uname), the
// processor number 386 (the family's latest number the line can name), a coprocessor present.
MachineDescription describe_this_machine();

// One line of the open-file list, numbered `number` from 1, with "\r\n".
std::string format_open_file_line(int number, const OpenFileLine& file);

// The whole diagnostic block, ending with the dashed line.
std::string diagnostics_text(Runtime& runtime);

// Appends the diagnostic block to the dump file.
void write_diagnostics(Runtime& runtime);

}  // namespace qvx

/*
 * Builds a text block about the machine, the system version, free memory and open files, and
 * appends it to the dump file. The data comes from the sources installed in the runtime's fault
 * state, with defaults where a source is not set. Small helpers format one line each, and
 * diagnostics_text joins them in a fixed order.
 */
#include "core/errors/diagnostics.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>

#include "core/errors/dump_file.h"
#include "core/runtime/runtime.h"

namespace qvx {
namespace {

// The result holds at most 159 characters; longer text is cut, and a formatting failure gives an
// empty string.
template <class... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[160];
  const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
  return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof buffer} - 1)));
}

std::string memory_line(const char* pattern, const MemoryAreaStatistics& area) {
  return format(pattern, static_cast<unsigned long>(area.largest_free),
                static_cast<unsigned long>(area.total_free));
}

}  // namespace

MachineDescription describe_this_machine() {
  MachineDescription machine;
  utsname host{};
  machine.model = uname(&host) == 0 ? host.machine : "IBM comp(?)";
  return machine;
}

// Handle 5 of type KEY in state O, listed first under the name A.K, gives "  1| 05  KEY O   A.K".
// The type is cut to 4 characters and the name to 78.
std::string format_open_file_line(int number, const OpenFileLine& file) {
  std::string line = format("%3d: %02X %4.4s %c%c%c %-.78s", number, static_cast<unsigned>(file.handle),
                            file.type.c_str(), file.state, file.pending, file.read_only,
                            file.name.c_str());
  // Replaces the colon after the number, which sits at index 3 for numbers up to 999.
  line[3] = '|';
  // Drops trailing blanks, such as those left by an empty name. The bar is not a blank, so the
  // search finds a character.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\r\n";
}

std::string diagnostics_text(Runtime& runtime) {
  const DiagnosticSources& sources = runtime.faults.diagnostics;
  const MachineDescription machine = sources.machine ? *sources.machine : describe_this_machine();
  // An unset std::function throws when called, so it is tested first.
  const MemoryStatistics memory = sources.memory ? sources.memory() : MemoryStatistics{};
  std::string text = format("COMPUTER  :%s 80%u %s\r\n", machine.model.c_str(), machine.processor,
                            machine.coprocessor ? "8087" : " ");
  text += format("OPER. SYS.:%u.%u\r\n", static_cast<unsigned>(runtime.faults.dos_major),
                 static_cast<unsigned>(runtime.faults.dos_minor));
  MemoryAreaStatistics all;
  for (const MemoryAreaStatistics* area : {&memory.heap, &memory.ram_swap, &memory.disk_swap}) {
    // The largest piece is a maximum, since a piece lies within one area, but the totals add up.
    // Areas of 100/300, 50/60 and 0/0 give 100/360.
    all.largest_free = std::max(all.largest_free, area->largest_free);
    all.total_free += area->total_free;
  }
  text += memory_line("CONV MEM  :%7lu %7lu\r\n", memory.heap);
  text += memory_line("RAM VM    :%7lu %7lu\r\n", memory.ram_swap);
  text += memory_line("DISK VM   :%7lu %7lu\r\n", memory.disk_swap);
  text += memory_line("ALL       :%7lu %7lu\r\n", all);
  const std::vector<OpenFileLine> files = sources.open_files ? sources.open_files() : std::vector<OpenFileLine>{};
  if (!files.empty()) {
    text += "OPEN FILES:\r\n";
    int number = 0;
    for (const OpenFileLine& file : files) text += format_open_file_line(++number, file);
  }
  return text + "-------------------\r\n";
}

void write_diagnostics(Runtime& runtime) { append_to_dump(runtime, diagnostics_text(runtime)); }

}  // namespace qvx

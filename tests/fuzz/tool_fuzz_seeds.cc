// Writes the seed corpus of the fuzz targets over the data tool and the start-up: a sound REPAIRS
// file set made by the tool's sample (each file behind the byte that chooses it), the sample's
// CSV exports, key sequences of the terminal dialects, and options files with command tails.
//   tool_fuzz_seeds <records dir> <csv dir> <keys dir> <options dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/values/national_table.h"
#include "fuzz_workspace.h"
#include "tools/kelvano_db.h"

namespace {

namespace fs = std::filesystem;

// The directory must already exist, because ofstream creates files but not directories.
void write_seed(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns only what the command printed; its error text and result code are dropped.
std::string tool(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  kelvano::db::run_kelvano_db(args, in, out, err);
  return out.str();
}

void record_and_csv_seeds(const std::string& records, const std::string& csv, const std::string& sample) {
  fs::create_directories(sample);
  tool({"-d", sample, "sample", "--radios", "8", "--repairs", "120", "--seed", "7"});
  // The order must match kSetFiles in record_statements_fuzz.cc: the index written as a seed's
  // first byte picks the file that the seed replaces there.
  const char* set[] = {"REPAIRS.DAT", "REPAIRS.MEM", "REPAIRS.K01", "REPAIRS.K02",
                       "REPAIRS.K03", "REPAIRS.K04", "REPAIRS.K05"};
  for (std::size_t i = 0; i < std::size(set); ++i) {
    // Both values choose record 6 (1 + 5 % 128, and 0x85 is 5 above 128); the top bit of 0x85 also
    // asks for the delete.
    for (char choice : {'\x05', '\x85'}) {
      write_seed(records + "/" + set[i] + (choice < 0 ? ".delete" : ".put"),
                 std::string(1, static_cast<char>(i)) + choice + contents(sample + "/" + set[i]));
    }
  }
  write_seed(csv + "/radio.csv", std::string(1, '\0') + tool({"-d", sample, "export", "radio"}));
  write_seed(csv + "/repairs.csv", std::string(1, '\1') + tool({"-d", sample, "export", "repairs"}));
  // The rows hold a quoted comma, a line break and doubled quotes inside a field, an impossible
  // date, a stray quote and bytes that are not valid UTF-8.
  write_seed(csv + "/quoted.csv", std::string(1, '\1') +
                                      "DATE,SER_NUM,COST,PROBLEM\n"
                                      "1/2/90,\"A,1\",12.50,\"two\nlines \"\"quoted\"\"\"\n"
                                      "13/40/90,B\"2,x,\xC3\xA9\xC0\xAF\n");
}

void key_seeds(const std::string& keys) {
  // Pieces: length, delay, bytes.
  auto piece = [](const std::string& bytes, char delay) { return std::string(1, static_cast<char>(bytes.size())) + delay + bytes; };
  // The leading byte sets the decoder's options. The last two pieces split one key sequence after
  // its Esc, with the rest arriving 129 ms later (0x81), long after the 1 ms pause these options
  // give.
  write_seed(keys + "/arrows", "\x01" + piece("\x1b[A\x1b[1;5B\x1bOP", 1) + piece("\x1b", 0) + piece("[6~", '\x81'));
  write_seed(keys + "/kitty", "\x05" + piece("\x1b[97;5u\x1b[13;2u\x1b[?1u", 2) + piece("\x1b[27;5;13~", 3));
  // The literal is split before "a" because a hex escape takes in every hex digit that follows it.
  write_seed(keys + "/paste", "\x02" + piece("\x1b[200~text\x1b[201~", 1) + piece("\xc3\xa9" "a\x7f\x08\x03", 4));
  write_seed(keys + "/console", "\x03" + piece("\x1b[[A\x1bOR\x1b" "a", '\x90') + piece("\x1e" "a\x1f", 5));
}

void options_seeds(const std::string& options) {
  qvx::NationalTable table;
  // The explicit length of 4 keeps the two zero bytes, where a plain C string would end.
  std::string file = std::string("\x86\xA7\0\0", 4) +
                     std::string(reinterpret_cast<const char*>(table.bytes().data()), table.bytes().size());
  auto seed = [&](const std::string& name, const std::string& options_file, const std::string& tail) {
    // The length goes low byte first, as options_fuzz.cc reads it: 300 bytes give 2C 01. Two bytes
    // can describe at most 65535.
    std::string length{static_cast<char>(options_file.size() & 0xFF), static_cast<char>(options_file.size() >> 8)};
    write_seed(options + "/" + name, length + options_file + tail);
  };
  seed("table", file, "");
  seed("options", file, "/V=5 B E L=x S, \"M C\" F=1");
  seed("short", file.substr(0, 300), "X V");
  // No options file at all, only twenty one-letter words in the command tail.
  seed("many", "", "a b c d e f g h i j k l m n o p q r s t");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: tool_fuzz_seeds <records dir> <csv dir> <keys dir> <options dir>\n");
    return 2;
  }
  qvx::files::fuzzing::FuzzWorkspace workspace;
  record_and_csv_seeds(argv[1], argv[2], workspace.path("sample"));
  key_seeds(argv[3]);
  options_seeds(argv[4]);
  return 0;
}

#include "tools/kelvano_db.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <optional>

#include "core/fatal_error.h"
#include "files/journal_replay.h"
#include "tools/kelvano_db_commands.h"

namespace kelvano::db {

namespace {

constexpr const char* kUsage =
    "Usage: kelvano-db [OPTION]... COMMAND [ARGUMENT]...\n"
    "Work on the data files RADIO and REPAIRS (with their key and memo files) of the radio\n"
    "maintenance program Kelvano, without its screen. Commands that write create missing files\n"
    "first, as the program does at start.\n"
    "\n"
    "Options:\n"
    "  -d, --directory=DIRECTORY       the directory of the files (default: the current one)\n"
    "  -h, --help                      show this help and exit\n"
    "      --version                   show the version and exit\n"
    "\n"
    "Commands:\n"
    "  create                          create the files that are missing\n"
    "  check                           list every fault of the files; exit 1 when there is one\n"
    "  dump radio|repairs              the header and every slot of a data file\n"
    "  export radio|repairs [--format csv|json]\n"
    "                                  the live records on standard output\n"
    "  import radio|repairs FILE       add the rows of a CSV file (\"-\": standard input) whose\n"
    "                                  header row names the fields; rows that cannot be stored\n"
    "                                  are reported and not written\n"
    "  rebuild                         rebuild every key file of both files\n"
    "  sample [--radios N] [--repairs M] [--seed S]\n"
    "                                  add generated radios and repairs (by default 200 radios\n"
    "                                  and 500 repairs, seed 1)\n"
    "  batch                           apply add, change and delete lines from standard input:\n"
    "                                    add FILE FIELD=VALUE ...\n"
    "                                    change FILE #RECORD|SER_NUM=VALUE FIELD=VALUE ...\n"
    "                                    delete FILE #RECORD|SER_NUM=VALUE\n"
    "                                  a value with blanks goes in double quotes\n"
    "                                  (MAKE=\"Gen Radio\"); printing \"LINE ok RECORD\",\n"
    "                                  \"LINE error CODE TEXT\" or \"LINE rejected REASON\" for each\n"
    "\n"
    "Long commands draw a progress line on standard error when it is a terminal.\n"
    "\n"
    "Exit status: 0 done; 1 faults found, rows or lines rejected; 2 wrong command line;\n"
    "3 a file could not be opened or a statement failed.\n";

constexpr const char* kVersion = "kelvano-db (Kelvano) " KELVANO_VERSION "\n";

// The command line after the directory option.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}
  std::size_t size() const { return args_.size(); }
  const std::string& operator[](std::size_t i) const { return args_[i]; }
  // Takes "--name VALUE" out of the arguments; `missing_value` when the name is last.
  std::optional<std::string> take_option(const std::string& name, bool& missing_value) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
      if (args_[i] != name) continue;
      if (i + 1 == args_.size()) {
        missing_value = true;
        return std::nullopt;
      }
      std::string value = args_[i + 1];
      args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i), args_.begin() + static_cast<std::ptrdiff_t>(i + 2));
      return value;
    }
    return std::nullopt;
  }

 private:
  std::vector<std::string> args_;
};

int usage_error(std::ostream& err, const std::string& text) {
  err << "kelvano-db: " << text << "\n(kelvano-db --help shows the usage)\n";
  return kExitUsage;
}

std::optional<std::uint32_t> count_of(const std::string& text) {
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int run_sample(DataSession& session, Arguments& args, std::ostream& out, std::ostream& err) {
  SampleOptions options;
  const char* names[] = {"--radios", "--repairs", "--seed"};
  std::uint32_t* targets[] = {&options.radios, &options.repairs, &options.seed};
  for (int i = 0; i < 3; ++i) {
    bool missing = false;
    std::optional<std::string> value = args.take_option(names[i], missing);
    if (missing) return usage_error(err, std::string(names[i]) + " needs a number");
    if (!value) continue;
    std::optional<std::uint32_t> n = count_of(*value);
    if (!n) return usage_error(err, std::string(names[i]) + ": \"" + *value + "\" is not a number");
    *targets[i] = *n;
  }
  if (args.size() != 1) return usage_error(err, "sample: unexpected argument \"" + args[1] + "\"");
  return command_sample(session, options, out, err);
}

int run_file_command(DataSession& session, Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& command = args[0];
  std::optional<ExportFormat> format = ExportFormat::kCsv;
  if (command == "export") {
    bool missing = false;
    std::optional<std::string> value = args.take_option("--format", missing);
    if (missing) return usage_error(err, "--format needs csv or json");
    if (value)
      format = *value == "csv"    ? std::optional(ExportFormat::kCsv)
               : *value == "json" ? std::optional(ExportFormat::kJson)
                                  : std::nullopt;
    if (!format) return usage_error(err, "--format: \"" + *value + "\" is neither csv nor json");
  }
  std::size_t wanted = command == "import" ? 3 : 2;
  if (args.size() < 2) return usage_error(err, command + ": name the file: radio or repairs");
  std::optional<DataFile> file = data_file_named(args[1]);
  if (!file) return usage_error(err, command + ": unknown file \"" + args[1] + "\" (radio or repairs)");
  if (args.size() < wanted) return usage_error(err, "import: name the CSV file (\"-\" for standard input)");
  if (args.size() > wanted) return usage_error(err, command + ": unexpected argument \"" + args[wanted] + "\"");
  if (command == "dump") return command_dump(session, *file, out, err);
  if (command == "export") return command_export(session, *file, *format, out, err);
  if (args[2] == "-") return command_import(session, *file, in, out, err);
  std::ifstream csv(session.caller_path(args[2]));
  if (!csv) {
    err << "kelvano-db: import: cannot read " << args[2] << "\n";
    return kExitFailure;
  }
  return command_import(session, *file, csv, out, err);
}

// Every command but check sees the files as the statements that returned left them: a journal left
// by a program that stopped is replayed first, as OPEN replays it (check reports it instead).
void replay_journals(DataSession& session) {
  for (DataFile file : {DataFile::kRadio, DataFile::kRepairs}) {
    qvx::files::replay_journal(session.runtime(), session.path_of(layout_of(file).file_name));
  }
}

int run_command(DataSession& session, Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& command = args[0];
  if (command != "check") replay_journals(session);
  if (command == "dump" || command == "export" || command == "import")
    return run_file_command(session, args, in, out, err);
  if (command == "sample") return run_sample(session, args, out, err);
  if (args.size() > 1) return usage_error(err, command + ": unexpected argument \"" + args[1] + "\"");
  if (command == "create") return command_create(session, out, err);
  if (command == "check") return command_check(session, out, err);
  if (command == "rebuild") return command_rebuild(session, out, err);
  return command_batch(session, in, out, err);
}

bool is_command(const std::string& word) {
  for (const char* c : {"create", "check", "dump", "export", "import", "rebuild", "sample", "batch"}) {
    if (word == c) return true;
  }
  return false;
}

// The options before the command: the directory, help and version. Help and version may also
// stand anywhere after it, as with other GNU programs.
struct LeadingOptions {
  std::string directory = ".";
  bool help = false;
  bool version = false;
};

std::optional<std::string> take_leading_options(std::vector<std::string>& args, LeadingOptions& options) {
  std::size_t i = 0;
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "-d" || arg == "--directory") {
      if (++i == args.size()) return arg + " needs a directory";
      options.directory = args[i];
    } else if (arg.rfind("--directory=", 0) == 0) {
      options.directory = arg.substr(std::string_view("--directory=").size());
    } else if (arg.rfind("-d", 0) == 0 && arg.rfind("--", 0) != 0) {
      options.directory = arg.substr(2);
    } else if (arg != "-h" && arg != "--help" && arg != "--version") {
      return "unknown option \"" + arg + "\"";
    }
  }
  for (const std::string& arg : args) {
    options.help = options.help || arg == "-h" || arg == "--help";
    options.version = options.version || arg == "--version";
  }
  args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i));
  return std::nullopt;
}

}  // namespace

std::string usage_text() { return kUsage; }

int run_kelvano_db(const std::vector<std::string>& all, std::istream& in, std::ostream& out, std::ostream& err,
                   bool progress) {
  std::vector<std::string> args = all;
  LeadingOptions options;
  std::optional<std::string> wrong = take_leading_options(args, options);
  if (options.help || (!args.empty() && args[0] == "help")) {
    out << kUsage;
    return kExitOk;
  }
  if (options.version) {
    out << kVersion;
    return kExitOk;
  }
  if (wrong) return usage_error(err, *wrong);
  const std::string& directory = options.directory;
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  if (!is_command(args[0])) return usage_error(err, "unknown command \"" + args[0] + "\"");
  if (!is_directory(directory)) {
    err << "kelvano-db: " << directory << ": no such directory\n";
    return kExitFailure;
  }
  try {
    DataSession session(directory, progress);
    Arguments arguments(args);
    return run_command(session, arguments, in, out, err);
  } catch (const qvx::FatalError& error) {
    if (std::string held = held_header_words(error); !held.empty()) {
      err << "kelvano-db: " << held << "\n";
      return kExitFailure;
    }
    err << "kelvano-db: " << args[0] << " stopped: error " << error.code() << " " << fatal_text(error.code());
    if (!error.message_line().empty()) err << " (" << error.message_line() << ")";
    err << "\n";
    if (args[0] != "check") err << "kelvano-db: \"kelvano-db check\" lists the faults of the files\n";
    return kExitFailure;
  }
}

}  // namespace kelvano::db

/*
 * Turns a command line into one command on the data files and the outcome into an exit code.
 * run_kelvano_db strips the leading options, answers help and version, and checks the command word
 * and the directory before a session is opened. The report command then goes its own way through
 * run_report; the others share one DataSession, with journals replayed first except for check.
 * Options are taken out of Arguments before the remaining words are counted, so that order must
 * stay. Helpers that parse return a complaint, or nullopt when content, and their callers print it
 * through usage_error.
 */
#include "tools/kelvano_db.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <optional>

#include "core/errors/fatal_error.h"
#include "files/journal/journal_replay.h"
#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_fields.h"

namespace kelvano::db {

namespace {

// Goes to standard output with kExitOk when help is asked for, and to standard error with
// kExitUsage when no command is given. A new command needs an entry here, in is_command and in the
// dispatch.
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
    "  report NAME [--from DATE] [--to DATE] [--dept NUMBER|--serial NUMBER] [--output FILE]\n"
    "                                  print one of the program's reports as the program\n"
    "                                  prints it, on standard output or into FILE: make,\n"
    "                                  serial, department, assignment, shop (the radio\n"
    "                                  reports), history (a radio's maintenance, named by\n"
    "                                  --dept or --serial), repairs (the list of all repairs);\n"
    "                                  DATE is month/day/year, by default from the first\n"
    "                                  repair up to today\n"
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

// KELVANO_VERSION must be a macro that expands to a string literal, since it is joined to its
// neighbours by literal concatenation.
constexpr const char* kVersion = "kelvano-db (Kelvano) " KELVANO_VERSION "\n";

// The command line after the directory option.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}
  std::size_t size() const { return args_.size(); }
  // Does not check the index: callers test size() before they read past the command word at 0.
  const std::string& operator[](std::size_t i) const { return args_[i]; }
  // Takes "--name VALUE" out of the arguments; `missing_value` when the name is last.
  std::optional<std::string> take_option(const std::string& name, bool& missing_value) {
    // Takes the first match and leaves a repeated option behind, to be refused later as an
    // unexpected argument: of "sample --seed 7 --seed 8" it takes 7 and leaves "sample --seed 8",
    // which run_sample rejects. The word after the name is the value even if it starts with a
    // dash.
    for (std::size_t i = 0; i < args_.size(); ++i) {
      if (args_[i] != name) continue;
      // The flag is set here but not cleared anywhere in the function, so callers pass one that
      // starts as false; without it, a missing value would look like an absent option.
      if (i + 1 == args_.size()) {
        missing_value = true;
        return std::nullopt;
      }
      // Copied before the erase, which destroys or overwrites the string in the vector.
      std::string value = args_[i + 1];
      args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i), args_.begin() + static_cast<std::ptrdiff_t>(i + 2));
      return value;
    }
    return std::nullopt;
  }

 private:
  std::vector<std::string> args_;
};

// Returns the exit code so that callers can complain and leave in one return statement.
int usage_error(std::ostream& err, const std::string& text) {
  err << "kelvano-db: " << text << "\n(kelvano-db --help shows the usage)\n";
  return kExitUsage;
}

// Accepts plain decimal digits up to 4294967295. from_chars takes neither leading blanks nor a
// sign here, an empty text or 4294967296 sets ec, and "12x" stops at the x, so `end` falls short
// of the text's end.
std::optional<std::uint32_t> count_of(const std::string& text) {
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// stat follows symbolic links, so a link to a directory counts. A path that cannot be examined
// counts as no directory.
bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int run_sample(DataSession& session, Arguments& args, std::ostream& out, std::ostream& err) {
  SampleOptions options;
  // `names` and `targets` run in parallel: entry i of one belongs to entry i of the other. An
  // option that is not given leaves the default of SampleOptions in place.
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
  // With the options taken out, just the command word may remain. It is not removed itself, so a
  // size other than 1 means that args[1] exists.
  if (args.size() != 1) return usage_error(err, "sample: unexpected argument \"" + args[1] + "\"");
  return command_sample(session, options, out, err);
}

int run_file_command(DataSession& session, Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
  // The reference stays valid when take_option erases "--format" and its value, because those
  // stand behind element 0 and vector::erase leaves earlier elements where they are.
  const std::string& command = args[0];
  // CSV holds unless --format says otherwise; nullopt is kept for a format word that is not known.
  std::optional<ExportFormat> format = ExportFormat::kCsv;
  if (command == "export") {
    bool missing = false;
    std::optional<std::string> value = args.take_option("--format", missing);
    if (missing) return usage_error(err, "--format needs csv or json");
    if (value)
      format = *value == "csv"    ? std::optional(ExportFormat::kCsv)
               : *value == "json" ? std::optional(ExportFormat::kJson)
                                  : std::nullopt;
    // An empty `format` can come from the choice above alone, so `value` is set whenever this
    // message reads it.
    if (!format) return usage_error(err, "--format: \"" + *value + "\" is neither csv nor json");
  }
  // Counts the command word: "import radio rows.csv" makes 3, "dump radio" makes 2.
  std::size_t wanted = command == "import" ? 3 : 2;
  if (args.size() < 2) return usage_error(err, command + ": name the file: radio or repairs");
  std::optional<DataFile> file = data_file_named(args[1]);
  if (!file) return usage_error(err, command + ": unknown file \"" + args[1] + "\" (radio or repairs)");
  // Only import can get here with too few words: the others want 2, and fewer than 2 was refused
  // above.
  if (args.size() < wanted) return usage_error(err, "import: name the CSV file (\"-\" for standard input)");
  if (args.size() > wanted) return usage_error(err, command + ": unexpected argument \"" + args[wanted] + "\"");
  if (command == "dump") return command_dump(session, *file, out, err);
  if (command == "export") return command_export(session, *file, *format, out, err);
  if (args[2] == "-") return command_import(session, *file, in, out, err);
  std::ifstream csv(session.caller_path(args[2]));
  if (!csv) {
    // The command line was well formed, so this is a failure and not a usage error.
    err << "kelvano-db: import: cannot read " << args[2] << "\n";
    return kExitFailure;
  }
  return command_import(session, *file, csv, out, err);
}

// The radio of a maintenance report as the history selection keeps it: shaped as the radio form
// shapes the field `field_name` (capitals, no longer than the field). The complaint instead.
std::optional<std::string> shape_radio(std::string_view field_name, const std::string& value, std::string& shaped) {
  // The complaints are the tail of a sentence: choose_radio puts the option and the quoted value
  // in front of them.
  std::string bad;
  const std::optional<std::string> text = code_page_text(value, bad);
  if (!text) return "holds " + bad + ", which the files cannot keep";
  // Dereferenced without a test, so `field_name` must be a field of the radio file; choose_radio
  // passes DEPT_NUM or SER_NUM.
  const FieldLayout& field = *kRadioFile.find_field(field_name);
  // A blank scratch record, since shape_field and field_text work on a record buffer. It is
  // dropped on return; just the shaped text is kept.
  std::vector<std::uint8_t> record(kRadioFile.buffer_length, ' ');
  if (std::optional<std::string> why = shape_field(field, *text, record)) return why;
  shaped = field_text(field, record);
  return std::nullopt;
}

// The options of the report command; each is given at most once.
struct ReportOptions {
  // An unset optional means the option was not given; an empty value, as in --dept "", still
  // counts as given.
  std::optional<std::string> from, to, dept, serial, output;
};

std::optional<std::string> take_report_options(Arguments& args, ReportOptions& options) {
  const std::pair<const char*, std::optional<std::string>*> names[] = {{"--from", &options.from},
                                                                       {"--to", &options.to},
                                                                       {"--dept", &options.dept},
                                                                       {"--serial", &options.serial},
                                                                       {"--output", &options.output}};
  // Stops at the first option without a value, so the caller must not use `options` after a
  // complaint.
  for (const auto& [name, value] : names) {
    bool missing = false;
    *value = args.take_option(name, missing);
    if (missing) return std::string(name) + " needs a value";
  }
  return std::nullopt;
}

// The report and its radio: "history" is by department or by serial number, whichever is given;
// a procedure's name takes the one it reads.
std::optional<std::string> choose_radio(const std::string& name, const ReportOptions& options, ReportCommand& command) {
  // A reference, so that the switch to HIST_PRT_SN below changes the command that will run.
  Proc& report = command.order.report;
  if (!report_takes_radio(report)) {
    if (options.dept || options.serial) return name + " prints every radio: it takes no --dept or --serial";
    return std::nullopt;
  }
  if (same_text(name, "history")) {
    // Equal means neither or both were given; exactly one is allowed.
    if (options.dept.has_value() == options.serial.has_value()) {
      return "history prints one radio: name it by --dept NUMBER or by --serial NUMBER";
    }
    // With --dept the report stays as report_named chose it.
    if (options.serial) report = Proc::HIST_PRT_SN;
  }
  const bool by_dept = report == Proc::HIST_PRT_DN;
  const std::optional<std::string>& value = by_dept ? options.dept : options.serial;
  const std::string option = by_dept ? "--dept" : "--serial";
  // Refuses a missing value as well as the other option. When the report is HIST_PRT_SN and just
  // --dept is given, `value` is the unset serial number and the message asks for --serial.
  if (!value || (by_dept ? options.serial : options.dept)) return name + " names its radio by " + option + " only";
  std::string& shaped = by_dept ? command.order.dept_num : command.order.ser_num;
  if (std::optional<std::string> why = shape_radio(by_dept ? "DEPT_NUM" : "SER_NUM", *value, shaped)) {
    return option + ": \"" + *value + "\" " + *why;
  }
  return std::nullopt;
}

std::optional<std::string> choose_dates(const std::string& name, const ReportOptions& options, ReportCommand& command) {
  if (!report_takes_dates(command.order.report)) {
    if (options.from || options.to) return name + " prints every radio: it takes no --from or --to";
    return std::nullopt;
  }
  const std::pair<const char*, const std::optional<std::string>*> dates[] = {{"--from", &options.from},
                                                                             {"--to", &options.to}};
  // In the same order as `dates`. A date that is not given leaves its target untouched, so the
  // default in the command stands.
  std::string* targets[] = {&command.order.start_date, &command.order.stop_date};
  for (int i = 0; i < 2; ++i) {
    const auto& [option, value] = dates[i];
    if (!value->has_value()) continue;
    // The first star follows the pointer, the second opens the optional, which the test above has
    // shown to be set.
    const std::optional<std::string> date = date_text(**value);
    if (!date) return std::string(option) + ": \"" + **value + "\" is not a date (month/day/year)";
    *targets[i] = *date;
  }
  return std::nullopt;
}

int run_report(const std::string& directory, Arguments& args, std::ostream& out, std::ostream& err) {
  const std::string names = "make, serial, department, assignment, shop, history or repairs";
  ReportOptions options;
  // Options go first, so the report's name is args[1] wherever they stand: "report --dept 12
  // history" and "report history --dept 12" both shrink to "report history".
  if (std::optional<std::string> wrong = take_report_options(args, options)) return usage_error(err, "report: " + *wrong);
  if (args.size() < 2) return usage_error(err, "report: name the report: " + names);
  const std::string& name = args[1];
  const std::optional<Proc> report = report_named(name);
  if (!report) return usage_error(err, "report: unknown report \"" + name + "\" (" + names + ")");
  if (args.size() > 2) return usage_error(err, "report: unexpected argument \"" + args[2] + "\"");
  ReportCommand command;
  command.order.report = *report;
  if (std::optional<std::string> wrong = choose_radio(name, options, command)) return usage_error(err, "report: " + *wrong);
  if (std::optional<std::string> wrong = choose_dates(name, options, command)) return usage_error(err, "report: " + *wrong);
  // Made after the command line has passed its checks, and alive until command_report has
  // returned.
  WorkingDirectory working(directory);
  if (options.output) command.output = working.caller_path(*options.output);
  return command_report(command, out, err);
}

// Every command but check sees the files as the statements that returned left them: a journal left
// by a program that stopped is replayed first, as OPEN replays it (check reports it instead).
void replay_journals(DataSession& session) {
  // Both files are replayed whichever one the command names, so "dump radio" replays a journal of
  // REPAIRS too.
  for (DataFile file : {DataFile::kRadio, DataFile::kRepairs}) {
    qvx::files::replay_journal(session.runtime(), session.path_of(layout_of(file).file_name));
  }
}

int run_command(DataSession& session, Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& command = args[0];
  // Comes before the command looks at its own arguments, so the journals have been replayed even
  // when an export is then refused for its format.
  if (command != "check") replay_journals(session);
  if (command == "dump" || command == "export" || command == "import")
    return run_file_command(session, args, in, out, err);
  if (command == "sample") return run_sample(session, args, out, err);
  // Just create, check, rebuild and batch come this far, and none of them takes an argument.
  if (args.size() > 1) return usage_error(err, command + ": unexpected argument \"" + args[1] + "\"");
  if (command == "create") return command_create(session, out, err);
  if (command == "check") return command_check(session, out, err);
  if (command == "rebuild") return command_rebuild(session, out, err);
  // batch is what remains. A word added to is_command without a branch above would run as batch
  // and read standard input.
  return command_batch(session, in, out, err);
}

bool is_command(const std::string& word) {
  for (const char* c : {"create", "check", "dump", "export", "import", "rebuild", "sample", "report", "batch"}) {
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

// On a complaint `args` is left as it was, with the options still in front, and help and version
// stay unset.
std::optional<std::string> take_leading_options(std::vector<std::string>& args, LeadingOptions& options) {
  std::size_t i = 0;
  // A lone "-" is too short to be an option and ends the loop as the command word would. On
  // leaving, `i` is the number of words to drop.
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Steps over "--" so that it is dropped with the options before it.
      ++i;
      break;
    }
    if (arg == "-d" || arg == "--directory") {
      // This form uses two words: with "-d data check" the step here reaches "data", the loop's
      // own step reaches "check", and `i` ends at 2. `arg` still refers to the option, for the
      // message.
      if (++i == args.size()) return arg + " needs a directory";
      options.directory = args[i];
    } else if (arg.rfind("--directory=", 0) == 0) {
      options.directory = arg.substr(std::string_view("--directory=").size());
    } else if (arg.rfind("-d", 0) == 0 && arg.rfind("--", 0) != 0) {
      // The directory joined to the short option: "-ddata" gives "data".
      options.directory = arg.substr(2);
    } else if (arg != "-h" && arg != "--help" && arg != "--version") {
      return "unknown option \"" + arg + "\"";
    }
  }
  // Scans the words behind the command too, which is how "dump radio --help" shows the help. A
  // wrong leading option has returned before this, so "--bogus --help" gets the complaint.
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
  // Help goes before version when both are given, and neither needs a command or an existing
  // directory.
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
  // Tested before the directory, so a misspelt command gives the usage status even when the
  // directory is missing as well.
  if (!is_command(args[0])) return usage_error(err, "unknown command \"" + args[0] + "\"");
  if (!is_directory(directory)) {
    err << "kelvano-db: " << directory << ": no such directory\n";
    return kExitFailure;
  }
  // Branches off before a DataSession is made, as run_report works through a WorkingDirectory
  // instead.
  if (args[0] == "report") {
    Arguments arguments(args);
    return run_report(directory, arguments, out, err);
  }
  // Covers opening the session and replaying the journals as well as the command itself. `args` is
  // declared outside so that the handler can still name the command; the session is already
  // destroyed when the handler runs.
  try {
    DataSession session(directory, progress);
    Arguments arguments(args);
    return run_command(session, arguments, in, out, err);
  } catch (const qvx::FatalError& error) {
    // When there are words for this error they replace the general message, and the hint about
    // check is left out.
    if (std::string held = held_header_words(error); !held.empty()) {
      err << "kelvano-db: " << held << "\n";
      return kExitFailure;
    }
    err << "kelvano-db: " << args[0] << " stopped: error " << error.code() << " " << fatal_text(error.code());
    if (!error.message_line().empty()) err << " (" << error.message_line() << ")";
    err << "\n";
    // After check itself the hint would send the user back to the command that has just stopped.
    if (args[0] != "check") err << "kelvano-db: \"kelvano-db check\" lists the faults of the files\n";
    return kExitFailure;
  }
}

}  // namespace kelvano::db

/*
 * Delivers print jobs to a target chosen once at construction: a file to append to, a shell
 * command, or the spooler's programs. File jobs are written directly. The other two go through
 * run_program, which starts a child on two pipes and lets supervise feed it and collect its
 * messages until a deadline; failure_of then turns the outcome into a message for the
 * PrinterResult. The spooler's readiness is found the same way, by running its query programs and
 * parsing what they print.
 */
#include "platform/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

extern char** environ;

namespace qvx::platform {

namespace {

constexpr std::size_t kKeptOutput = 4096;  // enough for the first lines of an error message

// The raw result of one run. The wait status has a meaning only when spawn_error is 0, because
// otherwise there was no child to wait for.
struct RunOutcome {
  int spawn_error = 0;  // errno when the program could not be started
  bool timed_out = false;
  int wait_status = 0;
  std::string output;  // what the program wrote to standard error (and to standard output when asked)
};

// An empty job counts as blank too. A form feed does not, so a job that only ejects a page is
// still sent.
bool blank_job(std::string_view job) {
  return std::all_of(job.begin(), job.end(), [](char c) { return c == '\r' || c == '\n' || c == ' '; });
}

std::string trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  std::string_view::size_type first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

// Lines that are blank after trimming are skipped, so an error message that starts with empty
// lines still yields its text.
std::string first_line(std::string_view text) {
  std::string_view::size_type start = 0;
  while (start < text.size()) {
    std::string_view::size_type end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = trim(text.substr(start, end - start));
    if (!line.empty()) return line;
    start = end + 1;
  }
  return {};
}

std::string error_text(int error) { return std::generic_category().message(error); }

// The environment for the spooler's programs: the user's own, with messages in the C locale so
// that their answers can be read.
std::vector<std::string> c_locale_environment() {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // The old LC_ALL must go before the new one is added, or the array would hold two entries of
    // one name. LANG may stay, because LC_ALL takes precedence over it.
    if (text.starts_with("LC_ALL=") || text.starts_with("LANGUAGE=") || text.starts_with("LC_MESSAGES=")) continue;
    result.emplace_back(text);
  }
  result.emplace_back("LC_ALL=C");
  return result;
}

// The result points into the strings, so the vector must outlive it unchanged until the spawn is
// done. The closing null marks the end of the array for exec.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Owns the file actions and attributes of one spawn. The child carries out the actions in the
// order they were added, so the order in the constructor matters.
class Spawner {
 public:
  Spawner(int input, int output, bool capture_stdout) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO);
    if (capture_stdout) {
      posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
    } else {
      // The terminal belongs to the screen: nothing of the program may show on it.
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions_, output, STDERR_FILENO);
    // Comes after the duplications, because it closes everything from descriptor 3 up, normally
    // including the pipe ends they copy from.
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    // The child starts with no signal blocked and each at its default action. Blocked and ignored
    // signals would otherwise be inherited through exec.
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;
  ~Spawner() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  // Returns 0 or an error number, as posix_spawnp does; errno is not the place to look. argv is
  // taken by value because exec wants pointers to writable text.
  int spawn(pid_t& pid, std::vector<std::string> argv, bool c_locale) {
    std::vector<char*> arguments = pointers_to(argv);
    std::vector<std::string> environment = c_locale ? c_locale_environment() : std::vector<std::string>{};
    std::vector<char*> variables = pointers_to(environment);
    return posix_spawnp(&pid, arguments[0], &actions_, &attributes_, arguments.data(),
                        c_locale ? variables.data() : environ);
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The -1 lets callers close twice without harm, and makes poll pass over the entry, since it
// ignores negative descriptors.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Feeds `input` to the running program, collects its messages and waits for its end, all
// within `limit`; a program that does not end in time is killed.
void supervise(pid_t pid, int input, int output, std::string_view input_bytes, std::chrono::milliseconds limit,
               RunOutcome& outcome) {
  // This descriptor turns readable when the program ends, so one poll can wait for both pipes and
  // the exit together.
  int exit_watch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // A job larger than the pipe's free space goes out in pieces. A blocking write would hold up
  // both the deadline and the reading of messages, and a program stuck on a full message pipe
  // would never read on.
  fcntl(input, F_SETFL, O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::size_t written = 0;
  // With nothing to send, closing at once gives the program its end of input.
  if (input_bytes.empty()) close_fd(input);
  bool exited = false;
  while (!exited) {
    // Recomputed from the fixed deadline each round, so signals and steady output cannot stretch
    // the limit: with 5000 ms allowed and 3200 used, poll waits at most 1800.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watched[3] = {{input, POLLOUT, 0}, {output, POLLIN, 0}, {exit_watch, POLLIN, 0}};
    int ready = left.count() <= 0 ? 0 : poll(watched, 3, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      kill(pid, SIGKILL);
      outcome.timed_out = true;
      break;
    }
    if (watched[0].revents != 0) {
      ssize_t n = write(input, input_bytes.data() + written, input_bytes.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // A program that stops reading (EPIPE) has had what it wanted; its exit status tells.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input_bytes.size()) close_fd(input);
    }
    if (watched[1].revents != 0) {
      char buffer[512];
      ssize_t n = read(output, buffer, sizeof buffer);
      // Output past the limit is still read but dropped, so that the pipe keeps draining. The size
      // is tested before adding, so 4095 bytes plus a chunk of 512 can give 4607.
      if (n > 0 && outcome.output.size() < kKeptOutput) outcome.output.append(buffer, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) close_fd(output);
    }
    // Without a process descriptor (an old kernel) the end shows as the end of its messages.
    exited = exit_watch >= 0 ? watched[2].revents != 0 : output < 0;
  }
  close_fd(input);
  close_fd(exit_watch);
  if (output >= 0) {  // what the program wrote just before it ended
    // A process the program left running may still hold the write end, so the rest is read without
    // waiting for end of file.
    fcntl(output, F_SETFL, O_NONBLOCK);
    char buffer[512];
    ssize_t n;
    while (outcome.output.size() < kKeptOutput && (n = read(output, buffer, sizeof buffer)) > 0) {
      outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    close_fd(output);
  }
  // Reached after a normal end and after the kill alike: it reaps the child, so no zombie stays
  // behind, and fills in the wait status.
  while (waitpid(pid, &outcome.wait_status, 0) < 0 && errno == EINTR) {
  }
}

// Runs `argv` with `input` on its standard input.
RunOutcome run_program(const std::vector<std::string>& argv, std::string_view input, bool capture_stdout,
                       bool c_locale, std::chrono::milliseconds limit) {
  RunOutcome outcome;
  int to_program[2];
  int from_program[2];
  // Close-on-exec keeps these ends from leaking into other programs; the copies made by dup2 in
  // the child do not carry the flag.
  if (pipe2(to_program, O_CLOEXEC) != 0) {
    outcome.spawn_error = errno;
    return outcome;
  }
  if (pipe2(from_program, O_CLOEXEC) != 0) {
    outcome.spawn_error = errno;
    ::close(to_program[0]);
    ::close(to_program[1]);
    return outcome;
  }
  pid_t pid = -1;
  {
    // The child gets copies of these two ends and the parent's own are closed right after. A write
    // end left open here would keep the message pipe from ever reporting its end.
    Spawner spawner(to_program[0], from_program[1], capture_stdout);
    outcome.spawn_error = spawner.spawn(pid, argv, c_locale);
  }
  ::close(to_program[0]);
  ::close(from_program[1]);
  if (outcome.spawn_error != 0) {
    ::close(to_program[1]);
    ::close(from_program[0]);
    return outcome;
  }
  // A program that ends before it has read the job must not end this one: SIGPIPE is held back
  // while the job is written, and one that came is taken away again.
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  supervise(pid, to_program[1], from_program[0], input, limit, outcome);
  // A zero timeout only polls. Pending signals must be consumed before the old mask returns, or
  // SIGPIPE would be delivered at that moment.
  const timespec no_wait{0, 0};
  while (sigtimedwait(&pipe_signal, nullptr, &no_wait) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return outcome;
}

// The failure a run ended in, or nothing when it succeeded.
std::optional<std::string> failure_of(const RunOutcome& outcome, const std::string& name,
                                      std::chrono::milliseconds limit) {
  if (outcome.spawn_error != 0) return "cannot run " + name + ": " + error_text(outcome.spawn_error);
  // Tested before the wait status, because a program killed at the deadline would otherwise be
  // reported as ended by signal 9.
  if (outcome.timed_out) {
    return name + " did not finish within " + std::to_string(limit.count()) + " ms";
  }
  if (WIFSIGNALED(outcome.wait_status)) return name + " ended by signal " + std::to_string(WTERMSIG(outcome.wait_status));
  if (WIFEXITED(outcome.wait_status) && WEXITSTATUS(outcome.wait_status) == 0) return std::nullopt;
  // The program's own first line is preferred to a bare status number.
  std::string message = first_line(outcome.output);
  if (!message.empty()) return message;
  return name + " ended with status " + std::to_string(WEXITSTATUS(outcome.wait_status));
}

int open_for_append(const std::string& path) {
  // Non-blocking, so that a FIFO nobody reads is "not ready" instead of a wait without end.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  // Only the opening must not wait; later writes may. F_SETFL replaces the status flags as a
  // whole, so O_APPEND has to be named again to survive.
  if (fd >= 0) fcntl(fd, F_SETFL, O_APPEND);
  return fd;
}

}  // namespace

SettingReader process_environment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> parse_default_destination(std::string_view output) {
  constexpr std::string_view kLabel = "system default destination:";
  std::string_view::size_type at = output.find(kLabel);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = output.substr(at + kLabel.size());
  std::string name = trim(rest.substr(0, rest.find('\n')));
  // The answer "system default destination: office/draft" gives "office".
  name = name.substr(0, name.find_first_of(" \t/"));  // "/instance" is a set of options, not a queue
  if (name.empty()) return std::nullopt;
  return name;
}

bool parse_accepting(std::string_view output, std::string_view destination) {
  std::string_view::size_type start = 0;
  while (start < output.size()) {
    std::string_view::size_type end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with(destination)) continue;
    std::string_view rest = line.substr(destination.size());
    // When "office" is asked for, a line about "office2" is passed over, because a blank must
    // follow the name.
    if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) continue;  // a longer name
    std::string word = trim(rest);
    // The state must begin with this word, so "office not accepting requests" does not count.
    if (word.starts_with("accepting")) return true;
  }
  return false;
}

PrinterSink::PrinterSink(const SettingReader& settings, SpoolerCommands spooler, std::chrono::milliseconds limit)
    : spooler_(std::move(spooler)), limit_(limit) {
  std::optional<std::string> setting = settings("QVXPRN");
  std::string value = setting ? trim(*setting) : std::string();
  // An unset and a blank setting are treated alike: both leave the kind and target as declared.
  if (value.empty()) return;
  if (value.front() == '|') {
    // A bar with nothing after it still selects the command kind, so that submit and ready can
    // report the missing command.
    kind_ = Kind::kCommand;
    target_ = trim(std::string_view(value).substr(1));
  } else {
    kind_ = Kind::kFile;
    target_ = value;
  }
}

PrinterResult PrinterSink::submit(std::string_view job) {
  if (kind_ == Kind::kFile) return append_to_file(job);
  // Placed after the file case, so a file receives even blank jobs byte for byte.
  if (blank_job(job)) return ready();
  if (kind_ == Kind::kCommand) {
    if (target_.empty()) return {false, "no print command after |"};
    // The command keeps the user's locale, as its answer is not parsed, and only its standard
    // error is collected for a message.
    RunOutcome outcome = run_program({"/bin/sh", "-c", target_}, job, false, false, limit_);
    std::optional<std::string> failure = failure_of(outcome, "the print command", limit_);
    return failure ? PrinterResult{false, *failure} : PrinterResult{};
  }
  RunOutcome outcome = run_program(spooler_.submit, job, false, true, limit_);
  std::optional<std::string> failure = failure_of(outcome, spooler_.submit.front(), limit_);
  return failure ? PrinterResult{false, *failure} : PrinterResult{};
}

PrinterResult PrinterSink::ready() {
  switch (kind_) {
    case Kind::kFile: {
      // Opening is the whole test. It creates the file when it is absent, but writes nothing to
      // it.
      int fd = open_for_append(target_);
      if (fd < 0) return {false, "cannot open " + target_ + ": " + error_text(errno)};
      ::close(fd);
      return {};
    }
    // The command is not run here, since running it might print; only its presence is checked.
    case Kind::kCommand:
      if (target_.empty()) return {false, "no print command after |"};
      return {};
    case Kind::kSpooler:
      return spooler_ready();
  }
  return {};
}

PrinterResult PrinterSink::append_to_file(std::string_view job) const {
  int fd = open_for_append(target_);
  if (fd < 0) return {false, "cannot open " + target_ + ": " + error_text(errno)};
  std::size_t done = 0;
  while (done < job.size()) {
    // A write may take only part of the job, so the loop goes on from the bytes already done.
    ssize_t n = write(fd, job.data() + done, job.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so "no space" is given as the reason.
      int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return {false, "cannot write " + target_ + ": " + error_text(error)};
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close. An interrupted close is not counted as
  // a failure.
  if (::close(fd) != 0 && errno != EINTR) return {false, "cannot write " + target_ + ": " + error_text(errno)};
  return {};
}

// Asks two questions in turn: which queue is the default, then whether it accepts jobs. A nonzero
// exit status is not a failure by itself here; the printed text decides, and its first line serves
// as the reason when the expected answer is not in it.
PrinterResult PrinterSink::spooler_ready() const {
  const std::string& query = spooler_.default_query.front();
  RunOutcome asked = run_program(spooler_.default_query, {}, true, true, limit_);
  // One of these two conditions guarantees that failure_of returns a message, so the dereference
  // has a value.
  if (asked.spawn_error != 0 || asked.timed_out) return {false, *failure_of(asked, query, limit_)};
  std::optional<std::string> destination = parse_default_destination(asked.output);
  if (!destination) {
    std::string message = first_line(asked.output);
    return {false, message.empty() ? "no default destination" : message};
  }
  std::vector<std::string> accepting = spooler_.accepting_query;
  accepting.push_back(*destination);
  RunOutcome answer = run_program(accepting, {}, true, true, limit_);
  if (answer.spawn_error != 0 || answer.timed_out) return {false, *failure_of(answer, query, limit_)};
  if (parse_accepting(answer.output, *destination)) return {};
  std::string message = first_line(answer.output);
  return {false, message.empty() ? *destination + " is not accepting jobs" : message};
}

}  // namespace qvx::platform

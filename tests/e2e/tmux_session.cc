/*
 * Each operation on a session runs a short-lived tmux client that reaches a private server by its
 * socket name, so the object keeps just that name and whether the start succeeded. Calls flow
 * through tmux(), which puts the server options in front, into run_program(), which spawns the
 * client, waits for it and returns its output. The waits repeat such calls, since the program in
 * the window reacts to keys and resizes in its own time.
 */
#include "tests/e2e/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace kelvano::e2e {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

// The tests' own environment for tmux, which the server hands to the window: UTF-8, no colour
// opt-out, no outer tmux; tmux sets the window's own TERM.
std::vector<std::string> test_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text = *entry;
    // The trailing = keeps longer names such as LANGUAGE from matching. Inherited values are
    // dropped before the new ones are appended, because a name listed twice leaves it to the
    // reader which value counts.
    bool replaced = text.starts_with("LANG=") || text.starts_with("LC_ALL=") ||
                    text.starts_with("LC_CTYPE=") || text.starts_with("TMUX=") ||
                    text.starts_with("NO_COLOR=") || text.starts_with("TERM=");
    if (!replaced) entries.emplace_back(text);
  }
  entries.emplace_back("LANG=C.UTF-8");
  entries.emplace_back("LC_ALL=C.UTF-8");
  entries.emplace_back("TERM=xterm-256color");
  return entries;
}

// The process id separates test programs running at the same time, the counter the sessions within
// one: process 4120 gets kelvano-e2e-4120-0, then kelvano-e2e-4120-1. Two sessions with one name
// would share a server, and the first destructor would kill both.
std::string unique_server_name() {
  static std::atomic<int> count{0};
  return "kelvano-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
}

std::string hex_byte(unsigned char byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02x", byte);
  return text;
}

}  // namespace

std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single-quoted sh string cannot contain a quote, so this closes it, adds an escaped quote
      // and opens it again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The output goes through a file, not a pipe: a tmux server started by the command keeps the
// command's descriptors, and a pipe would never reach its end.
std::string run_program(const std::vector<std::string>& argv, int* status) {
  std::vector<std::string> environment = test_environment();
  std::vector<char*> args, env;
  // These pointers reach into `argv` and `environment`, which must stay alive and unchanged until
  // the spawn returns. `argv` needs at least the program's name.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  char path[] = "/tmp/kelvano-e2e-output-XXXXXX";
  int out = ::mkstemp(path);
  // `status` is left untouched here, which is why callers set theirs to -1 first: that value does
  // not count as a normal exit.
  if (out < 0) return "";
  ::unlink(path);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = -1;
  int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  int wait_status = -1;
  if (spawned == 0) ::waitpid(child, &wait_status, 0);
  if (status) *status = wait_status;
  std::string output;
  char buffer[4096];
  for (off_t offset = 0;;) {
    // The child wrote through a duplicate of this descriptor, so both share one file position, now
    // past the output. Reading at explicit offsets starts from 0 without depending on it.
    ssize_t got = ::pread(out, buffer, sizeof buffer, offset);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
  ::close(out);
  return output;
}

bool tmux_available() {
  int status = -1;
  run_program({"tmux", "-V"}, &status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TmuxSession::TmuxSession(const std::string& shell_command, int columns, int rows,
                         const std::vector<std::string>& environment)
    : server_(unique_server_name()) {
  std::vector<std::string> arguments = {"new-session", "-d", "-x", std::to_string(columns),
                                        "-y", std::to_string(rows), "-s", "e2e"};
  for (const std::string& entry : environment) {
    arguments.push_back("-e");
    arguments.push_back(entry);
  }
  // The command has to follow every option, as tmux takes the first argument that is not an option
  // as the start of the command.
  arguments.push_back(shell_command);
  int status = -1;
  tmux(arguments, &status);
  // This tells that the client created the session, not that the command has drawn anything yet;
  // tests wait for that separately.
  started_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TmuxSession::~TmuxSession() { tmux({"kill-server"}); }

std::string TmuxSession::tmux(std::vector<std::string> arguments, int* status) const {
  // Options that choose the server have to stand before the tmux subcommand.
  arguments.insert(arguments.begin(), {"tmux", "-L", server_, "-f", "/dev/null"});
  return run_program(arguments, status);
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "e2e"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

void TmuxSession::send_bytes(std::string_view bytes) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "e2e", "-H"};
  // One argument per byte: an escape followed by [A is sent as 1b 5b 41.
  for (char byte : bytes) arguments.push_back(hex_byte(static_cast<unsigned char>(byte)));
  tmux(arguments);
}

std::string TmuxSession::screen() const { return tmux({"capture-pane", "-p", "-t", "e2e"}); }

std::string TmuxSession::screen_with_colours() const {
  return tmux({"capture-pane", "-p", "-e", "-t", "e2e"});
}

std::string TmuxSession::format(const std::string& format_text) const {
  // tmux ends the printed value with a newline, which would defeat the exact comparison in
  // wait_for_format().
  std::string value = tmux({"display-message", "-p", "-t", "e2e", format_text});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void TmuxSession::resize(int columns, int rows) const {
  tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxSession::wait_until(const std::function<bool(const std::string&)>& ready,
                             std::string* last, std::chrono::milliseconds limit) const {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::string shown = screen();
    if (last) *last = shown;
    if (ready(shown)) return true;
    // The deadline is checked after the screen, so even a zero limit looks once.
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::wait_for_text(const std::string& text, std::string* last) const {
  return wait_until([&](const std::string& shown) { return shown.find(text) != std::string::npos; },
                    last);
}

bool TmuxSession::wait_for_format(const std::string& format_text, const std::string& value) const {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (format(format_text) != value) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

}  // namespace kelvano::e2e

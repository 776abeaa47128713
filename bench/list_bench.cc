// The time the program takes to answer one key in a scrolling list: the whole program started on a
// directory of many radios, its list SHO_MAKE (RADIO in the order of its make) called in the
// title's place, and a keyboard that hands out PgDn, Down or a locator search key by key. Each key
// is timed from the moment the keyboard hands it out to the moment the program asks for the next
// one, so a figure is everything the key costs: the statements, the page built, the screen painted.
// The keyboard never reports a key as waiting, as for a user who types one key at a time: every
// letter typed into the locator searches. Both the time that passed (what the user waits) and the
// processor time of the thread (what the key costs, whatever else the machine runs) are noted.
//
// Usage: list_bench [directory [records [keys]]]
//   defaults: a new directory under /dev/shm, removed afterwards, 100000 records, 2000 keys of each
//   kind. The file is loaded through ADD, which forces every change to disk and takes long for a
//   large file: a directory named on the command line keeps the file for the next run, which only
//   adds what is missing.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program/kelvano_program.h"
#include "core/runtime/environment.h"
#include "files/records/record_statements.h"
#include "platform/headless.h"
#include "platform/key_bindings.h"
#include "tools/kelvano_db_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvx::platform::PcKey;

// Hands out its keys one by one and notes when each was handed out and when the program asked for
// the next one.
class TimingKeyboard : public qvx::platform::Keyboard {
 public:
  void press(PcKey key, char32_t ch = 0) { keys_.push_back(*qvx::platform::bios_stroke({key, ch, 0})); }

  std::optional<qvx::platform::KeyStroke> read_key(int) override {
    asked.push_back(now());
    if (keys_.empty()) return std::nullopt;
    const qvx::platform::KeyStroke stroke = keys_.front();
    keys_.pop_front();
    handed.push_back(now());
    return stroke;
  }
  bool key_waiting() override { return false; }
  std::uint8_t shift_state() override { return 0; }

  // The wall clock and the thread's processor time, in microseconds.
  struct Moment {
    double wall;
    double processor;
  };
  std::vector<Moment> asked;
  std::vector<Moment> handed;

 private:
  static Moment now() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch()).count(),
            static_cast<double>(cpu.tv_sec) * 1e6 + static_cast<double>(cpu.tv_nsec) / 1e3};
  }

  std::deque<qvx::platform::KeyStroke> keys_;
};

std::string random_text(std::mt19937& random, int length) {
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(letter(random)));
  return text;
}

// Adds radios until the file holds `count` (a file kept from an earlier run is only topped up);
// radio n always gets the same make and model.
void load(kelvano::db::DataSession& session, int count) {
  qvx::Runtime& runtime = session.runtime();
  const kelvano::FileRefs& radio = session.refs(kelvano::db::DataFile::kRadio);
  const int held = static_cast<int>(session.declared(kelvano::db::DataFile::kRadio).file.slots);
  for (int n = held + 1; n <= count; ++n) {
    std::mt19937 random(static_cast<std::uint32_t>(n));
    std::span<std::uint8_t> buffer = session.record_buffer(kelvano::db::DataFile::kRadio);
    std::fill(buffer.begin(), buffer.end(), ' ');
    const std::string make = random_text(random, 10);
    const std::string model = random_text(random, 10);
    const std::string serial = std::to_string(n);
    // Every key gets values of its own: long runs of one value make each insertion walk the run.
    const std::string department = random_text(random, 10);
    const std::string assigned = random_text(random, 10);
    const std::string shop = random_text(random, 15);
    std::copy(make.begin(), make.end(), buffer.begin());
    std::copy(model.begin(), model.end(), buffer.begin() + 10);
    std::copy(serial.begin(), serial.end(), buffer.begin() + 20);
    std::copy(department.begin(), department.end(), buffer.begin() + 48);
    std::copy(assigned.begin(), assigned.end(), buffer.begin() + 64);
    std::copy(shop.begin(), shop.end(), buffer.begin() + 78);
    // The two amounts as packed decimals of zero.
    std::fill(buffer.begin() + 58, buffer.begin() + 64, 0);
    qvx::files::op_add(runtime, radio.file);
    if (runtime.error_code != 0) {
      std::fprintf(stderr, "ADD failed with error %d\n", runtime.error_code);
      std::exit(1);
    }
  }
}

// One run of the program in `directory` with `keyboard`'s keys, SHO_MAKE in the title's place.
// Answers the exit code.
int run_program(kelvano::KelvanoProgram& program, TimingKeyboard& keyboard) {
  qvx::platform::ScreenBuffer screen;
  qvx::platform::HeadlessDisplay display;
  qvx::platform::FixedClock clock;
  qvx::platform::Requests requests;
  qvx::platform::MemoryPrinter printer;
  qvx::platform::Platform platform{screen, display, keyboard, clock, printer, requests};
  qvx::MapEnvironment environment;
  std::ostringstream console;
  qvx::StartupSettings settings;
  settings.environment = &environment;
  settings.console = &console;
  return kelvano::run_kelvano(platform, program, settings);
}

struct Figures {
  double mean = 0;
  double median = 0;
  double p99 = 0;
  double max = 0;
};

// Microseconds from handing out key i to the next request for a key, for the keys `counted` picks,
// by the wall clock or in processor time.
Figures figures(const TimingKeyboard& keyboard, bool (*counted)(std::size_t), double TimingKeyboard::Moment::*clock) {
  std::vector<double> us;
  for (std::size_t i = 0; i + 1 < keyboard.asked.size() && i < keyboard.handed.size(); ++i) {
    if (counted(i)) us.push_back(keyboard.asked[i + 1].*clock - keyboard.handed[i].*clock);
  }
  Figures f;
  if (us.empty()) return f;
  std::sort(us.begin(), us.end());
  for (double x : us) f.mean += x;
  f.mean /= static_cast<double>(us.size());
  f.median = us[us.size() / 2];
  f.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  f.max = us.back();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : "";
  const int records = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int keys = argc > 3 ? std::atoi(argv[3]) : 2000;
  if (records <= 0 || keys <= 0) {
    std::fprintf(stderr, "usage: list_bench [directory [records [keys]]]\n");
    return 2;
  }
  const bool own_directory = directory.empty();
  if (own_directory) {
    std::string pattern = "/dev/shm/list-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      return 1;
    }
    directory = pattern;
  }
  {
    kelvano::db::DataSession session(directory);
    std::string message;
    if (session.open(kelvano::db::DataFile::kRadio, true, message) != 0 ||
        session.open(kelvano::db::DataFile::kRepairs, true, message) != 0) {
      std::fprintf(stderr, "cannot open the files: %s\n", message.c_str());
      return 1;
    }
    const Clock::time_point loading = Clock::now();
    load(session, records);
    std::printf("%d records loaded in %.1f s\n", records,
                std::chrono::duration<double>(Clock::now() - loading).count());
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  kelvano::KelvanoProgram program;
  program.stand_in(kelvano::Proc::TITLE, [](kelvano::Kit& kit) {
    kit.set_request(kelvano::REQ_CHANGE);
    kit.call(kelvano::Proc::SHO_MAKE);
  });
  std::mt19937 random(11);
  struct Kind {
    const char* name;
    void (*feed)(TimingKeyboard&, int, std::mt19937&);
    bool (*counted)(std::size_t);
  };
  const Kind kinds[] = {
      {"PgDn", [](TimingKeyboard& k, int n, std::mt19937&) { for (int i = 0; i < n; ++i) k.press(PcKey::kPageDown); },
       [](std::size_t) { return true; }},
      {"Down", [](TimingKeyboard& k, int n, std::mt19937&) { for (int i = 0; i < n; ++i) k.press(PcKey::kDown); },
       [](std::size_t) { return true; }},
      // A letter searches; Backspace then empties the locator without a search. The letters count.
      {"locator",
       [](TimingKeyboard& k, int n, std::mt19937& r) {
         for (int i = 0; i < n; ++i) {
           k.press(PcKey::kChar, static_cast<char32_t>(random_text(r, 1)[0]));
           k.press(PcKey::kBackspace);
         }
       },
       [](std::size_t i) { return i % 2 == 0; }},
  };
  std::printf("SHO_MAKE over %d radios, microseconds per key\n", records);
  std::printf("%-8s %-10s %8s %10s %10s %10s %10s\n", "key", "time", "keys", "mean", "median", "99%", "max");
  int status = 0;
  for (const Kind& kind : kinds) {
    TimingKeyboard keyboard;
    kind.feed(keyboard, keys, random);
    keyboard.press(PcKey::kEsc);
    const int exit_code = run_program(program, keyboard);
    if (exit_code != 0) {
      std::fprintf(stderr, "the program ended with %d\n", exit_code);
      status = 1;
    }
    for (auto [clock, name] : {std::pair{&TimingKeyboard::Moment::wall, "wall"},
                               std::pair{&TimingKeyboard::Moment::processor, "processor"}}) {
      const Figures f = figures(keyboard, kind.counted, clock);
      std::printf("%-8s %-10s %8d %10.1f %10.1f %10.1f %10.1f\n", kind.name, name, keys, f.mean, f.median, f.p99,
                  f.max);
    }
  }
  std::filesystem::current_path(previous);
  if (own_directory) std::filesystem::remove_all(directory);
  return status;
}

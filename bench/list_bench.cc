// The time one key takes in a scrolling list over RADIO in the order of its make, on a file of many
// radios: PgDn, Down, and a locator search (a typed letter, then a key that is not typed, so that
// the search is not held back for more typing). Each run starts the list afresh, feeds it keys and
// leaves with Esc; a run with no keys gives the cost of entering and leaving, which is taken off.
//
// Usage: list_bench [directory [records [keys]]]
//   defaults: a new directory under /dev/shm, removed afterwards, 100000 records, 2000 keys of each
//   kind. The file is loaded through ADD, which forces every change to disk and takes long for a
//   large file: a directory named on the command line keeps the file for the next run, which only
//   adds what is missing.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/declaration_builder.h"
#include "files/record_statements.h"
#include "platform/headless.h"
#include "platform/key_bindings.h"
#include "screen/keyboard_wait.h"
#include "screen/screen_builder.h"
#include "screen/screen_engine.h"
#include "screen/screen_open.h"
#include "screen/scrolling_list.h"
#include "screen/table_builder.h"
#include "tools/kelvano_db_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvx::VariableRef;
using qvx::platform::PcKey;

constexpr int kPageRows = 15;

// The list procedure's blocks: its variables, table and screen (make and model columns).
struct ListProcedure {
  qvx::DeclarationBlock declarations;
  qvx::DataBlock data;
  qvx::DeclarationBuilder build{declarations, data, false};
  qvx::screen::ListDescription list;

  explicit ListProcedure(const kelvano::FileRefs& radio) {
    declarations.bytes.reserve(1 << 16);
    data.bytes.reserve(1 << 16);
    namespace s = qvx::screen;
    list.variables = s::declare_list_variables(build);
    const s::TableField fields[] = {s::table_string(10), s::table_string(10), s::table_long()};
    const s::DeclaredTable table = s::declare_table(build, fields);
    list.update_request = build.short_variable();
    s::ScreenBuilder screen(build);
    list.screen = screen.begin_screen(s::ScreenSpec{});
    screen.text({4, 33}, "LOCATE:");
    list.locator = screen.screen_variable({4, 40}, 10);
    screen.entry_field({4, 50}, {});
    screen.entry_field({4, 51}, {});
    s::RepeatSpec group;
    group.rows = kPageRows;
    group.index_variable = list.variables.bar_index;
    group.first_field = 3;
    group.last_field = 3;
    group.item_count = 3;
    const VariableRef repeat = screen.repeat({7, 4}, group);
    screen.point_field({7, 4, 0x07, s::kItemColourUnder | s::kItemSelectReverse, 0, repeat}, {}, 1, 74);
    const VariableRef make = screen.screen_variable({7, 5, 0x07, 0, 0, repeat}, 10);
    const VariableRef model = screen.screen_variable({7, 16, 0x07, 0, 0, repeat}, 10);
    list.file = radio.file;
    list.key = radio.keys[0];
    list.key_field = radio.fields[0];
    list.key_column = table.fields[0];
    list.table = table.table;
    list.entry_pointer = table.fields[2];
    list.page_rows = kPageRows;
    list.columns = {{radio.fields[0], table.fields[0], make}, {radio.fields[1], table.fields[1], model}};
  }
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
    qvx::files::op_add(runtime, radio.file);
    if (runtime.error_code != 0) {
      std::fprintf(stderr, "ADD failed with error %d\n", runtime.error_code);
      std::exit(1);
    }
  }
}

// Seconds one run of the list takes with `feed` putting its keys in the keyboard (then Esc).
double run_list(qvx::Runtime& runtime, ListProcedure& procedure, qvx::platform::ScriptedKeyboard& keyboard,
                const std::function<void()>& feed) {
  runtime.contexts.current = {&procedure.declarations, &procedure.data};
  feed();
  keyboard.push(qvx::platform::bios_stroke({PcKey::kEsc, 0, 0})->key_word);
  const Clock::time_point start = Clock::now();
  qvx::screen::run_list(runtime, procedure.list);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  qvx::screen::screen_close(runtime);
  return seconds;
}

void press(qvx::platform::ScriptedKeyboard& keyboard, PcKey key, char32_t ch = 0) {
  keyboard.push(qvx::platform::bios_stroke({key, ch, 0})->key_word);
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
    if (session.open(kelvano::db::DataFile::kRadio, true, message) != 0) {
      std::fprintf(stderr, "cannot open RADIO: %s\n", message.c_str());
      return 1;
    }
    qvx::Runtime& runtime = session.runtime();
    const Clock::time_point loading = Clock::now();
    load(session, records);
    std::printf("%d records loaded in %.1f s\n", records,
                std::chrono::duration<double>(Clock::now() - loading).count());
    qvx::screen::install_screen_engine(runtime);
    qvx::screen::install_keyboard_wait(runtime);
    auto& keyboard = dynamic_cast<qvx::platform::ScriptedKeyboard&>(runtime.platform.keyboard);
    ListProcedure procedure(session.refs(kelvano::db::DataFile::kRadio));

    const double base = run_list(runtime, procedure, keyboard, [] {});
    std::mt19937 random(11);
    struct Kind {
      const char* name;
      std::function<void()> feed;
    };
    const std::vector<Kind> kinds = {
        {"PgDn", [&] { for (int i = 0; i < keys; ++i) press(keyboard, PcKey::kPageDown); }},
        {"Down", [&] { for (int i = 0; i < keys; ++i) press(keyboard, PcKey::kDown); }},
        {"locator", [&] {
           // A letter searches when F5 (a key the bar only beeps at) is what waits behind it;
           // Backspace then empties the locator without a search.
           for (int i = 0; i < keys; ++i) {
             press(keyboard, PcKey::kChar, static_cast<char32_t>(random_text(random, 1)[0]));
             press(keyboard, PcKey::kFunction, 5);
             press(keyboard, PcKey::kBackspace);
           }
         }},
    };
    std::printf("entering and leaving the list: %.3f ms\n", base * 1000);
    for (const Kind& kind : kinds) {
      const double seconds = run_list(runtime, procedure, keyboard, kind.feed) - base;
      std::printf("%-8s %8.1f us per key (%d keys)\n", kind.name, seconds * 1e6 / keys, keys);
    }
  }
  if (own_directory) std::filesystem::remove_all(directory);
  return 0;
}

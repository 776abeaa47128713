/*
 * Runs whole programs through runtime_main and checks what is left behind. A run checks the
 * arguments, enlarges the file table, prepares the swap areas, sets up the engines and enters the
 * main module. However a started run ends, the exit routines follow and the swap files are
 * deleted. Tests look at state inside the module's code and, after the run, at the exit code,
 * dump, console and recorded events. The restart tests add a procedure that can ask for the main
 * module to be run again.
 */
#include "core/runtime/runtime_main.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/calls/declaration_builder.h"
#include "core/calls/module_context.h"
#include "core/calls/operations_call.h"
#include "core/calls/program_directory.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/exit_routines.h"
#include "core/runtime/runtime.h"
#include "core/values/national_table.h"
#include "platform/headless.h"
#include "tests/core/scratch_directory.h"

namespace qvx {
namespace {

// A program run in a scratch directory made current (where the runtime looks for "OPTIONS.CTL" and
// writes "QUORVEX.DMP"), with a swap area in a directory of its own and a main module whose code
// the test supplies.
class RuntimeMainTest : public ::testing::Test {
 protected:
  RuntimeMainTest() : current(directory.path()) {
    std::filesystem::create_directory(swap_directory());
    // 512 units of 1024 bytes, the 524288 that the file size and the dump are checked against.
    environment.set("QVXVM1", swap_directory() + ",512");
    settings.environment = &environment;
    settings.console = &console;
    settings.set_up_engines = [this](Runtime& runtime) {
      // Every key the windows wait for is Enter.
      runtime.faults.key_source = [](Runtime&) { return KeyEvent{false, kKeyEnter}; };
      // Leaves one mark per run of the exit routines, so "engines;" in events means they ran
      // exactly once and an empty string that they did not run.
      runtime.exit_routines.add([this](Runtime&) { events += "engines;"; });
    };
    // The first variable in the module's global block, so its data begins at offset 0, where the
    // normal-end test reads it back.
    counter = DeclarationBuilder(declarations, data, true).short_variable();
  }

  std::string swap_directory() const { return directory.file("swap"); }
  std::vector<std::string> swap_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(swap_directory())) {
      names.push_back(entry.path().string());
    }
    return names;
  }
  // Runs the program with `code` as the main module's code.
  int run(std::function<void(Runtime&)> code) {
    // The descriptor points at the fixture's own blocks, so a test can inspect the data after the
    // run. The descriptor itself is local and is needed only until runtime_main returns.
    ModuleDescriptor module{&declarations, &data, [this, code](Runtime& runtime) {
                              ++module_runs;
                              code(runtime);
                            }};
    return runtime_main(host.platform(), module, settings);
  }
  std::string dump() const {
    // If no dump was written, the stream fails to open and the result is an empty string, which
    // fails a search for text and does not crash.
    std::ifstream in(directory.file("QUORVEX.DMP"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  testing::ScratchDirectory directory;
  // Must follow directory, because it is constructed from its path.
  testing::CurrentDirectory current;
  platform::HeadlessHost host;
  MapEnvironment environment;
  std::ostringstream console;
  StartupSettings settings;
  DeclarationBlock declarations;
  DataBlock data;
  std::string events;
  int module_runs = 0;
  VariableRef counter = -1;
};

TEST_F(RuntimeMainTest, NormalEndRunsTheMainModuleOnItsBlocksAndEndsWithZero) {
  host.screen.cursor_shape = platform::kCursorNormal;
  int code = run([&](Runtime& runtime) {
    EXPECT_EQ(runtime.contexts.global.declarations, &declarations);
    EXPECT_EQ(runtime.contexts.global.data, &data);
    EXPECT_EQ(runtime.contexts.current.declarations, &declarations);
    ASSERT_NE(runtime.calls.current_module, nullptr);
    EXPECT_EQ(runtime.calls.current_module->declarations, &declarations);
    *record_data(locate_record(runtime, counter)) = 42;
    EXPECT_EQ(runtime.error_code, 0);
    EXPECT_EQ(runtime.faults.dos_major * 256 + runtime.faults.dos_minor, kDosVersionWord);
    EXPECT_EQ(runtime.collation, nullptr);
    // The swap file exists with its full size while the module runs; the check after the run finds
    // it gone.
    std::vector<std::string> files = swap_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(files[0]), 524288u);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_TRUE(limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 255);
    // Leaves the cursor hidden and on row 3, so the checks after the run prove that the end
    // restores the shape found at the start and moves the cursor to row 24, column 0.
    runtime.platform.screen.cursor_shape = platform::kCursorHidden;
    runtime.platform.screen.cursor_row = 3;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(module_runs, 1);
  // The 42 was stored through the runtime by way of counter. Finding it here shows that the module
  // worked on the caller's block and not on a copy.
  EXPECT_EQ(data.bytes.at(0), 42);
  EXPECT_EQ(events, "engines;");
  EXPECT_TRUE(swap_files().empty());
  EXPECT_EQ(host.screen.cursor_shape, platform::kCursorNormal);
  EXPECT_EQ(host.screen.cursor_row, 24);
  EXPECT_EQ(host.screen.cursor_column, 0);
  EXPECT_EQ(console.str(), "");
}

TEST_F(RuntimeMainTest, FatalErrorEndsWith255AfterTheExitRoutines) {
  int code = run([](Runtime& runtime) { raise_fatal_error(runtime, "ERROR IN NEXT RADIO.DAT", 35); });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(events, "engines;");
  EXPECT_TRUE(swap_files().empty());
  EXPECT_NE(dump().find("ERROR CODE:35 RECORD NOT FOUND"), std::string::npos);
}

TEST_F(RuntimeMainTest, MemoryManagerFailureIsFatalError68) {
  // The runtime has connected the manager's failures to its own fatal errors. The report therefore
  // lands in the dump with code 68, and the console, where a manager without a callback writes,
  // stays empty.
  int code = run([](Runtime& runtime) { runtime.memory.vm_free(0x12345678u); });
  EXPECT_EQ(code, 255);
  EXPECT_NE(dump().find("ERROR CODE:68 VIRTUAL MEMORY ERROR"), std::string::npos);
  EXPECT_EQ(console.str(), "");
  EXPECT_TRUE(swap_files().empty());
}

TEST_F(RuntimeMainTest, DumpShowsTheMemoryManagerFigures) {
  run([](Runtime& runtime) {
    // Fixes the heap figure, which makes the expected line exact. Nothing is allocated, so largest
    // and total agree in each store, and no memory-kind area is set, which gives the zeros.
    runtime.memory.set_heap_limit(300000);
    raise_fatal_error(runtime, "", 8);
  });
  EXPECT_NE(dump().find("DISK VM   : 524288  524288\r\n"), std::string::npos);
  EXPECT_NE(dump().find("CONV MEM  : 300000  300000\r\n"), std::string::npos);
  EXPECT_NE(dump().find("RAM VM    :      0       0\r\n"), std::string::npos);
}

TEST_F(RuntimeMainTest, EndsTheUserChoosesKeepTheirExitCode) {
  // This end also arrives as an exception, yet its code 0 is passed on, where a fatal error gives
  // 255.
  EXPECT_EQ(run([](Runtime& runtime) { end_program(runtime, 70, 0); }), 0);
  EXPECT_EQ(events, "engines;");
  EXPECT_TRUE(swap_files().empty());
}

TEST_F(RuntimeMainTest, TerminationSignalEndsThroughTheExitRoutines) {
  int code = run([](Runtime& runtime) {
    runtime.platform.requests.end_signal = 15;
    poll_end_signal(runtime);
    // Reached only if the poll returns in spite of the pending signal.
    ADD_FAILURE() << "the program went on after the signal";
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(events, "engines;");
  EXPECT_TRUE(swap_files().empty());
}

// A program whose global block holds a program directory naming one procedure, KELVANO, as the main
// procedure; the main module calls it, and its code is what the test gives it.
class RestartTest : public RuntimeMainTest {
 protected:
  RestartTest() {
    // The base constructor has already declared counter in these blocks. They start empty again so
    // that the program directory is built in fresh ones; counter no longer refers to anything here
    // and must not be used.
    declarations = DeclarationBlock{};
    data = DataBlock{};
    DeclarationBuilder global(declarations, data, true);
    ProgramDirectoryBuilder directory(global, 2);
    directory.add_module_file("KELVANO.PRO", 1);
    main_entry = directory.add_procedure("KELVANO", 0);
    directory.set_main_procedure(main_entry);
    DeclarationBuilder own(procedure_declarations, procedure_data, false);
    append_procedure_header(own, main_entry, 0);
    // The base set-up is copied into the lambda before the member is replaced, so both parts run.
    // Calling through the member instead would make the function call itself.
    settings.set_up_engines = [this, engines = settings.set_up_engines](Runtime& runtime) {
      engines(runtime);
      // The call from the main module needs the procedure among the known modules, and the list
      // belongs to the runtime, so it is filled anew for each run.
      runtime.calls.modules.push_back(&procedure);
    };
  }
  // Runs the program; its main module calls the main procedure, whose code is `body`.
  int run_program(std::function<void(Runtime&)> body) {
    // The return is added here so that a body needn't do it. A body that ends in a fatal error
    // leaves by an exception and skips it. The entry has to be set before run, since it is empty
    // until then.
    procedure.entry = [body](Runtime& runtime) {
      body(runtime);
      op_return(runtime, 0, kNoVariable);
    };
    // Takes the entry from the program directory, not from the fixture, so the directory built
    // above is tested as well.
    return run([](Runtime& runtime) { op_call(runtime, {}, main_procedure_entry(runtime), CALL_PROCEDURE); });
  }

  DeclarationBlock procedure_declarations;
  DataBlock procedure_data;
  ModuleDescriptor procedure{&procedure_declarations, &procedure_data, {}};
  VariableRef main_entry = kNoVariable;
  int procedure_runs = 0;
};

TEST_F(RestartTest, RestartTargetRunsTheMainModuleAgainOnce) {
  int code = run_program([&](Runtime& runtime) {
    // The target is set in the first run alone. The second run ends the program normally, which
    // shows that a target is used up by the restart; if it stayed, the program would go round
    // without end.
    if (++procedure_runs == 1) op_set_restart(runtime, main_entry);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(module_runs, 2);
  EXPECT_EQ(procedure_runs, 2);
  // Both runs share one set-up: the exit routines run once, after the second, and not between the
  // two.
  EXPECT_EQ(events, "engines;");
}

TEST_F(RestartTest, FatalErrorWithARestartTargetRunsAgain) {
  int code = run_program([&](Runtime& runtime) {
    // The second run returns normally, so the 0 comes from it, while the dump of the first run's
    // error is still there.
    if (++procedure_runs > 1) return;
    op_set_restart(runtime, main_entry);
    raise_fatal_error(runtime, "", 35);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(procedure_runs, 2);
  EXPECT_NE(dump().find("ERROR CODE:35"), std::string::npos);
  EXPECT_TRUE(swap_files().empty());
}

TEST_F(RestartTest, WithoutATargetTheEndStays) {
  EXPECT_EQ(run_program([&](Runtime& runtime) {
              ++procedure_runs;
              // The same error as before without op_set_restart: a restart depends on the target
              // and not on the kind of end.
              raise_fatal_error(runtime, "", 35);
            }),
            255);
  EXPECT_EQ(procedure_runs, 1);
}

TEST_F(RuntimeMainTest, UnexpectedExceptionStillRunsTheExitRoutines) {
  // An exception that is no program end is not turned into an exit code. It reaches the caller,
  // but after the exit routines have run and the swap file is gone.
  EXPECT_THROW(run([](Runtime&) { throw std::logic_error("bug"); }), std::logic_error);
  EXPECT_EQ(events, "engines;");
  EXPECT_TRUE(swap_files().empty());
}

TEST_F(RuntimeMainTest, NineteenArgumentsEndBeforeAnythingIsShown) {
  settings.arguments.assign(19, "a");
  int code = run([](Runtime&) {});
  EXPECT_EQ(code, 255);
  // The refusal comes before the engines are set up, so no exit routine was registered and events
  // stays empty. The zero presents show that the screen was not touched either.
  EXPECT_EQ(module_runs, 0);
  EXPECT_EQ(events, "");
  EXPECT_EQ(console.str(), "\r\nToo many arguments on the command line!\r\n");
  EXPECT_EQ(host.display.presents, 0);
  EXPECT_TRUE(swap_files().empty());
  // One argument fewer is accepted, which pins the limit at 18.
  settings.arguments.assign(18, "a");
  EXPECT_EQ(run([](Runtime&) {}), 0);
}

TEST_F(RuntimeMainTest, OptionsTakeEffect) {
  // "/CM" sets two slots at once, and V=61 is capped to 60 * 1092 = 65520. Some settings are
  // checked in runtime.faults, where the error report uses them, to show that they are carried
  // over from the options.
  settings.arguments = {"/BL", "S=", "/CM", "V=61"};
  environment.set("QVXVID", "y");
  run([](Runtime& runtime) {
    EXPECT_FALSE(runtime.options.tones);
    EXPECT_FALSE(runtime.options.numlock_handling);
    EXPECT_EQ(runtime.options.blank_ticks, 65520);
    EXPECT_TRUE(runtime.options.no_retrace_wait);
    EXPECT_TRUE(runtime.options.insert_mode);
    EXPECT_FALSE(runtime.faults.report_pause);
    EXPECT_TRUE(runtime.faults.stop_screen_off);
    EXPECT_TRUE(runtime.faults.floating_point_fatal);
  });
  // A fresh runtime starts from the defaults, so nothing of the first run's S= or "/CM" remains.
  // The explicit L wins over NOLOCKS.
  settings.arguments = {"l=y"};
  environment.set("NOLOCKS", "1");
  run([](Runtime& runtime) {
    EXPECT_TRUE(runtime.options.numlock_handling);
    EXPECT_TRUE(runtime.faults.report_pause);
    EXPECT_FALSE(runtime.faults.stop_screen_off);
  });
}

TEST_F(RuntimeMainTest, WholeOptionsFileSwitchesTheCollatingSequenceOn) {
  // Four bytes stand before the table, so the table's entry n lies at file offset 4 + n. The next
  // lines give 'a' the weight of 'A', a change that shows whether the file was used.
  std::vector<unsigned char> file = {0x86, 0xA7, 0, 0};
  NationalTable english;
  file.insert(file.end(), english.bytes().begin(), english.bytes().end());
  file[4 + 'a'] = 'A';
  directory.write("OPTIONS.CTL", file);
  run([](Runtime& runtime) {
    EXPECT_EQ(runtime.collation, &runtime.national_table);
    EXPECT_EQ(runtime.national_table.collation_weight('a'), 'A');
  });
  // Leaves 1000 bytes of the table. The changed entry for 'a' is still among them, so the old
  // weight proves that a short file is dropped as a whole and not used in part.
  file.resize(4 + 1000);
  directory.write("OPTIONS.CTL", file);
  run([](Runtime& runtime) {
    EXPECT_EQ(runtime.collation, nullptr);
    EXPECT_EQ(runtime.national_table.collation_weight('a'), 'a');
  });
}

TEST_F(RuntimeMainTest, OptionsFileGivesTheCriticalErrorWindowItsAnswerLetters) {
  std::vector<unsigned char> file = {0x86, 0xA7, 0, 0};
  NationalTable english;
  file.insert(file.end(), english.bytes().begin(), english.bytes().end());
  const char letters[] = "BWIF";  // abort, retry, ignore, fail
  // The answer letters stand at offset 1266 of the table, four in a row.
  std::copy(letters, letters + 4, file.begin() + 4 + 1266);
  directory.write("OPTIONS.CTL", file);
  run([](Runtime& runtime) { EXPECT_EQ(runtime.faults.critical_answers, "BWIF"); });
  // Keys are compared in upper case, so small letters are taken as capitals; a letter that no key
  // gives (a zero, a blank) would leave the window without an answer: the English one stands in.
  const unsigned char damaged[] = {'b', 0, ' ', 'f'};
  std::copy(damaged, damaged + 4, file.begin() + 4 + 1266);
  directory.write("OPTIONS.CTL", file);
  // The b and f are raised to capitals; the zero and the blank are replaced by R and I, each in
  // its own place, so one bad letter does not discard the others.
  run([](Runtime& runtime) { EXPECT_EQ(runtime.faults.critical_answers, "BRIF"); });
}

TEST_F(RuntimeMainTest, FileTableThatCannotBeEnlargedEndsWith255) {
  // A lowered hard limit can't normally be raised again, so the run happens in a child and the
  // other tests keep their limits.
  pid_t child = fork();
  if (child == 0) {
    rlimit low{20, 100};
    setrlimit(RLIMIT_NOFILE, &low);
    int code = run([](Runtime&) {});
    bool message = console.str() == "\r\nUNABLE TO ALLOCATE FILE TABLE\r\n";
    // Expectations that fail in the child would not reach the parent's results, so the conditions
    // are folded into the exit status. The module must not have started and no swap file may
    // remain.
    _exit(code == 255 && module_runs == 0 && message && swap_files().empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qvx

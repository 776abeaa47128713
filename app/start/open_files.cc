// G_OPENFILES: opens RADIO and then REPAIRS at start-up, creating a missing file (with its key and
// memo files) and rebuilding the keys of a file whose key files are missing or damaged. A file that
// can be neither opened nor created stops the program at the Program Stop screen, shown again for
// as long as the user chooses to go on: the program cannot run without its files.
//
// Besides a key file that must be rebuilt (46), a key file that OPEN finds invalid (38) or not
// matching the program (27) is rebuilt too: those are what a rebuild cut short by a power loss or a
// kill leaves behind, and the next start mends them instead of stopping until the user deletes key
// files by hand. A CREATE that fails (a directory that cannot be written, a full disk) stops like a
// failed OPEN instead of leaving the file closed for the first list to trip over.
#include <string>
#include <string_view>

#include "app/program/kit.h"
#include "app/program/procedure.h"
#include "core/values/text_functions.h"
#include "files/keys/key_build.h"
#include "files/keys/key_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"

namespace kelvano {
namespace {

using qvx::files::kDataFileDoesNotMatch;
using qvx::files::kInvalidKeyFile;
using qvx::files::kKeyFileMustBeRebuilt;

constexpr int kFileNotFound = 2;

constexpr int kBottomRow = 25;
constexpr int kScreenWidth = 80;
constexpr int kBlack = 0;
constexpr int kWhite = 7;

bool key_files_need_rebuild(int code) {
  return code == kKeyFileMustBeRebuilt || code == kInvalidKeyFile || code == kDataFileDoesNotMatch;
}

class OpenFiles : public Procedure {
 public:
  void run(Kit& kit) override {
    open_file(kit, kit.globals.files.radio.file, "RADIO");
    open_file(kit, kit.globals.files.repairs.file, "REPAIRS");
    kit.blank();
  }

 private:
  static void show_centred(Kit& kit, std::string_view text) {
    kit.show(kBottomRow, 1, qvx::text_center(text, kScreenWidth));
  }

  static void open_file(Kit& kit, VariableRef file, std::string_view name) {
    show_centred(kit, "OPENING FILE: " + std::string(name));
    qvx::files::op_open(kit.runtime, file);
    if (kit.error().empty()) return;
    const int code = kit.error_code();
    if (key_files_need_rebuild(code)) {
      kit.color(kBlack, kWhite);
      show_centred(kit, "REBUILDING KEY FILES FOR " + std::string(name));
      qvx::files::op_build(kit.runtime, file);
      kit.color(kWhite, kBlack);
      kit.blank(kBottomRow, 1, 1, kScreenWidth);
      return;
    }
    if (code == kFileNotFound) {
      qvx::files::op_create(kit.runtime, file);
      if (kit.error().empty()) return;
    }
    const std::string reason = "Cannot Open " + std::string(name) + " - Error: " + kit.error();
    for (;;) kit.stop(reason);
  }
};

}  // namespace

std::unique_ptr<Procedure> make_G_OPENFILES() { return std::make_unique<OpenFiles>(); }

}  // namespace kelvano

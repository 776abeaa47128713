// Damaged file sets and what becomes of them: every damage of the table is put into a sample's
// files; `kelvano-db rebuild` then either leaves files that check passes, with every record that
// could still be read kept as it was, or names the file it cannot repair. The program's start-up
// (OPEN, CREATE a missing file, BUILD on error 46: what `create` runs) repairs what a stopped
// program or a copy cut short leaves, and otherwise opens the files (check and rebuild then see to
// what OPEN does not look at) or stops naming a file. Nothing crashes or hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/values/little_endian.h"
#include "tool_directory.h"

namespace kelvano::db {
namespace {

constexpr std::uint32_t kRadioSlot1 = 485;
constexpr std::uint32_t kRadioLength = 98;
constexpr std::uint32_t kRepairsSlot1 = 458;
constexpr std::uint32_t kRepairsLength = 93;
constexpr std::uint8_t kDeleted = 0x10;

std::size_t radio_slot(std::uint32_t n) { return kRadioSlot1 + std::size_t{n - 1} * kRadioLength; }



void zero(ToolDirectory& t, const std::string& name, std::size_t offset, std::size_t count) {
  std::vector<std::uint8_t> bytes = t.bytes_of(name);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, 0);
  t.write_bytes(name, bytes);
}

void flip(ToolDirectory& t, const std::string& name, std::size_t offset, std::uint8_t bits) {
  std::vector<std::uint8_t> bytes = t.bytes_of(name);
  bytes[offset] ^= bits;
  t.write_bytes(name, bytes);
}

// Swaps `count` bytes at `a` with those at `b`.
void swap_blocks(ToolDirectory& t, const std::string& name, std::size_t a, std::size_t b, std::size_t count) {
  std::vector<std::uint8_t> bytes = t.bytes_of(name);
  std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(a), bytes.begin() + static_cast<std::ptrdiff_t>(a + count),
                   bytes.begin() + static_cast<std::ptrdiff_t>(b));
  t.write_bytes(name, bytes);
}

void copy_over(ToolDirectory& t, const std::string& from, const std::string& to) { t.write_bytes(to, t.bytes_of(from)); }

// Two radios deleted, so that there is a free-record chain to damage: slot 5, then slot 3.
void delete_two_radios(ToolDirectory& t) { ASSERT_EQ(t.run({"batch"}, "delete radio #3\ndelete radio #5\n").code, 0); }

struct Damage {
  const char* name;
  void (*apply)(ToolDirectory&);
  // Empty: rebuild repairs it. Else the file rebuild names as the one it cannot repair.
  const char* unrepairable;
  // A state that a stopped program or a copy cut short leaves: the start-up repairs it too.
  bool left_by_a_crash = false;
};

const Damage kDamages[] = {
    // Key files: rebuilt whatever their state.
    {"key file missing", [](ToolDirectory& t) { fs::remove(t.path("RADIO.K03")); }, "", true},
    {"key file header zeroed", [](ToolDirectory& t) { zero(t, "RADIO.K02", 0, 35); }, ""},
    {"key file cut inside its header", [](ToolDirectory& t) { t.resize("RADIO.K02", 20); }, ""},
    {"key file cut short", [](ToolDirectory& t) { t.resize("REPAIRS.K01", 700); }, ""},
    {"key file empty", [](ToolDirectory& t) { t.resize("REPAIRS.K05", 0); }, ""},
    {"key file of another file's key", [](ToolDirectory& t) { copy_over(t, "RADIO.K02", "REPAIRS.K04"); }, ""},
    {"key file of another key of the file", [](ToolDirectory& t) { copy_over(t, "RADIO.K01", "RADIO.K05"); }, ""},
    {"key entry count", [](ToolDirectory& t) { t.put_u32("RADIO.K04", 4, 3); }, ""},
    {"key flags", [](ToolDirectory& t) { t.put_byte("RADIO.K01", 28, 0x30); }, ""},
    {"key root node zeroed", [](ToolDirectory& t) { zero(t, "RADIO.K01", 512, 512); }, ""},
    {"key root beyond the file", [](ToolDirectory& t) { t.put_u32("REPAIRS.K02", 0, 900); }, ""},
    // The record file's counts: BUILD takes them from the slots.
    {"slot status set to deleted", [](ToolDirectory& t) { t.put_byte("RADIO.DAT", radio_slot(4), kDeleted); }, ""},
    {"deleted count", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 9, 3); }, ""},
    {"slot count beyond the file", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 5, 40); }, "", true},
    {"slot count below the file's slots", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 5, 2); }, ""},
    {"highest and lowest", [](ToolDirectory& t) {
       t.put_u32("RADIO.DAT", 25, 5);
       t.put_u32("RADIO.DAT", 29, 9);
     }, ""},
    {"free head on a live slot", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 33, 4); }, ""},
    {"free chain loop", [](ToolDirectory& t) {
       delete_two_radios(t);
       t.put_u32("RADIO.DAT", radio_slot(3) + 1, 5);
     }, ""},
    {"deleted slot off the free chain", [](ToolDirectory& t) {
       delete_two_radios(t);
       t.put_u32("RADIO.DAT", 33, 3);
     }, ""},
    {"data file cut inside a slot", [](ToolDirectory& t) { t.resize("RADIO.DAT", radio_slot(8) + 50); }, "", true},
    {"data file cut at a slot's end", [](ToolDirectory& t) { t.resize("RADIO.DAT", radio_slot(10)); }, "", true},
    {"bytes behind the last slot", [](ToolDirectory& t) { t.resize("RADIO.DAT", radio_slot(13) + 7); }, ""},
    {"lock word set", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 71, 7); }, ""},
    {"unfinished transaction without its log", [](ToolDirectory& t) { t.put_byte("RADIO.DAT", 2, 0x21); }, ""},
    {"key file and data file both damaged", [](ToolDirectory& t) {
       t.resize("RADIO.DAT", radio_slot(10) + 3);
       zero(t, "RADIO.K02", 0, 512);
     }, "", true},
    // Bit flips, swapped and zeroed blocks that leave every record readable.
    {"bit flip in a key entry", [](ToolDirectory& t) { flip(t, "RADIO.K02", 512 + 13 + 6, 0x04); }, ""},
    {"bit flip in a key node's parent link", [](ToolDirectory& t) { flip(t, "REPAIRS.K03", 512 + 9, 0x01); }, ""},
    {"bit flip in the slot count", [](ToolDirectory& t) { flip(t, "RADIO.DAT", 5, 0x01); }, "", true},
    {"bit flip in a deleted slot's link", [](ToolDirectory& t) {
       delete_two_radios(t);
       flip(t, "RADIO.DAT", radio_slot(5) + 2, 0x80);
     }, ""},
    {"key file header zero word", [](ToolDirectory& t) { t.put_u32("RADIO.K03", 24, 9); }, ""},
    {"key file component count", [](ToolDirectory& t) { t.put_byte("RADIO.K03", 30, 3); }, ""},
    {"key file header and root swapped", [](ToolDirectory& t) { swap_blocks(t, "REPAIRS.K01", 0, 512, 512); }, ""},
    {"two slots swapped", [](ToolDirectory& t) {
       swap_blocks(t, "RADIO.DAT", radio_slot(2), radio_slot(7), kRadioLength);
     }, ""},
    {"two memo blocks swapped", [](ToolDirectory& t) { swap_blocks(t, "REPAIRS.MEM", 6, 6 + 256, 256); }, ""},
    {"key file of the other file's same key", [](ToolDirectory& t) { copy_over(t, "REPAIRS.K01", "RADIO.K01"); }, ""},
    {"nodes behind the key file's last", [](ToolDirectory& t) { t.resize("RADIO.K04", 4 * 512 + 100); }, ""},
    // What BUILD cannot mend: named.
    {"header signature", [](ToolDirectory& t) { t.put_text("RADIO.DAT", 0, "XX"); }, "RADIO.DAT"},
    {"header cut short", [](ToolDirectory& t) { t.resize("REPAIRS.DAT", 40); }, "REPAIRS.DAT"},
    {"descriptor area", [](ToolDirectory& t) { t.put_text("RADIO.DAT", 90, "Q"); }, "RADIO.DAT"},
    {"data file cut inside its descriptor area", [](ToolDirectory& t) { t.resize("RADIO.DAT", 300); }, "RADIO.DAT"},
    // The memo blocks of the records cut off stay in the memo file, used by none.
    {"repairs file cut short", [](ToolDirectory& t) { t.resize("REPAIRS.DAT", kRepairsSlot1 + 15 * kRepairsLength); },
     "REPAIRS.MEM"},
    // BUILD then opens the file itself, and waits for the lock as long as the tool lets it.
    {"lock word set and a key file header zeroed", [](ToolDirectory& t) {
       t.put_u32("RADIO.DAT", 71, 7);
       zero(t, "RADIO.K02", 0, 35);
     }, "RADIO.DAT"},
    {"memo file header", [](ToolDirectory& t) { t.put_text("REPAIRS.MEM", 0, "ZZ"); }, "REPAIRS.MEM"},
    // A zeroed slot is a live record whose date is no date: the record is the user's to mend.
    {"a slot zeroed", [](ToolDirectory& t) { zero(t, "RADIO.DAT", radio_slot(6), kRadioLength); }, "RADIO.DAT"},
    // Zeroed records are live records with blank serial numbers: the duplicates of a unique key are
    // the user's to mend, and the rebuild names the key and the report that lists them.
    {"a block of the data file zeroed", [](ToolDirectory& t) { zero(t, "RADIO.DAT", 1024, 512); }, "RADIO.K02"},
    {"memo block zeroed", [](ToolDirectory& t) { zero(t, "REPAIRS.MEM", 6 + 2 * 256, 256); }, "REPAIRS.MEM"},
    {"memo file cut inside a block", [](ToolDirectory& t) { t.resize("REPAIRS.MEM", 6 + 19 * 256 + 30); },
     "REPAIRS.MEM"},
    {"bit flip in a memo link", [](ToolDirectory& t) { flip(t, "REPAIRS.DAT", kRepairsSlot1 + 2, 0x01); }, "REPAIRS.MEM"},
    {"bit flip in a packed decimal", [](ToolDirectory& t) { flip(t, "RADIO.DAT", radio_slot(3) + 5 + 58, 0x40); },
     "RADIO.DAT"},
    {"bit flip in a slot's status byte", [](ToolDirectory& t) { flip(t, "RADIO.DAT", radio_slot(9), 0x02); }, "RADIO.DAT"},
    {"record name", [](ToolDirectory& t) { t.put_text("RADIO.DAT", 37, "RECORE"); }, "RADIO.DAT"},
    {"record prefix", [](ToolDirectory& t) { t.put_text("REPAIRS.DAT", 64, "X"); }, "REPAIRS.DAT"},
    {"checksum word without an owner", [](ToolDirectory& t) { t.put_byte("RADIO.DAT", 83, 1); }, "RADIO.DAT"},
    {"link of a record without a memo", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", radio_slot(2) + 1, 3); },
     "RADIO.DAT"},
    {"record length", [](ToolDirectory& t) { flip(t, "RADIO.DAT", 19, 0x01); }, "RADIO.DAT"},
    {"bit flip in the memo attribute", [](ToolDirectory& t) { flip(t, "REPAIRS.DAT", 2, 0x08); }, "REPAIRS.DAT"},
    {"data file replaced by the other", [](ToolDirectory& t) { copy_over(t, "REPAIRS.DAT", "RADIO.DAT"); }, "RADIO.DAT"},
    {"memo file missing", [](ToolDirectory& t) { fs::remove(t.path("REPAIRS.MEM")); }, "REPAIRS.MEM"},
    {"memo chain beyond the memo file", [](ToolDirectory& t) { t.put_u32("REPAIRS.DAT", kRepairsSlot1 + 1, 500); },
     "REPAIRS.MEM"},
    {"key file that cannot be written", [](ToolDirectory& t) {
       fs::remove(t.path("RADIO.K04"));
       fs::create_directory(t.path("RADIO.K04"));
     }, "RADIO.K04"},
};

// The live slots of a data file that lie wholly in it, as (slot number, prefix status and data).
std::map<std::uint32_t, std::vector<std::uint8_t>> readable_records(ToolDirectory& t, const std::string& name,
                                                                    std::size_t slot1, std::size_t length) {
  std::vector<std::uint8_t> bytes = t.bytes_of(name);
  std::map<std::uint32_t, std::vector<std::uint8_t>> records;
  for (std::uint32_t n = 1; bytes.size() >= slot1 + std::size_t{n} * length; ++n) {
    auto slot = bytes.begin() + static_cast<std::ptrdiff_t>(slot1 + std::size_t{n - 1} * length);
    if ((*slot & kDeleted) != 0) continue;
    records[n] = std::vector<std::uint8_t>(slot, slot + static_cast<std::ptrdiff_t>(length));
  }
  return records;
}

struct Readable {
  std::map<std::uint32_t, std::vector<std::uint8_t>> radio, repairs;
};

Readable readable(ToolDirectory& t) {
  return {readable_records(t, "RADIO.DAT", kRadioSlot1, kRadioLength),
          readable_records(t, "REPAIRS.DAT", kRepairsSlot1, kRepairsLength)};
}

class DamageTest : public ::testing::Test, public ToolDirectory {
 protected:
  void SetUp() override {
    make_sample(12, 20);
    ASSERT_EQ(run({"check"}).code, 0);
    pristine_ = all_files();
  }
  // The sample as it was made, with `damage` put in.
  void damaged_by(const Damage& damage) {
    for (const auto& entry : fs::directory_iterator(path(""))) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : pristine_) write_bytes(name, bytes);
    damage.apply(*this);
  }
  // After a command that answered 0: the files pass check and hold every record readable before.
  void expect_repaired(const Damage& damage, const Readable& before, const std::string& command) {
    ToolRun check = run({"check"});
    EXPECT_EQ(check.code, 0) << damage.name << " (" << command << "):\n" << check.out;
    Readable after = readable(*this);
    EXPECT_EQ(after.radio, before.radio) << damage.name << " (" << command << ")";
    EXPECT_EQ(after.repairs, before.repairs) << damage.name << " (" << command << ")";
  }

  std::map<std::string, std::vector<std::uint8_t>> pristine_;
};

TEST_F(DamageTest, RebuildRepairsWhatItCanAndNamesTheFileItCannot) {
  for (const Damage& damage : kDamages) {
    damaged_by(damage);
    Readable before = readable(*this);
    ToolRun rebuild = run({"rebuild"});
    std::string unrepairable = damage.unrepairable;
    if (unrepairable.empty()) {
      EXPECT_EQ(rebuild.code, 0) << damage.name << ":\n" << rebuild.err;
      expect_repaired(damage, before, "rebuild");
    } else {
      EXPECT_NE(rebuild.code, 0) << damage.name;
      EXPECT_NE(rebuild.err.find(unrepairable + ": "), std::string::npos) << damage.name << ":\n" << rebuild.err;
    }
  }
}

TEST_F(DamageTest, TheStartUpRepairsWhatACrashLeavesAndStopsNamingAFileOtherwise) {
  for (const Damage& damage : kDamages) {
    damaged_by(damage);
    Readable before = readable(*this);
    ToolRun start = run({"create"});
    if (damage.left_by_a_crash) {
      EXPECT_EQ(start.code, 0) << damage.name << ":\n" << start.err;
      expect_repaired(damage, before, "start-up");
    } else if (start.code != 0) {
      bool names_a_file = start.err.find(".DAT") != std::string::npos || start.err.find(".MEM") != std::string::npos ||
                          start.err.find(".K0") != std::string::npos;
      EXPECT_TRUE(names_a_file) << damage.name << ":\n" << start.err;
    }
  }
}

// What the rebuild had to mend in the record file is said, and what it dropped.
TEST_F(DamageTest, RebuildSaysWhatItMendedAndDropped) {
  resize("RADIO.DAT", radio_slot(8) + 50);
  ToolRun rebuild = run({"rebuild"});
  ASSERT_EQ(rebuild.code, 0) << rebuild.err;
  EXPECT_NE(rebuild.out.find("RADIO.DAT: header written anew from the slots (it counted 12 slots, the file holds 7); "
                             "a partial slot of 50 bytes cut off the end (dropped)"),
            std::string::npos)
      << rebuild.out;
  ToolRun again = run({"rebuild"});
  EXPECT_EQ(again.out, "RADIO.DAT: keys rebuilt\nREPAIRS.DAT: keys rebuilt\n");
}

// An ADD into a data file shorter than its header says would write past its end: a writing command
// opens the files as the program's start does, so the file is mended first and says so, naming it.
TEST_F(DamageTest, AnAddIntoAFileCutShortComesAfterTheRepair) {
  resize("RADIO.DAT", radio_slot(9) + 50);
  ToolRun added = run({"batch"}, "add radio MAKE=Zed SER_NUM=Q1 DEPT_NUM=D1 STATUS=In\n");
  EXPECT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(added.out, "1 ok 9\n");
  EXPECT_NE(added.err.find("RADIO.DAT: header written anew from the slots (it counted 12 slots, the file holds 8); "
                           "a partial slot of 50 bytes cut off the end (dropped)"),
            std::string::npos)
      << added.err;
  EXPECT_EQ(bytes_of("RADIO.DAT").size(), radio_slot(10));
  EXPECT_EQ(run({"check"}).code, 0);
}

}  // namespace
}  // namespace kelvano::db

// BUILD: the packed trees it writes (the 36-record shape, an empty file, deleted and null records
// left out), the ".BLD" report of duplicates with its exact text, and a rebuild of 200,000 records
// whose sort spills runs to the ".KTP" file; SortRuns on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/keys/key_build.h"
#include "files/keys/key_tree_check.h"
#include "files/keys/node_access.h"
#include "files/keys/sort_runs.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

constexpr int kMake = 0;
constexpr int kSerial = 2;
constexpr std::size_t kByMake = 0;
constexpr std::size_t kBySerial = 1;

// RADIO with its make key unique too, and an index over the department number that leaves out nulls.
FileShape unique_makes() {
  FileShape shape = kRadioShape;
  shape.key_flags[0] = 0x60;
  return shape;
}

class KeyBuild : public DeclaredFileFixture {
 protected:
  KeyBuild() : shape_(unique_makes()) {
    radio = declare(kRadioShape, 4, 0xFFFF, 0x01);
    makes = declare(shape_);
    finish();
  }

  void create(const DeclaredShape& shape) {
    op_create(runtime, shape.file);
    ASSERT_EQ(runtime.error_code, 0);
  }
  void add(const DeclaredShape& shape, const std::string& make, const std::string& serial, const std::string& dept = "") {
    set_field(shape, kMake, make);
    set_field(shape, kSerial, serial);
    set_field(shape, 4, dept);
    op_add(runtime, shape.file);
    ASSERT_EQ(runtime.error_code, 0);
  }
  // Overwrites field `field` of slot n on disk, as another program might have left it.
  void poke_field(const DeclaredShape& shape, std::uint32_t n, int field, const std::string& text) {
    FileControlBlock& file = declared_file(shape).file;
    const FieldShape& f = shape.shape->fields[static_cast<std::size_t>(field)];
    std::string padded = text;
    padded.resize(f.length, ' ');
    std::fstream io(path(shape.shape->file_name), std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(slot_offset(file, n) + 5 + f.offset);
    io.write(padded.data(), static_cast<std::streamsize>(padded.size()));
  }
  // The key's entries walked along the leaves, as (record, value text).
  std::vector<std::pair<std::uint32_t, std::string>> leaf_entries(KeyControlBlock& key) {
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    std::uint32_t n = key.root;
    KeyNode node = get_node(runtime, key, n);
    for (std::uint16_t level = 1; level < key.levels; ++level) node = get_node(runtime, key, node.pointer(0));
    while (true) {
      for (std::size_t i = 0; i < node.count(); ++i) {
        auto value = node.value(i);
        entries.emplace_back(node.pointer(i), std::string(value.begin(), value.end()));
      }
      if (node.next() == 0) break;
      node = get_node(runtime, key, node.next());
    }
    return entries;
  }
  std::string text_of(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  FileShape shape_;
  DeclaredShape radio;
  DeclaredShape makes;
};

TEST_F(KeyBuild, ThirtySixRecordsGiveARootAndTwoLeaves) {
  create(radio);
  for (int i = 0; i < 36; ++i) add(radio, "M" + std::to_string(100 + (i * 7) % 36), std::to_string(i));
  op_build(runtime, radio.keys[kByMake]);
  ASSERT_EQ(runtime.error_code, 0);
  KeyControlBlock& key = key_block(radio, kByMake);
  EXPECT_EQ(key.max_entries, 35);
  EXPECT_EQ(key.entries, 36u);
  EXPECT_EQ(key.nodes, 3u);
  EXPECT_EQ(key.levels, 2);
  EXPECT_EQ(key.root, 1u);
  EXPECT_EQ(key.last_leaf, 3u);
  KeyNode root = get_node(runtime, key, 1);
  ASSERT_EQ(root.count(), 2u);
  EXPECT_EQ(root.pointer(0), 2u);
  EXPECT_EQ(root.pointer(1), 3u);
  EXPECT_EQ(get_node(runtime, key, 2).count(), 35u);
  EXPECT_EQ(get_node(runtime, key, 3).count(), 1u);
  EXPECT_TRUE(check_key_tree(runtime, key).empty());
  EXPECT_EQ(std::filesystem::file_size(path("RADIO.K01")), 4u * 512);
  EXPECT_FALSE(std::filesystem::exists(path("RADIO.KTP")));
  op_set(runtime, radio.keys[kByMake]);
  op_next(runtime, radio.file);
  EXPECT_EQ(field(radio, kMake), "M100");
}

TEST_F(KeyBuild, AnEmptyFileGivesOneEmptyRoot) {
  create(radio);
  op_build(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  for (std::size_t k = 0; k < 5; ++k) {
    KeyControlBlock& key = key_block(radio, k);
    EXPECT_EQ(key.entries, 0u);
    EXPECT_EQ(key.nodes, 1u);
    EXPECT_EQ(key.levels, 1);
  }
  EXPECT_EQ(std::filesystem::file_size(path("RADIO.K03")), 1024u);
  EXPECT_FALSE(std::filesystem::exists(path("RADIO.BLD")));
}

TEST_F(KeyBuild, DeletedAndNullRecordsAreLeftOut) {
  create(radio);
  add(radio, "A", "1", "D1");
  add(radio, "B", "2", "");
  add(radio, "C", "3", "D3");
  op_get(runtime, radio.file, radio.keys[kBySerial]);
  set_field(radio, kSerial, "1");
  op_get(runtime, radio.file, radio.keys[kBySerial]);
  op_delete(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  op_build(runtime, radio.keys[5]);
  ASSERT_EQ(runtime.error_code, 0);
  KeyControlBlock& index = key_block(radio, 5);
  ASSERT_EQ(index.entries, 1u);
  EXPECT_EQ(leaf_entries(index)[0].first, 3u);
  EXPECT_TRUE(std::filesystem::exists(path("RADIO.I06")));
  op_build(runtime, radio.file);
  EXPECT_EQ(key_block(radio, kBySerial).entries, 2u);
  // BUILD(file) leaves indexes alone.
  EXPECT_EQ(key_block(radio, 5).entries, 1u);
}

TEST_F(KeyBuild, ThreeEqualSerialNumbersAreReported) {
  create(radio);
  for (int i = 1; i <= 5; ++i) add(radio, "M", "S" + std::to_string(i));
  poke_field(radio, 2, kSerial, "SAME");
  poke_field(radio, 4, kSerial, "SAME");
  poke_field(radio, 5, kSerial, "SAME");
  op_build(runtime, radio.keys[kBySerial]);
  EXPECT_EQ(runtime.error_code, 40);
  EXPECT_EQ(key_block(radio, kBySerial).entries, 5u);
  std::string key_path = path("RADIO.K02");
  EXPECT_EQ(text_of("RADIO.BLD"), "The Following record numbers are duplicates for:\r\n" + key_path +
                                      "\r\n\r\nRECORD NUMBER: 2\r\nRECORD NUMBER: 4\r\nRECORD NUMBER: 5\r\n");
}

TEST_F(KeyBuild, TwoKeysWithDuplicatesGiveTwoGroups) {
  create(makes);
  add(makes, "A", "1");
  add(makes, "B", "2");
  add(makes, "C", "3");
  add(makes, "D", "4");
  poke_field(makes, 2, kMake, "A");
  poke_field(makes, 4, kMake, "C");
  poke_field(makes, 3, kSerial, "1");
  op_build(runtime, makes.file);
  EXPECT_EQ(runtime.error_code, 40);
  std::string heading = "The Following record numbers are duplicates for:\r\n";
  EXPECT_EQ(text_of("RADIO.BLD"), heading + path("RADIO.K01") +
                                      "\r\n\r\nRECORD NUMBER: 1\r\nRECORD NUMBER: 2\r\n"
                                      "\r\nRECORD NUMBER: 3\r\nRECORD NUMBER: 4\r\n"
                                      "\r\n" + heading + path("RADIO.K02") +
                                      "\r\n\r\nRECORD NUMBER: 1\r\nRECORD NUMBER: 3\r\n");
}

// BUILD takes the counts from the slots: a status byte set to deleted behind the engine's back, a
// header whose counts and free head are wrong, a trailing partial slot.
TEST_F(KeyBuild, TheSlotsGiveTheHeaderItsCounts) {
  create(radio);
  for (int i = 1; i <= 6; ++i) add(radio, "M", "S" + std::to_string(i));
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  FileControlBlock& file = declared_file(radio).file;
  std::uint32_t slot1 = file.slot1_offset;
  std::uint32_t length = file.record_length;
  {
    std::fstream io(path("RADIO.DAT"), std::ios::binary | std::ios::in | std::ios::out);
    char deleted = 0x10;
    io.seekp(slot1 + 2 * length);  // slot 3
    io.write(&deleted, 1);
    std::uint8_t wrong[4];
    write_u32(wrong, 5);  // free head: a live slot
    io.seekp(33);
    io.write(reinterpret_cast<char*>(wrong), 4);
    io.seekp(0, std::ios::end);
    io.write("partial", 7);
  }
  op_build(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  SlotRecount recount = file_engine(runtime).build_recount;
  EXPECT_EQ(recount.cut_bytes, 7u);
  EXPECT_TRUE(recount.header_rewritten);
  EXPECT_EQ(recount.relinked, 0u);
  EXPECT_EQ(file.slots, 6u);
  EXPECT_EQ(file.deleted, 1u);
  EXPECT_EQ(file.free_head, 3u);
  EXPECT_EQ(key_block(radio, kBySerial).entries, 5u);
  EXPECT_EQ(std::filesystem::file_size(path("RADIO.DAT")), slot1 + 6u * length);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 0);
  // The deleted slot is reused first.
  add(radio, "N", "S7");
  EXPECT_EQ(file.current_record, 3u);
}

// A data file shorter than its header says is refused by OPEN with 46 naming it, and BUILD cuts the
// partial slot off and counts the slots that remain.
TEST_F(KeyBuild, AFileCutShortIsRebuiltFromItsWholeSlots) {
  create(radio);
  for (int i = 1; i <= 4; ++i) add(radio, "M", "S" + std::to_string(i));
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  FileControlBlock& file = declared_file(radio).file;
  std::uint64_t cut = file.slot1_offset + 2u * file.record_length + 30;
  std::filesystem::resize_file(path("RADIO.DAT"), cut);
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 46);
  EXPECT_EQ(file.open_state, 0);
  EXPECT_EQ(file_engine(runtime).open_fault_path, path("RADIO.DAT"));
  EXPECT_NE(file_engine(runtime).rebuild_reason.find("bytes shorter than its header says"), std::string::npos);
  op_build(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(file.slots, 2u);
  EXPECT_EQ(file_engine(runtime).build_recount.cut_bytes, 30u);
  EXPECT_EQ(key_block(radio, kBySerial).entries, 2u);
  add(radio, "N", "S5");
  EXPECT_EQ(file.current_record, 3u);
  EXPECT_EQ(std::filesystem::file_size(path("RADIO.DAT")), file.slot1_offset + 3u * file.record_length);
}

TEST_F(KeyBuild, ABuildAfterAMissingKeyFileOpensTheFileFully) {
  create(radio);
  add(radio, "A", "1");
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  std::filesystem::remove(path("RADIO.K04"));
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 46);
  op_build(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(key_block(radio, 3).entries, 1u);
  add(radio, "B", "2");
  EXPECT_EQ(key_block(radio, 3).entries, 2u);
}

TEST_F(KeyBuild, TwoHundredThousandRecordsWithSpillsGiveThePackedTreeOfTheirEntries) {
  create(radio);
  FileControlBlock& file = declared_file(radio).file;
  constexpr std::uint32_t kRecords = 200000;
  std::mt19937 random(7);
  std::vector<std::pair<std::string, std::uint32_t>> expected_makes;
  {
    std::ofstream out(path("RADIO.DAT"), std::ios::binary | std::ios::app);
    std::vector<char> slot(98, ' ');
    for (std::uint32_t n = 1; n <= kRecords; ++n) {
      std::fill(slot.begin(), slot.end(), ' ');
      slot[0] = REC_NEW;
      std::fill(slot.begin() + 1, slot.begin() + 5, 0);
      std::string make = "MK" + std::to_string(random() % 5000);
      std::string serial = "SN" + std::to_string(n);
      std::copy(make.begin(), make.end(), slot.begin() + 5);
      std::copy(serial.begin(), serial.end(), slot.begin() + 5 + 20);
      out.write(slot.data(), static_cast<std::streamsize>(slot.size()));
      make.resize(10, ' ');
      expected_makes.emplace_back(make, n);
    }
  }
  file.slots = kRecords;
  file.highest = kRecords;
  file.lowest = 1;
  write_header(runtime, file);
  file_engine(runtime).build_sort_bytes = 20000 * 14;
  op_build(runtime, radio.keys[kByMake]);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_FALSE(std::filesystem::exists(path("RADIO.KTP")));
  std::sort(expected_makes.begin(), expected_makes.end());
  KeyControlBlock& key = key_block(radio, kByMake);
  std::vector<std::pair<std::uint32_t, std::string>> entries = leaf_entries(key);
  ASSERT_EQ(entries.size(), kRecords);
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    ASSERT_EQ(entries[i].second, expected_makes[i].first) << i;
    ASSERT_EQ(entries[i].first, expected_makes[i].second) << i;
  }
  // Packed: 5714 full leaves and one of 10, 164 parents, 5 grandparents, the root.
  EXPECT_EQ(key.nodes, 5715u + 164 + 5 + 1);
  EXPECT_EQ(get_node(runtime, key, key.last_leaf).count(), 10u);
  EXPECT_EQ(get_node(runtime, key, key.last_leaf - 1).count(), 35u);
  EXPECT_EQ(key.levels, 4);
  EXPECT_EQ(key.first_record, expected_makes.front().second);
  EXPECT_EQ(key.last_record, expected_makes.back().second);
  EXPECT_TRUE(check_key_tree(runtime, key).empty());
}

TEST_F(KeyBuild, FatalCases) {
  create(radio);
  for (int i = 0; i < 20; ++i) add(radio, "M" + std::to_string(i), std::to_string(i));
  file_engine(runtime).build_sort_bytes = 5 * 14;
  std::filesystem::create_directory(path("RADIO.KTP"));
  EXPECT_NE(fatal_code_of([&] { op_build(runtime, radio.keys[kByMake]); }), 0);
  std::filesystem::remove(path("RADIO.KTP"));
  // The program would end here; the test closes what the failed rebuild left open.
  file_engine(runtime).registry.close_all();
  close_open_parts(runtime, declared_file(radio));
  std::ofstream(path("RADIO.LOG")) << "in use";
  EXPECT_EQ(fatal_code_of([&] { op_build(runtime, radio.file); }), 59);
}

class SortRunsTest : public EngineFixture {};

TEST_F(SortRunsTest, RunsMergeInOrderWithTiesToTheEarlierRun) {
  for (std::size_t limit : {std::size_t{1000}, std::size_t{7}, std::size_t{1}}) {
    SCOPED_TRACE(limit);
    std::vector<std::pair<std::uint8_t, std::uint32_t>> expected;
    {
      SortRuns sort(runtime, 1, limit, path("T.KTP"));
      std::mt19937 random(static_cast<unsigned>(limit));
      for (std::uint32_t r = 1; r <= 100; ++r) {
        auto value = static_cast<std::uint8_t>(random() % 10);
        sort.add(r, std::span(&value, 1));
        expected.emplace_back(value, r);
      }
      sort.finish();
      EXPECT_EQ(sort.runs() > 1, limit < 100);
      EXPECT_EQ(std::filesystem::exists(path("T.KTP")), limit < 100);
      std::sort(expected.begin(), expected.end());
      for (const auto& [value, record] : expected) {
        std::uint32_t got_record = 0;
        std::uint8_t got_value = 0;
        sort.next(got_record, std::span(&got_value, 1));
        EXPECT_EQ(got_value, value);
        EXPECT_EQ(got_record, record);
      }
    }
    EXPECT_FALSE(std::filesystem::exists(path("T.KTP")));
  }
}

}  // namespace
}  // namespace qvx::files::testing

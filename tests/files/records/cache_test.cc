// CACHE: the room formulas for files and keys, slots read from the CACHE copy and kept up to date
// by the changes, the node cache of a key walked level by level within the tree, the cache
// release statement and the memory-shortage handler.
#include <gtest/gtest.h>

#include <fstream>

#include "core/values/little_endian.h"
#include "files/keys/key_build.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/cache.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

// An amount up to 1 is a share of the room, which is counted in records: 0.5 of 200 gives 100, and
// 0.001 of 200 rounds down to 0. A small amount such as 50 is a number of records, while 4000 is
// taken as bytes: 4000 / 98 gives 40. The result never exceeds the slots in the file (30) or the
// room (20).
TEST(CacheCounts, FileRoomFormula) {
  struct Case {
    double x;
    std::uint64_t room;
    std::uint32_t record_length;
    std::uint32_t slots;
    std::uint32_t count;
  };
  for (const Case& c : {Case{0.5, 200, 98, 1000, 100}, Case{50, 100000, 98, 1000, 50}, Case{4000, 100000, 98, 1000, 40},
                        Case{1.0, 200, 98, 1000, 200}, Case{1.0, 200, 98, 30, 30}, Case{50, 20, 98, 1000, 20},
                        Case{0.001, 200, 98, 1000, 0}}) {
    EXPECT_EQ(file_cache_count(c.x, c.room, c.record_length, c.slots), c.count) << c.x << " " << c.room;
  }
}

// Small amounts above 1 count tree levels including the root, which is itself left out of the
// result. With 35 entries a node, 2 gives 35 and 3 gives 35 + 1225 = 1260, capped at nodes - 1
// when the tree is smaller. The fractional 2.5 uses the powers 1.5 and 0.5 of 35, 207 + 5. An
// amount of 5160 is taken as bytes and yields 10 nodes.
TEST(CacheCounts, KeyRoomFormula) {
  struct Case {
    double x;
    std::uint64_t room;
    std::uint32_t m;
    std::uint32_t nodes;
    std::uint32_t count;
  };
  for (const Case& c : {Case{2, 100000, 35, 3, 2}, Case{2, 100000, 35, 1000, 35}, Case{3, 100000, 35, 2000, 1260},
                        Case{3, 100000, 35, 1000, 999}, Case{0.5, 100, 35, 1000, 50}, Case{5160, 100000, 35, 1000, 10},
                        Case{999, 100000, 35, 1000, 999}, Case{2.5, 100000, 35, 1000, 207 + 5}}) {
    EXPECT_EQ(key_cache_count(c.x, c.room, c.m, c.nodes), c.count) << c.x << " " << c.nodes;
  }
}

class Cache : public DeclaredFileFixture {
 protected:
  // Everything is declared before finish(), and the statements run after it. The two offsets are
  // kept so that x() and n() can change the variables' values later.
  Cache() {
    radio = declare(kRadioShape);
    amount = builder_.real_variable();
    amount_offset = builder_.data_offset_of(amount);
    number = builder_.long_variable();
    number_offset = builder_.data_offset_of(number);
    finish();
    op_create(runtime, radio.file);
    EXPECT_EQ(runtime.error_code, 0);
  }
  // Rewrites the one shared variable and returns its reference, so a value lasts only until the
  // next call. n() works the same way for slot numbers.
  VariableRef x(double value) {
    write_double(data_.at(amount_offset), value);
    return amount;
  }
  VariableRef n(std::int32_t value) {
    write_u32(data_.at(number_offset), static_cast<std::uint32_t>(value));
    return number;
  }
  void add(const std::string& make, const std::string& serial) {
    set_field(radio, 0, make);
    set_field(radio, 2, serial);
    op_add(runtime, radio.file);
    ASSERT_EQ(runtime.error_code, 0);
  }
  FileControlBlock& file() { return declared_file(radio).file; }

  DeclaredShape radio;
  VariableRef amount = kNoVariable;
  std::uint32_t amount_offset = 0;
  VariableRef number = kNoVariable;
  std::uint32_t number_offset = 0;
};

TEST_F(Cache, CachedSlotsAreReadFromMemoryAndFollowTheChanges) {
  for (int i = 1; i <= 10; ++i) add("M" + std::to_string(i), std::to_string(i));
  op_cache(runtime, radio.file, x(4));
  EXPECT_EQ(file().cache_first, 1u);
  EXPECT_EQ(file().cache_last, 4u);
  // Another program's change on disk is not seen for a cached slot, only for the others.
  {
    // The inner block closes the stream, which flushes the bytes before the engine reads the file
    // again. The 5 skips the record prefix, so the write lands on the first field.
    std::fstream io(path("RADIO.DAT"), std::ios::binary | std::ios::in | std::ios::out);
    for (std::uint32_t slot : {2u, 6u}) {
      io.seekp(slot_offset(file(), slot) + 5);
      io.write("CHANGED   ", 10);
    }
  }
  op_get(runtime, radio.file, n(2));
  EXPECT_EQ(field(radio, 0), "M2");
  op_get(runtime, radio.file, n(6));
  EXPECT_EQ(field(radio, 0), "CHANGED");
  op_get(runtime, radio.file, n(3));
  set_field(radio, 1, "MODEL");
  op_put(runtime, radio.file);
  // Slot 3 lies in the cached range 1 to 4, so this read would return the old model if the put had
  // changed only the disk. The delete below must reach the cached copy in the same way to give
  // error 35.
  op_get(runtime, radio.file, n(3));
  EXPECT_EQ(field(radio, 1), "MODEL");
  op_delete(runtime, radio.file);
  op_get(runtime, radio.file, n(3));
  EXPECT_EQ(runtime.error_code, 35);
  op_cache_release(runtime, radio.file);
  EXPECT_EQ(file().cache_count, 0u);
  // Without the cache the slot comes from disk, where the outside change was waiting all along.
  op_get(runtime, radio.file, n(2));
  EXPECT_EQ(field(radio, 0), "CHANGED");
}

// A missing amount means everything there is: nothing for an empty file, the one slot after the
// add. A negative amount is different and caches nothing even when records exist.
TEST_F(Cache, NothingHappensForNoAmountOrNoSlots) {
  op_cache(runtime, radio.file, x(0));
  op_cache(runtime, radio.file, x(-1));
  op_cache(runtime, radio.file, kNoVariable);
  EXPECT_EQ(file().cache_count, 0u);
  add("A", "1");
  op_cache(runtime, radio.file, x(-1));
  EXPECT_EQ(file().cache_count, 0u);
  op_cache(runtime, radio.file, kNoVariable);
  EXPECT_EQ(file().cache_count, 1u);
}

TEST_F(Cache, KeyCacheHoldsTheRootsChildren) {
  // 36 entries are one more than a node of 35 holds, which forces a second level. Numbering from
  // 100 keeps all names equally long, so text order is number order and M100 comes first.
  for (int i = 0; i < 36; ++i) add("M" + std::to_string(100 + i), std::to_string(i));
  op_build(runtime, radio.keys[0]);
  KeyControlBlock& key = key_block(radio, 0);
  ASSERT_EQ(key.levels, 2);
  op_cache(runtime, radio.keys[0], x(2));
  EXPECT_EQ(key.cached_nodes, 2u);
  EXPECT_NE(key.node_cache.find(2), nullptr);
  EXPECT_NE(key.node_cache.find(3), nullptr);
  op_set(runtime, radio.keys[0]);
  op_next(runtime, radio.file);
  EXPECT_EQ(field(radio, 0), "M100");
  op_cache_release(runtime, radio.keys[0]);
  EXPECT_EQ(key.node_cache.size(), 0u);
}

// Slot i + 1 holds M(1000 + i), so deleting slots 1 to 250 removes M1000 to M1249 and empties
// nodes at the front of the tree. The walk must not follow such nodes out of the tree, whatever
// the amount asks for.
TEST_F(Cache, TheNodeWalkStaysInsideATreeWithEmptiedNodes) {
  for (int i = 0; i < 300; ++i) add("M" + std::to_string(1000 + i), std::to_string(i));
  for (int i = 0; i < 250; ++i) {
    op_get(runtime, radio.file, n(i + 1));
    op_delete(runtime, radio.file);
  }
  KeyControlBlock& key = key_block(radio, 0);
  std::uint32_t nodes = key.nodes;
  for (double amount_value : {999.0, 4000.0, 1e7, 1.0, 3.0}) {
    op_cache(runtime, radio.keys[0], x(amount_value));
    // The count stays below the total because the root is not part of the cache.
    EXPECT_LT(key.cached_nodes, nodes) << amount_value;
  }
  // The cache from the last amount, 3.0, is still in place, so this also checks that reading
  // through it finds the first remaining record.
  op_set(runtime, radio.keys[0]);
  op_next(runtime, radio.file);
  EXPECT_EQ(field(radio, 0), "M1250");
}

// The handler reports whether it released something: false with no cache, true once the file's two
// cached slots are dropped. Losing the cache costs no data, since slot 2 is then read from disk.
TEST_F(Cache, TheMemoryShortageHandlerGivesCachesBack) {
  EXPECT_FALSE(make_room_for(runtime, 100));
  add("A", "1");
  add("B", "2");
  op_cache(runtime, radio.file, kNoVariable);
  ASSERT_EQ(file().cache_count, 2u);
  EXPECT_TRUE(make_room_for(runtime, 100));
  EXPECT_EQ(file().cache_count, 0u);
  op_get(runtime, radio.file, n(2));
  EXPECT_EQ(field(radio, 0), "B");
}

}  // namespace
}  // namespace qvx::files::testing

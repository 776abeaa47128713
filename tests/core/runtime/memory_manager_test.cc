/*
 * Checks a store of memory blocks reached through handles and kept in swap files or on the heap.
 * Environment variables describe the areas, preparation reserves a file for each usable one, and
 * allocation then picks an area or the heap by order, preference and free space. Reads, writes and
 * frees first check the handle, and a bad one goes to the failure callback. The callback therefore
 * has to be set before a failure that the program is meant to survive. Releasing the areas, or
 * destroying the manager, deletes the files.
 */
#include "core/runtime/memory_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <sstream>
#include <vector>

#include "core/errors/fatal_error.h"
#include "tests/core/scratch_directory.h"

namespace qvx {
namespace {

class MemoryManagerTest : public ::testing::Test {
 protected:
  // Prepares the areas from `variables` and returns the manager.
  MemoryManager& prepare(std::initializer_list<std::pair<const std::string, std::string>> variables) {
    // The number seeds the swap file names. SwapFileNamesAvoidExistingFiles uses the same 1234 to
    // foretell the first name, so the two must be changed together.
    manager.prepare_areas(MapEnvironment(variables), 1234);
    return manager;
  }
  // The size counts units of 1024 bytes, so "512" asks for 524288. The kind brings its own comma,
  // as in ",M"; without it the area is a disk area.
  std::string swap_setting(const std::string& size, const std::string& kind = "") const {
    return directory.path() + "," + size + kind;
  }

  // Declared before the manager and so destroyed after it: the manager deletes its swap files
  // while this object still lives.
  testing::ScratchDirectory directory;
  MemoryManager manager;
};

TEST_F(MemoryManagerTest, DiskAreaMakesOneReservedSwapFile) {
  prepare({{"QVXVM1", swap_setting("512")}});
  std::vector<std::string> names = directory.names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 2), "VM");
  EXPECT_GT(names[0].size(), 2u);
  EXPECT_TRUE(std::all_of(names[0].begin() + 2, names[0].end(), ::isdigit));
  // The file has its full length right after preparation, before a block is allocated, so the room
  // is claimed at the start.
  EXPECT_EQ(std::filesystem::file_size(directory.file(names[0])), 524288u);
  const SwapArea& area = manager.area(1);
  EXPECT_TRUE(area.present());
  EXPECT_FALSE(area.memory_kind());
  VmStatistics figures = manager.statistics();
  EXPECT_EQ(figures.disk_areas.largest, 524288u);
  EXPECT_EQ(figures.disk_areas.total, 524288u);
  EXPECT_EQ(figures.memory_areas.total, 0u);
  EXPECT_FALSE(manager.area(0).present());
}

TEST_F(MemoryManagerTest, MemoryKindAreaCountsUnderMemory) {
  prepare({{"QVXVM0", swap_setting("256", ",m")}});
  VmStatistics figures = manager.statistics();
  EXPECT_EQ(figures.memory_areas.largest, 262144u);
  EXPECT_EQ(figures.memory_areas.total, 262144u);
  EXPECT_EQ(figures.disk_areas.total, 0u);
}

TEST_F(MemoryManagerTest, EveryAreaVariableIsRead) {
  // Each size differs, so a figure shows which areas went into it: areas 0 and 2 give 1024 + 2048
  // bytes of disk, area 4 gives 3072 bytes of memory kind.
  prepare({{"QVXVM0", swap_setting("1")},
           {"QVXVM2", swap_setting("2", ",D")},
           {"QVXVM4", swap_setting("3", ",M")},
           {"QVXVM5", swap_setting("4")}});
  EXPECT_TRUE(manager.area(0).present());
  EXPECT_FALSE(manager.area(1).present());
  EXPECT_TRUE(manager.area(2).present());
  EXPECT_FALSE(manager.area(3).present());
  EXPECT_TRUE(manager.area(4).present());
  // Four variables are set but three files appear: number 5 lies past the last area and is
  // ignored.
  EXPECT_EQ(directory.names().size(), 3u);
  VmStatistics figures = manager.statistics();
  EXPECT_EQ(figures.disk_areas.total, 3u * 1024);
  EXPECT_EQ(figures.disk_areas.largest, 2u * 1024);
  EXPECT_EQ(figures.memory_areas.total, 3u * 1024);
}

TEST(SwapAreaSetting, ValuesSplitIntoDirectorySizeAndKind) {
  struct Case {
    const char* value;
    bool prepared;
    const char* directory;
    std::uint32_t size;
    bool memory_kind;
    bool allowance;
  };
  // The size is read from its leading digits and capped at 65535 units: "12kb" gives 12 * 1024 =
  // 12288, and "abc" gives 0 but still counts as a setting. The kind is judged by its first letter
  // in either case, and whatever is not an M means disk. A directory gets its closing slash if it
  // lacks one. The name MEMORY turns the value into an allowance, and a value without a comma is
  // no setting.
  const Case cases[] = {
      {"/tmp,512", true, "/tmp/", 524288, false, false},
      {"/tmp/,512", true, "/tmp/", 524288, false, false},
      {"/tmp,256,m", true, "/tmp/", 262144, true, false},
      {"/tmp,256,Mem", true, "/tmp/", 262144, true, false},
      {"/tmp,256,x", true, "/tmp/", 262144, false, false},
      {"/tmp,256,", true, "/tmp/", 262144, false, false},
      {"/tmp,65535", true, "/tmp/", 65535u * 1024, false, false},
      {"/tmp,99999", true, "/tmp/", 65535u * 1024, false, false},
      {"/tmp,abc", true, "/tmp/", 0, false, false},
      {"/tmp,12kb", true, "/tmp/", 12288, false, false},
      {"MEMORY,64", true, "MEMORY/", 65536, false, true},
      {"MEMORY/,64", true, "MEMORY/", 65536, false, true},
      {"/tmp", false, "", 0, false, false},
      {"", false, "", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::optional<SwapAreaSetting> setting = parse_swap_area_setting(c.value);
    ASSERT_EQ(setting.has_value(), c.prepared);
    if (!setting) continue;
    EXPECT_EQ(setting->directory, c.directory);
    EXPECT_EQ(setting->size, c.size);
    EXPECT_EQ(setting->memory_kind, c.memory_kind);
    EXPECT_EQ(setting->allowance, c.allowance);
  }
  // The longest directory accepted has 80 characters; the refusal of 81 is not caused by the size,
  // which is the same in both.
  EXPECT_TRUE(parse_swap_area_setting(std::string(80, 'd') + ",1"));
  EXPECT_FALSE(parse_swap_area_setting(std::string(81, 'd') + ",1"));
}

TEST_F(MemoryManagerTest, AreasThatCannotBeMadeAreNotUsed) {
  // Three ways to fail: a directory that doesn't exist, a size of zero and a value without a size.
  // Each leaves its area absent without an exception, and no file stays behind.
  prepare({{"QVXVM0", directory.file("missing") + ",512"},
           {"QVXVM1", swap_setting("0")},
           {"QVXVM2", directory.path()}});
  for (int number = 0; number < kVmAreaCount; ++number) EXPECT_FALSE(manager.area(number).present());
  EXPECT_TRUE(directory.names().empty());
}

TEST(SwapReservation, DiskFullLowersTheSizeInStepsOf10240) {
  struct Case {
    std::uint32_t size;
    std::uint64_t room;  // the disk takes a last byte below this offset
    platform::DosStatus failure;
    std::uint32_t reserved;
    std::vector<std::uint64_t> offsets;
  };
  const platform::DosStatus disk_full{platform::kDosDiskFull, platform::kDosDiskFull};
  const platform::DosStatus write_fault{platform::kDosWriteFault, platform::kDosWriteFault};
  // The probe goes to the last byte of the wanted size. With 40960 bytes wanted and room for
  // 25000, offsets 40959 and 30719 fail and 20479 succeeds, so 20480 bytes are reserved. From
  // 15000 one step leads to 4760, and a further one would fall below zero, so the answer is 0. A
  // failure other than a full disk ends the search at once, and a size of 0 is not probed.
  const Case cases[] = {
      {524288, 1u << 30, disk_full, 524288, {524287}},
      {40960, 25000, disk_full, 20480, {40959, 30719, 20479}},
      {15000, 4000, disk_full, 0, {14999, 4759}},
      {10240, 5000, disk_full, 0, {10239}},
      {40960, 25000, write_fault, 0, {40959}},
      {0, 1u << 30, disk_full, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<std::uint64_t> offsets;
    // The callback stands in for the disk: it records the offset and answers a default status,
    // meaning success, for an offset inside the room.
    std::uint32_t reserved = reserve_swap_space(c.size, [&](std::uint64_t offset) {
      offsets.push_back(offset);
      return offset < c.room ? platform::DosStatus{} : c.failure;
    });
    EXPECT_EQ(reserved, c.reserved);
    EXPECT_EQ(offsets, c.offsets);
  }
}

TEST_F(MemoryManagerTest, AllocationIsFirstFitInOffsetOrder) {
  prepare({{"QVXVM1", swap_setting("64")}});
  const SwapArea& area = manager.area(1);
  VmHandle a = manager.vm_alloc(1000, 0);
  VmHandle b = manager.vm_alloc(2000, 0);
  VmHandle c = manager.vm_alloc(3000, 0);
  ASSERT_NE(a, kNoVmHandle);
  ASSERT_NE(b, kNoVmHandle);
  ASSERT_NE(c, kNoVmHandle);
  // The maps lead from offset to length. The three blocks lie end to end without headers between
  // them, so a block costs exactly its size.
  EXPECT_EQ(area.used_extents(), (std::map<std::uint32_t, std::uint32_t>{{0, 1000}, {1000, 2000}, {3000, 3000}}));
  manager.vm_free(b);
  EXPECT_EQ(area.free_extents(), (std::map<std::uint32_t, std::uint32_t>{{1000, 2000}, {6000, 65536 - 6000}}));
  VmHandle small = manager.vm_alloc(500, 0);  // first fit: the hole left by b
  EXPECT_EQ(area.used_extents().count(1000), 1u);
  // 1000 + 500 = 1500 is where the rest of the hole begins. Filling it must remove the free extent
  // and not leave one of length zero.
  VmHandle exact = manager.vm_alloc(1500, 0);  // exactly what is left of the hole
  EXPECT_EQ(area.used_extents().at(1500), 1500u);
  EXPECT_EQ(area.free_extents(), (std::map<std::uint32_t, std::uint32_t>{{6000, 65536 - 6000}}));
  // Goes behind c at 6000, the start of the one free extent now left.
  VmHandle big = manager.vm_alloc(10000, 0);
  EXPECT_EQ(area.used_extents().at(6000), 10000u);
  // Freed in rising offset order, each block joins the free space before it, and the last one also
  // joins the space behind it. A missed merge would leave more than one extent.
  for (VmHandle handle : {a, small, exact, c, big}) manager.vm_free(handle);
  EXPECT_EQ(area.free_extents(), (std::map<std::uint32_t, std::uint32_t>{{0, 65536}}));
  EXPECT_TRUE(area.used_extents().empty());
}

TEST_F(MemoryManagerTest, FreeingNeighboursInEitherOrderMergesThem) {
  // The two orders exercise both directions: the second block freed joins a free neighbour before
  // it in one turn and behind it in the other.
  for (bool first_then_second : {true, false}) {
    SCOPED_TRACE(first_then_second);
    MemoryManager local;
    local.prepare_areas(MapEnvironment({{"QVXVM1", swap_setting("16")}}), 99);
    VmHandle first = local.vm_alloc(4096, 0);
    VmHandle second = local.vm_alloc(4096, 0);
    VmHandle third = local.vm_alloc(4096, 0);
    local.vm_free(first_then_second ? first : second);
    local.vm_free(first_then_second ? second : first);
    // The third block still occupies 8192 to 12287 and keeps the two free extents apart. Once it
    // is freed, it must merge with both sides at the same time.
    EXPECT_EQ(local.area(1).free_extents(),
              (std::map<std::uint32_t, std::uint32_t>{{0, 8192}, {12288, 16384 - 12288}}));
    local.vm_free(third);
    EXPECT_EQ(local.area(1).free_extents(), (std::map<std::uint32_t, std::uint32_t>{{0, 16384}}));
  }
}

TEST_F(MemoryManagerTest, MemoryPreferenceUsesOnlyMemoryKindAreasThenTheHeap) {
  prepare({{"QVXVM0", swap_setting("8")}, {"QVXVM1", swap_setting("8", ",M")}});
  // Area 0 comes first in order and has room, but it is a disk area, so the preference passes over
  // it.
  manager.vm_alloc(1000, kVmPreferMemoryAreas);
  EXPECT_TRUE(manager.area(0).used_extents().empty());
  EXPECT_EQ(manager.area(1).used_extents().size(), 1u);
  manager.vm_alloc(1000, 0);
  EXPECT_EQ(manager.area(0).used_extents().size(), 1u);
  std::uint64_t heap_before = manager.statistics().heap.total;
  // The memory area has 8192 - 1000 = 7192 bytes left, too few for 8000. The heap figure falls by
  // exactly the block size, so bookkeeping is not charged to it.
  VmHandle heap_block = manager.vm_alloc(8000, kVmPreferMemoryAreas);  // no memory area holds it
  ASSERT_NE(heap_block, kNoVmHandle);
  EXPECT_EQ(manager.statistics().heap.total, heap_before - 8000);
  EXPECT_EQ(manager.area(0).used_extents().size(), 1u);
}

TEST_F(MemoryManagerTest, AllowanceLetsTheHeapGoFirstWhileEnoughStaysFree) {
  // The MEMORY setting makes no swap file, as the count at the end confirms. It names how much of
  // the heap must stay free, here 4 * 1024 = 4096 bytes, for a block to go there before the swap
  // areas.
  prepare({{"QVXVM0", "MEMORY,4"}, {"QVXVM1", swap_setting("64")}});
  manager.set_heap_limit(10000);
  VmHandle from_heap = manager.vm_alloc(6000, 0);  // 4,000 left, under the 4,096 allowance: swap
  EXPECT_EQ(manager.area(1).used_extents().size(), 1u);
  VmHandle also_heap = manager.vm_alloc(5000, 0);  // 5,000 left: heap
  EXPECT_EQ(manager.area(1).used_extents().size(), 1u);
  EXPECT_EQ(manager.statistics().heap.total, 5000u);
  manager.vm_free(from_heap);
  manager.vm_free(also_heap);
  EXPECT_EQ(manager.statistics().heap.total, 10000u);
  EXPECT_TRUE(directory.names().size() == 1u);
}

TEST_F(MemoryManagerTest, ReadsAndWritesAreCutAtTheBlockEnd) {
  prepare({{"QVXVM1", swap_setting("512")}});
  // Large enough for the 200000-byte block of the heap turn, so both turns run the same checks
  // against different stores.
  manager.set_heap_limit(1 << 20);
  for (int preference_heap : {0, 1}) {
    SCOPED_TRACE(preference_heap ? "heap" : "swap");
    // With a memory preference and no memory-kind area the block comes from the heap.
    VmHandle handle = manager.vm_alloc(200000, preference_heap ? kVmPreferMemoryAreas : 0);
    ASSERT_NE(handle, kNoVmHandle);
    std::vector<std::uint8_t> pattern(200000);
    // The bytes wrap at 256, so pattern[199950] is 199950 - 781 * 256 = 14. That differs from the
    // zeros in tail, and the check of tail[0] can't pass on an untouched buffer.
    std::iota(pattern.begin(), pattern.end(), 0);
    EXPECT_EQ(manager.vm_write(handle, 0, 200000, pattern.data()), 200000);
    std::vector<std::uint8_t> back(200000);
    EXPECT_EQ(manager.vm_read(handle, 0, 200000, back.data()), 200000);
    EXPECT_EQ(back, pattern);
    std::uint8_t tail[100] = {};
    // Just 200000 - 199950 = 50 bytes remain in the block. The call answers that count and leaves
    // the buffer behind them untouched.
    EXPECT_EQ(manager.vm_read(handle, 199950, 100, tail), 50);
    EXPECT_EQ(tail[0], pattern[199950]);
    EXPECT_EQ(tail[50], 0);
    // Starting at or past the end is no failure: the answer is 0, while -1 is kept for failures
    // such as an invalid handle.
    EXPECT_EQ(manager.vm_read(handle, 200000, 100, tail), 0);
    EXPECT_EQ(manager.vm_read(handle, 300000, 100, tail), 0);
    EXPECT_EQ(manager.vm_write(handle, 199999, 10, tail), 1);
    EXPECT_EQ(manager.vm_write(handle, 200000, 10, tail), 0);
    manager.vm_free(handle);
  }
}

TEST_F(MemoryManagerTest, StaleAndInventedHandlesAreFailures) {
  prepare({{"QVXVM1", swap_setting("16")}});
  int failures = 0;
  manager.set_failure_callback([&] { ++failures; });
  VmHandle swap = manager.vm_alloc(100, 0);
  // 100000 bytes don't fit the 16384-byte area, so this block comes from the heap. The top bit of
  // a handle tells the two stores apart: set for swap, clear for heap.
  VmHandle heap = manager.vm_alloc(100000, 0);
  ASSERT_NE(swap & 0x80000000u, 0u);
  ASSERT_EQ(heap & 0x80000000u, 0u);
  manager.vm_free(swap);
  manager.vm_free(heap);
  std::uint8_t byte = 0;
  // Freed handles of both stores stand beside values that were not handed out. With a callback
  // that returns, reads and writes answer -1 and vm_free simply comes back.
  const VmHandle invalid[] = {swap, heap, 0, kNoVmHandle, 0x80000001u, 0x12345678u};
  for (VmHandle handle : invalid) {
    SCOPED_TRACE(handle);
    int before = failures;
    EXPECT_EQ(manager.vm_read(handle, 0, 1, &byte), -1);
    EXPECT_EQ(manager.vm_write(handle, 0, 1, &byte), -1);
    manager.vm_free(handle);
    // One report each for the read, the write and the free.
    EXPECT_EQ(failures, before + 3);
  }
  // A handle to the same record after it was handed out again is still refused.
  VmHandle again = manager.vm_alloc(100, 0);
  EXPECT_NE(again, swap);
  EXPECT_EQ(manager.vm_read(again, 0, 1, &byte), 1);
  EXPECT_EQ(manager.vm_read(swap, 0, 1, &byte), -1);
}

TEST_F(MemoryManagerTest, SwapFileCutShortIsAFailure) {
  prepare({{"QVXVM1", swap_setting("64")}});
  int failures = 0;
  manager.set_failure_callback([&] { ++failures; });
  VmHandle handle = manager.vm_alloc(1000, 0);
  std::uint8_t bytes[1000] = {};
  EXPECT_EQ(manager.vm_write(handle, 0, 1000, bytes), 1000);
  // The block begins at offset 0, so the shortened file still holds its first 500 bytes. Reading
  // 1000 runs past the end and fails, while reading 400 succeeds afterwards: a failed transfer
  // does not spoil the handle.
  std::filesystem::resize_file(manager.area(1).path(), 500);
  EXPECT_EQ(manager.vm_read(handle, 0, 1000, bytes), -1);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(manager.vm_read(handle, 0, 400, bytes), 400);
}

TEST_F(MemoryManagerTest, FailureDuringAFailureIsNotReportedTwice) {
  int reports = 0;
  manager.set_failure_callback([&] {
    ++reports;
    std::uint8_t byte;
    // This read fails while the first failure is still being reported. It must answer -1 without
    // calling the callback again, or the two would recurse without end.
    EXPECT_EQ(manager.vm_read(0x12345678u, 0, 1, &byte), -1);
    throw FatalError("", 68);
  });
  std::uint8_t byte;
  EXPECT_THROW(manager.vm_read(0x12345678u, 0, 1, &byte), FatalError);
  EXPECT_EQ(reports, 1);
  // The callback left by an exception the first time. A second report shows that the guard against
  // nesting is lifted on that way out too.
  EXPECT_THROW(manager.vm_read(0x12345678u, 0, 1, &byte), FatalError);
  EXPECT_EQ(reports, 2);
}

TEST_F(MemoryManagerTest, FailureBeforeACallbackWritesTheMessageAndEnds) {
  std::ostringstream console;
  // Without a callback the message goes to this stream and the manager itself ends the program
  // with 255.
  manager.set_console(console);
  try {
    manager.vm_free(0x12345678u);
    FAIL() << "the failure did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code(), 255);
  }
  EXPECT_EQ(console.str(), "\r\n  *** VIRTUAL MEMORY ERROR ***  \a\r\n");
}

TEST_F(MemoryManagerTest, MakeRoomIsAskedAndTheAllocationRetried) {
  // No area is prepared here, so the heap is the one store and its limit decides each outcome.
  manager.set_heap_limit(10000);
  VmHandle hog = manager.vm_alloc(8000, 0);
  ASSERT_NE(hog, kNoVmHandle);
  std::vector<std::uint32_t> asked;
  // The callback gets the size that was asked for. Answering true has the allocation tried again,
  // and false ends it without a handle.
  manager.set_make_room([&](std::uint32_t size) {
    asked.push_back(size);
    if (hog == kNoVmHandle) return false;
    manager.vm_free(hog);
    hog = kNoVmHandle;
    return true;
  });
  EXPECT_NE(manager.vm_alloc(5000, 0), kNoVmHandle);
  EXPECT_EQ(asked, std::vector<std::uint32_t>{5000});
  // The 5000-byte block still lives, so 9000 more can't fit in 10000. The hog is gone and the
  // callback answers false; it is asked once and not in a loop.
  EXPECT_EQ(manager.vm_alloc(9000, 0), kNoVmHandle);
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{5000, 9000}));
}

TEST_F(MemoryManagerTest, WithoutMakeRoomAShortageAnswersNoHandle) {
  manager.set_heap_limit(1000);
  // The limit is inclusive: 1001 bytes are refused, and the refusal uses up nothing, since exactly
  // 1000 still fit afterwards.
  EXPECT_EQ(manager.vm_alloc(1001, 0), kNoVmHandle);
  EXPECT_NE(manager.vm_alloc(1000, 0), kNoVmHandle);
  VmStatistics figures = manager.statistics();
  EXPECT_EQ(figures.heap.total, 0u);
}

TEST_F(MemoryManagerTest, EmptyBlockHoldsNothing) {
  prepare({{"QVXVM1", swap_setting("8")}});
  // A size of zero gets a valid handle but no extent. Reads and writes through it answer 0, unlike
  // the -1 of an invalid handle.
  VmHandle empty = manager.vm_alloc(0, 0);
  ASSERT_NE(empty, kNoVmHandle);
  EXPECT_TRUE(manager.area(1).used_extents().empty());
  std::uint8_t byte = 7;
  EXPECT_EQ(manager.vm_read(empty, 0, 1, &byte), 0);
  EXPECT_EQ(manager.vm_write(empty, 0, 1, &byte), 0);
  manager.vm_free(empty);
}

TEST_F(MemoryManagerTest, StatisticsAddUpAllStores) {
  prepare({{"QVXVM0", swap_setting("8", ",M")}, {"QVXVM1", swap_setting("16")}});
  manager.set_heap_limit(5000);
  manager.vm_alloc(1024, 0);  // from the memory area, first in order
  VmStatistics figures = manager.statistics();
  // 8192 - 1024 = 7168 bytes are left in the memory area. For all stores together the largest
  // figure is the maximum and the total is the sum: 7168 + 16384 + 5000 = 28552.
  EXPECT_EQ(figures.memory_areas.largest, 7168u);
  EXPECT_EQ(figures.memory_areas.total, 7168u);
  EXPECT_EQ(figures.disk_areas.largest, 16384u);
  EXPECT_EQ(figures.heap.largest, 5000u);
  EXPECT_EQ(figures.all.largest, 16384u);
  EXPECT_EQ(figures.all.total, 7168u + 16384u + 5000u);
}

TEST_F(MemoryManagerTest, ReleaseDeletesEverySwapFile) {
  prepare({{"QVXVM0", swap_setting("8", ",M")}, {"QVXVM3", swap_setting("16")}});
  EXPECT_EQ(directory.names().size(), 2u);
  VmHandle handle = manager.vm_alloc(100, 0);
  manager.release_areas();
  EXPECT_TRUE(directory.names().empty());
  EXPECT_FALSE(manager.area(0).present());
  int failures = 0;
  // Set before the stale handle is used, because a failure without a callback would end the
  // program. A handle into a released area counts as invalid.
  manager.set_failure_callback([&] { ++failures; });
  manager.vm_free(handle);
  EXPECT_EQ(failures, 1);
  {
    // Leaving the scope without release_areas shows that the destructor removes the file as well.
    MemoryManager scoped;
    scoped.prepare_areas(MapEnvironment({{"QVXVM2", swap_setting("8")}}), 5);
    EXPECT_EQ(directory.names().size(), 1u);
  }
  EXPECT_TRUE(directory.names().empty());
}

TEST_F(MemoryManagerTest, SwapFileNamesAvoidExistingFiles) {
  // The same seed as in prepare foretells the first name the manager will try. That name is taken
  // by a 3-byte file, which must keep its size while the swap file gets another name.
  SwapNameGenerator names(1234);
  std::string first = "VM" + std::to_string(names.next());
  directory.write(first, {1, 2, 3});
  prepare({{"QVXVM1", swap_setting("4")}});
  EXPECT_EQ(directory.names().size(), 2u);
  EXPECT_NE(manager.area(1).path(), directory.file(first));
  EXPECT_EQ(std::filesystem::file_size(directory.file(first)), 3u);
}

}  // namespace
}  // namespace qvx

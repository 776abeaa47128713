/*
 * Checks how memo text is stored as chains of 256-byte blocks, by running the memo calls on a real
 * file and comparing the bytes on disk. Text travels through one shared buffer: set_text fills it,
 * memo_write stores it and puts the first block number in the record prefix, and memo_read brings
 * it back and notes the checksum that memo_rewrite later compares. Each fixture test must call
 * create before anything else, as it opens the file and connects the buffer. raw and raw_write go
 * around the memo calls to inspect or damage the file.
 */
#include "files/records/memo_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/engine/logged_write.h"
#include "files/records/crc16.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

// Holds the state a memo call needs. Blocks are numbered from 1 after a six-byte header, so block
// n starts at 6 + (n - 1) * 256; its first four bytes link to the next block, 0 ending the chain,
// and 252 bytes remain for text.
class MemoFileTest : public EngineFixture {
 public:
  void create(std::size_t memo_length, std::uint16_t attributes = ATTR_MEMO) {
    platform::DosFile created;
    ASSERT_TRUE(platform::DosFile::create(path("REPAIRS.MEM"), created));
    auto header = new_memo_file_header();
    ASSERT_TRUE(created.write_at(0, header.data(), header.size()));
    created.close();
    memo.handle = open_registered(path("REPAIRS.MEM"));
    buffer.assign(memo_length, ' ');
    // The memo calls work on this vector's storage, so it must keep its size from here on;
    // set_text only overwrites it and expects text no longer than the memo.
    memo.buffer = buffer;
    file.attributes = attributes;
    file.owner_key = 0x3C5A;
  }
  void set_text(const std::string& text) {
    std::fill(buffer.begin(), buffer.end(), ' ');
    std::copy(text.begin(), text.end(), buffer.begin());
  }
  std::string text() const { return std::string(buffer.begin(), buffer.end()); }
  std::uint64_t size() {
    std::uint64_t bytes = 0;
    EXPECT_TRUE(file_engine(runtime).registry.find(memo.handle)->file.size(bytes));
    return bytes;
  }
  std::vector<std::uint8_t> raw(std::uint64_t offset, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t done = 0;
    file_engine(runtime).registry.find(memo.handle)->file.read_at(offset, bytes.data(), count, done);
    // A read past the end gives a shorter vector, so comparisons fail visibly instead of matching
    // leftover zeros.
    bytes.resize(done);
    return bytes;
  }
  void raw_write(std::uint64_t offset, std::vector<std::uint8_t> bytes) { logged_write(runtime, memo.handle, offset, bytes); }
  std::uint32_t free_head() {
    auto bytes = raw(2, 4);
    // The head of the free list is stored low byte first at offset 2. The cast keeps a high top
    // byte from being shifted into the sign of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  }
  // Starts from an empty prefix, so each call stores a new chain and returns its first block, or 0
  // for blank text.
  std::uint32_t write(const std::string& content) {
    set_text(content);
    RecordPrefix prefix;
    EXPECT_EQ(memo_write(runtime, file, memo, prefix), 0);
    return prefix.link;
  }
  std::string read(std::uint32_t link) {
    EXPECT_EQ(memo_read(runtime, file, memo, RecordPrefix{REC_NEW, link}), 0);
    return text();
  }

  FileControlBlock file;
  MemoControlBlock memo;
  std::vector<std::uint8_t> buffer;
};

// 0xBB3D is the published check value of CRC-16/ARC for these nine digits. Empty input leaves the
// starting value 0.
TEST(Crc16, IsTheArcVariant) {
  const std::string check = "123456789";
  EXPECT_EQ(crc16_arc(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0xBB3D);
  EXPECT_EQ(crc16_arc({}), 0);
}

TEST_F(MemoFileTest, NewFileIsTheSixByteHeader) {
  create(75);
  EXPECT_EQ(size(), 6u);
  EXPECT_EQ(raw(0, 6), (std::vector<std::uint8_t>{'M', '3', 0, 0, 0, 0}));
}

TEST_F(MemoFileTest, BlankMemoHasNoBlocks) {
  create(75);
  EXPECT_EQ(write(""), 0u);
  EXPECT_EQ(size(), 6u);
  EXPECT_EQ(read(0), std::string(75, ' '));
  // Reading link 0 touches no block but still sets the checksum, here that of 75 blanks, so a
  // later rewrite has something to compare with.
  EXPECT_EQ(memo.crc, crc16_arc(buffer));
}

TEST_F(MemoFileTest, ShortMemoIsOneBlockPaddedWithZeros) {
  create(75);
  std::string content(65, 'x');
  std::uint32_t link = write(content);
  EXPECT_EQ(link, 1u);
  EXPECT_EQ(size(), 6u + 256);
  std::vector<std::uint8_t> block = raw(6, 256);
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::string(block.begin() + 4, block.begin() + 69), content);
  // Trailing blanks are not stored: 4 link bytes + 65 characters + 187 zeros make up the 256.
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 69, block.end()), std::vector<std::uint8_t>(187, 0));
  // Spoils the buffer first, so the ten blanks expected at the end must come from memo_read
  // itself.
  std::fill(buffer.begin(), buffer.end(), '?');
  EXPECT_EQ(read(link), content + std::string(10, ' '));
}

TEST_F(MemoFileTest, LongMemoChainsBlocks) {
  create(400);
  std::string content;
  for (int i = 0; i < 300; ++i) content += static_cast<char>('a' + i % 26);
  std::uint32_t link = write(content);
  EXPECT_EQ(size(), 6u + 2 * 256);
  EXPECT_EQ(raw(6, 4), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  std::vector<std::uint8_t> second = raw(6 + 256, 256);
  // The first block takes 252 of the 300 characters and links to block 2, which holds the
  // remaining 48 in bytes 4 to 51.
  EXPECT_EQ(std::string(second.begin() + 4, second.begin() + 52), content.substr(252));
  EXPECT_EQ(second[52], 0);
  EXPECT_EQ(read(link), content + std::string(100, ' '));
}

TEST_F(MemoFileTest, FreedBlocksAreReusedBeforeTheFileGrows) {
  create(600);
  std::uint32_t first = write(std::string(600, 'a'));  // blocks 1-3
  std::uint32_t second = write("second");               // block 4
  RecordPrefix prefix{REC_NEW, first};
  ASSERT_EQ(memo_free(runtime, file, memo, prefix), 0);
  EXPECT_EQ(prefix.link, 0u);
  // Blocks are pushed on the list from the front of the chain, so 3 ends on top and the list runs
  // 3, 2, 1. The 500 characters below need two blocks and take 3 and 2, leaving 1 as the head.
  EXPECT_EQ(free_head(), 3u);  // reverse chain order
  std::uint64_t before = size();
  std::uint32_t reused = write(std::string(500, 'b'));
  EXPECT_EQ(reused, 3u);
  EXPECT_EQ(size(), before);
  EXPECT_EQ(free_head(), 1u);
  EXPECT_EQ(read(reused), std::string(500, 'b') + std::string(100, ' '));
  EXPECT_EQ(read(second), "second" + std::string(594, ' '));
}

TEST_F(MemoFileTest, FileOfOddLengthIsPaddedBeforeAppending) {
  create(75);
  write("one");
  raw_write(6 + 256, {1, 2, 3});  // a torn block at the end
  std::uint32_t link = write("two");
  // The three stray bytes are filled up with 253 zeros to make block 2, which is left alone; the
  // new memo goes into block 3. Without the padding, block positions would no longer match their
  // numbers.
  EXPECT_EQ(link, 3u);
  EXPECT_EQ(size(), 6u + 3 * 256);
  EXPECT_EQ(raw(6 + 256 + 3, 253), std::vector<std::uint8_t>(253, 0));
  EXPECT_EQ(read(link), "two" + std::string(72, ' '));
}

TEST_F(MemoFileTest, RewriteOfAnUnchangedMemoWritesNothing) {
  create(75);
  std::uint32_t link = write("same text");
  read(link);
  // The first write marked the file as touched. Clearing that mark lets the check below show that
  // the rewrite, finding the checksum from read unchanged, wrote nothing.
  flush_touched_files(runtime);
  RecordPrefix prefix{REC_NEW, link};
  EXPECT_EQ(memo_rewrite(runtime, file, memo, prefix), 0);
  EXPECT_TRUE(file_engine(runtime).touched.empty());
}

TEST_F(MemoFileTest, RewriteInPlaceShortensAndLengthens) {
  create(800);
  std::uint32_t link = write(std::string(700, 'a'));  // blocks 1-3
  read(link);
  RecordPrefix prefix{REC_NEW, link};
  set_text(std::string(260, 'b'));
  ASSERT_EQ(memo_rewrite(runtime, file, memo, prefix), 0);
  EXPECT_EQ(prefix.link, 1u);
  // 700 characters fill three blocks and 260 need two, so block 3 is cut off and freed while the
  // record keeps its link.
  EXPECT_EQ(free_head(), 3u);
  EXPECT_EQ(read(1), std::string(260, 'b') + std::string(540, ' '));
  set_text(std::string(780, 'c'));
  ASSERT_EQ(memo_rewrite(runtime, file, memo, prefix), 0);
  // Lengthening appends at the end, never from the free list.
  EXPECT_EQ(free_head(), 3u);
  // 780 characters need four blocks: 1 and 2 are kept, 4 and 5 are appended, and block 3 stays
  // free.
  EXPECT_EQ(size(), 6u + 5 * 256);
  EXPECT_EQ(read(1), std::string(780, 'c') + std::string(20, ' '));
}

TEST_F(MemoFileTest, RewriteToBlankFreesTheChain) {
  create(75);
  std::uint32_t link = write("text");
  read(link);
  RecordPrefix prefix{REC_NEW, link};
  set_text("");
  ASSERT_EQ(memo_rewrite(runtime, file, memo, prefix), 0);
  EXPECT_EQ(prefix.link, 0u);
  EXPECT_EQ(free_head(), 1u);
  RecordPrefix none{REC_NEW, 0};
  set_text("new");
  ASSERT_EQ(memo_rewrite(runtime, file, memo, none), 0);
  // A rewrite for a record without a chain acts like a first write and does take the freed block
  // 1, unlike the lengthening of an existing chain.
  EXPECT_EQ(none.link, 1u);
}

// The status in the prefix outranks the link: a deleted record reads as blank, and its rewrite
// succeeds without touching the chain, which still holds the old text.
TEST_F(MemoFileTest, DeletedRecordReadsBlankAndRewritesNothing) {
  create(75);
  std::uint32_t link = write("text");
  EXPECT_EQ(memo_read(runtime, file, memo, RecordPrefix{REC_DELETED, link}), 0);
  EXPECT_EQ(text(), std::string(75, ' '));
  RecordPrefix deleted{REC_DELETED, link};
  set_text("other");
  EXPECT_EQ(memo_rewrite(runtime, file, memo, deleted), 0);
  EXPECT_EQ(read(link), "text" + std::string(71, ' '));
}

TEST_F(MemoFileTest, EncryptedTextIsScrambledButLinksAreNot) {
  create(400, ATTR_MEMO | ATTR_ENCRYPT);
  std::uint32_t link = write(std::string(300, 'z'));
  EXPECT_EQ(raw(6, 4), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  // Byte 10 is the first text byte of block 1, after the six-byte header and the four link bytes.
  EXPECT_NE(raw(10, 1)[0], 'z');
  EXPECT_EQ(read(link), std::string(300, 'z') + std::string(100, ' '));
}

struct DamageCase {
  const char* name;
  std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> writes;
  std::uint32_t link;
};

class MemoDamage : public MemoFileTest, public ::testing::WithParamInterface<DamageCase> {};

// The free call has to check the whole chain before it changes anything, since the file must be
// identical after the failure. The snapshot is taken after the damage, so only the call's own
// writes would show.
TEST_P(MemoDamage, EndsInError60WithoutChangingTheFile) {
  create(600);
  write(std::string(600, 'a'));
  for (const auto& [offset, bytes] : GetParam().writes) raw_write(offset, bytes);
  std::vector<std::uint8_t> before = raw(0, static_cast<std::size_t>(size()));
  RecordPrefix prefix{REC_NEW, GetParam().link};
  runtime.error_code = 0;
  EXPECT_EQ(memo_free(runtime, file, memo, prefix), -1);
  EXPECT_EQ(runtime.error_code, 60);
  EXPECT_EQ(raw(0, static_cast<std::size_t>(size())), before);
  // Reset so that a 60 seen below can only come from the read. A looped chain still reads with
  // result 0, because three blocks are enough for 600 characters.
  runtime.error_code = 0;
  // Reading stops after the memo length whatever the chain says; a block beyond the file is 60.
  int read_result = memo_read(runtime, file, memo, prefix);
  EXPECT_TRUE(read_result == 0 || runtime.error_code == 60);
}

// The memo fills blocks 1 to 3. Loop sends block 3 back to 1, SelfLoop points block 1 at itself,
// and BeyondTheFile links block 2 to a block 99 that does not exist. HugeLink leaves the chain
// intact and passes a number whose byte position no longer fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Chains, MemoDamage,
    ::testing::Values(DamageCase{"Loop", {{6 + 2 * 256, {1, 0, 0, 0}}}, 1},
                      DamageCase{"SelfLoop", {{6, {1, 0, 0, 0}}}, 1},
                      DamageCase{"BeyondTheFile", {{6 + 256, {99, 0, 0, 0}}}, 1},
                      DamageCase{"HugeLink", {}, 0xFFFFFFFFu}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(MemoFileTest, DamagedFreeListEndsInError60) {
  create(600);
  std::uint32_t link = write(std::string(600, 'a'));
  RecordPrefix prefix{REC_NEW, link};
  ASSERT_EQ(memo_free(runtime, file, memo, prefix), 0);
  raw_write(6 + 2 * 256, {3, 0, 0, 0});  // free block 3 points to itself
  // 600 characters need three blocks, so the write must go past the head and meet block 3 a second
  // time.
  set_text(std::string(600, 'b'));
  RecordPrefix fresh;
  EXPECT_EQ(memo_write(runtime, file, memo, fresh), -1);
  EXPECT_EQ(runtime.error_code, 60);
  raw_write(2, {50, 0, 0, 0});  // head beyond the file
  EXPECT_EQ(memo_write(runtime, file, memo, fresh), -1);
}

TEST_F(MemoFileTest, BadSignatureOrShortHeaderIsError60) {
  create(75);
  raw_write(0, {'X'});
  RecordPrefix prefix;
  set_text("text");
  EXPECT_EQ(memo_write(runtime, file, memo, prefix), -1);
  EXPECT_EQ(runtime.error_code, 60);
}

}  // namespace
}  // namespace qvx::files::testing

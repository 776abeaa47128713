// Recovery of a transaction another program left unfinished: journals and a transaction log
// written from their formats are undone newest first and deleted when OPEN meets the pending bit;
// a lock word lets OPEN through but keeps an implicit open waiting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/values/little_endian.h"
#include "files/journal/transaction_log.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Recovery : public DeclaredFileFixture {
 protected:
  Recovery() {
    radio = declare(kRadioShape);
    finish();
    op_create(runtime, radio.file);
    EXPECT_EQ(runtime.error_code, 0);
    for (const char* make : {"A", "B", "C"}) {
      set_field(radio, 0, make);
      set_field(radio, 2, make);
      op_add(runtime, radio.file);
    }
    EXPECT_EQ(close_file(runtime, declared_file(radio)), 0);
  }
  Bytes bytes_of(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void write_bytes(const std::string& name, const Bytes& bytes) {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Changes `file` at `offset` as a transaction would, appending the before-image to `journal`.
  void change(Bytes& file, Bytes& journal, std::uint16_t id, std::uint32_t offset, const Bytes& now) {
    journal.insert(journal.end(), file.begin() + offset, file.begin() + offset + static_cast<std::ptrdiff_t>(now.size()));
    auto trailer = encode_trailer({offset, static_cast<std::uint16_t>(now.size()), id});
    journal.insert(journal.end(), trailer.begin(), trailer.end());
    std::copy(now.begin(), now.end(), file.begin() + offset);
  }

  DeclaredShape radio;
};

TEST_F(Recovery, JournalsAreUndoneNewestFirstAndDeleted) {
  Bytes data_before = bytes_of("RADIO.DAT");
  Bytes key_before = bytes_of("RADIO.K01");
  Bytes data = data_before;
  Bytes key = key_before;
  std::string log_path = path("TRANS.T00");
  auto pointer = encode_log_pointer(7, log_path);
  Bytes journal(pointer.begin(), pointer.end());
  auto start = encode_trailer({0, static_cast<std::uint16_t>(pointer.size()), 0});
  journal.insert(journal.end(), start.begin(), start.end());

  Bytes header(data.begin(), data.begin() + 85);
  write_u16(header.data() + 2, static_cast<std::uint16_t>(read_u16(header.data() + 2) | 0x0001));
  change(data, journal, 1, 0, header);
  std::uint32_t slot = 485 + 5;
  change(data, journal, 1, slot, Bytes(10, 'X'));
  change(key, journal, 2, 512, Bytes(16, 0xEE));
  change(data, journal, 1, slot, Bytes(10, 'Y'));
  write_bytes("RADIO.DAT", data);
  write_bytes("RADIO.K01", key);
  write_bytes("RADIO.LOG", journal);
  Bytes log;
  for (const TransactionLogRecord& record :
       {TransactionLogRecord{1, 0, path("RADIO.DAT")}, TransactionLogRecord{2, 1, path("RADIO.K01")}}) {
    auto bytes = encode_log_record(record);
    log.insert(log.end(), bytes.begin(), bytes.end());
  }
  write_bytes("TRANS.T00", log);
  ASSERT_NE(bytes_of("RADIO.DAT"), data_before);
  ASSERT_NE(bytes_of("RADIO.K01"), key_before);

  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(bytes_of("RADIO.DAT"), data_before);
  EXPECT_EQ(bytes_of("RADIO.K01"), key_before);
  EXPECT_FALSE(std::filesystem::exists(path("RADIO.LOG")));
  EXPECT_FALSE(std::filesystem::exists(path("TRANS.T00")));
  EXPECT_EQ(declared_file(radio).file.slots, 3u);
  op_set(runtime, radio.keys[0]);
  op_next(runtime, radio.file);
  EXPECT_EQ(field(radio, 0), "A");
}

TEST_F(Recovery, ALogThatNamesNoTransactionLogOnlyClearsThePendingBit) {
  Bytes data = bytes_of("RADIO.DAT");
  write_u16(data.data() + 2, static_cast<std::uint16_t>(read_u16(data.data() + 2) | 0x0001));
  write_bytes("RADIO.DAT", data);
  auto pointer = encode_log_pointer(0, path("GONE.T00"));
  write_bytes("RADIO.LOG", Bytes(pointer.begin(), pointer.end()));
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(read_u16(bytes_of("RADIO.DAT").data() + 2) & 0x0001, 0);
}

TEST_F(Recovery, ALockWordLetsOpenThroughButAnImplicitOpenWaits) {
  Bytes data = bytes_of("RADIO.DAT");
  write_u32(data.data() + 71, 1);
  write_bytes("RADIO.DAT", data);
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  int waits = 0;
  file_engine(runtime).on_header_wait = [&](Runtime&) {
    if (++waits == 3) {
      write_u32(data.data() + 71, 0);
      write_bytes("RADIO.DAT", data);
    }
  };
  op_set(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(waits, 3);
  op_next(runtime, radio.file);
  EXPECT_EQ(field(radio, 0), "A");
}

TEST_F(Recovery, CreateAndBuildRefuseWhileALogExists) {
  write_bytes("RADIO.LOG", Bytes(81, 0));
  EXPECT_EQ(fatal_code_of([&] { op_create(runtime, radio.file); }), 59);
}

}  // namespace
}  // namespace qvx::files::testing

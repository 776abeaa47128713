// SQLite's side of the benchmark: RADIO as a table of its ten fields with its five keys as NOCASE
// indexes (the serial number's unique), in WAL mode; a durable statement is its own transaction
// with synchronous=FULL.
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/engine_workload.h"

namespace kelvano::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The names here must match those in the DROP INDEX list of kBuildKeys, which runs these
// statements again after dropping. None has IF NOT EXISTS, so each expects a database without that
// index.
constexpr const char* kIndexes[] = {
    "CREATE INDEX by_make ON radio(make COLLATE NOCASE)",
    "CREATE UNIQUE INDEX by_ser_num ON radio(ser_num COLLATE NOCASE)",
    "CREATE INDEX by_dept_num ON radio(dept_num COLLATE NOCASE)",
    "CREATE INDEX by_assigned ON radio(assigned COLLATE NOCASE)",
    "CREATE INDEX by_ser_by ON radio(ser_by COLLATE NOCASE)",
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class Database {
 public:
  // The table and its indexes exist before the first row, so a load pays for keeping five indexes
  // up to date with each INSERT, not for one bulk build at the end.
  Database(const std::string& path, bool durable) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("open");
    exec("PRAGMA journal_mode=WAL");
    exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    exec(
        "CREATE TABLE IF NOT EXISTS radio(id INTEGER PRIMARY KEY, make TEXT, model TEXT, ser_num TEXT, "
        "purchase TEXT, dept_num TEXT, price REAL, chan INTEGER, assigned TEXT, status TEXT, ser_by TEXT)");
    for (const char* index : kIndexes) exec(index);
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      // The text is copied first because sqlite3_free releases the buffer it comes from, and the
      // exception needs it afterwards.
      std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(std::string(sql) + ": " + text);
    }
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail(sql);
    // The caller owns the result and must finalize it; Statement does so in its destructor.
    return statement;
  }
  // sqlite3_errmsg describes the connection's most recent failure, so call this right after the
  // failing call, before another call on db_ replaces the message.
  [[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + sqlite3_errmsg(db_)); }
  // Steps a statement that returns no rows, then resets it.
  void run(sqlite3_stmt* statement, const char* what) {
    if (sqlite3_step(statement) != SQLITE_DONE) fail(what);
    // Without the reset, the next bind on this statement would be refused, as SQLite takes new
    // parameters only on a statement that is not in progress.
    sqlite3_reset(statement);
  }

 private:
  sqlite3* db_ = nullptr;
};

void bind_text(sqlite3_stmt* statement, int at, const std::string& text) {
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so the string must stay alive and
  // unchanged until the parameter is bound again or the statement is finalized. The callers here
  // bind strings held by the workload. Parameter numbers start at 1.
  sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Reads every column of the row, as the engine reads the whole record.
void read_row(sqlite3_stmt* statement) {
  for (int c = 0; c < sqlite3_column_count(statement); ++c) (void)sqlite3_column_text(statement, c);
}

// The id is left out, so SQLite assigns one more than the largest in use: loaded in order into an
// empty table, radios[0] gets id 1 and radios[1] id 2. That is what lets the workload's 1-based
// record numbers serve as ids in UPDATE and DELETE.
constexpr const char* kInsert =
    "INSERT INTO radio(make, model, ser_num, purchase, dept_num, price, chan, assigned, status, ser_by) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// A prepared statement, finalized with its owner.
class Statement {
 public:
  Statement(Database& db, const char* sql) : statement_(db.prepare(sql)) {}
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  operator sqlite3_stmt*() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

class SqliteSide : public Side {
 public:
  // Statements are prepared here, outside the timed runs. Each comparison and ORDER BY names
  // NOCASE as the indexes do, since an index serves only its own collation. The id after make
  // breaks ties and needs no sort, because SQLite's index entries end with the row's id.
  SqliteSide(const Workload& workload, const Places& places)
      : workload_(workload),
        fast_(std::make_unique<FastDatabase>(places.fast_directory + "/radio.db")),
        db_(places.durable_directory + "/radio.db", true),
        insert_(db_, kInsert),
        scan_(db_, "SELECT * FROM radio ORDER BY make COLLATE NOCASE, id"),
        get_(db_, "SELECT * FROM radio WHERE ser_num = ? COLLATE NOCASE"),
        page_(db_, "SELECT * FROM radio WHERE make >= ? COLLATE NOCASE ORDER BY make COLLATE NOCASE, id LIMIT 15"),
        update_(db_, "UPDATE radio SET assigned = ? WHERE id = ?"),
        erase_(db_, "DELETE FROM radio WHERE id = ?") {}

  // All but the fast load work on db_, so the durable load has to come before the operations that
  // read or change its rows.
  double run(Operation operation, std::size_t begin, std::size_t end) override {
    Clock::time_point start = Clock::now();
    switch (operation) {
      case kLoadFast:
        // The batch that ends at the last radio also closes this database, within the measured
        // time. fast_ is null from then on, so no further fast load may follow.
        load(fast_->db, fast_->insert, begin, end);
        // Nothing reads the fast database again: it goes, so that peak memory is that of one.
        if (end == workload_.radios.size()) fast_.reset();
        break;
      case kLoadDurable:
        load(db_, insert_, begin, end);
        break;
      case kScanByKey:
        // The scan stays open between runs and continues where the last one stopped; i serves only
        // to count. If the step fails at i = 500, exactly 500 rows have been read, as the message
        // says.
        for (std::size_t i = begin; i < end; ++i) {
          if (sqlite3_step(scan_) != SQLITE_ROW) throw std::runtime_error("the scan saw " + std::to_string(i) + " rows");
          read_row(scan_);
        }
        // Ending the scan matters for what follows: SQLite refuses to drop an index while a SELECT
        // on the same connection is still in progress.
        if (end == workload_.radios.size()) sqlite3_reset(scan_);
        break;
      case kGetByKey:
        for (std::size_t i = begin; i < end; ++i) {
          // Record numbers start at 1 and the vector at 0, so record 1 is radios[0].
          bind_text(get_, 1, workload_.radios[workload_.get_records[i] - 1].fields[kSerNum]);
          if (sqlite3_step(get_) != SQLITE_ROW) db_.fail("GET by serial number");
          read_row(get_);
          sqlite3_reset(get_);
        }
        break;
      case kSeekPage:
        for (std::size_t i = begin; i < end; ++i) {
          // A make near the end of the order can give fewer than 15 rows, or none, and that counts
          // as a normal page.
          bind_text(page_, 1, workload_.seek_makes[i]);
          while (sqlite3_step(page_) == SQLITE_ROW) read_row(page_);
          sqlite3_reset(page_);
        }
        break;
      case kPutKeyField:
        for (std::size_t i = begin; i < end; ++i) {
          bind_text(update_, 1, workload_.put_assigned[i]);
          sqlite3_bind_int64(update_, 2, workload_.put_records[i]);
          db_.run(update_, "UPDATE");
        }
        break;
      case kDelete:
        for (std::size_t i = begin; i < end; ++i) {
          // Deleting an id that is already gone still ends in SQLITE_DONE, so a repeated pick
          // raises no error.
          sqlite3_bind_int64(erase_, 1, workload_.delete_records[i]);
          db_.run(erase_, "DELETE");
        }
        break;
      case kBuildKeys: {
        double seconds = 0;
        for (std::size_t i = begin; i < end; ++i) {
          for (const char* name : {"by_make", "by_ser_num", "by_dept_num", "by_assigned", "by_ser_by"}) {
            db_.exec(("DROP INDEX " + std::string(name)).c_str());
          }
          // The clock restarts in each round after the drops, so only the five CREATE INDEX
          // statements are summed, and the case returns that sum instead of the time since the run
          // began.
          start = Clock::now();
          for (const char* index : kIndexes) db_.exec(index);
          seconds += seconds_since(start);
        }
        return seconds;
      }
      case kOperationCount:
        throw std::runtime_error("no such operation");
    }
    return seconds_since(start);
  }

 private:
  void load(Database& db, sqlite3_stmt* insert, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const RadioRow& row = workload_.radios[i];
      // Field f goes to parameter f + 1, so kInsert's columns must keep the order of RadioRow's
      // fields. Price and channel are bound as text too; the column types turn numeric text into
      // numbers.
      for (int f = 0; f < 10; ++f) bind_text(insert, f + 1, row.fields[static_cast<std::size_t>(f)]);
      db.run(insert, "INSERT");
    }
  }

  // The database of the load without durability, with its INSERT.
  struct FastDatabase {
    explicit FastDatabase(const std::string& path) : db(path, false), insert(db, kInsert) {}
    Database db;
    Statement insert;
  };

  // Held by reference, and bound parameters point into its strings, so the workload must outlive
  // this object.
  const Workload& workload_;
  std::unique_ptr<FastDatabase> fast_;
  // Declared before its statements so that it is built first and destroyed last: sqlite3_close
  // does not close a connection that still has unfinalized statements.
  Database db_;
  Statement insert_;
  Statement scan_;
  Statement get_;
  Statement page_;
  Statement update_;
  Statement erase_;
};

}  // namespace

std::unique_ptr<Side> make_sqlite_side(const Workload& workload, const Places& places) {
  return std::make_unique<SqliteSide>(workload, places);
}

}  // namespace kelvano::bench

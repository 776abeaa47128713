// SQLite's side of the benchmark: RADIO as a table of its ten fields with its five keys as NOCASE
// indexes (the serial number's unique), in WAL mode; a durable statement is its own transaction
// with synchronous=FULL.
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/engine_workload.h"

namespace kelvano::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The constructor creates these before any row is loaded, and run_sqlite runs the same list again
// to time a rebuild. They carry no IF NOT EXISTS, so the directory must not already hold a
// radio.db with these indexes.
constexpr const char* kIndexes[] = {
    "CREATE INDEX by_make ON radio(make COLLATE NOCASE)",
    "CREATE UNIQUE INDEX by_ser_num ON radio(ser_num COLLATE NOCASE)",
    "CREATE INDEX by_dept_num ON radio(dept_num COLLATE NOCASE)",
    "CREATE INDEX by_assigned ON radio(assigned COLLATE NOCASE)",
    "CREATE INDEX by_ser_by ON radio(ser_by COLLATE NOCASE)",
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Owns one connection, hence no copying. Statements from prepare belong to the caller and must be
// finalized first, because sqlite3_close refuses a connection that still has open statements.
class Database {
 public:
  Database(const std::string& path, bool durable) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("open");
    exec("PRAGMA journal_mode=WAL");
    // In WAL mode FULL syncs the log at each commit, where NORMAL would leave that to checkpoints;
    // OFF never waits for the disk.
    exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    // INTEGER PRIMARY KEY makes id the rowid. The inserts leave it out, so an empty table numbers
    // its rows 1, 2, 3 in load order, which is what the workload's record numbers mean.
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
      // The message is SQLite's allocation and may be null, so it is copied before being freed.
      std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(std::string(sql) + ": " + text);
    }
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail(sql);
    return statement;
  }
  [[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + sqlite3_errmsg(db_)); }
  // Steps a statement that returns no rows, then resets it.
  void run(sqlite3_stmt* statement, const char* what) {
    // With no BEGIN open, the statement has committed by the time it answers SQLITE_DONE, so the
    // caller's timing includes any sync. The reset is needed before new values can be bound.
    if (sqlite3_step(statement) != SQLITE_DONE) fail(what);
    sqlite3_reset(statement);
  }

 private:
  sqlite3* db_ = nullptr;
};

void bind_text(sqlite3_stmt* statement, int at, const std::string& text) {
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay unchanged
  // until the statement has run. The callers bind strings of the const workload.
  sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Reads every column of the row, as the engine reads the whole record.
void read_row(sqlite3_stmt* statement) {
  for (int c = 0; c < sqlite3_column_count(statement); ++c) (void)sqlite3_column_text(statement, c);
}

double load(Database& db, const Workload& workload) {
  sqlite3_stmt* insert = db.prepare(
      "INSERT INTO radio(make, model, ser_num, purchase, dept_num, price, chan, assigned, status, ser_by) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Clock::time_point start = Clock::now();
  for (const RadioRow& row : workload.radios) {
    // Parameters count from 1, fields from 0. All ten are bound as text; the column types turn
    // price into a real and chan into an integer, so "12" is stored as 12.
    for (int f = 0; f < 10; ++f) bind_text(insert, f + 1, row.fields[static_cast<std::size_t>(f)]);
    db.run(insert, "INSERT");
  }
  double seconds = seconds_since(start);
  sqlite3_finalize(insert);
  return seconds;
}

}  // namespace

Timings run_sqlite(const Workload& workload, const Places& places) {
  Timings t{};
  {
    // Used for the fast load alone; the scope closes it before the durable database opens, and
    // every later timing is taken on the durable one.
    Database fast(places.fast_directory + "/radio.db", false);
    t[kLoadFast] = load(fast, workload);
  }
  Database db(places.durable_directory + "/radio.db", true);
  t[kLoadDurable] = load(db, workload);

  // Entries of by_make are ordered by make without case and then by rowid, which is id, so this
  // order is the index's own.
  sqlite3_stmt* scan = db.prepare("SELECT * FROM radio ORDER BY make COLLATE NOCASE, id");
  Clock::time_point start = Clock::now();
  std::size_t seen = 0;
  while (sqlite3_step(scan) == SQLITE_ROW) {
    read_row(scan);
    ++seen;
  }
  t[kScanByKey] = seconds_since(start);
  sqlite3_finalize(scan);
  // An error also ends the loop above, and shows up here as a short count.
  if (seen != workload.radios.size()) throw std::runtime_error("the scan saw " + std::to_string(seen) + " rows");

  // The collation has to match that of by_ser_num; a plain comparison could not use the index and
  // would read the whole table.
  sqlite3_stmt* get = db.prepare("SELECT * FROM radio WHERE ser_num = ? COLLATE NOCASE");
  start = Clock::now();
  for (std::uint32_t r : workload.get_records) {
    bind_text(get, 1, workload.radios[r - 1].fields[kSerNum]);
    if (sqlite3_step(get) != SQLITE_ROW) db.fail("GET by serial number");
    read_row(get);
    sqlite3_reset(get);
  }
  t[kGetByKey] = seconds_since(start);
  sqlite3_finalize(get);

  sqlite3_stmt* page =
      db.prepare("SELECT * FROM radio WHERE make >= ? COLLATE NOCASE ORDER BY make COLLATE NOCASE, id LIMIT 15");
  start = Clock::now();
  for (const std::string& make : workload.seek_makes) {
    // The value is a prefix of one to three letters: "Ha" starts the page at the first "Halvor".
    bind_text(page, 1, make);
    while (sqlite3_step(page) == SQLITE_ROW) read_row(page);
    sqlite3_reset(page);
  }
  t[kSeekPage] = seconds_since(start);
  sqlite3_finalize(page);

  // Only by_assigned has entries to move here. This must come before the deletes, as any loaded
  // record may be picked.
  sqlite3_stmt* update = db.prepare("UPDATE radio SET assigned = ? WHERE id = ?");
  start = Clock::now();
  for (std::size_t i = 0; i < workload.put_records.size(); ++i) {
    bind_text(update, 1, workload.put_assigned[i]);
    sqlite3_bind_int64(update, 2, workload.put_records[i]);
    db.run(update, "UPDATE");
  }
  t[kPutKeyField] = seconds_since(start);
  sqlite3_finalize(update);

  sqlite3_stmt* erase = db.prepare("DELETE FROM radio WHERE id = ?");
  start = Clock::now();
  for (std::uint32_t r : workload.delete_records) {
    sqlite3_bind_int64(erase, 1, r);
    db.run(erase, "DELETE");
  }
  t[kDelete] = seconds_since(start);
  sqlite3_finalize(erase);

  // Dropping is left out of the timing, which covers just the five builds over the rows that the
  // deletes left.
  for (const char* name : {"by_make", "by_ser_num", "by_dept_num", "by_assigned", "by_ser_by"}) {
    db.exec(("DROP INDEX " + std::string(name)).c_str());
  }
  start = Clock::now();
  for (const char* index : kIndexes) db.exec(index);
  t[kBuildKeys] = seconds_since(start);
  return t;
}

}  // namespace kelvano::bench

// sample: radios and repairs for demonstrations and benchmarks, the same for the same seed. Repairs
// belong to radios of the run (their serial and department numbers), dated after the purchase.
#include <cstdio>
#include <ostream>

#include "files/records/record_statements.h"
#include "files/records/record_statements_support.h"
#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_progress.h"
#include "tools/kelvano_db_records.h"

namespace kelvano::db {

namespace {

constexpr const char* kMakes[] = {"Arvane", "Belcom", "Cordell", "Daxtra", "Elmont", "Halvor", "Marlin", "Tessaly"};
constexpr const char* kModelStems[] = {"HT", "MX", "PR", "VX", "SP", "MT"};
constexpr const char* kAssigned[] = {"Patrol", "Fire",    "Rescue", "Public Wks", "Parks",
                                     "Water",  "Transit", "Admin",  "Streets",    "Schools"};
constexpr const char* kShops[] = {"Valley Comm", "Radio Depot", "Northside", "City Shop", "Tri-County", "Signal Svc"};
// "In" is listed three times so that pick chooses it three times in five.
constexpr const char* kStatuses[] = {"In", "In", "In", "Out", "Down"};
constexpr const char* kProblems[] = {"will not transmit",
                                     "no receive on channel 2",
                                     "battery will not hold charge",
                                     "cracked case, antenna broken",
                                     "speaker distorted at high volume",
                                     "squelch stays open",
                                     "dropped in water, no power",
                                     "display shows no digits",
                                     "push to talk button sticks",
                                     "low transmit power, range poor"};

// A small generator whose sequence is the same on every machine for a seed.
class SampleRandom {
 public:
  // The odd multiplier gives every 32-bit seed its own starting state; seed 0 starts at 1.
  explicit SampleRandom(std::uint32_t seed) : state_(std::uint64_t{seed} * 0x9E3779B97F4A7C15ull + 1) {}
  // Steps a linear congruential generator modulo 2^64 by letting the unsigned product wrap. The
  // upper 31 bits are returned because the low bits of such a generator repeat in short cycles.
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // Gives 0 to n - 1; n must not be 0, as that would divide by zero.
  std::uint32_t below(std::uint32_t n) { return next() % n; }
  // Takes the array by reference so that N is its true length; a list can grow without a count to
  // update.
  template <std::size_t N>
  const char* pick(const char* const (&list)[N]) {
    return list[below(N)];
  }

 private:
  std::uint64_t state_;
};

// What a repair needs from its radio, kept in memory so that the repairs need not read the file
// back.
struct RadioMade {
  std::string serial;
  std::string department;
  int year;
};

// Month and day go unpadded and the year as two digits: 3, 7, 1985 gives "3/7/85".
std::string date_text(int month, int day, int year) {
  char text[16];
  std::snprintf(text, sizeof text, "%d/%d/%02d", month, day, year % 100);
  return text;
}

// Works in whole cents to avoid rounding: 25005 gives "250.05".
std::string amount_text(std::uint32_t cents) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%02u", cents / 100, cents % 100);
  return text;
}

// Applies the values, which are all valid by construction; false (with the reason) otherwise.
bool fill(DataSession& session, DataFile file, const std::vector<std::pair<std::string_view, std::string>>& values,
          ProgressLine& progress, std::ostream& err) {
  // Clearing first keeps the previous record's values out of columns that the list does not name.
  clear_record(session, file);
  for (const auto& [name, value] : values) {
    if (auto why = apply_value(session, file, name, value)) {
      // The progress line has no line end of its own, so it is erased before the message is
      // written.
      progress.clear();
      err << "kelvano-db: sample: " << *why << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

// Adds all radios first, because each repair copies its serial and department from a radio added
// in this run. An unexpected error ends the command at once, and records added before it are not
// taken back.
int command_sample(DataSession& session, const SampleOptions& options, std::ostream& out, std::ostream& err) {
  if (!open_for_writing(session, err)) return kExitFailure;
  qvx::Runtime& runtime = session.runtime();
  // Every value comes from this one sequence, so adding, removing or moving a draw changes all
  // that follows for the same seed.
  SampleRandom random(options.seed);
  std::vector<RadioMade> radios;
  std::uint32_t skipped = 0;
  ProgressLine progress(err, session.shows_progress());
  // Widened before adding, so that two large 32-bit counts do not wrap.
  const std::uint64_t records = std::uint64_t{options.radios} + options.repairs;
  auto show = [&](std::uint64_t done) {
    progress.show("sample: " + std::to_string(done) + " of " + std::to_string(records) + " records", done, records);
  };
  for (std::uint32_t i = 0; i < options.radios; ++i) {
    show(i);
    RadioMade radio;
    char serial[24];
    // Two letters and seven digits: seed 2 and i 3 give 15838 + 314187 = 330025, printed as
    // 0330025. The unsigned arithmetic may wrap before the remainder is taken, which still leaves
    // at most seven digits.
    std::snprintf(serial, sizeof serial, "%c%c%07u", 'A' + random.below(26), 'A' + random.below(26),
                  (options.seed * 7919u + i * 104729u) % 10000000u);
    radio.serial = serial;
    radio.department = std::to_string(100 + random.below(900)) + "-" + std::to_string(random.below(100));
    radio.year = 1980 + static_cast<int>(random.below(20));
    std::string model = std::string(random.pick(kModelStems)) + std::to_string(100 + random.below(900));
    // Days stop at 28 so that they exist in every month; prices run from 250.00 to 1749.99.
    if (!fill(session, DataFile::kRadio,
              {{"MAKE", random.pick(kMakes)},
               {"MODEL", model},
               {"SER_NUM", radio.serial},
               {"PURCHASE",
                date_text(1 + static_cast<int>(random.below(12)), 1 + static_cast<int>(random.below(28)), radio.year)},
               {"DEPT_NUM", radio.department},
               {"PRICE", amount_text(25000 + random.below(150000))},
               {"CHAN", std::to_string(1 + random.below(16))},
               {"ASSIGNED", random.pick(kAssigned)},
               {"STATUS", random.pick(kStatuses)},
               {"SER_BY", random.pick(kShops)}},
              progress, err)) {
      return kExitFailure;
    }
    qvx::files::op_add(runtime, session.refs(DataFile::kRadio).file);
    // A serial already on file is expected, for instance when the same seed is run again; the
    // radio is counted and left out of the list, so no repair refers to it.
    if (runtime.error_code == qvx::files::kCreatesDuplicateKey) {
      ++skipped;
      continue;
    }
    if (runtime.error_code != 0) {
      progress.clear();
      err << "kelvano-db: sample: ADD to RADIO: " << error_text(runtime.error_code) << "\n";
      return kExitFailure;
    }
    radios.push_back(radio);
  }
  std::uint32_t repairs = 0;
  // With no radio added there is nothing to repair, and below(0) would divide by zero.
  for (std::uint32_t i = 0; i < options.repairs && !radios.empty(); ++i) {
    show(std::uint64_t{options.radios} + i);
    const RadioMade& radio = radios[random.below(static_cast<std::uint32_t>(radios.size()))];
    // Up to five years after the purchase but capped at 1999: a radio from 1997 with a draw of 4
    // gives 1999, not 2001.
    int year = std::min(1999, radio.year + static_cast<int>(random.below(6)));
    int month = 1 + static_cast<int>(random.below(12));
    // The payment date is the next day, held at 28: a repair on the 12th is paid on the 13th, one
    // on the 28th on the same day.
    int day = 1 + static_cast<int>(random.below(28));
    // Only a repair in the purchase year or the next can fall under warranty, and then half the
    // time; it costs 0.00. For later years the second draw is not made at all.
    bool warranty = year - radio.year < 2 && random.below(2) == 0;
    // Three repairs in four are paid; the others leave both the payment date and the check number
    // blank.
    bool paid = random.below(4) != 0;
    if (!fill(session, DataFile::kRepairs,
              {{"DATE", date_text(month, day, year)},
               {"INVOICE", std::to_string(10000 + random.below(90000))},
               {"SER_BY", random.pick(kShops)},
               {"SER_NUM", radio.serial},
               {"DEPT_NUM", radio.department},
               {"COST", warranty ? "0.00" : amount_text(1500 + random.below(40000))},
               {"WARANTY", warranty ? "Yes" : "No"},
               {"PAID", paid ? date_text(month, std::min(28, day + 1), year) : ""},
               {"CHECK_NUM", paid ? "CK" + std::to_string(1000 + random.below(9000)) : ""},
               {"PROBLEM", random.pick(kProblems)}},
              progress, err)) {
      return kExitFailure;
    }
    qvx::files::op_add(runtime, session.refs(DataFile::kRepairs).file);
    // Unlike for radios, no error code is passed over here, duplicates included.
    if (runtime.error_code != 0) {
      progress.clear();
      err << "kelvano-db: sample: ADD to REPAIRS: " << error_text(runtime.error_code) << "\n";
      return kExitFailure;
    }
    ++repairs;
  }
  progress.clear();
  out << "sample: " << radios.size() << " radios and " << repairs << " repairs added";
  if (skipped != 0) out << " (" << skipped << " radios skipped: serial number already on file)";
  out << "\n";
  return kExitOk;
}

}  // namespace kelvano::db

/*
 * Turns a record count, an operation count and a seed into the radios and picks that both sides of
 * the benchmark run. One generator supplies every random choice, first for the rows and then for
 * the operations, so the same arguments repeat the same sequence of draws. Adding, removing or
 * moving a draw changes everything drawn after it. The records to delete are spaced out evenly
 * instead of drawn, which keeps them distinct.
 */
#include "bench/engine_workload.h"

#include <cstdio>

namespace kelvano::bench {

namespace {

constexpr const char* kMakes[] = {"Arvane", "Belcom",  "Cordell", "Daxtra", "Elmont", "Halvor",
                                  "Marlin", "Tessaly", "Quillan", "Rovena", "Sorrel", "Vantor"};
constexpr const char* kAssignments[] = {"Patrol",  "Fire",  "Rescue",  "Public Wks", "Parks",  "Water",
                                        "Transit", "Admin", "Streets", "Schools",    "Harbor", "Airport"};
constexpr const char* kShops[] = {"Valley Comm", "Radio Depot", "Northside", "City Shop", "Tri-County", "Signal Svc"};
// The repeats are weights: "In" is picked about three times in five.
constexpr const char* kStatuses[] = {"In", "In", "In", "Out", "Down"};

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(std::uint64_t{seed} * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t below(std::uint32_t n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of such a generator repeat after short cycles, so only the upper 31 bits are
    // used. n must not be 0.
    return static_cast<std::uint32_t>(state_ >> 33) % n;
  }
  template <std::size_t N>
  const char* pick(const char* const (&list)[N]) {
    return list[below(N)];
  }

 private:
  std::uint64_t state_;
};

std::string printed(const char* format, unsigned a, unsigned b, unsigned c = 0) {
  char text[32];
  // Text beyond 31 characters would be cut off; a format that takes two values ignores c.
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

Workload make_workload(std::uint32_t records, std::uint32_t operations, std::uint32_t seed) {
  Workload w;
  Random random(seed);
  w.radios.reserve(records);
  for (std::uint32_t i = 0; i < records; ++i) {
    RadioRow row;
    row.fields[kMake] = random.pick(kMakes);
    row.fields[1] = printed("%c%c%u", 'A' + random.below(26), 'A' + random.below(26), 100 + random.below(900));
    // Distinct for every i below 10^7: 104729 is prime to 10^7.
    row.fields[kSerNum] = printed("%c%07u", 'A' + random.below(26), (i * 104729u + seed) % 10000000u);
    row.fields[3] = printed("%u/%u/%02u", 1 + random.below(12), 1 + random.below(28), random.below(100));
    row.fields[4] = printed("%u-%u", 100 + random.below(900), random.below(100));
    row.fields[5] = printed("%u.%02u", 250 + random.below(1500), random.below(100));
    row.fields[6] = std::to_string(1 + random.below(16));
    row.fields[kAssigned] = random.pick(kAssignments);
    row.fields[8] = random.pick(kStatuses);
    row.fields[9] = random.pick(kShops);
    w.radios.push_back(std::move(row));
  }
  for (std::uint32_t i = 0; i < operations && records > 0; ++i) {
    w.get_records.push_back(1 + random.below(records));
    // Keeps the first one to three letters, so "Halvor" may become "H", "Ha" or "Hal".
    w.seek_makes.push_back(std::string(random.pick(kMakes)).substr(0, 1 + random.below(3)));
    w.put_records.push_back(1 + random.below(records));
    w.put_assigned.push_back(random.pick(kAssignments));
  }
  // Distinct records to delete: a stride through the file.
  std::uint32_t deletes = std::min(operations, records);
  for (std::uint32_t i = 0; i < deletes; ++i) {
    // The product is taken in 64 bits so that it cannot overflow. With 10 records and 4 deletes it
    // gives 1, 3, 6 and 8; deletes never exceeds records, so no number repeats.
    w.delete_records.push_back(1 + static_cast<std::uint32_t>((std::uint64_t{i} * records) / deletes));
  }
  return w;
}

}  // namespace kelvano::bench

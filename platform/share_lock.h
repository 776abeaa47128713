// DOS file sharing over POSIX open-file-description locks.
//
// Every open of a regular file announces its (sharing mode, access) pair by holding a read lock
// on one marker byte far beyond any real data; a new open is refused when a marker it cannot
// coexist with is held by another open of the same file. The rules are DOS's own sharing table,
// written out once in share_lock.cc. Marker locks live as long as the open file description, so
// closing the descriptor (and nothing else: not a duplicate's close) ends the announcement.
#pragma once

#include <cstdint>

#include "platform/dos_file.h"

namespace qvx::platform {

// Marker bytes start here; region locks must end below it.
inline constexpr std::uint64_t kShareMarkerBase = std::uint64_t{1} << 62;

// Whether DOS lets an open of (`second_share`, `second_access`) coexist with an open of
// (`first_share`, `first_access`) that is already there. `same_process` tells whether both
// opens belong to one process (compatibility mode opens coexist only then); `read_only_file`
// whether the file carries no write permission for anybody (DOS's read-only attribute).
bool share_allows(ShareMode first_share, AccessMode first_access, ShareMode second_share,
                  AccessMode second_access, bool same_process, bool read_only_file);

// Claims the sharing markers for `fd`, a fresh open of a regular file with the given access and
// sharing: succeeds, or refuses with access denied (5) and the extended error sharing violation
// (32) when DOS would refuse the open. Nothing is held after a refusal.
// REQUIRES: `fd` is open for reading (the markers are read locks).
DosStatus claim_share(int fd, AccessMode access, ShareMode share);

// Whether any open (of this process or another) holds sharing markers on the file behind `fd`.
bool share_in_use(int fd);

// Whether an open file description other than `fd`'s holds a lock in [start, start + length).
bool range_held_by_other_open(int fd, std::uint64_t start, std::uint64_t length);

// Claims and locks race each other without a referee (a read-only descriptor has no exclusive
// lock that could serve as one): an attempt first takes its own locks and only then looks for
// locks that refuse it, so two attempts that meet can never both succeed. Both step back and try
// again after random pauses that double every time, so that one of them comes through; an
// attempt refused by an open that stays is refused for good after the last try (a few
// milliseconds later).
inline constexpr int kConflictRetries = 6;

// Waits a random time below 0.1 ms * 2^round before the next try.
void pause_before_retry(int round);

// Runs `attempt` again while it returns `conflict`, up to kConflictRetries more times.
template <class Attempt>
DosStatus retry_on_conflict(DosStatus conflict, Attempt attempt) {
  for (int round = 0;; ++round) {
    DosStatus status = attempt();
    bool conflicted = status.error == conflict.error && status.extended == conflict.extended;
    if (!conflicted || round == kConflictRetries) return status;
    pause_before_retry(round);
  }
}

}  // namespace qvx::platform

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

// Runs `attempt` under the file's sharing gate, an exclusive flock() of `fd`'s open file
// description that every claim holds while it checks and takes its locks, so that two opens
// racing each other get DOS's answer for whichever comes first. Waits a bounded time for the
// gate; when it never comes free, returns `busy` without running `attempt`.
template <class Attempt>
DosStatus with_share_gate(int fd, DosStatus busy, Attempt attempt);

// Takes and releases the sharing gate (used by with_share_gate).
bool take_share_gate(int fd);
void release_share_gate(int fd);

template <class Attempt>
DosStatus with_share_gate(int fd, DosStatus busy, Attempt attempt) {
  if (!take_share_gate(fd)) return busy;
  DosStatus status = attempt();
  release_share_gate(fd);
  return status;
}

}  // namespace qvx::platform

// The critical-error window: shown where DOS would raise a critical error inside a failing service
// call (on this platform: a printer that cannot be reached, a disk write that fails), it asks the
// user to retry, abort, ignore or fail the operation.
#pragma once

#include <string>

#include "core/values/national_table.h"

namespace qvx {

class Runtime;

// What failed.
enum class CriticalDevice {
  kDisk,             // a block device: a read or write of a disk
  kAllocationTable,  // the in-memory file allocation table of a block device
  kCharacter,        // a character device such as the printer
};

struct CriticalErrorReport {
  CriticalDevice device = CriticalDevice::kDisk;
  // The critical error number 0-12 (0 write protect, 2 not ready, 4 CRC, 8 sector not found,
  // 9 out of paper, others general failure).
  int error_number = 12;
  // For disks: the failing operation was a write (else a read), and the drive letter.
  bool writing = true;
  char drive = 'C';
  // For character devices: the device's 8-character name ("PRN     ").
  std::string device_name;
};

// Shows the window for `report` and returns the user's answer: retry (repeat the operation),
// ignore (go on as if it succeeded) or fail (the operation returns its error). A disk error offers
// only retry and abort. Abort ends the program with error code 71 and exit code 0 (ProgramEnd).
CriticalAnswer critical_error_handler(Runtime& runtime, const CriticalErrorReport& report);

// The window for the printer device PRN with `error_number` (2: off line).
CriticalAnswer critical_printer_error(Runtime& runtime, int error_number = 2);

// The window for a disk operation that failed with the DOS error `dos_error`.
CriticalAnswer critical_disk_error(Runtime& runtime, int dos_error, bool writing);

// The critical error number of a DOS error number (DOS numbers them from 19 on: 19 write protect
// is 0, 21 not ready 2, ...); numbers outside that range are a general failure (12).
int critical_error_number(int dos_error);

}  // namespace qvx

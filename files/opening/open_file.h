// files/opening/ is the room of a data file's file set coming and going: OPEN, CREATE and CLOSE, the
// names of the data, key, memo and recovery files, the sharing modes with their waits, and the header
// lock of a shared file.
//
// Opening a data file with its memo file and key files: the OPEN statement and the implicit opens
// of the other statements, each named by its open mode.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "files/records/declared_file.h"

namespace qvx::files {

// Open modes: who opens the file (and, while OPEN runs, the file's operation code).
enum OpenMode : std::uint8_t {
  OPEN_IMPLICIT = 1,   // SET, ADD, DUPLICATE
  OPEN_FOR_GET = 2,    // GET
  OPEN_STATEMENT = 9,  // the OPEN statement
  OPEN_FOR_CACHE = 10,
  OPEN_SHARED = 14,
  OPEN_SHARED_OTHER = 21,
  OPEN_FOR_BUILD = 22,  // key files are not opened
  OPEN_FOR_BUILD_OTHER = 23,
  // A program that only reads (the data tool's check, dump and export): the files open read-only,
  // denying writers, so that readers share the files with each other and nothing changes under
  // them; a program that has them open for writing refuses the open. Errors are returned.
  OPEN_FOR_READING = 30,
};

inline constexpr int kFileAlreadyOpen = 51;
inline constexpr int kFileOpenedReadOnly = 67;
inline constexpr int kInvalidKeyDeclaration = 42;
inline constexpr int kInsufficientMemory = 8;

// True for the modes in which failures come back as the error code (the OPEN statement, shared use,
// reading).
bool open_returns_errors(int mode);

// Opens the declared file in `mode` and returns 0 or the error code of a failure that is returned
// (the caller of an implicit open turns a non-zero code into its own fatal error); 67 means the file
// is open read-only. Failures that are always fatal stop the program.
int open_file(Runtime& runtime, DeclaredFile& file, int mode);

// Opens every key (not index) of the open file that is not open yet, in declaration order; when one
// fails, every key and index of the file is closed again and its code is the result.
int open_key_files(Runtime& runtime, DeclaredFile& file, int mode);

// Opens one key or index of the open file: 0, or the code of the failure (51 for an open one in
// modes 9 and 14, 46 for a missing key file, 38, 27, a DOS error); an index that cannot be opened
// stays closed with 0. Declared flags that differ from the key file's are fatal 42.
int open_key_file(Runtime& runtime, DeclaredFile& file, KeyControlBlock& key, int mode);

// Closes one key or index file (its node cache discarded); nothing when it is closed.
void close_key_file(Runtime& runtime, KeyControlBlock& key);

// The OPEN statement: error code 0, or the code of a returned failure.
void op_open(Runtime& runtime, VariableRef file);

}  // namespace qvx::files

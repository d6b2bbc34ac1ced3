#pragma once
// The one result of reading or writing a file by name.
#include "base/result.h"

namespace pavex {

enum class FileError {
    None,
    CannotOpen,   // not opened for reading: missing, not a regular file, refused
    CannotWrite,  // not replaced; the file is as it was
};
// The message says why, without the path ("No space left on device").
using FileStatus = Status<FileError>;

}  // namespace pavex

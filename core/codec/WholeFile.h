#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"

// Whole-file reads and writes for the program's own small files. Reads open
// regular files only (a FIFO or a device named like a data file would block
// or never end) and never allocate more than the caller's bound.

// The whole file; false when it cannot be opened, is not a regular file, is
// larger than maxSize bytes or a read fails. `bytes` is left alone on failure.
bool ReadWholeFile(const CString& path, std::size_t maxSize, std::vector<uint8_t>& bytes);
// At most the first `count` bytes (fewer when the file is shorter).
bool ReadFileHead(const CString& path, std::size_t count, std::vector<uint8_t>& bytes);
// At most the last `count` bytes (the whole file when it is shorter).
bool ReadFileTail(const CString& path, std::size_t count, std::string& text);

// Writes the bytes to a new file beside `path`, flushes it to the disk and
// renames it over `path`, so a crash or a full disk leaves either the old
// file or the new one, never a truncated one. False (and `path` untouched)
// when any step fails; `errorNumber`, when given, then takes the errno of the
// step that failed. A file that is replaced keeps its permission bits, a new
// one gets those the umask allows; a symbolic link stays and the file it
// names is replaced.
bool ReplaceFileContents(const CString& path, const void* data, std::size_t size, int* errorNumber = nullptr);

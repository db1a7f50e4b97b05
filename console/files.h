// Reading files by position: open read-only, read, seek, skip, close. Every handle reads
// through its own buffer, so many small reads and seeks near each other cost one system
// read per buffer's worth of file; a read of a buffer's worth or more that the buffer does
// not hold goes straight to the caller's memory in one system read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kMaxFiles = 4;          // handles open at the same time
inline constexpr size_t kFileBuffer = 4096;  // bytes read from the file at a time

// Opens the existing file `name` (used unchanged) for reading. Returns a handle, or -1 when
// the file cannot be opened or all handles are in use.
int fileopen(std::string_view name);

// Reads up to n bytes at the current position into buf and advances the position by the
// bytes read. Returns the bytes read: fewer than n at the end of the file, 0 for a bad
// handle.
size_t fileread(int handle, size_t n, void* buf);

void fileseek(int handle, uint32_t pos);    // position from the start of the file
void fileskip(int handle, uint16_t count);  // forward from the current position
uint32_t filepos(int handle);               // the current position (0 for a bad handle)
uint64_t filesize(int handle);              // the size when it was opened (0 for a bad handle)
void fileclose(int handle);                 // a bad or closed handle is ignored

// The folder that holds the running program's executable (symbolic links resolved), or an
// empty string when the system does not tell.
std::string programfolder();

// System reads made by all handles so far (for measurements).
uint64_t filereadcalls();

// Test hook: from now on fileopen(name) opens the `size` bytes at `data` instead of a file
// (the bytes must stay alive while a handle reads them). A null `data` removes the hook.
void setmemoryfile(std::string_view name, const uint8_t* data, size_t size);

}  // namespace console

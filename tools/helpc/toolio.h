// File input and output of the help tools.
#pragma once

#include <string>

namespace helpc {

// Reads the whole file; false when it cannot be read.
bool readwhole(const std::string& path, std::string* out);

// Writes `bytes` to a temporary name beside `path` and renames it to `path` at the end, so
// that `path` is either the old file or the complete new one.
bool writewhole(const std::string& path, const std::string& bytes);

}  // namespace helpc

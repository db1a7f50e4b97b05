// File input and output of the help tools.
#pragma once

#include <string>

namespace helpc {

// Reads the whole file; false when it cannot be read.
bool readwhole(const std::string& path, std::string* out);

// Writes `bytes` to a temporary name beside `path` and renames it to `path` at the end, so
// that `path` is either the old file or the complete new one.
bool writewhole(const std::string& path, const std::string& bytes);

// Reads the command line "[-o OUT] IN" (or --help / -h). Returns -1 when the tool goes on
// with *input and *output (empty when not given); otherwise the exit code: 0 after the usage
// was shown for --help, 2 after it was shown for a wrong command line.
int readargs(int argc, char** argv, const char* usage, std::string* input, std::string* output);

}  // namespace helpc

// File input and output of the help tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "help/helpfile.h"

namespace helpc {

// The most a help file can hold: its head, 65536 index entries with names of 67 bytes, and
// as many topics with a title of 76 bytes and 249 lines of 95 bytes. The tools read no more
// than this of any file, source texts included.
inline constexpr uint64_t kMaxFileBytes =
    help::kIndexStart + uint64_t{65536} * (6 + help::kMaxName) +
    uint64_t{65536} * (1 + help::kMaxTitle + uint64_t{help::kMaxLines} * (1 + help::kMaxLineBytes));

// Reads the whole file, which must be a regular file of at most `limit` bytes. On failure
// *why says what is wrong, to follow the file's name ("ist ein Verzeichnis").
bool readwhole(const std::string& path, std::string* out, std::string* why,
               uint64_t limit = kMaxFileBytes);

// Writes `bytes` to a new temporary file beside `path` (a name nobody can foresee, made only
// where no file is) and renames it to `path` at the end, so that `path` is either the old
// file or the complete new one. The new file keeps the permission bits of the one it
// replaces; a new one gets those the umask leaves of 0666.
bool writewhole(const std::string& path, const std::string& bytes);

// Writes each (path, bytes) to a temporary name beside its path, and only when all of them
// are written renames them to their paths: a failed write leaves every file as it was (the
// files it replaces keep a second name until all are in place, so that a rename that fails
// puts back those renamed before it; in a folder that takes no hard links they stay new).
// On failure *failed (when given) names the file that could not be written.
bool writeall(const std::vector<std::pair<std::string, std::string>>& files, std::string* failed);

// True when both names lead to the same file (device and inode).
bool sameinode(const std::string& a, const std::string& b);
// When `output` is the file `input`, says so as "TOOL: OUTPUT ist die Eingabe selbst ..." on
// stderr and returns true: the tool ends with 1 then, and its input stays as it is.
bool refusesameinode(const char* tool, const std::string& output, const std::string& input);

// Why the help file reader cannot use the file `path` as a whole, as the text that follows
// the file's name in a message (" gibt es nicht", ": Kopf der Hilfedatei beschädigt",
// ": Hilfedatei beschädigt: ..."); empty when it can. The tools that show or export a help
// file refuse it then with the same words.
std::string helpfileproblem(const std::string& path);

// Writes `bytes` to standard output; a failure is remembered with its reason for the end of
// guardedmain, which reports it.
void writestdout(std::string_view bytes);

// Runs the body of a tool's main: an exception that reaches it (no memory, a failed read)
// is reported as "TOOL: ..." on stderr and gives exit code 1. Standard output is then
// flushed and closed: output that did not arrive (a full disk, /dev/full) is reported as
// "TOOL: Die Ausgabe kann nicht geschrieben werden: ..." and gives exit code 1 as well.
int guardedmain(const char* tool, const std::function<int()>& body);

}  // namespace helpc

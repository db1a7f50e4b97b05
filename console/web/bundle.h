// The files that come with the program in a browser, in one bundle that holds each run of
// bytes once: the help files share most of their text (every file holds every tip), which a
// web server's gzip, with its 32 KB window, cannot see. The files are cut into pieces where
// their content says (a rolling hash over the last bytes, so that the same text is cut the
// same way wherever it stands), each distinct piece is stored once, and each file is the list
// of its pieces.
//
// Layout: "KVBUNDL1", then as unsigned LEB128 numbers the piece count, each piece's length
// and its bytes, then the file count and for each file the length of its name, the name, its
// piece count and the numbers of its pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console::web {

struct BundledFile {
  std::string name;
  std::string bytes;
  friend bool operator==(const BundledFile&, const BundledFile&) = default;
};

// The bundle of `files` (names of at most 255 bytes).
std::string bundle(const std::vector<BundledFile>& files);

// The files of a bundle; nothing for bytes that are not a whole bundle.
std::optional<std::vector<BundledFile>> unbundle(std::string_view bytes);

}  // namespace console::web

// Builds help file bytes for tests: header, index and topics laid out as the reader expects,
// with hooks to write damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/files.h"
#include "help/helpfile.h"

namespace helptest {

struct Topic {
  std::string title;
  std::vector<std::string> lines;  // encoded lines
};

struct Entry {
  std::string name;
  int topic = 0;        // index into the topics
  int lines = -1;       // line count stored; -1: the topic's number of lines
  int64_t offset = -1;  // topic offset stored; -1: where the topic lies
};

inline void put16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char(v >> 8 & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
}

// `last` is N as stored; -1 gives entries.size() - 1.
inline std::string helpbytes(int width, const std::vector<Entry>& entries,
                             const std::vector<Topic>& topics, int last = -1) {
  std::string out(help::kSignature);
  out += char(width);
  put16(out, last < 0 ? unsigned(entries.size() - 1) : unsigned(last));
  uint32_t at = help::kIndexStart;
  for (const Entry& e : entries) at += 6 + uint32_t(e.name.size());
  std::vector<uint32_t> where;
  for (const Topic& t : topics) {
    where.push_back(at);
    at += 1 + uint32_t(t.title.size());
    for (const std::string& l : t.lines) at += 1 + uint32_t(l.size());
  }
  for (const Entry& e : entries) {
    out += char(e.name.size());
    out += e.name;
    put32(out, e.offset >= 0 ? uint32_t(e.offset) : where[size_t(e.topic)]);
    out += char(e.lines >= 0 ? e.lines : int(topics[size_t(e.topic)].lines.size()));
  }
  for (const Topic& t : topics) {
    out += char(t.title.size());
    out += t.title;
    for (const std::string& l : t.lines) {
      out += char(l.size());
      out += l;
    }
  }
  return out;
}

// An encoded link: 0x00, m, the text, the 2-byte target.
inline std::string link(const std::string& text, unsigned target) {
  std::string s(1, '\0');
  s += char(text.size());
  s += text;
  put16(s, target);
  return s;
}

// Serves `bytes` as the file "mem.hlp" while it lives.
class MemoryFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {
    console::setmemoryfile(kName, reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size());
  }
  ~MemoryFile() {
    help::helpclose();
    console::setmemoryfile(kName, nullptr, 0);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  static constexpr const char* kName = "mem.hlp";

 private:
  std::string bytes_;
};

}  // namespace helptest

#include "help/helpfile.h"

#include <algorithm>
#include <cstring>

#include "console/files.h"

namespace help {

namespace {

struct State {
  int handle = -1;
  int width = 0;
  int last = 0;
  uint8_t entry[kEntryBuffer]{};  // name, then the 4-byte topic offset and the line count
  uint32_t topic = 0;
  int lines = 0;
  uint8_t title[kMaxTitle]{};
  int titlelen = 0;
  uint16_t table[kLineTable]{};
  uint8_t line[kMaxLineBytes]{};  // W + 20 of these are used
  int current = 0;                // the line that nextline reads
};

State& st() {
  static State state;
  return state;
}

uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Reads the index entry at the current file position into the entry buffer. False when the
// file ends inside the entry: the index is taken to end there.
bool scanentry(Entry* e) {
  State& s = st();
  uint8_t len = 0;
  if (console::fileread(s.handle, 1, &len) != 1) return false;
  int keep = std::min<int>(len, kMaxName);
  if (len <= kMaxName) {
    // The usual case: name, offset and count in one read.
    if (console::fileread(s.handle, size_t(len) + 5, s.entry) != size_t(len) + 5) return false;
  } else {
    if (console::fileread(s.handle, kMaxName, s.entry) != size_t{kMaxName}) return false;
    console::fileskip(s.handle, uint16_t(len - kMaxName));
    if (console::fileread(s.handle, 5, s.entry + kMaxName) != 5) return false;
  }
  e->name = std::string_view(reinterpret_cast<const char*>(s.entry), size_t(keep));
  e->offset = le32(s.entry + keep);
  e->lines = s.entry[keep + 4];
  e->damaged = len > kMaxName;
  return true;
}

// The cells a line produces, from the left edge on: emit(x, ch, class) for every cell and
// link(x, m, target) where a link text starts. Returns the class current at the end.
template <class Emit, class Link>
CellClass walkline(std::span<const uint8_t> line, Emit&& emit, Link&& link, bool* broken) {
  int x = 0;
  int links = 0;
  CellClass cls = CellClass::normal;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    uint8_t b = line[i];
    if (b == kLinkByte) {
      size_t m = i + 1 < n ? line[i + 1] : 0;
      if (i + 1 >= n || i + 4 + m > n) {
        // The link runs past the end of the line: show what there is of its text.
        *broken = true;
        for (size_t j = i + 2; j < n; ++j) emit(x++, line[j], cls);
        break;
      }
      emit(x++, 0, cls);
      link(x, int(m), int(line[i + 2 + m]) | int(line[i + 3 + m]) << 8);
      for (size_t j = 0; j < m; ++j) emit(x++, line[i + 2 + j], CellClass::link);
      emit(x++, 0, CellClass::normal);
      cls = CellClass::normal;
      ++links;
      i += m + 4;
    } else if (b == kEmphasisByte) {
      cls = cls == CellClass::normal ? CellClass::emphasis : CellClass::normal;
      emit(x++, ' ', cls);
      ++i;
    } else if (b == kTabByte) {
      // The next stop s > x with s + 2 * links a multiple of 8.
      int s = x + 1;
      s += (8 - (s + 2 * links) % 8) % 8;
      while (x < s) emit(x++, ' ', cls);
      ++i;
    } else {
      emit(x++, b, cls);
      ++i;
    }
  }
  return cls;
}

}  // namespace

// ---- The open help file ----------------------------------------------------------------

bool helpopen(std::string_view name) {
  helpclose();
  State& s = st();
  int h = console::fileopen(name);
  if (h < 0) return false;
  uint8_t header[kIndexStart];
  bool ok = console::fileread(h, sizeof header, header) == sizeof header &&
            std::memcmp(header, kSignature.data(), kSignature.size()) == 0;
  int width = header[47];
  int last = header[48] | header[49] << 8;
  // Refused as well: no fallback start entry, or a window that does not fit the screen.
  if (!ok || last < 1 || width < kMinWidth || width > kMaxWidth) {
    console::fileclose(h);
    return false;
  }
  s.handle = h;
  s.width = width;
  s.last = last;
  s.lines = 0;
  s.titlelen = 0;
  s.table[0] = 1;
  s.current = 0;
  return true;
}

void helpclose() {
  State& s = st();
  if (s.handle >= 0) console::fileclose(s.handle);
  s.handle = -1;
  s.lines = 0;
  s.titlelen = 0;
}

bool helpisopen() {
  return st().handle >= 0;
}
int helpwidth() {
  return st().width;
}
int helplast() {
  return st().last;
}

// ---- The index ---------------------------------------------------------------------------

bool readentry(int k, Entry* entry) {
  State& s = st();
  if (s.handle < 0 || k < 0 || k > s.last) return false;
  console::fileseek(s.handle, kIndexStart);
  Entry e;
  for (int i = 0; i <= k; ++i)
    if (!scanentry(&e)) return false;
  *entry = e;
  return true;
}

uint8_t normalisebyte(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
  switch (c) {
    case 0x84:
      return 0x8E;  // ä
    case 0x94:
      return 0x99;  // ö
    case 0x81:
      return 0x9A;  // ü
    default:
      return c;
  }
}

size_t normalise(std::string_view text, char* out, size_t capacity) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  for (size_t i = 0; i < n && i < capacity; ++i) out[i] = char(normalisebyte(uint8_t(text[i])));
  return n;
}

int findentry(std::string_view text, Match mode) {
  State& s = st();
  if (s.handle < 0) return -1;
  char want[kMaxName];
  size_t n = normalise(text, want, sizeof want);
  // No name is longer than 67 bytes, so a longer text matches nothing.
  if (n > sizeof want || (mode == Match::prefix && n == 0)) return -1;
  std::string_view key(want, n);
  console::fileseek(s.handle, kIndexStart);
  Entry e;
  for (int i = 0; i <= s.last; ++i) {
    if (!scanentry(&e)) return -1;
    if (e.damaged) continue;
    if (mode == Match::exact ? e.name == key : e.name.starts_with(key)) return i;
  }
  return -1;
}

// ---- The current topic ---------------------------------------------------------------------

void loadtopic(uint32_t offset, int lines) {
  State& s = st();
  s.topic = offset;
  s.lines = 0;
  s.titlelen = 0;
  s.table[0] = 1;
  s.current = 0;
  if (s.handle < 0) return;
  console::fileseek(s.handle, offset);
  uint8_t tlen = 0;
  if (console::fileread(s.handle, 1, &tlen) != 1) return;  // the offset lies outside the file
  int keep = std::min(int(tlen), s.width + 1);
  s.titlelen = int(console::fileread(s.handle, size_t(keep), s.title));
  if (tlen > keep) console::fileskip(s.handle, uint16_t(tlen - keep));
  s.table[0] = uint16_t(tlen + 1);
  int count = std::clamp(lines, 0, kMaxLines);
  // At most 1 + 255 + 249 * 256 bytes: the offsets always fit in 16 bits.
  for (int i = 1; i <= count; ++i) {
    uint8_t n = 0;
    if (console::fileread(s.handle, 1, &n) != 1) break;  // the topic is cut short
    s.table[i] = uint16_t(s.table[i - 1] + n + 1);
    console::fileskip(s.handle, n);
    s.lines = i;
  }
}

int titlecells(std::string_view title) {
  int cells = 0;
  for (char ch : title) cells = ch == '\t' ? (cells / 8 + 1) * 8 : cells + 1;
  return cells;
}

std::string_view topictitle() {
  const State& s = st();
  return {reinterpret_cast<const char*>(s.title), size_t(s.titlelen)};
}

int topiclines() {
  return st().lines;
}

uint16_t linetable(int i) {
  const State& s = st();
  return i >= 0 && i <= s.lines ? s.table[i] : s.table[s.lines];
}

void seekline(int i) {
  State& s = st();
  s.current = i < 0 ? s.lines : i;
  if (s.handle < 0 || s.current >= s.lines) return;
  uint64_t pos = uint64_t{s.topic} + s.table[s.current];
  console::fileseek(s.handle, uint32_t(std::min<uint64_t>(pos, UINT32_MAX)));
}

std::span<const uint8_t> nextline() {
  State& s = st();
  if (s.handle < 0 || s.current >= s.lines) {
    if (s.current < s.lines) ++s.current;
    return {};
  }
  ++s.current;
  uint8_t n = 0;
  if (console::fileread(s.handle, 1, &n) != 1) return {};
  size_t keep = std::min<size_t>(n, size_t(s.width) + kLineSlack);
  size_t got = console::fileread(s.handle, keep, s.line);
  if (n > keep) console::fileskip(s.handle, uint16_t(n - keep));
  return {s.line, got};
}

// ---- Turning an encoded line into cells --------------------------------------------------

void renderline(std::span<const uint8_t> line, int width, RenderedRow* row) {
  width = std::clamp(width, 0, kMaxWidth);
  row->linkcount = 0;
  int end = 0;
  bool broken = false;
  CellClass last = walkline(
      line,
      [&](int x, uint8_t ch, CellClass cls) {
        if (x < width) row->cells[x] = {ch, cls};
        end = x + 1;
      },
      [&](int x, int m, int target) {
        if (x < width && row->linkcount < kMaxRowLinks)
          row->links[row->linkcount++] = {x, std::min(m, width - x), target};
      },
      &broken);
  row->produced = std::min(end, width);
  row->padclass = last;
  for (int x = row->produced; x < width; ++x) row->cells[x] = {' ', last};
}

LineMeasure measureline(std::span<const uint8_t> line) {
  LineMeasure m;
  walkline(
      line, [&](int x, uint8_t, CellClass) { m.cells = x + 1; },
      [&](int, int, int target) {
        ++m.links;
        m.maxtarget = std::max(m.maxtarget, target);
      },
      &m.brokenlink);
  return m;
}

}  // namespace help

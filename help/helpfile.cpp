#include "help/helpfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/files.h"

namespace help {

namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// An index entry as the scan reads it: the name lies in the file's entry buffer.
struct Scanned {
  std::string_view name;
  uint32_t offset = 0;
  int lines = 0;
  bool damaged = false;
};

// Reads the index entry at the current position of `handle` into the entry buffer `buf`.
// False when the file ends inside the entry: the index is taken to end there.
bool scanentry(int handle, uint8_t (&buf)[kEntryBuffer], Scanned* e) {
  uint8_t len = 0;
  if (console::fileread(handle, 1, &len) != 1) return false;
  int keep = std::min<int>(len, kMaxName);
  if (len <= kMaxName) {
    // The usual case: name, offset and count in one read.
    if (console::fileread(handle, size_t(len) + 5, buf) != size_t(len) + 5) return false;
  } else {
    if (console::fileread(handle, kMaxName, buf) != size_t{kMaxName}) return false;
    console::fileskip(handle, uint16_t(len - kMaxName));
    if (console::fileread(handle, 5, buf + kMaxName) != 5) return false;
  }
  e->name = std::string_view(reinterpret_cast<const char*>(buf), size_t(keep));
  e->offset = le32(buf + keep);
  e->lines = buf[keep + 4];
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

// ---- One open help file ------------------------------------------------------------------

HelpFile::HelpFile(int handle, int width, int last) : handle_(handle), width_(width), last_(last) {}

HelpFile::~HelpFile() {
  console::fileclose(handle_);
}

std::unique_ptr<HelpFile> HelpFile::open(std::string_view name) {
  const int h = console::fileopen(name);
  if (h < 0) return nullptr;
  uint8_t header[kIndexStart];
  bool ok = console::fileread(h, sizeof header, header) == sizeof header &&
            std::memcmp(header, kSignature.data(), kSignature.size()) == 0;
  int width = header[47];
  int last = header[48] | header[49] << 8;
  // Refused as well: no fallback start entry, or a window that does not fit the screen.
  if (!ok || last < 1 || width < kMinWidth || width > kMaxWidth) {
    console::fileclose(h);
    return nullptr;
  }
  return std::unique_ptr<HelpFile>(new HelpFile(h, width, last));
}

bool HelpFile::readentry(int k, Entry* entry) {
  if (k < 0 || k > last_) return false;
  console::fileseek(handle_, kIndexStart);
  Scanned e;
  for (int i = 0; i <= k; ++i)
    if (!scanentry(handle_, entry_, &e)) return false;
  *entry = Entry{std::string(e.name), e.offset, e.lines, e.damaged};
  return true;
}

int HelpFile::findentry(std::string_view text, Match mode) {
  char want[kMaxName];
  size_t n = normalise(text, want, sizeof want);
  // No name is longer than 67 bytes, so a longer text matches nothing.
  if (n > sizeof want || (mode == Match::prefix && n == 0)) return -1;
  std::string_view key(want, n);
  console::fileseek(handle_, kIndexStart);
  Scanned e;
  for (int i = 0; i <= last_; ++i) {
    if (!scanentry(handle_, entry_, &e)) return -1;
    if (e.damaged) continue;
    if (mode == Match::exact ? e.name == key : e.name.starts_with(key)) return i;
  }
  return -1;
}

namespace {

// The file read front to back through a window much larger than the readers' small reads.
class Window {
 public:
  explicit Window(int handle) : handle_(handle), bytes_(kSize) {}

  // The `n` bytes (at most 261) from `at` on; nullptr when the file ends before them.
  const uint8_t* bytes(uint64_t at, size_t n) {
    if (at >= start_ && at - start_ + n <= have_) return bytes_.data() + (at - start_);
    if (at > UINT32_MAX) return nullptr;
    console::fileseek(handle_, static_cast<uint32_t>(at));
    start_ = at;
    have_ = console::fileread(handle_, kSize, bytes_.data());
    return n <= have_ ? bytes_.data() : nullptr;
  }

  // Where the window's bytes end in the file, and the bytes it holds before that.
  uint64_t end() const { return start_ + have_; }
  uint8_t at(uint64_t at) const { return bytes_[static_cast<size_t>(at - start_)]; }
  const uint8_t* pointer(uint64_t at) const { return bytes_.data() + (at - start_); }

 private:
  static constexpr size_t kSize = 32768;
  int handle_;
  std::vector<uint8_t> bytes_;
  uint64_t start_ = 0;
  size_t have_ = 0;  // the window holds the bytes [start_, start_ + have_)
};

// Whether the topic at `offset` with its title and `lines` lines (at most 249) lies in the
// file: each length byte shows that the bytes before it are there, and the last line's
// bytes are shown by its last byte.
bool topicwhole(Window& w, uint32_t offset, int lines) {
  uint64_t at = offset;  // the next length byte
  int left = lines + 1;  // length bytes still to read, the title's first
  while (left > 0) {
    if (w.bytes(at, 1) == nullptr) return false;
    // The length bytes that lie in the window, without asking it each time.
    const uint64_t end = w.end();
    while (left > 0 && at < end) {
      at += 1 + uint64_t{w.at(at)};
      --left;
    }
  }
  return w.bytes(at - 1, 1) != nullptr;
}

}  // namespace

bool HelpFile::whole() {
  // A topic's title and each of its lines take at most 256 bytes with their length byte, so
  // a topic that starts far enough before the end of the file lies in it whatever its bytes
  // are. Only the topics that start near the end are read.
  const uint64_t size = console::filesize(handle_);
  std::vector<uint64_t> nearend;  // offset and line count in one number
  Window w(handle_);
  uint64_t at = kIndexStart;  // the next entry: a length byte, the name, offset and count
  int k = 0;
  while (k <= last_) {
    // The window is made to hold the next entry whole; then every entry that lies whole in
    // it is taken without asking it each time.
    const uint8_t* len = w.bytes(at, 1);
    if (len == nullptr || w.bytes(at, size_t{*len} + 6) == nullptr) return false;
    const uint64_t end = w.end();
    while (k <= last_ && at < end) {
      const uint64_t next = at + 6 + w.at(at);
      if (next > end) break;
      const uint32_t offset = le32(w.pointer(next - 5));
      const int lines = std::min<int>(w.at(next - 1), kMaxLines);
      if (uint64_t{offset} + uint64_t(lines + 1) * 256 > size)
        nearend.push_back(uint64_t{offset} << 8 | static_cast<uint64_t>(lines));
      at = next;
      ++k;
    }
  }
  // In the order they lie in the file, each once: read front to back.
  std::sort(nearend.begin(), nearend.end());
  nearend.erase(std::unique(nearend.begin(), nearend.end()), nearend.end());
  for (const uint64_t t : nearend) {
    if (!topicwhole(w, static_cast<uint32_t>(t >> 8), static_cast<int>(t & 0xFF))) return false;
  }
  return true;
}

void HelpFile::loadtopic(uint32_t offset, int lines) {
  topic_ = offset;
  lines_ = 0;
  titlelen_ = 0;
  table_[0] = 1;
  current_ = 0;
  console::fileseek(handle_, offset);
  uint8_t tlen = 0;
  if (console::fileread(handle_, 1, &tlen) != 1) return;  // the offset lies outside the file
  int keep = std::min(int(tlen), width_ + 1);
  titlelen_ = int(console::fileread(handle_, size_t(keep), title_));
  if (tlen > keep) console::fileskip(handle_, uint16_t(tlen - keep));
  table_[0] = uint16_t(tlen + 1);
  int count = std::clamp(lines, 0, kMaxLines);
  // At most 1 + 255 + 249 * 256 bytes: the offsets always fit in 16 bits.
  for (int i = 1; i <= count; ++i) {
    uint8_t n = 0;
    if (console::fileread(handle_, 1, &n) != 1) break;  // the topic is cut short
    table_[i] = uint16_t(table_[i - 1] + n + 1);
    console::fileskip(handle_, n);
    lines_ = i;
  }
}

std::string_view HelpFile::topictitle() const {
  return {reinterpret_cast<const char*>(title_), size_t(titlelen_)};
}

uint16_t HelpFile::linetable(int i) const {
  return i >= 0 && i <= lines_ ? table_[i] : table_[lines_];
}

void HelpFile::seekline(int i) {
  current_ = i < 0 ? lines_ : i;
  if (current_ >= lines_) return;
  uint64_t pos = uint64_t{topic_} + table_[current_];
  console::fileseek(handle_, uint32_t(std::min<uint64_t>(pos, UINT32_MAX)));
}

std::span<const uint8_t> HelpFile::nextline() {
  if (current_ >= lines_) return {};
  ++current_;
  uint8_t n = 0;
  if (console::fileread(handle_, 1, &n) != 1) return {};
  size_t keep = std::min<size_t>(n, size_t(width_) + kLineSlack);
  size_t got = console::fileread(handle_, keep, line_);
  if (n > keep) console::fileskip(handle_, uint16_t(n - keep));
  return {line_, got};
}

// ---- The help file of the viewer and the tools ---------------------------------------------

namespace {

std::unique_ptr<HelpFile>& current() {
  static std::unique_ptr<HelpFile> file;
  return file;
}

}  // namespace

bool helpopen(std::string_view name) {
  helpclose();
  current() = HelpFile::open(name);
  return current() != nullptr;
}

void helpclose() {
  current().reset();
}

bool helpisopen() {
  return current() != nullptr;
}

int helpwidth() {
  return current() ? current()->width() : 0;
}

int helplast() {
  return current() ? current()->last() : 0;
}

bool readentry(int k, Entry* entry) {
  return current() && current()->readentry(k, entry);
}

int findentry(std::string_view text, Match mode) {
  return current() ? current()->findentry(text, mode) : -1;
}

void loadtopic(uint32_t offset, int lines) {
  if (current()) current()->loadtopic(offset, lines);
}

std::string_view topictitle() {
  return current() ? current()->topictitle() : std::string_view{};
}

int topiclines() {
  return current() ? current()->topiclines() : 0;
}

uint16_t linetable(int i) {
  return current() ? current()->linetable(i) : uint16_t{1};
}

void seekline(int i) {
  if (current()) current()->seekline(i);
}

std::span<const uint8_t> nextline() {
  return current() ? current()->nextline() : std::span<const uint8_t>{};
}

// ---- Normalised names ----------------------------------------------------------------------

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

int titlecells(std::string_view title) {
  int cells = 0;
  for (char ch : title) cells = ch == '	' ? (cells / 8 + 1) * 8 : cells + 1;
  return cells;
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

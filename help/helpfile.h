// The help file reader: a help file read in place with small fixed buffers. The index is
// scanned from its start for every lookup, a topic's line lengths are read into a line
// table, and the visible lines are read one by one.
//
// Layout: a 47-byte signature, the text width W (1 byte), the last entry number N
// (2 bytes), then N + 1 index entries (name length L, L name bytes, 4-byte topic offset,
// line count C), then the topics (title length T, T title bytes, then C lines, each a
// length byte n and n encoded bytes). Numbers are little-endian.
//
// What the reader does with a damaged file (it never reads or writes outside its buffers):
// - refused by helpopen: a wrong signature, a file shorter than its 50-byte header, N = 0
//   (entry 1 is the fallback start topic), W outside 37..75 (the viewer's window would not
//   fit the screen);
// - an index that ends early: readentry and findentry stop at the end of the file as if
//   the index ended there, and they never read past entry N;
// - a name longer than 67 bytes: only its first 67 bytes are kept (the rest is skipped);
//   the entry keeps its number and offset but never matches a lookup;
// - a line count above 249: clamped to 249;
// - a topic offset outside the file, or a topic cut short by the end of the file: the
//   topic has as many lines as have their length byte in the file (none when the offset
//   lies outside), and a line whose bytes are cut short shows the bytes that are there;
// - a title longer than W + 1 bytes: cut to W + 1 bytes;
// - a line longer than W + 20 bytes: cut to W + 20 bytes; the following lines are still
//   found at their right place;
// - a link that runs past the end of its line: the link text bytes that are there are shown
//   as text in the current class, and no link record is made;
// - a line producing more than W cells: the cells beyond W are dropped, a link whose text
//   starts beyond W is dropped and one that crosses W is shortened;
// - a link target above N: reported as it stands; readentry refuses such an entry number,
//   so the viewer decides what to show for it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace help {

inline constexpr std::string_view kSignature{
    "vantorel-Quibbersand-Helpfile-Mostrak-Zeyna\r\n\a\x1a", 47};
inline constexpr uint32_t kIndexStart = 50;
inline constexpr int kMinWidth = 37;
inline constexpr int kMaxWidth = 75;
inline constexpr int kMaxName = 67;
inline constexpr int kEntryBuffer = kMaxName + 5;  // name, topic offset, line count
inline constexpr int kMaxLines = 249;
inline constexpr int kLineTable = kMaxLines + 1;
inline constexpr int kLineSlack = 20;  // a line holds at most W + 20 bytes
inline constexpr int kMaxLineBytes = kMaxWidth + kLineSlack;
inline constexpr int kMaxTitle = kMaxWidth + 1;
inline constexpr int kPageLines = 11;
inline constexpr int kMaxPageLinks = 166;               // links in any 11 consecutive lines
inline constexpr int kMaxRowLinks = kMaxLineBytes / 4;  // a link takes at least 4 bytes

// The cells a title takes in the viewer's title bar: one a byte, a tab blanks up to the next
// stop of 8 counted from the title's first cell. The bar shows W + 1 cells.
int titlecells(std::string_view title);

inline constexpr uint8_t kLinkByte = 0x00;
inline constexpr uint8_t kEmphasisByte = 0x7E;
inline constexpr uint8_t kTabByte = 0x09;

// ---- The index entries -------------------------------------------------------------------

struct Entry {
  std::string name;      // the entry's own copy: it outlives the next scan and the file
  uint32_t offset = 0;   // topic offset
  int lines = 0;         // line count C as stored (loadtopic clamps it)
  bool damaged = false;  // name longer than 67 bytes (cut; never matched)
};

enum class Match { exact, prefix };

// The looked-up form of a text: trailing blanks dropped, a-z and the lower-case umlauts
// (0x84, 0x94, 0x81) made upper case (0x8E, 0x99, 0x9A); nothing else changes. Writes at
// most `capacity` bytes to `out` and returns the full length of the normalised text.
size_t normalise(std::string_view text, char* out, size_t capacity);
uint8_t normalisebyte(uint8_t c);

// ---- One open help file ------------------------------------------------------------------

// An open help file with the reader's buffers: the entry buffer, the current topic's title
// and line table, and the line buffer. The file is closed when the object goes.
class HelpFile {
 public:
  // Opens `name` (used unchanged); nullptr when it cannot be opened or is refused (see
  // above).
  static std::unique_ptr<HelpFile> open(std::string_view name);
  ~HelpFile();
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  int width() const { return width_; }  // W
  int last() const { return last_; }    // N

  // Reads entry k by scanning the index from its start. False for k outside 0..N or for an
  // index that ends before entry k.
  bool readentry(int k, Entry* entry);
  // Number of the first entry whose name matches the normalised `text`, or -1 for none.
  // Exact: same length and bytes. Prefix: a non-empty text that begins the name.
  int findentry(std::string_view text, Match mode);

  // True when the file can be used as a whole: every index entry 0..N lies in the file, and
  // so does every topic they lead to, its title and all its lines (at most 249) with their
  // bytes. A file that is cut short or whose numbers do not fit it is not; the reading above
  // copes with such a file all the same.
  bool whole();

  // Reads the title and builds the line table of the topic at `offset` with `lines` lines.
  void loadtopic(uint32_t offset, int lines);
  std::string_view topictitle() const;
  int topiclines() const { return lines_; }  // C as loaded (clamped, cut at the end of the file)
  uint16_t linetable(int i) const;           // offset of line i's length byte from the topic offset

  // Reading lines: seekline positions the file at line i, nextline reads one line after the
  // other. A line number of C or more gives an empty line. The bytes live in the line buffer
  // of W + 20 bytes until the next nextline.
  void seekline(int i);
  std::span<const uint8_t> nextline();

 private:
  HelpFile(int handle, int width, int last);

  int handle_;
  int width_;
  int last_;
  uint8_t entry_[kEntryBuffer]{};  // name, then the 4-byte topic offset and the line count
  uint32_t topic_ = 0;
  int lines_ = 0;
  uint8_t title_[kMaxTitle]{};
  int titlelen_ = 0;
  uint16_t table_[kLineTable]{1};
  uint8_t line_[kMaxLineBytes]{};  // W + 20 of these are used
  int current_ = 0;                // the line that nextline reads
};

// ---- The help file of the viewer and the tools ---------------------------------------------
// One help file at a time is open here; the functions below read it and act as described
// for HelpFile. Without an open file there are no entries and no lines.

// Opens `name`; false when it cannot be opened or is refused. A help file that was open
// before is closed in any case.
bool helpopen(std::string_view name);
void helpclose();
bool helpisopen();
int helpwidth();  // W of the open file
int helplast();   // N of the open file

bool readentry(int k, Entry* entry);
int findentry(std::string_view text, Match mode);

void loadtopic(uint32_t offset, int lines);
std::string_view topictitle();
int topiclines();
uint16_t linetable(int i);
void seekline(int i);
std::span<const uint8_t> nextline();

// Closes the open help file when the scope ends, however it ends.
class HelpFileCloser {
 public:
  HelpFileCloser() = default;
  ~HelpFileCloser() { helpclose(); }
  HelpFileCloser(const HelpFileCloser&) = delete;
  HelpFileCloser& operator=(const HelpFileCloser&) = delete;
};

// ---- Turning an encoded line into cells --------------------------------------------------

enum class CellClass : uint8_t { normal, emphasis, link };

struct RenderedCell {
  uint8_t ch = ' ';
  CellClass cls = CellClass::normal;
  friend bool operator==(const RenderedCell&, const RenderedCell&) = default;
};

struct LinkRecord {
  int cell = 0;    // cell index (from 0) of the first character of the link text
  int length = 0;  // m, shortened when the text crosses the right edge
  int target = 0;  // entry number as stored
  friend bool operator==(const LinkRecord&, const LinkRecord&) = default;
};

struct RenderedRow {
  RenderedCell cells[kMaxWidth];  // the first `width` are set, padding included
  int produced = 0;               // cells the line itself produced (before the padding)
  CellClass padclass = CellClass::normal;
  LinkRecord links[kMaxRowLinks];
  int linkcount = 0;
};

// Produces the `width` cells of one text row from the encoded line: characters in their
// class, the blank (code 0) before a link text in the current class and the one after it
// in the normal class, tabs up to the next stop (moved 2 cells left by every earlier link),
// and blanks in the class current at the end of the line up to `width`. width is clamped
// to 0..75.
void renderline(std::span<const uint8_t> line, int width, RenderedRow* row);

// What one line produces without any clipping: for checking files.
struct LineMeasure {
  int cells = 0;
  int links = 0;
  bool brokenlink = false;  // a link that runs past the end of the line
  int maxtarget = -1;       // largest link target, -1 without links
};
LineMeasure measureline(std::span<const uint8_t> line);

}  // namespace help

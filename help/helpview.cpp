#include "help/helpview.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "help/helpfile.h"
#include "help/helpfind.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"
#include "ui/windows.h"

namespace help {

namespace {

// Frame style 2 (double lines), separator 0xC4 and a right shadow in every scheme.
constexpr ui::Frame kDouble = ui::Frame::doubled;
constexpr ui::Shadow kRight = ui::Shadow::right;
constexpr HelpScheme kSchemes[5] = {
    {kDouble, 0x31, 0xC4, kRight, 0x3F, 0x30, 0x34, 0x7F, 0x31},
    {kDouble, 0x70, 0xC4, kRight, 0x7F, 0x70, 0x74, 0x0F, 0x71},
    {kDouble, 0x17, 0xC4, kRight, 0x1E, 0x17, 0x1B, 0xF0, 0x1F},
    {kDouble, 0x80, 0xC4, kRight, 0x8F, 0x80, 0x8C, 0x0F, 0x8B},
    {kDouble, 0x07, 0xC4, kRight, 0x0E, 0x07, 0x07, 0x70, 0x0F},
};
constexpr int kStartScheme = 3;

constexpr int kTop = kViewTop;
constexpr int kHeight = kViewHeight;
constexpr int kPage = kViewPage;
constexpr int kWheelLines = 3;  // lines a notch of the mouse wheel scrolls

// The two scan codes of the viewer's own: the thumb dropped on the track arrives as key code 0,
// a click in the text area as the click key.
constexpr uint8_t kDragEnd = 0x00;
constexpr uint8_t kTextClick = console::keyscan(console::key::Mouse);

struct Module {
  HelpScheme scheme = kSchemes[kStartScheme - 1];
  BackState back;
};
Module& mod() {
  static Module m;
  return m;
}

// A link on the page: the screen cell of its first text character, its text length and
// target entry.
struct Link {
  int16_t row = 0;
  int16_t col = 0;
  int16_t length = 0;
  uint16_t target = 0;  // entries are numbered up to 65535
};

// The state of one helpview call.
struct View {
  int width = 0;  // text width W
  int last = 0;   // last entry N
  int left = 0;   // window column L
  int entry = 0;
  int lines = 0;  // line count C of the topic
  int top = 0;
  int maxtop = 0;
  int selected = 1;
  std::vector<Link> links;  // room for kMaxPageLinks, made when the viewer starts
  int rowstep = 0;
  int track = 0;  // click area number of the scroll bar's track
  int areas = 0;  // click areas of the viewer's screen (the last ones on the stack)

  int linkcount() const { return static_cast<int>(links.size()); }
};

struct Outcome {
  enum Kind { leave, back, jump } kind = leave;
  int entry = 0;
};

int floordiv(int a, int b) {
  int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void paintlink(const View& v, int number, uint8_t attr) {
  const Link& link = v.links[number - 1];
  for (int i = 0; i < link.length; ++i) {
    int at = screen::celladdr(link.row, link.col + i);
    if (at >= 0 && at < console::kCells) console::page()[at].attr = attr;
  }
}

uint8_t classcolor(CellClass cls, const HelpScheme& s) {
  switch (cls) {
    case CellClass::emphasis:
      return s.emphasis;
    case CellClass::link:
      return s.link;
    case CellClass::normal:
      break;
  }
  return s.text;
}

// The window, at most kMaxWidth + 5 columns wide and centred on the 80 columns, holds its
// text rows on the page whatever the file's width: a row is drawn in one piece.
static_assert(kMaxWidth + 5 <= console::kCols && kTop + 3 + kPage - 1 <= console::kRows);

// Draws the 11 text rows from the top line on, re-reading the lines from the file, and
// fills the link table.
void drawpage(View& v) {
  const HelpScheme& s = mod().scheme;
  // The colour of each cell class, by its number.
  const uint8_t colors[3] = {classcolor(CellClass::normal, s), classcolor(CellClass::emphasis, s),
                             classcolor(CellClass::link, s)};
  static_assert(static_cast<int>(CellClass::normal) == 0 &&
                static_cast<int>(CellClass::emphasis) == 1 &&
                static_cast<int>(CellClass::link) == 2);
  v.links.clear();
  v.rowstep = 0;
  RenderedRow rendered;
  seekline(v.top);
  for (int r = 0; r < kPage; ++r) {
    const int row = kTop + 3 + r;
    const int col = v.left + 2;
    renderline(nextline(), v.width, &rendered);
    console::Cell* out = &console::page()[screen::celladdr(row, col)];
    for (int c = 0; c < v.width; ++c) {
      const RenderedCell& cell = rendered.cells[c];
      out[c] = console::Cell{cell.ch, colors[static_cast<uint8_t>(cell.cls)]};
    }
    for (int i = 0; i < rendered.linkcount && v.linkcount() < kMaxPageLinks; ++i) {
      const LinkRecord& rec = rendered.links[i];
      v.links.push_back(Link{static_cast<int16_t>(row), static_cast<int16_t>(col + rec.cell),
                             static_cast<int16_t>(rec.length), static_cast<uint16_t>(rec.target)});
    }
    v.rowstep = std::max(v.rowstep, rendered.linkcount);
  }
}

void placethumb(const View& v) {
  screen::setthumb(v.track, v.maxtop == 0 ? 100 : v.top * 100 / v.maxtop);
}

// Wraps the selected link number into the page's links and highlights that link.
void highlight(View& v) {
  if (v.links.empty()) return;
  if (v.selected > v.linkcount()) v.selected = 1;
  if (v.selected < 1) v.selected = v.linkcount();
  paintlink(v, v.selected, mod().scheme.selected);
}

void select(View& v, int number) {
  if (!v.links.empty()) paintlink(v, v.selected, mod().scheme.link);
  v.selected = number;
}

void scroll(View& v, int amount) {
  v.top = std::clamp(v.top + amount, 0, v.maxtop);
  drawpage(v);
  placethumb(v);
}

void button(int row, int col, std::string_view label, uint16_t key) {
  const int width = static_cast<int>(label.size()) + 2;
  ui::drawbox(ui::Rect{row, col, 3, width}, 0, ui::Frame::button, ui::Shadow::none,
              ui::Interior::keep);
  screen::addarea(row, col, 3, width, console::keychar(key), console::keyscan(key));
  screen::puttext(row + 1, col + 1, label);
  for (size_t i = 0; i < label.size(); ++i) {
    if (static_cast<uint8_t>(label[i]) != console::keychar(key)) continue;
    int at = screen::celladdr(row + 1, col + 1 + static_cast<int>(i));
    if (at >= 0 && at < console::kCells) console::page()[at].attr |= 0x08;
  }
}

// Draws the window, its buttons and scroll bar and adds their click areas (close box, three
// buttons, the scroll bar's three, the text area); returns how many it added, the last ones
// on the stack.
int buildscreen(View& v, const screen::VideoState& vs) {
  const int before = screen::areacount();
  const HelpScheme& s = mod().scheme;
  const int L = v.left;
  const int W = v.width;
  ui::openwin(ui::Rect{kTop, L, kHeight, W + 5}, s.window, s.frame, s.shadow);
  ui::mcorner(1);
  // Attribute 0: only saves the bottom row.
  ui::openwin(ui::Rect{vs.rows, 1, 1, vs.columns}, 0, ui::Frame::blank, ui::Shadow::none);
  ui::fillarea(ui::Rect{kTop + 2, L + 1, 1, W + 3}, s.separator, s.window);
  const int band = kTop + kHeight - 4;
  ui::colorarea(ui::Rect{band, L + 1, 3, W + 3}, s.window);
  button(band, L + W - 22, "Index", console::key::F1);
  button(band, L + W - 13, "Swap", console::key::Tab);
  button(band, L + W - 5, "Exit", console::key::Esc);
  v.track = screen::scrollbar(kTop + 3, L + W + 3, kHeight - 4, screen::Orientation::vertical);
  screen::addarea(kTop + 3, L + 2, kPage, W, console::keychar(console::key::Mouse), kTextClick);
  return screen::areacount() - before;
}

// The title as `puttabs` shows it, tabs turned into their blanks (stops every 8 cells from
// its first cell), cut to the `cells` of the title bar: whatever a file holds, the title
// never runs over the frame.
std::string fittedtitle(std::string_view title, int cells) {
  std::string out;
  for (char ch : title) {
    if (static_cast<int>(out.size()) >= cells) break;
    if (ch != '\t') {
      out += ch;
      continue;
    }
    do {
      out += ' ';
    } while (out.size() % 8 != 0 && static_cast<int>(out.size()) < cells);
  }
  if (static_cast<int>(out.size()) > cells) out.resize(static_cast<size_t>(cells));
  return out;
}

// Reads the current entry, loads its topic and shows its title and first page. An entry
// number the file does not have shows the table of contents from its start.
void showtopic(View& v) {
  Entry entry;
  if (v.entry < 0 || v.entry > v.last || !readentry(v.entry, &entry)) {
    v.entry = 0;
    v.top = 0;
    v.selected = 1;
    if (!readentry(0, &entry)) entry = Entry{{}, 0xFFFFFFFFu, 0, false};
  }
  loadtopic(entry.offset, entry.lines);
  v.lines = topiclines();
  v.maxtop = std::max(0, v.lines - kPage);
  v.top = std::clamp(v.top, 0, v.maxtop);  // a back state from a longer topic elsewhere

  const HelpScheme& s = mod().scheme;
  ui::fillarea(ui::Rect{kTop + 1, v.left + 2, 1, v.width + 2}, ' ', s.title);
  std::string title = fittedtitle(topictitle(), v.width + 1);
  screen::puttabs(screen::celladdr(kTop + 1, v.left + 3), title, static_cast<int>(title.size()), 1,
                  s.title);
  drawpage(v);
}

int search(const View& v, Match mode) {
  const HelpScheme& s = mod().scheme;
  return helpfind(mode, FindPrompt{kTop + kHeight - 1, v.left, s.text, s.emphasis, s.selected});
}

// A click in the text area follows the link whose text holds the cell of the last press.
bool clicklink(View& v, Outcome* out) {
  if (v.links.empty()) return false;
  const auto [row, col] = screen::pressinfo().pos;
  for (int i = 0; i < v.linkcount(); ++i) {
    const Link& link = v.links[i];
    if (link.row != row || col < link.col || col >= link.col + link.length) continue;
    select(v, i + 1);
    paintlink(v, v.selected, mod().scheme.selected);
    *out = Outcome{Outcome::jump, link.target};
    return true;
  }
  return false;
}

Outcome keyloop(View& v) {
  placethumb(v);
  for (;;) {
    highlight(v);
    while (!screen::pollinput(v.areas)) {
    }
    const uint16_t key = screen::waitkey();
    uint8_t ch = console::keychar(key);
    const uint8_t scan = console::keyscan(key);
    // The scroll bar's arrows arrive as Up and Down while the button is held.
    if (scan == console::keyscan(console::key::Up) && screen::leftdown()) {
      ch = '-';
    } else if (scan == console::keyscan(console::key::Down) && screen::leftdown()) {
      ch = '+';
    }

    if (ch == console::keychar(console::key::Esc)) return Outcome{Outcome::leave, 0};
    if (ch == console::keychar(console::key::Enter)) {
      if (!v.links.empty()) return Outcome{Outcome::jump, v.links[v.selected - 1].target};
      continue;
    }
    if ((ch == '8' && scan == console::keyscan(console::key::Up)) || ch == '-') {
      scroll(v, -1);
      continue;
    }
    if ((ch == '2' && scan == console::keyscan(console::key::Down)) || ch == '+') {
      scroll(v, 1);
      continue;
    }
    if (ch == console::keychar(console::key::Tab)) return Outcome{Outcome::back, 0};
    if (ch != 0) {
      Match mode = Match::exact;
      if (ch != ' ') {
        screen::unreadkey();  // the typed key becomes the search text's first character
        mode = Match::prefix;
      }
      const int hit = search(v, mode);
      if (hit >= 0) return Outcome{Outcome::jump, hit};
      continue;
    }
    switch (scan) {
      case console::keyscan(console::key::AltF1):
        return Outcome{Outcome::back, 0};
      case console::keyscan(console::key::Up):
        select(v, v.selected - v.rowstep);
        break;
      case console::keyscan(console::key::Down):
        select(v, v.selected + v.rowstep);
        break;
      case console::keyscan(console::key::Left):
      case console::keyscan(console::key::ShiftTab):
        select(v, v.selected - 1);
        break;
      case console::keyscan(console::key::Right):
        select(v, v.selected + 1);
        break;
      case console::keyscan(console::key::PgUp):
        scroll(v, -kPage);
        break;
      case console::keyscan(console::key::PgDn):
        scroll(v, kPage);
        break;
      case console::keyscan(console::key::F1):
        return Outcome{Outcome::jump, 0};
      case console::keyscan(console::key::Home):
        select(v, 1);
        break;
      case console::keyscan(console::key::End):
        select(v, v.linkcount());
        break;
      case kDragEnd:
        v.top = screen::thumbpos() * v.maxtop / 100;
        drawpage(v);  // the thumb stays where it was dropped
        break;
      case kTextClick: {
        Outcome out;
        if (clicklink(v, &out)) return out;
        break;
      }
      case console::keyscan(console::key::WheelUp):
        scroll(v, -kWheelLines);
        break;
      case console::keyscan(console::key::WheelDown):
        scroll(v, kWheelLines);
        break;
      default:
        break;
    }
  }
}

}  // namespace

void helpcolor(int scheme) {
  if (scheme < 1 || scheme > 5) return;
  mod().scheme = kSchemes[scheme - 1];
}

HelpScheme helpscheme() {
  return mod().scheme;
}

BackState helpback() {
  return mod().back;
}

void helpreset() {
  mod() = Module{};
}

void helpview(std::string_view file, std::string_view startname, int keyline) {
  (void)keyline;  // no key line of its own; the bottom row is saved and restored anyway
  const screen::VideoState vs = screen::vidinfo();
  if (!helpopen(file)) return;
  const HelpFileCloser closer;

  View v;
  v.width = helpwidth();
  v.last = helplast();
  v.left = floordiv(vs.columns - (v.width + 5), 2) + 1;

  // The link table is the viewer's working memory: without it the viewer closes the file
  // and shows nothing.
  try {
    v.links.reserve(kMaxPageLinks);
  } catch (const std::bad_alloc&) {
    return;
  }

  const int found = findentry(startname, Match::exact);
  v.entry = found >= 0 ? found : 1;

  const screen::AreaScope areas;  // gives back the viewer's click areas at the end
  v.areas = buildscreen(v, vs);
  v.top = 0;
  v.selected = 1;
  for (;;) {
    showtopic(v);
    screen::flushkeys();
    const Outcome out = keyloop(v);
    const BackState remembered = mod().back;
    mod().back = BackState{v.entry, v.top, v.selected};
    if (out.kind == Outcome::leave) break;
    if (out.kind == Outcome::back) {
      v.entry = remembered.entry;
      v.top = remembered.top;
      v.selected = remembered.link;
    } else {
      v.entry = out.entry;
      v.top = 0;
      v.selected = 1;
    }
  }

  ui::closewin();  // the bottom row
  ui::closewin();  // the viewer's window
}

}  // namespace help

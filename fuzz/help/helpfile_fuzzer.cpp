// Opens the fuzzer's bytes as a help file (kept in memory, never written to disk) and reads
// everything the viewer could: every entry, its topic, every line rendered, lookups of every
// name; then the viewer shows every topic a name leads to and pages down to its end, so
// that it draws every page of the file. One viewer call goes from topic to topic with the
// keyword search: the prefix search with the shortest beginning of the name that finds the
// entry (a key or two for most names, each typed key costs a redraw of the field), the exact
// search (Space, the name, Enter) where no beginning does. A topic whose name cannot be
// typed into the search field gets a viewer call of its own (the first of them only: each
// call opens and closes the viewer's windows, the costliest part of a run).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "help/helpfile.h"
#include "help/helpfind.h"
#include "help/helpview.h"
#include "screen/textout.h"
#include "ui/windows.h"

namespace {

constexpr const char* kName = "fuzz.hlp";
constexpr size_t kMaxShown = 64;  // topics the viewer shows per input
constexpr size_t kMaxAlone = 1;   // of them in a viewer call of its own

struct Shown {
  std::string name;
  int pages = 0;       // PgDn presses from the first page to the last
  std::string prefix;  // the shortest beginning that finds it; empty: the exact search
};

// Whether the search field takes `name` as typed: it fits, and every byte is a character.
bool typeable(const std::string& name) {
  if (name.empty() || name.size() > size_t{help::kSearchLength}) return false;
  for (char c : name)
    if (static_cast<uint8_t>(c) < 32) return false;
  return true;
}

// The shortest beginning of entry k's name that the prefix search finds it by, or "" when
// none does. The viewer takes the first key as the search's first character unless it is a
// key of its own (Space opens the exact search, + and - scroll). The search finds the first
// whole entry that starts so: the beginning no name of an earlier one (`before`) starts with,
// as the reader confirms (it compares the names as it normalises them).
std::string prefixof(const std::string& name, int k, const std::vector<std::string>& before) {
  if (!typeable(name) || name[0] == ' ' || name[0] == '+' || name[0] == '-') return "";
  for (size_t n = 1; n <= name.size(); ++n) {
    const std::string_view p(name.data(), n);
    bool taken = false;
    for (const std::string& b : before) taken = taken || std::string_view(b).starts_with(p);
    if (taken) continue;
    if (help::findentry(p, help::Match::prefix) == k) return std::string(p);
    break;
  }
  for (size_t n = 1; n <= name.size(); ++n)
    if (help::findentry(name.substr(0, n), help::Match::prefix) == k) return name.substr(0, n);
  return "";
}

// The reader on its own; returns the topics worth showing, one for each topic a name leads
// to (entries that share a topic show it once).
std::vector<Shown> readall() {
  std::vector<Shown> shown;
  // The check of the file as a whole (kelvmark's note on a damaged file) takes it, or not,
  // before the viewer's reader: a file it finds whole, the reader opens.
  const std::unique_ptr<help::HelpFile> file = help::HelpFile::open(kName);
  const bool filewhole = file != nullptr && file->whole();
  if (!help::helpopen(kName)) {
    if (filewhole) std::abort();
    return shown;
  }
  if (!help::helpisopen()) std::abort();
  std::set<std::pair<uint32_t, int>> seen;
  help::RenderedRow row;
  const int width = help::helpwidth();
  help::Entry e;
  std::vector<std::string> whole;  // the names of the entries read so far that are not damaged
  int k = 0;
  for (; k <= help::helplast() && help::readentry(k, &e); ++k) {
    std::string name(e.name);  // the entry buffer is reused by the lookups
    const bool damaged = e.damaged;
    const uint32_t offset = e.offset;
    const int lines = e.lines;
    help::loadtopic(offset, lines);
    // In a file found whole every topic holds all the lines its entry counts.
    if (filewhole && help::topiclines() != std::min(lines, help::kMaxLines)) std::abort();
    if (help::titlecells(help::topictitle()) < 0) std::abort();
    for (int i = 0; i <= help::topiclines() + 1; ++i) (void)help::linetable(i);
    const int found = help::findentry(name, help::Match::exact);
    const bool show =
        !damaged && found == k && shown.size() < kMaxShown && seen.emplace(offset, lines).second;
    if (!show) {  // the viewer renders every line of a topic it shows
      help::seekline(0);
      for (int i = 0; i <= help::topiclines(); ++i) help::renderline(help::nextline(), width, &row);
    }
    help::seekline(help::topiclines() / 2);
    help::renderline(help::nextline(), width, &row);
    if (show)
      shown.push_back(Shown{name, std::max(0, help::topiclines() - 1) / help::kPageLines,
                            prefixof(name, k, whole)});
    if (!show) (void)help::findentry(name.substr(0, 1), help::Match::prefix);
    if (!damaged) whole.push_back(name);
  }
  if (filewhole && k != help::helplast() + 1) std::abort();  // and every entry is there
  (void)help::findentry("INHALTSVERZEICHNIS", help::Match::exact);
  help::helpclose();
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::setmemoryfile(kName, data, size);
  const std::vector<Shown> shown = readall();

  if (!shown.empty()) {
    // The first call: the first topic, then every other one whose name can be typed.
    console::VirtualConsole vc;
    std::vector<const Shown*> alone;
    for (size_t i = 0; i < shown.size(); ++i) {
      const Shown& s = shown[i];
      if (i > 0 && !typeable(s.name)) {
        if (alone.size() < kMaxAlone) alone.push_back(&s);
        continue;
      }
      if (i > 0 && !s.prefix.empty()) {
        vc.type(s.prefix).key(console::key::Enter);
      } else if (i > 0) {
        vc.key(console::key::Space).type(s.name).key(console::key::Enter);
      }
      for (int k = 0; k < s.pages; ++k) vc.key(console::key::PgDn);
    }
    vc.key(console::key::Esc);
    for (const Shown* s : alone) {
      for (int k = 0; k < s->pages; ++k) vc.key(console::key::PgDn);
      vc.key(console::key::Esc);
    }
    console::run(vc, [&] {
      screen::scrinit();
      ui::wininit();
      help::helpreset();
      help::helpcolor(1 + static_cast<int>(size % 5));
      help::helpview(kName, shown[0].name, 0);
      for (const Shown* s : alone) help::helpview(kName, s->name, 0);
    });
  }
  console::setmemoryfile(kName, nullptr, 0);

  // The first bytes as one encoded line, up to the longest a file can hold (its length is a
  // byte).
  const std::span<const uint8_t> line(data, std::min<size_t>(size, 255));
  help::RenderedRow row;
  help::renderline(line, help::kMaxWidth, &row);
  (void)help::measureline(line);
  return 0;
}

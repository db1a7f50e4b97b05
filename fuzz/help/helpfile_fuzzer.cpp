// Opens the fuzzer's bytes as a help file (kept in memory, never written to disk) and reads
// everything the viewer could: every entry, its topic, every line rendered, lookups of every
// name; then the viewer shows every topic a name leads to and pages down to its end, so
// that it draws every page of the file. One viewer call goes from topic to topic with the
// exact keyword search (Space, the name, Enter); a topic whose name cannot be typed into the
// search field gets a viewer call of its own (the first few of them: each call opens and
// closes the viewer's windows, the costliest part of a run).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "console/keymap.h"
#include "console/virtualconsole.h"
#include "help/helpfile.h"
#include "help/helpfind.h"
#include "help/helpview.h"
#include "screen/textout.h"
#include "ui/windows.h"

namespace {

constexpr const char* kName = "fuzz.hlp";
constexpr size_t kMaxShown = 64;  // topics the viewer shows per input
constexpr size_t kMaxAlone = 4;   // of them in viewer calls of their own

struct Shown {
  std::string name;
  int pages = 0;  // PgDn presses from the first page to the last
};

// Whether the search field takes `name` as typed: it fits, and every byte is a character.
bool typeable(const std::string& name) {
  if (name.empty() || name.size() > size_t{help::kSearchLength}) return false;
  for (char c : name)
    if (static_cast<uint8_t>(c) < 32) return false;
  return true;
}

// The reader on its own; returns the topics worth showing, one for each topic a name leads
// to (entries that share a topic show it once).
std::vector<Shown> readall() {
  std::vector<Shown> shown;
  if (!help::helpopen(kName)) return shown;
  std::set<std::pair<uint32_t, int>> seen;
  help::RenderedRow row;
  const int width = help::helpwidth();
  help::Entry e;
  for (int k = 0; k <= help::helplast() && help::readentry(k, &e); ++k) {
    std::string name(e.name);  // the entry buffer is reused by the lookups
    const bool damaged = e.damaged;
    const uint32_t offset = e.offset;
    const int lines = e.lines;
    help::loadtopic(offset, lines);
    (void)help::topictitle();
    for (int i = 0; i <= help::topiclines() + 1; ++i) (void)help::linetable(i);
    help::seekline(0);
    for (int i = 0; i <= help::topiclines(); ++i) help::renderline(help::nextline(), width, &row);
    help::seekline(help::topiclines() / 2);
    help::renderline(help::nextline(), width, &row);
    const int found = help::findentry(name, help::Match::exact);
    if (!damaged && found == k && shown.size() < kMaxShown && seen.emplace(offset, lines).second)
      shown.push_back(Shown{name, std::max(0, help::topiclines() - 1) / help::kPageLines});
    (void)help::findentry(name.substr(0, 1), help::Match::prefix);
  }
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
      if (i > 0) vc.key(console::key::Space).type(s.name).key(console::key::Enter);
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

  // The bytes as one encoded line of any length.
  help::RenderedRow row;
  help::renderline({data, size}, help::kMaxWidth, &row);
  (void)help::measureline({data, size});
  return 0;
}

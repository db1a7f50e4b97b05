// Opens the fuzzer's bytes as a help file and reads everything the viewer could: every
// entry, its topic, every line rendered, and lookups of every name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/files.h"
#include "help/helpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kName = "fuzz.hlp";
  console::setmemoryfile(kName, data, size);
  help::RenderedRow row;
  if (help::helpopen(kName)) {
    const int width = help::helpwidth();
    help::Entry e;
    for (int k = 0; k <= help::helplast() && help::readentry(k, &e); ++k) {
      std::string name(e.name);  // the entry buffer is reused by the lookups
      help::loadtopic(e.offset, e.lines);
      (void)help::topictitle();
      for (int i = 0; i <= help::topiclines() + 1; ++i) (void)help::linetable(i);
      help::seekline(0);
      for (int i = 0; i <= help::topiclines(); ++i) help::renderline(help::nextline(), width, &row);
      help::seekline(help::topiclines() / 2);
      help::renderline(help::nextline(), width, &row);
      (void)help::findentry(name, help::Match::exact);
      (void)help::findentry(name.substr(0, 1), help::Match::prefix);
    }
    (void)help::findentry("INHALTSVERZEICHNIS", help::Match::exact);
    help::helpclose();
  }
  console::setmemoryfile(kName, nullptr, 0);
  // The bytes as one encoded line of any length.
  help::renderline({data, size}, help::kMaxWidth, &row);
  (void)help::measureline({data, size});
  return 0;
}

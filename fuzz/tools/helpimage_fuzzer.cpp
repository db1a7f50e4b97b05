// Any bytes as a help file for the reader of helpdump and helpcheck: the image and every
// topic it names, the checker's list and the decompiled text. What the tools find whole
// enough to show, the viewer's reader opens, and it finds the file whole where they do.
// What the decompiler writes of a file the compiler accepts again goes round unchanged:
// compiled, decompiled and compiled once more it gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/files.h"
#include "help/helpfile.h"
#include "tools/helpc/checker.h"
#include "tools/helpc/compiler.h"
#include "tools/helpc/decompiler.h"
#include "tools/helpc/helpimage.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const helpc::HelpImage image = helpc::readimage(bytes);
  require(image.indexend <= size);
  for (const helpc::ImageEntry& e : image.entries) {
    const helpc::ImageTopic topic = helpc::readtopic(image, e.offset, e.lines);
    require(topic.lines.size() == topic.lengths.size());
    require(topic.title.size() <= size);
  }
  (void)helpc::checkhelp(bytes);
  // A file the tools find whole enough to show, the viewer's reader opens.
  if (helpc::imageproblem(image).empty()) {
    console::setmemoryfile("fuzz.hlp", data, size);
    require(help::helpopen("fuzz.hlp"));
    require(help::helpisopen());
    help::helpclose();
    // The tools and the reader agree on whether the file is whole: every entry's topic in it.
    {
      const std::unique_ptr<help::HelpFile> file = help::HelpFile::open("fuzz.hlp");
      require(file != nullptr);
      require(file->whole() == helpc::wholeproblem(image).empty());
    }
    console::setmemoryfile("fuzz.hlp", nullptr, 0);
  }

  std::string text;
  if (!helpc::decompilehelp(bytes, &text)) return 0;
  const helpc::Compiled compiled = helpc::compilehelp(text);
  if (!compiled.errors.empty()) return 0;
  std::string again;
  require(helpc::decompilehelp(compiled.bytes, &again));
  const helpc::Compiled twice = helpc::compilehelp(again);
  require(twice.errors.empty() && twice.bytes == compiled.bytes);
  return 0;
}

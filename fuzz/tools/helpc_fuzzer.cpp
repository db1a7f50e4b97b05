// Any bytes as a help source. What the compiler accepts must be a sound help file: the
// checker finds no broken limit in it, the reader opens it, and helpdump's text of it
// compiles back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.h"
#include "help/helpfile.h"
#include "tools/helpc/checker.h"
#include "tools/helpc/compiler.h"
#include "tools/helpc/decompiler.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  std::vector<helpc::Diagnostic> layout;
  (void)helpc::layoutlines(source, &layout);

  const helpc::Compiled compiled = helpc::compilehelp(source);
  for (const helpc::Diagnostic& d : compiled.errors) {
    require(d.line >= 1 && d.col >= 1 && !d.message.empty());
    (void)helpc::formatdiagnostic("fuzz.txt", d);
  }
  if (!compiled.errors.empty()) {
    require(compiled.bytes.empty());
    return 0;
  }
  const std::string& bytes = compiled.bytes;
  require(helpc::checkhelp(bytes).problems.empty());

  console::setmemoryfile("fuzz.hlp", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  require(help::helpopen("fuzz.hlp"));
  help::helpclose();
  console::setmemoryfile("fuzz.hlp", nullptr, 0);

  std::string text;
  require(helpc::decompilehelp(bytes, &text));
  const helpc::Compiled again = helpc::compilehelp(text);
  require(again.errors.empty() && again.bytes == bytes);
  return 0;
}

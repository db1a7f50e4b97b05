// Any bytes as a tip source for the tip-group generator, through the steps of its build: a
// collection it reads and checks without a problem must give help sources that the help
// compiler accepts, for every letter group and for the file of all tips, and the compiled
// files must pass the build's check of names and links.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/helpc/compiler.h"
#include "tools/tipgroups/tipbody.h"
#include "tools/tipgroups/tipcheck.h"
#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"
#include "tools/tipgroups/tipwriter.h"

namespace {

constexpr int kWidth = 70;  // as the bundled tips are built
constexpr int kMinLines = 3;
constexpr int kMaxLines = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<tipgroups::Tip> tips;
  std::vector<std::string> errors;
  tipgroups::parsetips(text, "fuzz.txt", tips, errors);
  for (const tipgroups::Tip& tip : tips) {
    (void)tipgroups::groupof(tip.name);
    (void)tipgroups::sortkey(tip.name);
    (void)tipgroups::blocksof(tip.body);
  }
  if (!errors.empty()) return 0;
  tipgroups::checktips(tips, kWidth, kMinLines, kMaxLines, errors);
  if (!errors.empty()) return 0;
  tipgroups::sorttips(tips);
  std::vector<std::string> collisions;
  tipgroups::addspellings(tips, collisions);
  tipgroups::CheckReport report;
  tipgroups::checkcollection(tips, report);
  if (!report.errors.empty()) return 0;
  for (int group = -1; group < tipgroups::groupcount; ++group) {
    std::string source;
    std::vector<std::string> limits;
    if (!tipgroups::writesource(tips, group, kWidth, source, limits)) continue;
    const helpc::Compiled compiled = helpc::compilehelp(source);
    if (!compiled.errors.empty()) {  // the generator wrote what helpc refuses
      std::fprintf(stderr, "tipgroups_fuzzer: %s\n",
                   helpc::formatdiagnostic("fuzz.txt", compiled.errors.front()).c_str());
      std::abort();
    }
    // The build's check of the compiled file finds every name where the source put it.
    tipgroups::checkfile(tips, "fuzz.hlp", compiled.bytes, report);
    if (!report.errors.empty()) {
      std::fprintf(stderr, "tipgroups_fuzzer: %s\n", report.errors.front().c_str());
      std::abort();
    }
  }
  (void)tipgroups::figures(report);
  return 0;
}

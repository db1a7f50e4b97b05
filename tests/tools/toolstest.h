// Helpers of the tool tests: compile a source and read the result back with the reader.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/helpfile.h"
#include "tests/help/helpbytes.h"
#include "tools/helpc/compiler.h"

namespace helptest {

// Compiles `source`; fails the test on errors.
inline std::string compiled(const std::string& source) {
  helpc::Compiled c = helpc::compilehelp(source);
  for (const helpc::Diagnostic& d : c.errors) ADD_FAILURE() << helpc::formatdiagnostic("t", d);
  return c.bytes;
}

// The encoded lines of entry k's topic in a help file.
inline std::vector<std::string> topiclines(const std::string& bytes, int k,
                                           std::string* title = nullptr) {
  MemoryFile file(bytes);
  std::vector<std::string> out;
  help::Entry e;
  if (!help::helpopen(MemoryFile::kName) || !help::readentry(k, &e)) {
    ADD_FAILURE() << "entry " << k << " not readable";
    return out;
  }
  help::loadtopic(e.offset, e.lines);
  if (title) *title = std::string(help::topictitle());
  help::seekline(0);
  for (int i = 0; i < help::topiclines(); ++i) {
    std::span<const uint8_t> l = help::nextline();
    out.emplace_back(l.begin(), l.end());
  }
  return out;
}

// The lines of the first topic of "@width <w>\n@topic A\n<body>\n@topic B\nb\n".
inline std::vector<std::string> bodylines(const std::string& body, int width = 40) {
  return topiclines(
      compiled("@width " + std::to_string(width) + "\n@topic A\n" + body + "\n@topic B\nb\n"), 0);
}

}  // namespace helptest

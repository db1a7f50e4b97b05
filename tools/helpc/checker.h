// The checker: every limit of the help file format that a file breaks, with the entry and
// the line (counted from 1) where it happens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace helpc {

struct CheckResult {
  std::vector<std::string> problems;  // broken limits
  std::vector<std::string> notes;     // legal but probably not meant (names never found)
};

CheckResult checkhelp(std::string_view bytes);

}  // namespace helpc

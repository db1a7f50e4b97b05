// File names as DOS sees them: a name matches a file on disk whatever the case of its
// letters, so "kelvE.hlp" also opens KELVE.HLP or kelve.hlp.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The name of the file in its folder that `name` means: `name` itself when such a file
// exists; otherwise the entry of the folder whose name equals the last component of `name`
// when ASCII letters are compared without case — of several, the one that sorts first by
// bytes, so the choice never depends on the order of the directory. Returns `name`
// unchanged when nothing matches.
std::string dosname(std::string_view name);

}  // namespace console

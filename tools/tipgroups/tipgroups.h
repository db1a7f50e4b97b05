// The letter groups of the tips: which group a keyword belongs to, and the text helpers the
// generator shares (UTF-8 decoding, index-name normalisation, dictionary order).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tips/groups.h"

namespace tipgroups {

using tips::Group;

inline constexpr int groupcount = static_cast<int>(tips::kGroups.size());

// Stem of the help file that holds every tip.
inline constexpr std::string_view allstem = tips::kAllStem;

// The 20 groups in menu order, A to X-Z.
const std::array<Group, groupcount>& groups();

// The group (0 to 19) of a keyword written in UTF-8, decided by its initial letter; the
// umlauts Ä, Ö, Ü count as A, O, U. -1 when the keyword does not begin with a letter.
int groupof(std::string_view keyword);

// Decodes UTF-8; false (and `out` undefined) on a malformed sequence.
bool decodeutf8(std::string_view text, std::u32string& out);

// Appends the UTF-8 form of `cp`.
void appendutf8(std::string& out, char32_t cp);

// True for the characters the help files may carry: printable ASCII and the few letters and
// signs of code page 437 that German text needs.
bool printable(char32_t cp);

// An index name as the help file stores it: trailing blanks dropped, a-z and ä, ö, ü upper
// case, everything else unchanged.
std::string normname(std::string_view name);

// The spelling of `name` for a keyboard without umlauts: ä, ö, ü as ae, oe, ue (Ä, Ö, Ü as
// Ae, Oe, Ue) and ß as ss; everything else unchanged. `name` itself when it has none of them.
std::string transliterate(std::string_view name);

// Dictionary order key: case folded, umlauts as their base letters, ß as ss.
std::string sortkey(std::string_view keyword);

}  // namespace tipgroups

// The sorted index ("@index sorted"): entries 2..N in the order of their stored names, so
// that a prefix search stops at the shortest name that begins with the text, and names
// beginning alike follow each other in dictionary order.
//
// Order of two stored (normalised, code page 437) names: first by their letters, where
// umlauts and accented letters count as their base letter (Ä as A, é as E) and ß as SS;
// digits, blanks and signs by their byte value; a shorter name before a longer one it
// begins. Names with the same letters then go by their bytes, so the plain letter comes
// before the umlaut ("MASSE" before "MAßE", "ABC" before "ÄBC").
#pragma once

#include <string>
#include <string_view>

namespace helpc {

// The letters of a name as they are compared first (upper-case base letters, SS for ß).
std::string indexkey(std::string_view name);

// True when name a comes before name b in the sorted index.
bool indexbefore(std::string_view a, std::string_view b);

}  // namespace helpc

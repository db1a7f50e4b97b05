// The files every site has beside its pages: the style sheet, the search page's script,
// the icon, and the text of the page on how to use the site.
#pragma once

#include <string>
#include <string_view>

namespace helpexport {

std::string_view stylesheet();
// The search page's script: it runs the search library's index from the folder "pagefind"
// and lists the tips found, with their titles and a snippet, as the reader types.
std::string_view searchscript();
std::string_view favicon();
// The body of the help page (HTML); `search` when the site has a search.
std::string helptext(bool search);

}  // namespace helpexport

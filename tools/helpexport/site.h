// The help files of a folder as a static website: a start page, a page for each help file
// (its table of contents: the tips that file's contents page lists) and a page for each tip,
// with the way back (start › group › tip), the previous and next tip of the group, and every
// link of the help files leading to the page of its target.
//
// - A help file is a group; its contents page (entry 0) lists the group's tips in its rows
//   of links. A tip that several groups list belongs to the one that lists the fewest tips
//   (so the file with every tip lists them all, but each tip lives in its letter's group).
// - Tips are the same tip in every file when their own index name is the same (the name the
//   title shows, else the topic's first entry); a tip page is made from its group's file.
// - Entry 1, the viewer's start topic, when no contents page lists it, explains the keys of
//   the screen's help window: the site leaves it out, and links to it lead to the site's
//   own page on how to use it (hilfe.html).
// - A link whose entry the file does not hold leads to the start page.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace helpexport {

// What every page says in its head about its maker.
inline constexpr std::string_view kGenerator = R"(<meta name="generator" content="helpexport">)";

struct HelpInput {
  std::string name;   // file name ("kelvE.hlp")
  std::string bytes;  // the whole file
};

struct SiteOptions {
  bool search = false;  // the pages get a search field; the index is made after writing
                        // them (pagefind), into the folder "pagefind" beside them
  std::string applink;  // when not empty: the address of the program in the browser, shown
                        // on the start page as "Programm im Browser starten"
};

struct Site {
  std::vector<std::pair<std::string, std::string>> files;  // name in the folder, content
  int tippages = 0;
  int grouppages = 0;
};

// The site of the given help files, or false with a German message in *error (a file that
// is not a help file, or no file at all).
bool makesite(const std::vector<HelpInput>& inputs, const SiteOptions& options, Site* site,
              std::string* error);

}  // namespace helpexport

namespace helpexport {

// helpexport --site: the site of the help files (*.hlp) of folder `input`, written into
// `output` (default: input/site). Pages of an earlier run that the new site no longer has
// are removed. When the folder beside the output folder named "web" holds kelvmark.html,
// the start page links to it. Returns the exit code; messages go to stderr.
int sitecommand(const std::string& input, const std::string& output, bool search);

}  // namespace helpexport

// Exporting a help file to HTML or plain text: every topic once, the table of contents
// (entry 0) first, then the other topics in the order they lie in the file. Each row
// is the one the viewer shows: the line rendered at the file's text width, its trailing
// blanks dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace helpexport {

struct ExportedTopic {
  std::string id;                    // anchor of the topic: from the name its title shows,
                                     // else from its first index entry
  std::vector<std::string> anchors;  // anchors of its other index names
  std::string title;                 // UTF-8
  std::vector<std::string> rows;     // UTF-8, as on the screen, trailing blanks dropped
};

struct Exported {
  int width = 0;
  std::vector<ExportedTopic> topics;
};

// Reads the help file bytes; false (with a German message in *error) when they are not a
// help file the viewer would open.
bool readhelp(std::string_view bytes, Exported* out, std::string* error);

// One self-contained HTML5 page; `name` is the file's name, used in the page title.
bool tohtml(std::string_view bytes, std::string_view name, std::string* page, std::string* error);

// Plain UTF-8 text: each topic under its title, a form feed between topics.
bool totext(std::string_view bytes, std::string* text, std::string* error);

// The page that lists exported files: pairs of (file name of the page, its title).
std::string indexpage(const std::vector<std::pair<std::string, std::string>>& pages);

// The anchor text for an index name (CP437 bytes): blanks become "_", nothing else changes.
std::string anchorof(std::string_view name);

}  // namespace helpexport

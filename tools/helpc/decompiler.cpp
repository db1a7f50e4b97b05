#include "tools/helpc/decompiler.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "help/helpfile.h"
#include "tools/helpc/helpimage.h"
#include "tools/helpc/indexorder.h"
#include "tools/helpc/utf8cp437.h"

namespace helpc {

namespace {

// Where a byte needs a backslash: in running text, in link texts and in names or titles.
enum class Context { text, link, plain };

void putbyte(std::string& out, uint8_t b, Context where) {
  char c = char(b);
  bool escape = c == '\\' || (where == Context::text && (c == '*' || c == '[')) ||
                (where == Context::link && (c == ']' || c == '|'));
  if (escape) {
    out += '\\';
    out += c;
  } else if (b == help::kTabByte && where != Context::link) {
    out += "\\t";
  } else {
    appendutf8(out, fromcp437(b));
  }
}

// Names and titles: trimmed by the compiler, so blanks at either end are escaped.
std::string plain(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == ' ' && (i == 0 || i + 1 == bytes.size()))
      out += "\\ ";
    else
      putbyte(out, uint8_t(bytes[i]), Context::plain);
  }
  return out;
}

using TopicKey = std::pair<uint32_t, int>;

// Whether compiling the topics in this order, names in entry order, numbers the entries as
// the file does: the first names of the first two topics, then every other name in order.
bool sourceorder(const std::vector<TopicKey>& topics,
                 const std::map<TopicKey, std::vector<size_t>>& names) {
  std::vector<size_t> order;
  for (size_t t = 0; t < topics.size() && t < 2; ++t) order.push_back(names.at(topics[t])[0]);
  for (size_t t = 0; t < topics.size(); ++t) {
    const std::vector<size_t>& list = names.at(topics[t]);
    order.insert(order.end(), list.begin() + (t < 2 ? 1 : 0), list.end());
  }
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] != k) return false;
  return true;
}

bool sortedfrom2(const std::vector<ImageEntry>& entries) {
  for (size_t k = 3; k < entries.size(); ++k)
    if (!indexbefore(entries[k - 1].name, entries[k].name)) return false;
  return true;
}

}  // namespace

bool decompilehelp(std::string_view bytes, std::string* out) {
  HelpImage img = readimage(bytes);
  if (!img.signature || !img.header) {
    *out = "keine Hilfedatei (Kennung oder Kopf fehlt)";
    return false;
  }
  std::string s;
  s += "@width " + std::to_string(img.width) + "\n";
  if (img.width < help::kMinWidth || img.width > help::kMaxWidth)
    s += "# Warnung: Textbreite " + std::to_string(img.width) + " liegt nicht in 37..75\n";
  if (int(img.entries.size()) <= img.last)
    s += "# Warnung: der Index endet nach " + std::to_string(img.entries.size()) + " von " +
         std::to_string(img.last + 1) + " Eintr\u00E4gen\n";

  // Entries with the same topic offset and line count form one topic; topics come in the
  // order of their first entry, names in entry order.
  std::vector<std::pair<uint32_t, int>> topics;
  std::map<std::pair<uint32_t, int>, std::vector<size_t>> names;
  for (size_t k = 0; k < img.entries.size(); ++k) {
    auto key = std::make_pair(img.entries[k].offset, img.entries[k].lines);
    auto& list = names[key];
    if (list.empty()) topics.push_back(key);
    list.push_back(k);
  }
  // A sorted index that the source order would not give back (the entries would come out
  // in another order, or the topics would lie elsewhere: the compiler lays them out in the
  // order of the source): say so, and keep the topics where they lie in the file (after the
  // first two, which hold entries 0 and 1).
  const bool inplace = sourceorder(topics, names) && std::is_sorted(topics.begin(), topics.end());
  if (!inplace && sortedfrom2(img.entries)) {
    s += "@index sorted\n";
    if (topics.size() > 2) std::sort(topics.begin() + 2, topics.end());
  }
  std::map<std::string, int> count;
  for (const ImageEntry& e : img.entries) ++count[e.name];

  for (const auto& key : topics) {
    const std::vector<size_t>& list = names[key];
    const ImageEntry& first = img.entries[list[0]];
    s += "\n@topic " + plain(first.name) + "\n";
    ImageTopic t = readtopic(img, key.first, key.second);
    if (t.title != first.name)
      s += t.title.empty() ? "@title\n" : "@title " + plain(t.title) + "\n";
    for (size_t i = 1; i < list.size(); ++i)
      s += "@alias " + plain(img.entries[list[i]].name) + "\n";
    if (!t.inside) s += "# Warnung: das Thema liegt au\u00DFerhalb der Datei\n";
    if (int(t.lines.size()) < key.second)
      s += "# Warnung: die Datei endet nach " + std::to_string(t.lines.size()) + " von " +
           std::to_string(key.second) + " Zeilen\n";
    for (const std::string& line : t.lines) {
      std::string l = "|";
      size_t i = 0;
      std::string warn;
      while (i < line.size()) {
        auto b = uint8_t(line[i]);
        if (b == help::kEmphasisByte) {
          l += '*';
          ++i;
        } else if (b == help::kLinkByte) {
          size_t m = i + 1 < line.size() ? uint8_t(line[i + 1]) : 0;
          if (i + 4 + m > line.size()) {
            warn = "# Warnung: ein Verweis l\u00E4uft \u00FCber das Zeilenende\n";
            break;
          }
          int target = uint8_t(line[i + 2 + m]) | uint8_t(line[i + 3 + m]) << 8;
          l += "[[";
          for (size_t j = 0; j < m; ++j) putbyte(l, uint8_t(line[i + 2 + j]), Context::link);
          l += '|';
          if (target < int(img.entries.size()) && count[img.entries[size_t(target)].name] == 1) {
            std::string_view name = img.entries[size_t(target)].name;
            for (char c : name) putbyte(l, uint8_t(c), Context::link);
          } else {
            l += "#" + std::to_string(target);
            warn = "# Warnung: Verweisziel " + std::to_string(target) +
                   " ist kein eindeutiger Eintrag\n";
          }
          l += "]]";
          i += m + 4;
        } else {
          // A blank at the end would be lost to an editor: keep it escaped.
          if (b == ' ' && i + 1 == line.size())
            l += "\\ ";
          else
            putbyte(l, b, Context::text);
          ++i;
        }
      }
      s += warn + l + "\n";
    }
  }
  *out = std::move(s);
  return true;
}

}  // namespace helpc

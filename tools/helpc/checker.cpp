#include "tools/helpc/checker.h"

#include <algorithm>
#include <set>
#include <utility>

#include "help/helpfile.h"
#include "tools/helpc/helpimage.h"
#include "tools/helpc/utf8cp437.h"

namespace helpc {

namespace {

std::string num(uint64_t v) {
  return std::to_string(v);
}

std::string shown(std::string_view cp437) {
  std::string s = "\u201E";
  for (char c : cp437) appendutf8(s, fromcp437(uint8_t(c)));
  return s + "\u201C";
}

bool normalised(std::string_view name) {
  bool normal = name.empty() || name.back() != ' ';
  for (char c : name) normal = normal && help::normalisebyte(uint8_t(c)) == uint8_t(c);
  return normal;
}

// Names whose own search lands on another topic: an earlier entry has the same name (an
// exact search never gets past it), or an earlier entry's name begins with it (so does a
// search for the beginning that is the whole name; "@index sorted" puts shorter names first).
void shadowed(const HelpImage& img, std::vector<std::string>* notes) {
  const std::vector<ImageEntry>& e = img.entries;
  std::vector<size_t> byname(e.size());
  for (size_t k = 0; k < e.size(); ++k) byname[k] = k;
  std::sort(byname.begin(), byname.end(), [&](size_t a, size_t b) {
    return e[a].name != e[b].name ? e[a].name < e[b].name : a < b;
  });
  auto topic = [&](size_t k) { return std::make_pair(e[k].offset, e[k].lines); };
  std::vector<std::pair<size_t, std::string>> found;
  for (size_t at = 0; at < byname.size(); ++at) {
    const size_t k = byname[at];
    const std::string& name = e[k].name;
    if (name.empty() || !normalised(name)) continue;
    // The names that begin with this one follow it in byte order, equal ones first.
    size_t from = at;
    while (from > 0 && e[byname[from - 1]].name == name) --from;
    const size_t same = byname[from];
    size_t first = k;
    for (size_t i = from; i < byname.size() && e[byname[i]].name.starts_with(name); ++i)
      first = std::min(first, byname[i]);
    std::string where = "Eintrag " + num(k) + ": ";
    if (same != k && topic(same) != topic(k))
      found.emplace_back(k, where + "Name " + shown(name) + " steht schon in Eintrag " + num(same) +
                                " (anderes Thema) und wird nie gefunden");
    else if (first != k && topic(first) != topic(k))
      found.emplace_back(k, where + "die Suche nach dem Anfang " + shown(name) +
                                " findet zuerst Eintrag " + num(first) + " " +
                                shown(e[first].name) + " (anderes Thema)");
  }
  std::sort(found.begin(), found.end());
  for (auto& f : found) notes->push_back(std::move(f.second));
}

}  // namespace

CheckResult checkhelp(std::string_view bytes) {
  CheckResult r;
  auto& p = r.problems;
  HelpImage img = readimage(bytes);
  if (!img.signature) p.emplace_back("Kennung: die ersten 47 Bytes sind nicht die Kennung");
  if (!img.header) {
    p.emplace_back("Kopf: die Datei ist k\u00FCrzer als 50 Bytes");
    return r;
  }
  const int w = img.width;
  const int n = img.last;
  if (w < help::kMinWidth || w > help::kMaxWidth)
    p.push_back("Kopf: Textbreite " + num(w) + ", erlaubt sind 37 bis 75");
  if (n < 1) p.push_back("Kopf: letzter Eintrag " + num(n) + ", es m\u00FCssen mindestens 1 sein");
  if (int(img.entries.size()) <= n)
    p.push_back("Index: die Datei endet nach " + num(img.entries.size()) + " von " + num(n + 1) +
                " Eintr\u00E4gen");

  std::set<std::pair<uint32_t, int>> seen;
  for (size_t k = 0; k < img.entries.size(); ++k) {
    const ImageEntry& e = img.entries[k];
    std::string at = "Eintrag " + num(k);
    if (e.length > help::kMaxName)
      p.push_back(at + ": Name ist " + num(e.length) + " Bytes lang, erlaubt sind 67");
    if (e.lines > help::kMaxLines)
      p.push_back(at + ": " + num(e.lines) + " Zeilen, erlaubt sind 249");
    if (!normalised(e.name))
      r.notes.push_back(at + ": Name ist nicht normalisiert und wird nie gefunden");
    if (e.offset >= bytes.size()) {
      p.push_back(at + ": Thema bei " + num(e.offset) + " liegt au\u00DFerhalb der Datei (" +
                  num(bytes.size()) + " Bytes)");
      continue;
    }
    if (e.offset < img.indexend)
      p.push_back(at + ": Thema bei " + num(e.offset) + " liegt im Kopf oder im Index");
    if (!seen.insert({e.offset, e.lines}).second) continue;

    ImageTopic t = readtopic(img, e.offset, e.lines);
    if (t.titlelength > w + 1) {
      p.push_back(at + ": Titel ist " + num(t.titlelength) + " Bytes lang, erlaubt sind " +
                  num(w + 1));
    } else if (int cells = help::titlecells(t.title); cells > w + 1) {
      p.push_back(at + ": Titel ist mit den Tabulatoren " + num(cells) +
                  " Zellen breit, die Titelleiste zeigt " + num(w + 1));
    }
    if (t.end > bytes.size() || int(t.lines.size()) < e.lines)
      p.push_back(at + ": das Thema reicht \u00FCber das Dateiende hinaus");
    if (t.end - e.offset > 65535)
      p.push_back(at + ": das Thema ist " + num(t.end - e.offset) +
                  " Bytes lang, erlaubt sind 65535");
    std::vector<int> links;
    for (size_t i = 0; i < t.lines.size(); ++i) {
      std::string line = at + ", Zeile " + num(i + 1) + ": ";
      const std::string& l = t.lines[i];
      if (t.lengths[i] > w + help::kLineSlack)
        p.push_back(line + num(t.lengths[i]) + " Bytes, erlaubt sind " + num(w + help::kLineSlack));
      help::LineMeasure m =
          help::measureline({reinterpret_cast<const uint8_t*>(l.data()), l.size()});
      if (m.cells > w) p.push_back(line + num(m.cells) + " Zellen, erlaubt sind " + num(w));
      if (m.brokenlink) p.push_back(line + "ein Verweis l\u00E4uft \u00FCber das Zeilenende");
      if (m.maxtarget > n)
        p.push_back(line + "Verweisziel " + num(m.maxtarget) + ", der letzte Eintrag ist " +
                    num(n));
      links.push_back(m.links);
    }
    for (size_t i = 0; i < links.size(); ++i) {
      int sum = 0;
      for (size_t j = i; j < std::min(links.size(), i + help::kPageLines); ++j) sum += links[j];
      if (sum > help::kMaxPageLinks) {
        p.push_back(at + ", Zeile " + num(i + 1) + ": " + num(sum) +
                    " Verweise in 11 Zeilen ab hier, erlaubt sind 166");
        break;
      }
    }
  }
  shadowed(img, &r.notes);
  return r;
}

}  // namespace helpc

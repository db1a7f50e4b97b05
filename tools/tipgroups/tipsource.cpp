#include "tools/tipgroups/tipsource.h"

#include <algorithm>

#include "tools/tipgroups/tipbody.h"
#include "tools/tipgroups/tipgroups.h"

namespace tipgroups {

namespace {

constexpr size_t maxnamelength = 67;

std::string utf8(std::u32string_view text) {
  std::string s;
  for (char32_t c : text) appendutf8(s, c);
  return s;
}

std::string argument(std::string_view line, std::string_view keyword) {
  std::string_view rest = line.substr(keyword.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return std::string(rest);
}

bool startswithword(std::string_view line, std::string_view keyword) {
  return line.substr(0, keyword.size()) == keyword &&
         (line.size() == keyword.size() || line[keyword.size()] == ' ');
}

void trimbody(std::vector<std::string>& body) {
  auto blank = [](const std::string& l) { return l.find_first_not_of(" \t") == l.npos; };
  while (!body.empty() && blank(body.back())) body.pop_back();
  while (!body.empty() && blank(body.front())) body.erase(body.begin());
}

// Drops the blank before an opening and after a closing emphasis switch.
void tighten(std::vector<Piece>& pieces) {
  auto blank = [](const Piece& p) { return p.kind == Piece::Kind::character && p.source == U" "; };
  bool on = false;
  std::vector<Piece> out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.kind == Piece::Kind::link) on = false;  // a link ends any emphasis
    if (p.kind == Piece::Kind::emphasis) {
      on = !on;
      if (on && !out.empty() && blank(out.back())) out.pop_back();
      out.push_back(p);
      if (!on && i + 1 < pieces.size() && blank(pieces[i + 1])) ++i;
      continue;
    }
    out.push_back(p);
  }
  pieces = std::move(out);
}

bool digit(const Piece& p) {
  return p.kind == Piece::Kind::character && p.text.size() == 1 && p.text[0] >= U'0' &&
         p.text[0] <= U'9';
}

bool blank(const Piece& p) {
  return p.kind == Piece::Kind::character && p.source == U" ";
}

// The characters of the word of plain characters that begins at pieces[i] (up to a blank or
// anything that is not a character; a trailing full stop, comma or colon left out).
std::u32string wordat(const std::vector<Piece>& pieces, size_t i) {
  std::u32string w;
  for (; i < pieces.size() && pieces[i].kind == Piece::Kind::character && !blank(pieces[i]); ++i)
    w += pieces[i].text;
  while (!w.empty() && (w.back() == U'.' || w.back() == U',' || w.back() == U':' ||
                        w.back() == U';' || w.back() == U')'))
    w.pop_back();
  return w;
}

std::u32string wordbefore(const std::vector<Piece>& pieces, size_t i) {
  size_t k = i;
  while (k > 0 && pieces[k - 1].kind == Piece::Kind::character && !blank(pieces[k - 1])) --k;
  std::u32string w;
  for (; k < i; ++k) w += pieces[k].text;
  return w;
}

// Makes the blank between a number and its unit, between the parts of a telephone number,
// and between "Notruf" and its number a blank that never breaks a line.
void keepnumbers(std::vector<Piece>& pieces) {
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    if (!blank(pieces[i])) continue;
    const std::u32string after = wordat(pieces, i + 1);
    const std::u32string before = wordbefore(pieces, i);
    if (after.empty() || before.empty()) continue;
    const bool number = digit(pieces[i - 1]);
    const bool numberafter = after[0] >= U'0' && after[0] <= U'9';
    if ((number && (isunit(after) || numberafter)) || (numberafter && isnumbername(before))) {
      pieces[i].source = U"\u00A0";
      pieces[i].text = U"\u00A0";
    }
  }
}

}  // namespace

bool isunit(std::u32string_view word) {
  static constexpr std::u32string_view units[] = {
      U"°C",       U"°",          U"Grad",       U"Prozent",      U"%",         U"Kelvin",
      U"Sekunde",  U"Sekunden",   U"Minute",     U"Minuten",      U"Stunde",    U"Stunden",
      U"Tag",      U"Tage",       U"Tagen",      U"Woche",        U"Wochen",    U"Monat",
      U"Monate",   U"Monaten",    U"Jahr",       U"Jahre",        U"Jahren",    U"Watt",
      U"Kilowatt", U"kWh",        U"W",          U"Volt",         U"V",         U"Liter",
      U"l",        U"ml",         U"Milliliter", U"Gramm",        U"g",         U"kg",
      U"mg",       U"Kilogramm",  U"Kilo",       U"cm",           U"mm",        U"m",
      U"Meter",    U"Zentimeter", U"Millimeter", U"Quadratmeter", U"Euro",      U"Cent",
      U"Uhr",      U"Mal",        U"Stück",      U"Esslöffel",    U"Teelöffel", U"EL",
      U"TL",       U"Tropfen",    U"Prise",      U"Tassen",       U"Tasse",     U"Bar",
      U"bar",      U"km/h",       U"dB",         U"Kalorien",     U"kcal"};
  for (std::u32string_view u : units)
    if (word == u) return true;
  return false;
}

bool isnumbername(std::u32string_view word) {
  return word == U"Notruf" || word == U"Notrufnummer" || word == U"Nummer" || word == U"Telefon" ||
         word == U"Tel.";
}

void parsetips(std::string_view text, std::string_view filename, std::vector<Tip>& tips,
               std::vector<std::string>& errors) {
  const std::string file(filename);
  bool intip = false;
  size_t lineno = 0;
  size_t pos = 0;
  auto finish = [&] {
    if (intip) trimbody(tips.back().body);
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string at = file + ":" + std::to_string(lineno) + ": ";
    if (!line.empty() && line[0] == '#') continue;
    if (startswithword(line, "@topic")) {
      finish();
      Tip tip;
      tip.name = argument(line, "@topic");
      tip.where = file + ":" + std::to_string(lineno);
      tip.group = groupof(tip.name);
      if (tip.name.empty()) errors.push_back(at + "@topic without a name");
      tips.push_back(tip);
      intip = true;
      continue;
    }
    if (line.starts_with("@")) {
      if (!intip) {
        errors.push_back(at + "\"" + std::string(line) + "\" before the first @topic");
      } else if (startswithword(line, "@title")) {
        tips.back().title = argument(line, "@title");
      } else if (startswithword(line, "@alias")) {
        const std::string alias = argument(line, "@alias");
        if (alias.empty()) errors.push_back(at + "@alias without a name");
        tips.back().aliases.push_back(alias);
      } else {
        errors.push_back(at + "unknown directive \"" + std::string(line) + "\"");
      }
      continue;
    }
    if (!intip) {
      if (line.find_first_not_of(' ') != std::string_view::npos)
        errors.push_back(at + "text before the first @topic");
      continue;
    }
    tips.back().body.emplace_back(line);
  }
  finish();
}

std::map<std::string, int> nameindex(const std::vector<Tip>& tips) {
  std::map<std::string, int> names;
  for (size_t i = 0; i < tips.size(); ++i) {
    names.emplace(normname(tips[i].name), static_cast<int>(i));
    for (const std::string& a : tips[i].aliases) names.emplace(normname(a), static_cast<int>(i));
  }
  return names;
}

void sorttips(std::vector<Tip>& tips) {
  std::stable_sort(tips.begin(), tips.end(), [](const Tip& a, const Tip& b) {
    const std::string ka = sortkey(a.name);
    const std::string kb = sortkey(b.name);
    return ka != kb ? ka < kb : a.name < b.name;
  });
}

namespace {

bool ischar(const Piece& p, char32_t c) {
  return p.kind == Piece::Kind::character && p.source == std::u32string(1, c);
}

// A list of links: a label ending in ": ", then nothing but links parted by ", ". The
// position of the first link, or 0 when the pieces are no such list.
size_t listlinks(const std::vector<Piece>& pieces) {
  size_t first = 0;
  while (first < pieces.size() && pieces[first].kind != Piece::Kind::link) ++first;
  if (first < 2 || first == pieces.size() || !ischar(pieces[first - 1], U' ') ||
      !ischar(pieces[first - 2], U':'))
    return 0;
  for (size_t i = first + 1; i < pieces.size(); i += 3) {
    if (i + 2 >= pieces.size() || !ischar(pieces[i], U',') || !ischar(pieces[i + 1], U' ') ||
        pieces[i + 2].kind != Piece::Kind::link)
      return 0;
  }
  return first;
}

}  // namespace

bool fileline(std::string_view line, const std::map<std::string, int>& names, bool fixed,
              std::string& out, std::string& error) {
  std::u32string text;
  if (!decodeutf8(line, text)) {
    error = "not UTF-8";
    return false;
  }
  for (char32_t c : text) {
    if (c != U'\t' && !printable(c)) {
      error = "character U+" + std::to_string(static_cast<unsigned>(c)) +
              " has no place in code page 437 text";
      return false;
    }
  }
  std::vector<Piece> pieces;
  if (!parsepieces(text, pieces, error)) return false;
  for (const Piece& p : pieces) {
    if (p.kind == Piece::Kind::link && names.find(normname(utf8(p.target))) == names.end()) {
      error = "link to unknown tip \"" + utf8(p.target) + "\"";
      return false;
    }
  }
  // In a list of links the links' own blank cells part them: they touch, and the label's
  // blank goes.
  const size_t first = fixed ? 0 : listlinks(pieces);
  if (first > 0) {
    std::vector<Piece> list(pieces.begin(), pieces.begin() + long(first) - 1);
    for (size_t i = first; i < pieces.size(); i += 3) list.push_back(pieces[i]);
    pieces = std::move(list);
  }
  if (!fixed) {
    tighten(pieces);
    keepnumbers(pieces);
  }
  out = utf8(joinsource(pieces));
  return true;
}

int bodylines(const Tip& tip, const std::vector<Tip>& tips, int width,
              std::vector<std::string>* problems) {
  const std::map<std::string, int> names = nameindex(tips);
  int lines = 0;
  for (const Block& b : blocksof(tip.body)) {
    if (b.kind != Block::Kind::paragraph) {
      ++lines;
      continue;
    }
    for (std::string seg : b.lines) {
      if (!seg.empty() && seg.back() == '\\') seg.pop_back();
      std::string out;
      std::string error;
      std::u32string text;
      std::vector<Piece> pieces;
      if (!fileline(seg, names, false, out, error) || !decodeutf8(out, text) ||
          !parsepieces(text, pieces, error)) {
        ++lines;
        continue;
      }
      std::vector<std::string> refused;
      lines += wrappedlines(pieces, width, &refused);
      if (problems)
        for (const std::string& r : refused) problems->push_back(r + " in \"" + seg + "\"");
    }
  }
  return lines;
}

void addspellings(std::vector<Tip>& tips, std::vector<std::string>& collisions) {
  // Written names, and the tips whose names give each spelling.
  const std::map<std::string, int> written = nameindex(tips);
  std::map<std::string, std::vector<std::pair<int, std::string>>> spelled;
  for (size_t i = 0; i < tips.size(); ++i) {
    tips[i].spellings.clear();
    std::vector<std::string> names = tips[i].aliases;
    names.insert(names.begin(), tips[i].name);
    for (const std::string& n : names) {
      const std::string s = transliterate(n);
      if (s == n) continue;
      auto& list = spelled[normname(s)];
      if (std::none_of(list.begin(), list.end(),
                       [&](const auto& e) { return e.first == static_cast<int>(i); }))
        list.emplace_back(static_cast<int>(i), n);
    }
  }
  for (const auto& [key, list] : spelled) {
    const auto owner = written.find(key);
    if (owner != written.end()) {
      // Already a written name: of the same tip nothing is missing; of another tip the
      // written name wins.
      for (const auto& [tip, from] : list) {
        if (owner->second == tip) continue;
        collisions.push_back(tips[tip].where + ": \"" + transliterate(from) + "\" (from \"" + from +
                             "\") is a name of \"" + tips[owner->second].name + "\"; left out");
      }
      continue;
    }
    if (list.size() > 1) {
      std::string who;
      for (const auto& [tip, from] : list) who += (who.empty() ? "\"" : ", \"") + from + "\"";
      collisions.push_back(tips[list.front().first].where + ": \"" +
                           transliterate(list.front().second) + "\" spells " + who +
                           " of different tips; left out");
      continue;
    }
    const std::string s = transliterate(list.front().second);
    std::u32string text;
    if (!decodeutf8(s, text) || text.size() > maxnamelength) {
      collisions.push_back(tips[list.front().first].where + ": \"" + s +
                           "\" is longer than 67 characters; left out");
      continue;
    }
    tips[list.front().first].spellings.push_back(s);
  }
  // In the order of the names they come from.
  for (Tip& t : tips) {
    std::vector<std::string> ordered;
    std::vector<std::string> names = t.aliases;
    names.insert(names.begin(), t.name);
    for (const std::string& n : names) {
      const std::string s = transliterate(n);
      if (std::find(t.spellings.begin(), t.spellings.end(), s) != t.spellings.end() &&
          std::find(ordered.begin(), ordered.end(), s) == ordered.end())
        ordered.push_back(s);
    }
    t.spellings = std::move(ordered);
  }
}

void checktips(const std::vector<Tip>& tips, int width, int minlines, int maxlines,
               std::vector<std::string>& errors) {
  std::map<std::string, std::string> seen = {{normname(contentsname), "the table of contents"},
                                             {normname(startname), "the start page"}};
  auto checkname = [&](const Tip& tip, const std::string& name) {
    std::u32string text;
    if (!decodeutf8(name, text)) {
      errors.push_back(tip.where + ": name \"" + name + "\" is not UTF-8");
      return;
    }
    if (text.size() > maxnamelength)
      errors.push_back(tip.where + ": name \"" + name + "\" is longer than 67 characters");
    if (!std::all_of(text.begin(), text.end(), printable) ||
        text.find_first_of(U"[]*|\\") != text.npos)
      errors.push_back(tip.where + ": name \"" + name + "\" has a character names cannot hold");
    const auto [it, fresh] = seen.emplace(normname(name), tip.where);
    if (!fresh) errors.push_back(tip.where + ": name \"" + name + "\" also used at " + it->second);
  };
  const std::map<std::string, int> names = nameindex(tips);
  for (const Tip& tip : tips) {
    if (tip.group < 0)
      errors.push_back(tip.where + ": keyword \"" + tip.name + "\" does not start with a letter");
    checkname(tip, tip.name);
    for (const std::string& a : tip.aliases) checkname(tip, a);
    std::u32string title;
    if (!decodeutf8(tip.title, title) || title.size() > static_cast<size_t>(width) + 1 ||
        !std::all_of(title.begin(), title.end(), printable))
      errors.push_back(tip.where + ": title too long or not printable");
    // A title is plain text: it goes into the help source as it stands, where a backslash
    // would start an escape, and the build's check compares it with the compiled title.
    if (tip.title.find('\\') != std::string::npos)
      errors.push_back(tip.where + ": title has a backslash (titles are plain text)");
    if (tip.body.empty()) errors.push_back(tip.where + ": tip without text");
    for (const Block& b : blocksof(tip.body)) {
      for (std::string seg : b.lines) {
        if (b.kind == Block::Kind::paragraph && !seg.empty() && seg.back() == '\\') seg.pop_back();
        std::string out;
        std::string error;
        if (!fileline(seg, names, b.kind == Block::Kind::fixed, out, error)) {
          errors.push_back(tip.where + ": " + error + " in \"" + seg + "\"");
          continue;
        }
        std::u32string text;
        std::vector<Piece> pieces;
        if (b.kind == Block::Kind::fixed && decodeutf8(out, text) &&
            parsepieces(text, pieces, error) && cellsof(pieces) > width)
          errors.push_back(tip.where + ": fixed line wider than " + std::to_string(width) +
                           " cells: \"" + seg + "\"");
      }
    }
    std::vector<std::string> refused;
    const int n = bodylines(tip, tips, width, &refused);
    for (const std::string& r : refused) errors.push_back(tip.where + ": " + r);
    if (refused.empty() && (n < minlines || n > maxlines))
      errors.push_back(tip.where + ": \"" + tip.name + "\" takes " + std::to_string(n) +
                       " lines (" + std::to_string(minlines) + " to " + std::to_string(maxlines) +
                       " wanted)");
  }
}

}  // namespace tipgroups

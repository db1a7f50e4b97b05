#include "tools/tipgroups/tipwriter.h"

#include <algorithm>

#include "tools/tipgroups/tipbody.h"
#include "tools/tipgroups/tipgroups.h"

namespace tipgroups {

namespace {

int length(const std::string& utf8) {
  std::u32string text;
  decodeutf8(utf8, text);
  return static_cast<int>(text.size());
}

// "E", "C und D", "X, Y und Z".
std::string letterlist(std::string_view letters) {
  std::string s;
  for (size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) s += (i + 1 == letters.size()) ? " und " : ", ";
    s += letters[i];
  }
  return s;
}

void contents(const std::vector<const Tip*>& list, int group, int width, std::string& out,
              int& lines) {
  out += "@topic " + std::string(contentsname) + "\n";
  if (group < 0) {
    out += "@title " + std::string(contentsname) + " - alle Tipps von A bis Z\n";
    out += "Hier stehen alle " + std::to_string(list.size()) + " Tipps von A bis Z.\n";
  } else {
    const Group& g = groups()[group];
    out += "@title " + std::string(contentsname) + " - Tipps mit " + std::string(g.label) + "\n";
    out += std::string(g.letters.size() == 1 ? "Hier stehen die Tipps mit dem Anfangsbuchstaben "
                                             : "Hier stehen die Tipps mit den Anfangsbuchstaben ") +
           letterlist(g.letters) + ".\n";
  }
  out += "Wählen Sie einen mit den Pfeiltasten und drücken Sie Enter, oder klicken\n";
  out += "Sie ihn an.\n\n";
  lines = 4;  // estimated: two lines of text, one empty line before and after the rows
  int longest = 1;
  for (const Tip* t : list) longest = std::max(longest, length(t->name));
  const int perrow = tocperrow(longest, width);
  const int column = width / perrow;
  for (size_t i = 0; i < list.size(); i += static_cast<size_t>(perrow)) {
    std::string row = "|";
    int x = 0;
    for (size_t k = i; k < std::min(list.size(), i + static_cast<size_t>(perrow)); ++k) {
      const int start = static_cast<int>(k - i) * column;
      row.append(static_cast<size_t>(start - x), ' ');
      row += "[[" + list[k]->name + "]]";
      x = start + length(list[k]->name) + 2;
    }
    out += row + "\n";
    ++lines;
  }
  out += "\nZur Bedienung des Hilfefensters: [[" + std::string(startname) + "]]\n";
  ++lines;
}

void startpage(int group, std::string& out) {
  out += "@topic " + std::string(startname) + "\n";
  out += "@title Bedienung des Hilfefensters\n";
  out +=
      "So geht es los: In der Menüleiste öffnet T das Menü TIPS A-M und N das Menü N-Z;\n"
      "dort zeigt der Anfangsbuchstabe (etwa E) eine Buchstabengruppe. Zum Suchen tippen Sie\n"
      "hier einfach ein Stichwort und drücken Enter. Esc schließt das Hilfefenster; E und\n"
      "dann P (ENDE, Programm beenden) oder Strg+C beenden das Programm.\n"
      "\n";
  out +=
      "Das Hilfefenster zeigt einen Tipp nach dem anderen. Farbig abgesetzte Wörter sind\n"
      "Verweise auf andere Tipps: Wählen Sie einen mit den Pfeiltasten und folgen Sie ihm mit\n"
      "Enter.\n"
      "\n"
      "|  Pfeiltasten    einen Verweis wählen\n"
      "|  Enter          dem gewählten Verweis folgen\n"
      "|  Bild auf/ab    seitenweise blättern, + und - zeilenweise\n"
      "|  F1             Inhaltsverzeichnis\n"
      "|  Tab            zurück zum vorigen Tipp (noch einmal: wieder hin)\n"
      "|  Buchstabe      Stichwortsuche: Anfang des Stichworts, dann Enter\n"
      "|  Leertaste      genaue Suche: ganzes Stichwort, dann Enter\n"
      "|  Esc            Ende, zurück zum Menü\n"
      "\n"
      "Mit der Maus klicken Sie Verweise und die Knöpfe Index, Swap und Exit an und blättern\n"
      "mit der Bildlaufleiste.\n"
      "\n";
  if (group >= 0) {
    out +=
        "Das Inhaltsverzeichnis zeigt die Tipps dieser Buchstabengruppe. Jeder Verweis führt\n"
        "direkt zum Tipp, auch zu Tipps mit anderen Anfangsbuchstaben, und die\n"
        "Stichwortsuche findet jeden Tipp.\n";
  } else {
    out += "In dieser Datei stehen alle Tipps; jeder Verweis führt direkt zum Tipp.\n";
  }
  out +=
      "Bei der Suche können Sie Umlaute und ß auch als ae, oe, ue und ss schreiben,\n"
      "etwa KUEHLSCHRANK für Kühlschrank.\n";
  out += "\nZurück zum [[" + std::string(contentsname) + "]]\n";
}

bool tip(const Tip& t, const std::map<std::string, int>& names, std::string& out,
         std::vector<std::string>& errors) {
  out += "@topic " + t.name + "\n";
  if (!t.title.empty()) out += "@title " + t.title + "\n";
  for (const std::string& a : t.aliases) out += "@alias " + a + "\n";
  for (const std::string& a : t.spellings) out += "@alias " + a + "\n";
  for (const Block& b : blocksof(t.body)) {
    if (b.kind == Block::Kind::empty) {
      out += "\n";
      continue;
    }
    for (std::string seg : b.lines) {
      const bool fixed = b.kind == Block::Kind::fixed;
      const bool breakafter = !fixed && !seg.empty() && seg.back() == '\\';
      if (breakafter) seg.pop_back();
      std::string line;
      std::string error;
      if (!fileline(seg, names, fixed, line, error)) {
        errors.push_back(t.where + ": " + error);
        return false;
      }
      // A paragraph line that starts with what the compiler reads as a directive or a
      // comment (a body line with a blank before it) keeps it as text.
      if (!fixed && !line.empty() && (line[0] == '#' || line[0] == '@')) line.insert(0, "\\");
      out += (fixed ? "|" : "") + line + (breakafter ? "\\" : "") + "\n";
    }
  }
  return true;
}

}  // namespace

int tocperrow(int longest, int width) {
  return std::clamp(width / (longest + 2), 1, maxrowlinks);
}

bool writesource(const std::vector<Tip>& tips, int group, int width, std::string& out,
                 std::vector<std::string>& errors) {
  // The table of contents lists the group's tips; the file holds every tip, so that every
  // link and every name works in it.
  std::vector<const Tip*> list;
  for (const Tip& t : tips) {
    if (group < 0 || t.group == group) list.push_back(&t);
  }
  const std::string name = group < 0 ? std::string(allstem) : std::string(groups()[group].stem);
  if (list.empty()) {
    errors.push_back(name + ": no tips");
    return false;
  }
  out = "# " + name + ": generated by tipgroups from the tip sources; edit those instead.\n";
  out += "@width " + std::to_string(width) + "\n";
  // Index names in name order, so that a search for the beginning of a keyword stops at
  // the shortest name, whichever tip an alias belongs to.
  out += "@index sorted\n";
  int lines = 0;
  contents(list, group, width, out, lines);
  if (lines > maxtopiclines) {
    errors.push_back(name + ": table of contents needs " + std::to_string(lines) + " lines");
    return false;
  }
  startpage(group, out);
  const std::map<std::string, int> names = nameindex(tips);
  bool ok = true;
  for (const Tip& t : tips) ok = tip(t, names, out, errors) && ok;
  return ok;
}

}  // namespace tipgroups

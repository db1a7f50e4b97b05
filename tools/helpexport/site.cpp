/*
 * Reads help files and turns them into the pages of a static site, all held in memory as pairs of
 * file name and content. Each input first becomes a Doc with its topics, its list of tips and its
 * heading; one Builder then takes all the Docs. The Builder sorts the groups, gives each tip a
 * home file, hands out page names, and only then writes HTML, because each step reads what the one
 * before it stored. Topics are matched across files by their own index name. Strings from the help
 * files stay in code page 437 until utf8of turns them into UTF-8.
 */
#include "tools/helpexport/site.h"

#include <algorithm>
#include <map>
#include <set>

#include "help/helpfile.h"
#include "tools/helpc/helpimage.h"
#include "tools/helpc/utf8cp437.h"
#include "tools/helpexport/searchwords.h"
#include "tools/helpexport/siteassets.h"
#include "tools/helpexport/sitetext.h"

namespace helpexport {

namespace {

// This and kSiteName go into the pages without escaping, so they must stay free of HTML special
// characters.
constexpr std::string_view kProgram = "QZ-KELVMARK";
constexpr std::string_view kSiteName = "Haushaltstipps";
constexpr std::string_view kDash = " \u2013 ";
// Marks the start of a tip's extra search words in its text, so that the search page can
// leave them out of the snippets it shows.
constexpr std::string_view kExtraMark = "Suchhilfe";

using TopicKey = std::pair<uint32_t, int>;

// One topic of a file with all the index entries that lead to it. Two entries belong to the same
// topic when their offset and their line count, capped at kMaxLines, are equal.
struct FileTopic {
  TopicKey key;
  std::vector<size_t> entries;  // in index order
  std::string own;              // its own name: the one its title shows, else its first
};

// A tip as the contents page of one file lists it. The own name finds the tip in any file, while
// the link text may differ from file to file.
struct ContentsLink {
  std::string own;   // own name of the tip
  std::string text;  // the link text (code page 437)
};

// What is known of one input file. readdoc fills all of it except keyhelp and page, which the
// Builder sets once it has seen every file. The image stays here because titles and text are read
// from it again later.
struct Doc {
  std::string name;  // file name
  std::string stem;
  helpc::HelpImage image;
  std::vector<FileTopic> topics;
  std::vector<size_t> topicof;  // per entry
  std::vector<ContentsLink> listed;
  size_t keyhelp = SIZE_MAX;  // topic of the screen's key help, left out
  std::string page;           // its group page, without ".html"
  std::string heading;        // UTF-8
  std::string lead;           // UTF-8: the first sentence of its contents page
};

// A tip of the site, held once however many files list it. Note the two kinds of index: doc counts
// in docs_, while group counts in the sorted groups_.
struct Tip {
  std::string own;
  size_t doc = 0;    // the file it is made from
  size_t topic = 0;  // in that file
  int group = -1;    // index into the group order, -1 for none
  std::string page;
  std::string title;  // UTF-8
  std::string linktext;
};

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Changes only the ASCII letters A to Z; other bytes, such as those of umlauts, stay as they are.
std::string lowercase(std::string s) {
  for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

// Brings a name into the form used for comparing with index names. The result holds at most 256
// bytes, and the min keeps the string inside buf should normalise report a greater length.
std::string normalised(std::string_view cp437) {
  char buf[256];
  size_t n = help::normalise(cp437, buf, sizeof buf);
  return {buf, std::min(n, sizeof buf)};
}

// The links of a row (target entry, text), and whether the row holds nothing else but
// blanks: a row of the contents page's table of tips.
std::vector<std::pair<int, std::string>> linksof(std::string_view line, bool* onlylinks) {
  std::vector<std::pair<int, std::string>> found;
  // Turns false at the first byte outside a link that is neither blank nor tab. A row without any
  // link is not reported as a row of links either, since found must not be empty at the end.
  bool only = true;
  size_t i = 0;
  while (i < line.size()) {
    const auto b = uint8_t(line[i]);
    if (b == help::kLinkByte) {
      if (i + 1 >= line.size()) break;
      // A link is the link byte, a length m, m bytes of text and the target entry in two bytes,
      // low byte first. The text "Kalk" gives m = 4 and 8 bytes in all: text from i + 2, target at
      // i + 6 and i + 7, where 0x2C and 0x01 mean entry 300. A link that would run past the end of
      // the row is not read, and the row then no longer counts as holding links only.
      const size_t m = uint8_t(line[i + 1]);
      if (i + m + 4 > line.size()) {
        only = false;
        break;
      }
      found.emplace_back(uint8_t(line[i + 2 + m]) | uint8_t(line[i + 3 + m]) << 8,
                         std::string(line.substr(i + 2, m)));
      i += m + 4;
    } else {
      only = only && (b == ' ' || b == help::kTabByte);
      ++i;
    }
  }
  *onlylinks = only && !found.empty();
  return found;
}

// Reads one file into *doc, or returns false with the reason in *error. It looks at this file
// alone, so anything that depends on other files, such as page names, is left to the Builder.
bool readdoc(const HelpInput& in, Doc* doc, std::string* error) {
  doc->name = in.name;
  // "kelvE.hlp" gives the stem "kelvE". A name without a dot, or with its only dot in front, is
  // kept whole so that the stem does not end up empty.
  const size_t dot = in.name.rfind('.');
  doc->stem = dot == std::string::npos || dot == 0 ? in.name : in.name.substr(0, dot);
  doc->image = helpc::readimage(in.bytes);
  const helpc::HelpImage& img = doc->image;
  *error = helpc::imageproblem(img);
  // At least two entries are required: entry 0 is the contents page, and findtips reads entry 1 of
  // every file without asking again.
  if (!error->empty() || img.entries.size() < 2) {
    if (error->empty()) *error = "Hilfedatei ohne Einträge";
    return false;
  }
  std::map<TopicKey, size_t> seen;
  doc->topicof.resize(img.entries.size());
  for (size_t k = 0; k < img.entries.size(); ++k) {
    const helpc::ImageEntry& e = img.entries[k];
    // The cap makes entries that differ only in lines beyond kMaxLines count as one topic. Without
    // this map, each further index name of a tip would look like a tip of its own.
    TopicKey key{e.offset, std::min(e.lines, help::kMaxLines)};
    auto [it, fresh] = seen.emplace(key, doc->topics.size());
    if (fresh) doc->topics.push_back(FileTopic{key, {}, {}});
    doc->topics[it->second].entries.push_back(k);
    doc->topicof[k] = it->second;
  }
  for (FileTopic& t : doc->topics) {
    helpc::ImageTopic topic = helpc::readtopic(img, t.key.first, 0);
    // The title is cut to kMaxTitle bytes and normalised before the comparison. If no entry of the
    // topic bears that name, the first one in index order stands for the topic.
    const std::string own = normalised(topic.title.substr(0, size_t(help::kMaxTitle)));
    auto named = std::find_if(t.entries.begin(), t.entries.end(),
                              [&](size_t k) { return img.entries[k].name == own; });
    t.own = img.entries[named != t.entries.end() ? *named : t.entries.front()].name;
  }
  // The contents page: its rows of links list the group; without such rows, all its links.
  const FileTopic& contents = doc->topics[doc->topicof[0]];
  helpc::ImageTopic page = helpc::readtopic(img, contents.key.first, contents.key.second);
  std::vector<std::pair<int, std::string>> targets, all;
  for (const std::string& line : page.lines) {
    bool onlylinks = false;
    std::vector<std::pair<int, std::string>> row = linksof(line, &onlylinks);
    if (onlylinks) targets.insert(targets.end(), row.begin(), row.end());
    all.insert(all.end(), row.begin(), row.end());
  }
  // Contents pages without a row made only of links still yield a list this way, from the links
  // inside their running text.
  if (targets.empty()) targets = std::move(all);
  std::set<std::string> listed;
  for (const auto& [target, text] : targets) {
    // Links to entries the file does not have are dropped, and so are links back to the contents
    // page. Of several links to one tip only the first counts, with its text. Each own name is
    // therefore in listed at most once, which the size comparisons in ordergroups and findtips
    // rely on.
    if (target < 0 || size_t(target) >= img.entries.size()) continue;
    const size_t t = doc->topicof[size_t(target)];
    if (t == doc->topicof[0]) continue;
    if (listed.insert(doc->topics[t].own).second) doc->listed.push_back({doc->topics[t].own, text});
  }
  // The heading: the contents page's title without the name of the contents page before it.
  std::string title = rtrim(page.title.substr(0, size_t(help::kMaxTitle)));
  const std::string& contentsname = img.entries[0].name;
  std::string lead = normalised(title.substr(0, contentsname.size()));
  if (!contentsname.empty() && lead == contentsname && title.size() > contentsname.size()) {
    // If " - Tipps mit A" is left after the name, skip is 3 and the heading becomes "Tipps mit A".
    // If a letter follows at once, skip is 0: the name was only the start of a longer word, and
    // the title stays whole. It also stays whole when nothing but blanks and dashes follow.
    std::string rest = title.substr(contentsname.size());
    size_t skip = rest.find_first_not_of(" -:\xC4");  // blanks, dashes (also CP437 ─)
    if (skip != std::string::npos && skip > 0) title = rest.substr(skip);
  }
  doc->heading = utf8of(title.empty() ? doc->stem : title);
  // Only an ASCII letter is raised here. An umlaut starts with a UTF-8 byte outside a to z and is
  // left alone.
  if (!doc->heading.empty() && doc->heading[0] >= 'a' && doc->heading[0] <= 'z')
    doc->heading[0] = char(doc->heading[0] - 32);
  // Only the plain text of these blocks is used, so a fixed address will do for the links; the
  // real page names do not exist yet at this point.
  std::vector<TextBlock> blocks =
      textblocks(page.lines, img.width, [](int) { return std::string("index.html"); });
  for (const TextBlock& b : blocks) {
    if (b.kind == TextBlock::Kind::paragraph) {
      doc->lead = firstsentence(b.plain);
      break;
    }
  }
  return true;
}

// Holds all files while the site is made. build is the one entry: it runs ordergroups, findtips
// and namepages in this order, and the const methods after them only read the result.
class Builder {
 public:
  Builder(const SiteOptions& options, std::vector<Doc> docs)
      : options_(options), docs_(std::move(docs)) {}
  bool build(Site* site, std::string* error);

 private:
  void ordergroups();
  void findtips();
  void namepages();
  std::string address(size_t doc, int target) const;
  std::string head(std::string_view title, std::string_view description,
                   std::string_view extra = {}) const;
  std::string top(bool searchfield) const;
  std::string foot() const;
  std::string crumbs(const std::vector<std::pair<std::string, std::string>>& trail,
                     std::string_view here) const;
  std::string startpage() const;
  std::string grouppage(size_t g) const;
  std::string tippage(const Tip& t, const SearchWords& words,
                      const std::vector<TextBlock>& blocks) const;
  std::string helppage() const;
  std::string searchpage() const;
  std::string searchform(std::string_view id, bool big) const;

  // Only a reference, so the options must outlive the Builder; makesite uses it up within its own
  // call.
  const SiteOptions& options_;
  std::vector<Doc> docs_;
  std::vector<size_t> groups_;  // docs in the order of the site, the one with every tip last
  int allgroup_ = -1;           // its place in groups_, or -1
  std::vector<Tip> tips_;
  std::map<std::string, size_t> tipof_;       // own name -> tips_
  // Runs parallel to groups_, as tiplabels_ does. A tip is in the list of every group that lists
  // it, so the sizes can add up to more than the number of tips.
  std::vector<std::vector<size_t>> members_;  // per group: its tips in contents order
  std::vector<std::string> tiplabels_;        // per group: the label without the
                                              // words all labels begin with
  std::string tiplabelprefix_;
  std::vector<size_t> loose_;  // tips no group lists
};

// Settles the order of groups_, on which the pager, the start page and the numbering of equal page
// names depend. Places in groups_ are final only after this method.
void Builder::ordergroups() {
  for (size_t d = 0; d < docs_.size(); ++d) groups_.push_back(d);
  // Sorted without regard to ASCII case, so "a.hlp" comes before "B.hlp". Names that differ only
  // in case are then ordered by their exact bytes, which keeps the result independent of the input
  // order.
  std::stable_sort(groups_.begin(), groups_.end(), [&](size_t a, size_t b) {
    std::string x = lowercase(docs_[a].name), y = lowercase(docs_[b].name);
    return x != y ? x < y : docs_[a].name < docs_[b].name;
  });
  // The file whose contents page lists every tip any other lists, and more: the group "all".
  if (groups_.size() > 1) {
    for (size_t i = 0; i < groups_.size(); ++i) {
      const Doc& d = docs_[groups_[i]];
      std::set<std::string> mine;
      for (const ContentsLink& l : d.listed) mine.insert(l.own);
      bool all = true;
      for (size_t j = 0; j < groups_.size() && all; ++j) {
        if (j == i) continue;
        const Doc& o = docs_[groups_[j]];
        // The list must be longer than every other one as well as contain it. So two files with
        // equal lists do not qualify, and at most one file can.
        if (o.listed.size() >= d.listed.size()) all = false;
        for (const ContentsLink& l : o.listed) all = all && mine.count(l.own) != 0;
      }
      if (all) {
        const size_t g = groups_[i];
        groups_.erase(groups_.begin() + long(i));
        groups_.push_back(g);
        allgroup_ = int(groups_.size()) - 1;
        // The loop has to end here, since the erase and push_back have shifted the places that i
        // and j count.
        break;
      }
    }
  }
  // Labels for the letter tiles: the headings without the words they all begin with.
  std::vector<std::string> labels;
  for (size_t i = 0; i < groups_.size(); ++i)
    if (int(i) != allgroup_) labels.push_back(docs_[groups_[i]].heading);
  std::string prefix;
  if (labels.size() > 1) {
    prefix = labels[0];
    for (const std::string& l : labels) {
      size_t n = 0;
      while (n < prefix.size() && n < l.size() && prefix[n] == l[n]) ++n;
      prefix.resize(n);
    }
    // The common start is cut back to just after its last blank. "Tipps mit Ab" and "Tipps mit Ac"
    // share "Tipps mit A", which becomes "Tipps mit " and leaves the labels "Ab" and "Ac". Cutting
    // at a blank also avoids splitting a UTF-8 letter. With a single label the prefix stays empty.
    size_t blank = prefix.rfind(' ');
    prefix = blank == std::string::npos ? std::string() : prefix.substr(0, blank + 1);
  }
  tiplabelprefix_ = prefix;
  for (size_t g : groups_) {
    const std::string& h = docs_[g].heading;
    tiplabels_.push_back(h.starts_with(prefix) && h.size() > prefix.size() ? h.substr(prefix.size())
                                                                           : h);
  }
}

// Fills tips_, tipof_, members_ and loose_. Needs the final groups_, because tips store their
// place in it.
void Builder::findtips() {
  std::set<std::string> listedanywhere;
  for (const Doc& d : docs_)
    for (const ContentsLink& l : d.listed) listedanywhere.insert(l.own);
  for (Doc& d : docs_) {
    // Entry 1 is the key help only if it has a topic apart from the contents page and no file
    // lists it. That is why the lists of all files are gathered first.
    const size_t k1 = d.topicof[1];
    if (k1 != d.topicof[0] && listedanywhere.count(d.topics[k1].own) == 0) d.keyhelp = k1;
  }
  // Every group lists its tips; a tip lives in the group with the shortest list.
  members_.assign(groups_.size(), {});
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    const Doc& d = docs_[groups_[gi]];
    for (const ContentsLink& l : d.listed) {
      auto it = tipof_.find(l.own);
      if (it == tipof_.end()) {
        size_t topic = SIZE_MAX;
        for (size_t t = 0; t < d.topics.size(); ++t)
          if (d.topics[t].own == l.own) topic = t;
        if (topic == SIZE_MAX) continue;
        Tip tip;
        tip.own = l.own;
        tip.doc = groups_[gi];
        tip.topic = topic;
        tip.group = int(gi);
        tip.linktext = utf8of(l.text);
        it = tipof_.emplace(l.own, tips_.size()).first;
        tips_.push_back(std::move(tip));
      } else {
        Tip& tip = tips_[it->second];
        const Doc& cur = docs_[tip.doc];
        // The tip moves only to a strictly shorter list. Listed by a group of 12 and later by one
        // of 7, it moves to the second; with 7 and 7 it stays with the earlier group. File, topic,
        // group and link text must change together, since the topic number counts only within its
        // file.
        if (d.listed.size() < cur.listed.size()) {
          for (size_t t = 0; t < d.topics.size(); ++t)
            if (d.topics[t].own == l.own) tip.topic = t;
          tip.doc = groups_[gi];
          tip.group = int(gi);
          tip.linktext = utf8of(l.text);
        }
      }
    }
  }
  for (size_t gi = 0; gi < groups_.size(); ++gi)
    for (const ContentsLink& l : docs_[groups_[gi]].listed) {
      auto it = tipof_.find(l.own);
      if (it != tipof_.end()) members_[gi].push_back(it->second);
    }
  // Topics no group lists (but the contents and key help pages) get pages too.
  for (size_t group : groups_) {
    const Doc& d = docs_[group];
    for (size_t t = 0; t < d.topics.size(); ++t) {
      // A topic whose own name already has a tip gets no second page; links to it reach the
      // existing page through tipof_. The tips made here keep group -1 and so have no group in
      // their trail and no pager.
      if (t == d.topicof[0] || t == d.keyhelp || tipof_.count(d.topics[t].own) != 0) continue;
      Tip tip;
      tip.own = d.topics[t].own;
      tip.doc = group;
      tip.topic = t;
      tipof_.emplace(tip.own, tips_.size());
      loose_.push_back(tips_.size());
      tips_.push_back(std::move(tip));
    }
  }
  // Titles are read only now, when the home file of each tip is settled.
  for (Tip& t : tips_) {
    const Doc& d = docs_[t.doc];
    helpc::ImageTopic topic = helpc::readtopic(d.image, d.topics[t.topic].key.first, 0);
    // The cut to kMaxTitle comes before the conversion, as it counts bytes of code page 437; in
    // UTF-8 it could split a letter.
    t.title = rtrim(utf8of(topic.title.substr(0, size_t(help::kMaxTitle))));
    if (t.title.empty()) t.title = utf8of(t.own);
    // Fills in for tips no group lists and for links with empty text.
    if (t.linktext.empty()) t.linktext = t.title;
  }
}

// Must run before any text blocks are made for the pages, because address builds the links from
// these names.
void Builder::namepages() {
  // Names of the site's own files without their endings, and of the folder for the search index. A
  // tip named "suche" thus becomes "suche-2" instead of replacing the search page.
  std::set<std::string> taken{"index",        "hilfe",   "suche",  "site",
                              "suche-skript", "favicon", "robots", "pagefind"};
  auto claim = [&](std::string base, std::string_view fallback) {
    if (base.empty()) base = std::string(fallback);
    std::string name = base;
    // insert fails while the name is taken, so a second "kalk" becomes "kalk-2" and a third
    // "kalk-3".
    for (int n = 2; !taken.insert(name).second; ++n) name = base + "-" + std::to_string(n);
    return name;
  };
  // Groups claim first and so keep the plain name when a tip has the same one.
  for (size_t g : groups_) docs_[g].page = claim(pagename(docs_[g].stem), "gruppe");
  for (Tip& t : tips_) t.page = claim(pagename(t.own), "tipp");
}

// The page a link leads to. The target is an entry number of the file doc, so the same number can
// mean different tips in different files. When keyhelp is not set it is SIZE_MAX and equals no
// topic.
std::string Builder::address(size_t doc, int target) const {
  const Doc& d = docs_[doc];
  if (target < 0 || size_t(target) >= d.topicof.size()) return "index.html";
  const size_t t = d.topicof[size_t(target)];
  if (t == d.topicof[0]) return d.page + ".html";
  if (t == d.keyhelp) return "hilfe.html";
  auto it = tipof_.find(d.topics[t].own);
  return it == tipof_.end() ? "index.html" : tips_[it->second].page + ".html";
}

// Title and description are escaped here, while extra is put in as ready markup. The description
// also goes to pagefind as the field "beschreibung".
std::string Builder::head(std::string_view title, std::string_view description,
                          std::string_view extra) const {
  std::string out = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += escaped(title);
  out += "</title>\n<meta name=\"description\" content=\"";
  out += escaped(description);
  out += "\" data-pagefind-meta=\"beschreibung[content]\">\n";
  out += kGenerator;
  out += "\n<link rel=\"stylesheet\" href=\"site.css\">\n";
  out += "<link rel=\"icon\" href=\"favicon.svg\" type=\"image/svg+xml\">\n";
  out += extra;
  out += "</head>\n<body>\n<a class=\"skip\" href=\"#inhalt\">Zum Inhalt</a>\n";
  return out;
}

// The id ties the label to the field and must occur once in a page. The form sends its word in the
// address, as suche.html?q=..., and so works from every page.
std::string Builder::searchform(std::string_view id, bool big) const {
  std::string out = "<form class=\"find";
  out += big ? " big" : "";
  out += R"(" action="suche.html" role="search">)";
  out += R"(<label class="vh" for=")" + std::string(id) + "\">Alle Tipps durchsuchen</label>";
  out += "<input id=\"" + std::string(id) +
         "\" name=\"q\" type=\"search\" placeholder=\"Suchwort, etwa Kalk\" "
         "autocomplete=\"off\" enterkeyhint=\"search\">";
  out += "<button type=\"submit\">Suchen</button></form>";
  return out;
}

// Opens the body's wrap div, which foot closes; the two must be used as a pair. The start and
// search pages pass false because they show the big form themselves, and on the start page a
// second field would repeat the id "q".
std::string Builder::top(bool searchfield) const {
  std::string out = R"(<header class="top"><div class="wrap"><a class="brand" href="index.html">)";
  out += kProgram;
  out += " <span>";
  out += kSiteName;
  out += "</span></a>";
  if (searchfield && options_.search) out += searchform("q", false);
  out += "</div></header>\n<div class=\"wrap\">\n";
  return out;
}

std::string Builder::foot() const {
  std::string out = "</div>\n<footer><div class=\"wrap\"><p>";
  out += kProgram;
  out += " 2.0 \u00B7 <a href=\"index.html\">Startseite</a> \u00B7 ";
  if (allgroup_ >= 0) {
    out += "<a href=\"" + docs_[groups_[size_t(allgroup_)]].page + ".html\">Alle Tipps</a> \u00B7 ";
  }
  out += "<a href=\"hilfe.html\">Hilfe zu diesen Seiten</a></p></div></footer>\n</body>\n</html>\n";
  return out;
}

// Escapes the texts but puts each href in as given. The last item is the page itself and therefore
// no link.
std::string Builder::crumbs(const std::vector<std::pair<std::string, std::string>>& trail,
                            std::string_view here) const {
  std::string out = R"(<nav class="crumbs" aria-label="Sie sind hier"><ol>)";
  for (const auto& [href, text] : trail)
    out += "<li><a href=\"" + href + "\">" + escaped(text) + "</a></li>";
  out += "<li><span aria-current=\"page\">" + escaped(here) + "</span></li></ol></nav>\n";
  return out;
}

std::string Builder::startpage() const {
  const size_t count = tips_.size();
  std::string first, last;
  if (allgroup_ >= 0 && !members_[size_t(allgroup_)].empty()) {
    first = tips_[members_[size_t(allgroup_)].front()].linktext;
    last = tips_[members_[size_t(allgroup_)].back()].linktext;
  }
  std::string description = std::to_string(count) +
                            " Tipps für Haushalt und Alltag zum Nachschlagen, nach "
                            "Anfangsbuchstaben geordnet und mit einer Suche über jedes Wort.";
  std::string out =
      head(std::string(kProgram) + std::string(kDash) + std::string(kSiteName), description);
  out += top(false);
  out += "<main id=\"inhalt\">\n<h1>";
  out += kSiteName;
  out += " zum Nachschlagen</h1>\n<p class=\"lead\">";
  out += std::to_string(count);
  out += " Tipps aus ";
  out += kProgram;
  out += ", dem Nachschlagewerk für den Haushalt";
  // The range is left out when there is no group with all tips, or when its first and last link
  // texts are equal.
  if (!first.empty() && first != last)
    out += ", von \u201E" + escaped(first) + "\u201C bis \u201E" + escaped(last) + "\u201C";
  out += ". Jeder Tipp hat eine eigene Seite; Verweise im Text führen zu verwandten Tipps.</p>\n";
  if (options_.search) {
    out +=
        "<p>Die Suche findet jedes Wort aus dem Text der Tipps, auch Wortteile und andere "
        "Formen (\u201EFlecken\u201C findet \u201EFleck\u201C, \u201Ekuehlschrank\u201C "
        "findet \u201EKühlschrank\u201C).</p>\n";
    out += searchform("q", true) + "\n";
  }
  out += "<h2>Tipps nach Anfangsbuchstaben</h2>\n<ul class=\"groups\">\n";
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    if (int(gi) == allgroup_) continue;
    const Doc& d = docs_[groups_[gi]];
    out += "<li><a href=\"" + d.page + ".html\">";
    // The shared words are cut from the tile's label but kept in a span of class "vh" before it,
    // so the full heading stays in the markup.
    if (!tiplabelprefix_.empty())
      out += "<span class=\"vh\">" + escaped(tiplabelprefix_) + "</span>";
    out += "<b>" + escaped(tiplabels_[gi]) + "</b><small>" + std::to_string(members_[gi].size()) +
           (members_[gi].size() == 1 ? " Tipp" : " Tipps") + "</small></a></li>\n";
  }
  out += "</ul>\n";
  if (allgroup_ >= 0) {
    const Doc& d = docs_[groups_[size_t(allgroup_)]];
    out += R"(<p class="all"><a href=")" + d.page + ".html\">" + escaped(d.heading) + "</a></p>\n";
  }
  if (!loose_.empty()) {
    out += "<h2>Weitere Seiten</h2>\n<ul class=\"tips\">\n";
    for (size_t t : loose_)
      out +=
          "<li><a href=\"" + tips_[t].page + ".html\">" + escaped(tips_[t].title) + "</a></li>\n";
    out += "</ul>\n";
  }
  if (!options_.applink.empty()) {
    out += R"(<p class="app"><a href=")" + escaped(options_.applink) +
           "\">Programm im Browser starten</a></p>\n";
  }
  out += "</main>\n";
  out += foot();
  return out;
}

// gi is a place in groups_, not in docs_. The list shows every tip the group's contents page
// names, including those whose home is another group.
std::string Builder::grouppage(size_t gi) const {
  const Doc& d = docs_[groups_[gi]];
  std::string description =
      d.lead.empty() ? d.heading + ": " + std::to_string(members_[gi].size()) + " Tipps" : d.lead;
  std::string out = head(d.heading + std::string(kDash) + std::string(kSiteName), description);
  out += top(true);
  out += crumbs({{"index.html", "Startseite"}}, d.heading);
  out += "<main id=\"inhalt\">\n<h1>" + escaped(d.heading) + "</h1>\n";
  if (!d.lead.empty()) out += "<p class=\"lead\">" + escaped(d.lead) + "</p>\n";
  out += "<ul class=\"tips\">\n";
  for (size_t t : members_[gi])
    out +=
        "<li><a href=\"" + tips_[t].page + ".html\">" + escaped(tips_[t].linktext) + "</a></li>\n";
  out += "</ul>\n</main>\n";
  // The neighbouring letter groups.
  std::vector<size_t> order;
  // The order holds places in groups_ and leaves out the group with all tips. For that group's own
  // page the find fails, so it gets no pager.
  for (size_t i = 0; i < groups_.size(); ++i)
    if (int(i) != allgroup_) order.push_back(i);
  auto at = std::find(order.begin(), order.end(), gi);
  if (at != order.end() && order.size() > 1) {
    out += R"(<nav class="pager" aria-label="Andere Buchstaben">)";
    if (at != order.begin()) {
      const size_t p = *(at - 1);
      out += R"(<a class="prev" rel="prev" href=")" + docs_[groups_[p]].page +
             ".html\"><span>Vorige Gruppe</span> " + escaped(docs_[groups_[p]].heading) + "</a>";
    }
    if (at + 1 != order.end()) {
      const size_t n = *(at + 1);
      out += R"(<a class="next" rel="next" href=")" + docs_[groups_[n]].page +
             ".html\"><span>Nächste Gruppe</span> " + escaped(docs_[groups_[n]].heading) + "</a>";
    }
    out += "</nav>\n";
  }
  out += foot();
  return out;
}

// t must be an element of tips_ itself, not a copy, and blocks must be made from that same tip.
std::string Builder::tippage(const Tip& t, const SearchWords& words,
                             const std::vector<TextBlock>& blocks) const {
  std::string text, description;
  for (const TextBlock& b : blocks) {
    text += b.plain + " ";
    // Takes the first paragraph that yields a sentence; preformatted blocks are passed over.
    if (description.empty() && b.kind == TextBlock::Kind::paragraph)
      description = firstsentence(b.plain);
  }
  if (description.empty()) description = t.title + ": ein Tipp aus " + std::string(kProgram);
  // Previous and next tip of the group.
  const Tip* prev = nullptr;
  const Tip* next = nullptr;
  if (t.group >= 0) {
    const std::vector<size_t>& m = members_[size_t(t.group)];
    // Finds the tip by its address in tips_. For a copy nothing would match, and the page would
    // lose its links to the neighbours.
    auto at = std::find_if(m.begin(), m.end(), [&](size_t i) { return &tips_[i] == &t; });
    if (at != m.end()) {
      if (at != m.begin()) prev = &tips_[*(at - 1)];
      if (at + 1 != m.end()) next = &tips_[*(at + 1)];
    }
  }
  std::string links;
  if (prev != nullptr) links += R"(<link rel="prev" href=")" + prev->page + ".html\">\n";
  if (next != nullptr) links += R"(<link rel="next" href=")" + next->page + ".html\">\n";
  std::string out = head(t.title + std::string(kDash) + std::string(kSiteName), description, links);
  out += top(true);
  std::vector<std::pair<std::string, std::string>> trail{{"index.html", "Startseite"}};
  if (t.group >= 0) {
    const Doc& g = docs_[groups_[size_t(t.group)]];
    trail.emplace_back(g.page + ".html", g.heading);
  }
  out += crumbs(trail, t.title);
  // Once a page carries data-pagefind-body, pagefind indexes only what is marked so. The start and
  // group pages, which lack the mark, therefore do not turn up as hits.
  out += "<main id=\"inhalt\">\n<article data-pagefind-body>\n<h1>" + escaped(t.title) + "</h1>\n";
  for (const TextBlock& b : blocks) {
    if (b.kind == TextBlock::Kind::paragraph) {
      out += "<p>" + b.html + "</p>\n";
    } else {
      // The tabindex lets a keyboard user focus the block and scroll it when it is wider than the
      // page.
      out += "<pre tabindex=\"0\">" + b.html + "</pre>\n";
    }
  }
  if (options_.search) {
    // The other index names of the tip and the parts of its words, for the search only.
    const Doc& d = docs_[t.doc];
    std::string names;
    std::set<std::string> seen;
    for (size_t k : d.topics[t.topic].entries) {
      // Index names are split into lower-case words, and each word is written once even if several
      // names share it.
      for (const std::u32string& w : wordsof(utf8of(d.image.entries[k].name))) {
        std::string s;
        for (char32_t c : w) helpc::appendutf8(s, c);
        if (seen.insert(s).second) names += s + " ";
      }
    }
    std::string extra;
    // The names are passed along with the text, so a part that some word of either begins with is
    // not added again. Names "kalk fleck " and the part "stein" give "Suchhilfe kalk fleck stein".
    for (const std::string& w : words.extra(text + " " + names)) extra += " " + w;
    out += "<p hidden data-pagefind-weight=\"0.5\">" + std::string(kExtraMark) + " " +
           escaped(rtrim(names)) + escaped(extra) + "</p>\n";
  }
  out += "</article>\n</main>\n";
  if (prev != nullptr || next != nullptr) {
    out += "<nav class=\"pager\" aria-label=\"Voriger und nächster Tipp\">";
    if (prev != nullptr)
      out += R"(<a class="prev" rel="prev" href=")" + prev->page +
             ".html\"><span>Voriger Tipp</span> " + escaped(prev->title) + "</a>";
    if (next != nullptr)
      out += R"(<a class="next" rel="next" href=")" + next->page +
             ".html\"><span>Nächster Tipp</span> " + escaped(next->title) + "</a>";
    out += "</nav>\n";
  }
  out += foot();
  return out;
}

std::string Builder::helppage() const {
  std::string out = head("Hilfe zu diesen Seiten" + std::string(kDash) + std::string(kSiteName),
                         "Wie Sie die Tipps auf diesen Seiten finden, lesen und drucken.");
  out += top(true);
  out += crumbs({{"index.html", "Startseite"}}, "Hilfe");
  out += "<main id=\"inhalt\">\n<h1>Hilfe zu diesen Seiten</h1>\n";
  out += helptext(options_.search);
  out += "</main>\n";
  out += foot();
  return out;
}

// The script is a module, which browsers run only after the page is parsed, so it may stand in the
// head although the elements it could need come later.
std::string Builder::searchpage() const {
  std::string out = head("Suche" + std::string(kDash) + std::string(kSiteName),
                         "Alle Tipps durchsuchen: jedes Wort aus ihrem Text.",
                         "<script type=\"module\" src=\"suche.js\"></script>\n");
  out += top(false);
  out += crumbs({{"index.html", "Startseite"}}, "Suche");
  out += "<main id=\"inhalt\">\n<h1>Suche</h1>\n";
  out += searchform("suchwort", true) + "\n";
  out += "<p id=\"stand\" role=\"status\"></p>\n<ol id=\"treffer\" class=\"hits\"></ol>\n";
  out +=
      "<noscript><p>Die Suche braucht JavaScript. Alle Tipps finden Sie auch über die "
      "<a href=\"index.html\">Anfangsbuchstaben auf der Startseite</a>.</p></noscript>\n";
  out += "</main>\n";
  out += foot();
  return out;
}

bool Builder::build(Site* site, std::string* error) {
  ordergroups();
  findtips();
  namepages();
  // The words of every tip, for the extra search words.
  std::vector<std::vector<TextBlock>> blocks(tips_.size());
  SearchWords words;
  // All tips must be learned before the first page is written: tippage parts compounds by the
  // words of the whole site, and a word from the last tip can matter to the first.
  for (size_t i = 0; i < tips_.size(); ++i) {
    const Tip& t = tips_[i];
    const Doc& d = docs_[t.doc];
    const FileTopic& ft = d.topics[t.topic];
    helpc::ImageTopic topic = helpc::readtopic(d.image, ft.key.first, ft.key.second);
    // The link targets inside a tip are entry numbers of its home file, so address needs that
    // file's index.
    const size_t doc = t.doc;
    blocks[i] = textblocks(topic.lines, d.image.width,
                           [this, doc](int target) { return address(doc, target); });
    for (const TextBlock& b : blocks[i]) words.learn(b.plain);
    words.learn(t.title);
  }
  // The list is emptied first, so a Site used before keeps nothing of its old pages.
  auto& files = site->files;
  files.clear();
  files.emplace_back("index.html", startpage());
  for (size_t gi = 0; gi < groups_.size(); ++gi)
    files.emplace_back(docs_[groups_[gi]].page + ".html", grouppage(gi));
  for (size_t i = 0; i < tips_.size(); ++i)
    files.emplace_back(tips_[i].page + ".html", tippage(tips_[i], words, blocks[i]));
  files.emplace_back("hilfe.html", helppage());
  if (options_.search) {
    files.emplace_back("suche.html", searchpage());
    files.emplace_back("suche.js", std::string(searchscript()));
  }
  files.emplace_back("site.css", std::string(stylesheet()));
  files.emplace_back("favicon.svg", std::string(favicon()));
  files.emplace_back("robots.txt", "User-agent: *\nAllow: /\n");
  site->tippages = int(tips_.size());
  site->grouppages = int(groups_.size());
  error->clear();
  return true;
}

}  // namespace

// Stops at the first file that cannot be read and puts its name before the reason. *site is
// touched only in build, so after a failure it still holds what it held before.
bool makesite(const std::vector<HelpInput>& inputs, const SiteOptions& options, Site* site,
              std::string* error) {
  if (inputs.empty()) {
    *error = "keine Hilfedateien";
    return false;
  }
  std::vector<Doc> docs(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string why;
    if (!readdoc(inputs[i], &docs[i], &why)) {
      *error = inputs[i].name + ": " + why;
      return false;
    }
  }
  Builder b(options, std::move(docs));
  return b.build(site, error);
}

}  // namespace helpexport

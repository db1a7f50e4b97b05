/*
 * Turns a folder of .hlp files into a folder of web pages. All inputs are checked and read, and
 * makesite builds the whole site in memory, before anything on disk changes. Old pages are removed
 * only after the new files have been written, so a failed write leaves them in place. Those
 * failures print a message to stderr and return 1; errors during the final clean-up are not
 * reported.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "tools/helpc/toolio.h"
#include "tools/helpexport/site.h"

namespace helpexport {

namespace {

// Moves ASCII capitals only ('H' is 72, and 72 + 32 = 104 is 'h'), so ".HLP" counts as ".hlp" too.
std::string lowercase(std::string s) {
  for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

}  // namespace

int sitecommand(const std::string& input, const std::string& output, bool search) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(input, ec)) {
    std::fprintf(stderr, "helpexport: %s ist kein Ordner\n", input.c_str());
    return 1;
  }
  std::vector<fs::path> paths;
  for (const fs::directory_entry& e : fs::directory_iterator(input, ec))
    if (e.is_regular_file(ec) && lowercase(e.path().extension().string()) == ".hlp")
      paths.push_back(e.path());
  // A directory is listed in no fixed order; sorting gives makesite the same order on each run.
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) {
    std::fprintf(stderr, "helpexport: %s enth\u00E4lt keine Hilfedateien (.hlp)\n", input.c_str());
    return 1;
  }
  std::vector<HelpInput> inputs;
  for (const fs::path& p : paths) {
    HelpInput in;
    in.name = p.filename().string();
    // A file the viewer would refuse is refused here with the same words.
    std::string why = helpc::helpfileproblem(p.string());
    if (!why.empty()) {
      std::fprintf(stderr, "helpexport: %s%s\n", p.string().c_str(), why.c_str());
      return 1;
    }
    if (!helpc::readwhole(p.string(), &in.bytes, &why)) {
      std::fprintf(stderr, "helpexport: %s %s\n", p.string().c_str(), why.c_str());
      return 1;
    }
    inputs.push_back(std::move(in));
  }
  const fs::path dir = output.empty() ? fs::path(input) / "site" : fs::path(output);
  SiteOptions options;
  options.search = search;
  // The program in the browser, when a web build lies beside the site.
  const fs::path parent = fs::absolute(dir, ec).parent_path();
  // The link starts inside dir, so ".." is its parent: for /a/site the file looked for is
  // /a/web/kelvmark.html.
  if (fs::is_regular_file(parent / "web" / "kelvmark.html", ec))
    options.applink = "../web/kelvmark.html";
  Site site;
  std::string error;
  if (!makesite(inputs, options, &site, &error)) {
    std::fprintf(stderr, "helpexport: %s\n", error.c_str());
    return 1;
  }
  fs::create_directories(dir, ec);
  // create_directories also returns false for a folder that exists already, so this check decides.
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "helpexport: Ordner %s kann nicht angelegt werden\n",
                 dir.string().c_str());
    return 1;
  }
  std::set<std::string> names;
  std::vector<std::pair<std::string, std::string>> files;
  for (auto& [name, content] : site.files) {
    names.insert(name);
    files.emplace_back((dir / name).string(), std::move(content));
  }
  std::string failed;
  if (!helpc::writeall(files, &failed)) {
    std::fprintf(stderr, "helpexport: %s kann nicht geschrieben werden\n", failed.c_str());
    return 1;
  }
  // Pages of an earlier site (they name their maker in the head) that this one no longer has, and
  // its search when it has none.
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file(ec) || e.path().extension() != ".html" || names.count(name) != 0)
      continue;
    // A page that cannot be read or lacks kGenerator stays.
    std::string old, why;
    if (helpc::readwhole(e.path().string(), &old, &why, 1 << 20) &&
        old.find(kGenerator) != std::string::npos)
      fs::remove(e.path(), ec);
  }
  if (!search) {
    // A missing folder is no error for remove_all.
    fs::remove_all(dir / "pagefind", ec);
    fs::remove(dir / "suche.js", ec);
  }
  return 0;
}

}  // namespace helpexport

#include "install/dosshell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "console/console.h"
#include "console/dosnames.h"
#include "install/drives.h"
#include "install/filecopy.h"

namespace install {

namespace {

// The messages of the DOS command interpreter (code page 437).
constexpr std::string_view kBadDrive = "Ung\x81ltige Laufwerksangabe";
constexpr std::string_view kCannotMakeFolder = "Verzeichnis kann nicht erstellt werden";
constexpr std::string_view kBadFolder = "Ung\x81ltiges Verzeichnis";
constexpr std::string_view kMissingParameter = "Erforderlicher Parameter fehlt";
constexpr std::string_view kTooManyParameters = "Zu viele Parameter";
constexpr std::string_view kFileNotFound = "Datei nicht gefunden";
constexpr std::string_view kOntoItself = "Datei kann nicht auf sich selbst kopiert werden";
constexpr std::string_view kAccessDenied = "Zugriff verweigert";
constexpr std::string_view kCannotMakeFile = "Datei kann nicht erstellt werden";
constexpr std::string_view kWriteFault = "Schreibfehler";
constexpr std::string_view kDiskFull = "Zu wenig Platz auf dem Datentr\x84ger";
constexpr std::string_view kNoCommand = "Befehl oder Dateiname nicht gefunden";

std::vector<std::string>& shown() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string>& lastcommand() {
  static std::vector<std::string> lines;
  return lines;
}

bool blank(char ch) {
  return ch == ' ' || ch == '\t';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

char upper(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool sameword(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !blank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Where a command's messages go: the screen, or nowhere after ">nul".
struct Output {
  bool discard = false;
  void line(std::string_view text) const {
    lastcommand().emplace_back(text);
    if (!discard) showmessage(text);
  }
};

// Splits a trailing redirection to NUL off the line.
std::string_view redirection(std::string_view line, Output& out) {
  size_t pos = line.rfind('>');
  if (pos == std::string_view::npos || !sameword(trim(line.substr(pos + 1)), "nul")) return line;
  out.discard = true;
  line = line.substr(0, pos);
  if (!line.empty() && line.back() == '>') line.remove_suffix(1);  // >>nul
  return trim(line);
}

// "X:" or "X:\", also with the letter missing (a cleared drive field).
bool isdrivechange(std::string_view word) {
  if (word.size() && word.back() == '\\') word.remove_suffix(1);
  return !word.empty() && word.size() <= 2 && word.back() == ':';
}

int changedrive(std::string_view word, const Output& out) {
  int drive = word.size() >= 2 && word[1] == ':' ? driveindex(word[0]) : -1;
  if (!selectdrive(drive)) {
    out.line(kBadDrive);
    return 1;
  }
  return 0;
}

// The one folder name that md and cd take.
bool onename(const std::vector<std::string_view>& args, const Output& out) {
  if (args.size() < 2) {
    out.line(kMissingParameter);
    return false;
  }
  if (args.size() > 2) {
    out.line(std::string(kTooManyParameters) + " - " + std::string(args[2]));
    return false;
  }
  return true;
}

int makefolder(const std::vector<std::string_view>& args, const Output& out) {
  if (!onename(args, out)) return 1;
  int drive = currentdrive();
  std::string name(args[1]);
  if (!driveready(drive) || !validname(name) ||
      mkdir((currentfolder(drive) + "/" + name).c_str(), 0777) != 0) {
    out.line(kCannotMakeFolder);
    return 1;
  }
  return 0;
}

int changefolder(const std::vector<std::string_view>& args, const Output& out) {
  if (args.size() == 1) {
    out.line(dosfolder(currentdrive()));
    return 0;
  }
  if (!onename(args, out)) return 1;
  if (!enterfolder(currentdrive(), args[1])) {
    out.line(kBadFolder);
    return 1;
  }
  return 0;
}

std::string_view problemtext(CopyProblem problem) {
  switch (problem) {
    case CopyProblem::Itself:
      return kOntoItself;
    case CopyProblem::CannotRead:
    case CopyProblem::ReadOnly:
    case CopyProblem::AccessDenied:
      return kAccessDenied;
    case CopyProblem::CannotMake:
      return kCannotMakeFile;
    case CopyProblem::CannotWrite:
      return kWriteFault;
    case CopyProblem::DiskFull:
      return kDiskFull;
  }
  return kWriteFault;
}

// copy [X:]*.* — every file of the source drive's current folder into the current folder.
int copyfiles(const std::vector<std::string_view>& args, const Output& out) {
  if (args.size() < 2) {
    out.line(kMissingParameter);
    return 1;
  }
  if (args.size() > 2) {
    out.line(std::string(kTooManyParameters) + " - " + std::string(args[2]));
    return 1;
  }
  std::string_view source = args[1];
  int drive = currentdrive();
  if (source.size() >= 2 && source[1] == ':') {
    drive = driveindex(source[0]);
    source.remove_prefix(2);
  }
  if (!driveready(drive)) {
    out.line(kBadDrive);
    return 1;
  }
  if (source != "*.*" && source != "*") {
    out.line(kFileNotFound);
    return 1;
  }
  CopyResult result = copyfolder(currentfolder(drive), currentfolder(currentdrive()));
  if (result.found == 0) out.line(kFileNotFound);
  for (const CopyResult::Failure& failure : result.failures) {
    out.line(std::string(problemtext(failure.problem)) + " - " + failure.name);
  }
  char count[48];
  std::snprintf(count, sizeof count, "%9d Datei(en) kopiert", result.copied);
  out.line(count);
  return result.failures.empty() && result.found > 0 ? 0 : 1;
}

bool isprogram(const std::string& path) {
  struct stat sb {};
  return stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program file that `word` names in `folder`: its name in any case, ".exe" optional.
std::string findprogram(const std::string& folder, std::string_view word) {
  for (char ch : word) {
    if (ch == '/' || ch == '\\' || ch == ':' || ch == '\0') return {};
  }
  std::string stem(word);
  if (stem.size() > 4 && sameword(std::string_view(stem).substr(stem.size() - 4), ".exe")) {
    stem.resize(stem.size() - 4);
  }
  for (const std::string& name : {stem, stem + ".exe"}) {
    std::string path = console::dosname(folder + "/" + name);
    if (isprogram(path)) return path;
  }
  return {};
}

// Starts the program in place of this one, in the current folder (its help files are there).
int startprogram(std::string_view word, const Output& out) {
  std::string folder = currentfolder(currentdrive());
  std::string path = driveready(currentdrive()) ? findprogram(folder, word) : std::string();
  if (!path.empty() && chdir(folder.c_str()) == 0) console::execprogram(path);
  out.line(kNoCommand);
  return 1;
}

}  // namespace

int doscommand(std::string_view cmdline) {
  lastcommand().clear();
  Output out;
  std::string_view line = redirection(trim(cmdline), out);
  std::vector<std::string_view> args = words(line);
  if (args.empty()) return 0;
  std::string_view verb = args[0];
  if (isdrivechange(line)) return changedrive(line, out);
  if (sameword(verb, "md") || sameword(verb, "mkdir")) return makefolder(args, out);
  if (sameword(verb, "cd") || sameword(verb, "chdir")) return changefolder(args, out);
  if (sameword(verb, "copy")) return copyfiles(args, out);
  return startprogram(verb, out);
}

const std::vector<std::string>& shownmessages() {
  return shown();
}

void clearmessages() {
  shown().clear();
  lastcommand().clear();
}

const std::vector<std::string>& commandmessages() {
  return lastcommand();
}

void showmessage(std::string_view text) {
  shown().emplace_back(text);
  console::shellprint(std::string(text) + "\r\n");
}

}  // namespace install

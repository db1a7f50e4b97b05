#include "console/cmdline.h"

#include <getopt.h>
#include <stdio_ext.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#ifndef KV_VERSION
#define KV_VERSION "2.0"
#endif

namespace console {

const std::string_view kLicenceLines =
    "Copyright (C) 2026-2027 die Entwickler von QZ-KELVMARK\n"
    "Lizenz: GNU GPL, Version 3 oder jede sp\u00E4tere <https://www.gnu.org/licenses/gpl.html>\n"
    "Dies ist freie Software: Sie d\u00FCrfen sie \u00E4ndern und weitergeben.\n"
    "Es gibt KEINE GARANTIE, soweit das Gesetz es zul\u00E4sst.\n"
    "Die Zeichen des Fensters stammen aus GNU Unifont (SIL Open Font License 1.1).\n";

bool Arguments::has(int option) const {
  return value(option) != nullptr;
}

const std::string* Arguments::value(int option) const {
  const std::string* found = nullptr;
  for (const Given& g : options)
    if (g.option == option) found = &g.value;
  return found;
}

namespace {

// getopt_long's codes: the short letter where there is one, else one above any character.
constexpr int kLongOnly = 256;
constexpr int kHelp = 'h';
constexpr int kVersion = 'V';

int codeof(const Option& o, int index) {
  return o.letter != 0 ? static_cast<unsigned char>(o.letter) : kLongOnly + index;
}

// What the user typed, in quotes; a control character shows as "?", so that the message
// stays one line and sends the terminal nothing but text.
std::string quoted(std::string_view s) {
  std::string shown(s);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "\u201E" + shown + "\u201C";
}

// The option as the user meets it in the usage: "-o" where it has a letter, else "--name".
std::string spelled(const Option& o, bool aslong) {
  if (o.name != nullptr && (aslong || o.letter == 0)) return std::string("--") + o.name;
  return std::string("-") + o.letter;
}

// Why getopt_long refused the long option `arg` ("--name" or "--name=value").
std::string longproblem(const CommandLine& line, std::string_view arg) {
  std::string_view name = arg.substr(2);
  const size_t eq = name.find('=');
  const bool withvalue = eq != std::string_view::npos;
  if (withvalue) name = name.substr(0, eq);
  struct Known {
    std::string_view name;
    bool takesvalue;
  };
  std::vector<Known> known{{"help", false}, {"version", false}};
  for (const Option& o : line.options)
    if (o.name != nullptr) known.push_back({o.name, o.valuename != nullptr});
  std::vector<const Known*> matches;
  for (const Known& k : known) {
    if (k.name == name) {
      matches.assign(1, &k);
      break;
    }
    if (k.name.starts_with(name)) matches.push_back(&k);
  }
  if (matches.size() > 1) {
    std::string all;
    for (const Known* k : matches) all += (all.empty() ? "--" : ", --") + std::string(k->name);
    return quoted(arg.substr(0, 2 + name.size())) + " ist mehrdeutig: " + all;
  }
  if (matches.size() == 1 && withvalue && !matches[0]->takesvalue)
    return "--" + std::string(matches[0]->name) + " nimmt keinen Wert";
  return "unbekannte Option " + quoted(arg.substr(0, 2 + name.size()));
}

// Writes the whole text to `out`; false when any of it could not be written.
bool answer(std::FILE* out, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0;
  return written && flushed && std::ferror(out) == 0;
}

}  // namespace

int refusecmdline(const CommandLine& line, std::string_view what, std::FILE* err) {
  std::fprintf(err, "%.*s: %.*s\nMehr mit --help\n", static_cast<int>(line.name.size()),
               line.name.data(), static_cast<int>(what.size()), what.data());
  std::fflush(err);
  return 2;
}

namespace {

int readall(int argc, const char* const* argv, const CommandLine& line, Arguments* args,
            std::FILE* out, std::FILE* err) {
  // getopt_long reorders the arguments it is given: it gets a copy of the list. Each
  // string stays where it is, getopt_long never writes into one.
  std::vector<char*> list;
  list.reserve(static_cast<size_t>(argc) + 2);
  for (int i = 0; i < argc; ++i) list.push_back(const_cast<char*>(argv[i] ? argv[i] : ""));
  if (list.empty()) list.push_back(const_cast<char*>(""));
  list.push_back(nullptr);
  const int count = static_cast<int>(list.size()) - 1;

  // ":" first: a missing value is reported as ':' and the messages are ours.
  std::string letters = ":hV";
  std::vector<option> longs{{"help", no_argument, nullptr, kHelp},
                            {"version", no_argument, nullptr, kVersion}};
  for (size_t i = 0; i < line.options.size(); ++i) {
    const Option& o = line.options[i];
    const bool value = o.valuename != nullptr;
    if (o.letter != 0) {
      letters += o.letter;
      if (value) letters += ':';
    }
    if (o.name != nullptr)
      longs.push_back(
          {o.name, value ? required_argument : no_argument, nullptr, codeof(o, int(i))});
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  auto refuse = [&](const std::string& what) { return refusecmdline(line, what, err); };
  auto optionof = [&](int code) -> int {
    for (size_t i = 0; i < line.options.size(); ++i)
      if (codeof(line.options[i], int(i)) == code) return int(i);
    return -1;
  };

  std::string alone;  // --help or --version as it was given, when it was
  int answerwith = 0;
  int given = 0;  // options and other arguments, to see whether --help stood alone
  optind = 0;     // glibc: start afresh, the settings read anew
  opterr = 0;
  for (;;) {
    int longindex = -1;
    const int c = getopt_long(count, list.data(), letters.c_str(), longs.data(), &longindex);
    if (c == -1) break;
    const bool aslong = longindex >= 0;
    // The argument getopt_long has just finished with (a long option is always one).
    const std::string_view last = optind >= 1 && optind <= count ? list[optind - 1] : "";
    if (c == '?') {
      const bool shortunknown = optopt != 0 && optopt < kLongOnly && optopt != kHelp &&
                                optopt != kVersion && optionof(optopt) < 0;
      if (shortunknown || !last.starts_with("--"))
        return refuse("unbekannte Option " + quoted(std::string("-") + char(optopt)));
      return refuse(longproblem(line, last));
    }
    if (c == ':') {
      const int k = optionof(optopt);
      if (k < 0) return refuse(longproblem(line, last));
      const Option& o = line.options[size_t(k)];
      const bool writtenlong = last.starts_with("--");
      return refuse("bei " + quoted(spelled(o, writtenlong)) + " fehlt " + o.valuename);
    }
    ++given;
    if (c == kHelp || c == kVersion) {
      if (alone.empty()) {
        alone = aslong ? (c == kHelp ? "--help" : "--version") : (c == kHelp ? "-h" : "-V");
        answerwith = c;
      }
      continue;
    }
    const int k = optionof(c);
    if (k < 0) return refuse("unbekannte Option " + quoted(last));
    const Option& o = line.options[size_t(k)];
    if (o.valuename != nullptr && args->has(k))
      return refuse(quoted(spelled(o, aslong)) + " ist mehrfach angegeben");
    args->options.push_back({k, o.valuename != nullptr && optarg ? optarg : ""});
  }
  for (int i = optind; i < count; ++i) args->operands.emplace_back(list[size_t(i)]);
  given += int(args->operands.size());

  if (!alone.empty()) {
    if (given > 1) return refuse(alone + " geht nur allein, ohne weitere Argumente");
    std::string text;
    if (answerwith == kHelp) {
      text = line.usage;
    } else {
      text = std::string(line.name) + " (QZ-KELVMARK) " KV_VERSION "\n";
      text += kLicenceLines;
    }
    errno = 0;
    if (!answer(out, text)) {
      const int why = errno;
      std::fprintf(err, "%.*s: Die Ausgabe kann nicht geschrieben werden: %s\n",
                   static_cast<int>(line.name.size()), line.name.data(), writeproblem(why).c_str());
      std::fflush(err);
      // Said once: what could not be written is dropped, so that closing the stream at the
      // end does not fail over it again.
      __fpurge(out);
      std::clearerr(out);
      return 1;
    }
    return 0;
  }

  const int have = int(args->operands.size());
  auto operandname = [&](int i) -> std::string {
    if (line.operandnames.empty()) return "ein Argument";
    return line.operandnames[std::min(size_t(i), line.operandnames.size() - 1)];
  };
  if (line.maxoperands >= 0 && have > line.maxoperands) {
    const std::string& extra = args->operands[size_t(line.maxoperands)];
    if (line.maxoperands == 0)
      return refuse("unerwartetes Argument " + quoted(extra) + " (das Programm nimmt keine)");
    return refuse("unerwartetes Argument " + quoted(extra) + " (nach " +
                  operandname(line.maxoperands - 1) + " kommt keines mehr)");
  }
  if (have < line.minoperands) return refuse(operandname(have) + " fehlt");
  return kRunProgram;
}

}  // namespace

int readcmdline(int argc, const char* const* argv, const CommandLine& line, Arguments* args,
                std::FILE* out, std::FILE* err) {
  *args = {};
  // Nothing to read: the program starts without taking any memory here, so that it is the
  // program that reports a start with too little of it.
  if (argc <= 1 && line.minoperands == 0) return kRunProgram;
  try {
    return readall(argc, argv, line, args, out, err);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "%.*s: Nicht genug Speicher\n", static_cast<int>(line.name.size()),
                 line.name.data());
    std::fflush(err);
    return 1;
  }
}

std::string writeproblem(int why) {
  switch (why) {
    case ENOSPC:
    case EDQUOT:
      return "kein Platz mehr auf dem Datentr\u00E4ger";
    case EFBIG:
      return "die Datei wird zu gro\u00DF";
    case EBADF:
      return "sie ist nicht ge\u00F6ffnet";
    case EIO:
      return "Ein-/Ausgabefehler";
    case EPIPE:
      return "der Empf\u00E4nger liest nicht mehr";
    case 0:
      return "Schreibfehler";
    default:
      return "Schreibfehler (" + std::to_string(why) + ")";
  }
}

}  // namespace console

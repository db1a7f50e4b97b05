// Time and peak memory of the help tools over generated help sources of 10 to 65 536 topics
// (the format's limit is 65 536 index names). Each topic has a title, every tenth one an
// alias (while the names stay within the limit), two paragraphs with emphasis and links to
// other topics, a fixed line with a tab, and an empty line. For each size the source is
// written to a temporary folder, helpc compiles it, and helpcheck, helpdump and helpexport
// (--html, --text) read the help file it made; every tool runs as a program of its own, and
// its peak resident memory (ru_maxrss) and its time are printed. The goal: every tool at
// most 8 times the help file plus 4 MB.
//   bench_toolmemory [--sizes N,N,...] [--repeat N] [--bin DIR]
// Times are medians of N runs (default 3); --bin takes the four tools from DIR instead.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A help source of `topics` topics.
std::string generated(int topics) {
  std::string s = "# generated for the memory benchmark\n@width 70\n";
  auto name = [](int t) { return "Thema " + std::to_string(t); };
  const int aliases = std::min(topics / 10, 65536 - topics);  // the names stay within the limit
  for (int t = 0; t < topics; ++t) {
    s += "@topic " + name(t) + "\n";
    s += "@title Das Thema Nummer " + std::to_string(t) + "\n";
    if (t % 10 == 9 && t / 10 < aliases) s += "@alias Anderer Name " + std::to_string(t) + "\n";
    s += "Ein Absatz mit *betonten Worten* und einem Verweis auf [[" + name((t + 1) % topics) +
         "]], dazu genug Text, damit er \u00FCber mehrere Zeilen umbrochen wird: Kr\u00E4uter, "
         "Essig, Salz und warmes Wasser.\n";
    s += "Noch eine Zeile desselben Absatzes mit [[dem Thema davor|" +
         name((t + topics - 1) % topics) + "]].\n\n";
    s += "|Fest\\tstehende Zeile " + std::to_string(t) + "\n";
    s += "Der zweite Absatz ist kurz.\n\n";
  }
  return s;
}

struct Usage {
  bool ok = false;
  double ms = 0;
  long maxrsskb = 0;
};

// Runs `argv` with its output to /dev/null; its time and peak memory.
Usage run(const std::vector<std::string>& argv) {
  Usage u;
  std::fflush(stdout);  // or the child writes what is buffered once more
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return u;
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return u;
  u.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  u.maxrsskb = ru.ru_maxrss;
  u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return u;
}

// The median time and the largest peak memory of `repeat` runs.
Usage measured(const std::vector<std::string>& argv, int repeat) {
  std::vector<double> times;
  Usage all;
  all.ok = true;
  for (int i = 0; i < repeat; ++i) {
    Usage u = run(argv);
    all.ok = all.ok && u.ok;
    all.maxrsskb = std::max(all.maxrsskb, u.maxrsskb);
    times.push_back(u.ms);
  }
  std::sort(times.begin(), times.end());
  all.ms = times[times.size() / 2];
  return all;
}

long filesize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<long>(in.tellg()) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {10, 100, 1000, 10000, 30000, 65536};
  int repeat = 3;
  std::string helpcbin = KV_HELPC, checkbin = KV_HELPCHECK, dumpbin = KV_HELPDUMP,
              exportbin = KV_HELPEXPORT;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--sizes" && i + 1 < argc) {
      sizes.clear();
      std::stringstream list(argv[++i]);
      for (std::string n; std::getline(list, n, ',');) sizes.push_back(std::atoi(n.c_str()));
    } else if (a == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--bin" && i + 1 < argc) {
      const std::string bin = argv[++i];
      helpcbin = bin + "/helpc";
      checkbin = bin + "/helpcheck";
      dumpbin = bin + "/helpdump";
      exportbin = bin + "/helpexport";
    } else {
      std::fprintf(stderr, "Aufruf: bench_toolmemory [--sizes N,N,...] [--repeat N] [--bin DIR]\n");
      return 2;
    }
  }
  char dir[] = "/tmp/kv-toolmemory.XXXXXX";
  if (mkdtemp(dir) == nullptr) return 2;
  const std::string work = dir;
  bool within = true;
  std::printf("%7s %10s %10s | %-20s | %-20s | %-20s | %-20s | %-20s | %9s\n", "topics", "source",
              "help file", "helpc ms / MB", "helpcheck ms / MB", "helpdump ms / MB",
              "export html ms / MB", "export text ms / MB", "limit MB");
  for (int topics : sizes) {
    const std::string src = work + "/quelle.txt", hlp = work + "/quelle.hlp";
    {
      std::ofstream out(src, std::ios::binary);
      out << generated(topics);
    }
    const Usage helpc = measured({helpcbin, "-o", hlp, src}, repeat);
    const long bytes = filesize(hlp);
    if (!helpc.ok || bytes <= 0) {
      std::fprintf(stderr, "bench_toolmemory: helpc scheitert an %d Themen\n", topics);
      return 1;
    }
    const Usage check = measured({checkbin, hlp}, repeat);
    const Usage dump = measured({dumpbin, "-o", work + "/zurueck.txt", hlp}, repeat);
    const Usage html = measured({exportbin, "--html", "-o", work + "/seite.html", hlp}, repeat);
    const Usage text = measured({exportbin, "--text", "-o", work + "/text.txt", hlp}, repeat);
    const double limit = 8.0 * double(bytes) / 1048576.0 + 4.0;
    auto cell = [](const Usage& u) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%8.1f / %7.1f%s", u.ms, double(u.maxrsskb) / 1024.0,
                    u.ok ? "" : "!");
      return std::string(buf);
    };
    std::printf("%7d %10ld %10ld | %-20s | %-20s | %-20s | %-20s | %-20s | %9.1f\n", topics,
                filesize(src), bytes, cell(helpc).c_str(), cell(check).c_str(), cell(dump).c_str(),
                cell(html).c_str(), cell(text).c_str(), limit);
    std::fflush(stdout);
    for (const Usage* u : {&helpc, &check, &dump, &html, &text})
      within = within && double(u->maxrsskb) / 1024.0 <= limit;
  }
  for (const char* f : {"quelle.txt", "quelle.hlp", "zurueck.txt", "seite.html", "text.txt"})
    std::remove((work + "/" + f).c_str());
  rmdir(dir);
  return within ? 0 : 1;
}

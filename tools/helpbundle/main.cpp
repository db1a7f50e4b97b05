// helpbundle: the files that come with the program in a browser, in one bundle.
//   helpbundle OUTPUT FILE...
// Each file is stored under its own name (without its folder).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/web/bundle.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Aufruf: helpbundle AUSGABE DATEI...\n", stderr);
    return 2;
  }
  std::vector<console::web::BundledFile> files;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "helpbundle: %s ist nicht lesbar\n", argv[i]);
      return 1;
    }
    std::string name = argv[i];
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) {
      name = name.substr(slash + 1);
    }
    files.push_back({name, std::move(bytes)});
  }
  std::string out = console::web::bundle(files);
  std::string tmp = std::string(argv[1]) + ".part";
  std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  f.close();
  if (!f || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "helpbundle: %s konnte nicht geschrieben werden\n", argv[1]);
    return 1;
  }
  return 0;
}

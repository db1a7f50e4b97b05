#include "tools/helpc/toolio.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace helpc {

bool readwhole(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writewhole(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int readargs(int argc, char** argv, const char* usage, std::string* input, std::string* output) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (a == "-o" && i + 1 < argc) {
      *output = argv[++i];
    } else if (input->empty() && (a.empty() || a[0] != '-')) {
      *input = a;
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (input->empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  return -1;
}

}  // namespace helpc

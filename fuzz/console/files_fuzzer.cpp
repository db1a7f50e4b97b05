// Reading files by position from real files (in a temporary folder) against a model of them,
// with the system's reads failing where the input says (fuzz/faults.h). The bytes:
//
//   byte 0      n: the file is n * 40 bytes long, of ...
//   byte 1      ... which are the following n bytes, or all the rest when fewer
//   byte 2      the calls that may fail (fuzzfaults::Calls)
//   the rest    the steps, each a byte and its operands:
//                 0 N   open the name kNames[N % 8]
//                 1 H N read N * 7 bytes from handle H % 6, or (N - 199) * 256 bytes when
//                       N >= 200 (reads larger than the handle's buffer)
//                 2 H A B  seek handle H to A * 256 + B, times 3
//                 3 H N skip N * 13 bytes
//                 4 H   close
//                 5 N   the file shrinks to N * 40 bytes, or grows by N bytes when N > 127
//                 6 F   the next read faults as F says (the fault layer's byte)
//                 7     the same file in memory (the test hook) is opened as well
//
// Every read gives the bytes of the file from the handle's position, as many as asked for
// and as the file holds; fewer only at the end of the file as it was opened, or where the
// file changed (a handle may then give what it held before) or a read failed. Positions
// move by what was read, seeked or skipped; a handle's size is the file's when it was opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "console/files.h"
#include "fuzz/faults.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNames[8] = {"Datei.hlp", "DATEI.HLP", "datei.hlp", "ordner",
                                   "fifo",      "fehlt",     "",          "Speicher.hlp"};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "files_fuzzer: %s\n", what.c_str());
  std::abort();
}

fs::path& sandbox() {
  static fs::path path;
  return path;
}

void removesandbox() {
  std::error_code ec;
  if (!sandbox().empty()) fs::remove_all(sandbox(), ec);
}

void makesandbox() {
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string name = (base / "kvfiles_fuzz.XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) fail("no temporary folder");
  sandbox() = name;
  std::atexit(removesandbox);
  fs::create_directory(sandbox() / "ordner");
  mkfifo((sandbox() / "fifo").c_str(), 0644);
  if (chdir(sandbox().c_str()) != 0) fail("cannot enter the folder");
  // Where the program lies: a folder, never a file name.
  const std::string folder = console::programfolder();
  if (folder.empty() || !fs::is_directory(folder)) fail("no program folder");
}

// What a handle should hold.
struct Model {
  bool open = false;
  bool memory = false;
  uint64_t size = 0;  // the file's size when it was opened
  uint64_t pos = 0;
  bool changed = false;  // the file changed under it: its bytes are those of now or before
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (sandbox().empty()) makesandbox();
  if (size < 3) return 0;
  const size_t length = size_t{data[0]} * 40;
  std::string content;
  const size_t given = std::min<size_t>(data[0], size - 3);
  for (size_t k = 0; given > 0 && k < length; ++k)
    content += static_cast<char>(data[3 + k % given]);
  std::vector<std::string> versions;  // the file's bytes before each change
  const fs::path file = sandbox() / "Datei.hlp";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
  const std::string memory = content;  // the hook's bytes stay as they were
  console::setmemoryfile("Speicher.hlp", reinterpret_cast<const uint8_t*>(memory.data()),
                         memory.size());
  uint64_t readcalls = console::filereadcalls();

  std::array<Model, console::kMaxFiles + 1> model{};  // by handle, 1 to kMaxFiles
  uint8_t fault[1] = {0};
  const uint32_t calls = data[2] & fuzzfaults::kAll;
  size_t i = 3 + given;
  auto operand = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const uint8_t step = data[i++] % 8;
    switch (step) {
      case 0:
      case 7: {
        const std::string name = step == 7 ? "Speicher.hlp" : kNames[operand() % 8];
        const int h = console::fileopen(name);
        int free = 0;
        for (int k = 1; k <= console::kMaxFiles; ++k)
          if (!model[k].open) ++free;
        const bool real = name == "Datei.hlp" || name == "DATEI.HLP" || name == "datei.hlp";
        const bool opens = free > 0 && (real || name == "Speicher.hlp");
        if ((h > 0) != opens) fail("open of \"" + name + "\" gave " + std::to_string(h));
        if (h > 0) {
          if (h > console::kMaxFiles || model[h].open) fail("a handle in use was given");
          model[h] = Model{true, !real, real ? content.size() : memory.size(), 0, false};
        }
        break;
      }
      case 1: {
        const int h = operand() % 6;
        const size_t count = operand();
        const size_t n = count >= 200 ? (count - 199) * 256 : count * 7;
        std::vector<char> buf(n + 1, '\x55');
        fuzzfaults::arm(fault, calls);
        const size_t got = console::fileread(h, n, buf.data());
        const bool faulted = fuzzfaults::injected() > 0;
        fuzzfaults::disarm();
        fault[0] = 0;
        if (h < 1 || h > console::kMaxFiles || !model[h].open) {
          if (got != 0) fail("read from a bad handle");
          break;
        }
        Model& m = model[h];
        const std::string& bytes = m.memory ? memory : content;
        const uint64_t end = std::min<uint64_t>(m.size, m.memory ? m.size : bytes.size());
        const size_t want =
            m.pos >= end ? 0 : static_cast<size_t>(std::min<uint64_t>(n, end - m.pos));
        if (got > n || buf[n] != '\x55') fail("read past the buffer");
        if (!m.changed && !faulted && got != want) fail("read the wrong count");
        for (size_t k = 0; k < got; ++k) {
          const uint64_t at = m.pos + k;
          const bool now = at < bytes.size() && buf[k] == bytes[at];
          bool old = false;
          for (const std::string& v : versions)
            if (m.changed && at < v.size() && buf[k] == v[at]) old = true;
          if (!now && !old) fail("read a wrong byte at " + std::to_string(at));
        }
        m.pos += got;
        break;
      }
      case 2: {
        const int h = operand() % 6;
        const uint32_t pos = (uint32_t{operand()} << 8 | operand()) * 3;
        console::fileseek(h, pos);
        if (h >= 1 && h <= console::kMaxFiles && model[h].open) model[h].pos = pos;
        break;
      }
      case 3: {
        const int h = operand() % 6;
        const auto count = static_cast<uint16_t>(operand() * 13);
        console::fileskip(h, count);
        if (h >= 1 && h <= console::kMaxFiles && model[h].open) model[h].pos += count;
        break;
      }
      case 4: {
        const int h = operand() % 6;
        console::fileclose(h);
        if (h >= 1 && h <= console::kMaxFiles) model[h].open = false;
        break;
      }
      case 5: {
        const uint8_t n = operand();
        versions.push_back(content);
        if (n > 127) {
          content += std::string(n, 'z');
        } else {
          content.resize(std::min<size_t>(content.size(), size_t{n} * 40));
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        for (Model& m : model)
          if (m.open && !m.memory) m.changed = true;
        break;
      }
      case 6:
        fault[0] = operand();
        break;
      default:
        break;
    }
    for (int h = 0; h <= console::kMaxFiles + 1; ++h) {
      const bool known = h >= 1 && h <= console::kMaxFiles && model[h].open;
      const uint64_t want = known ? std::min<uint64_t>(model[h].pos, UINT32_MAX) : 0;
      if (console::filepos(h) != want) fail("wrong position of handle " + std::to_string(h));
      if (console::filesize(h) != (known ? model[h].size : 0))
        fail("wrong size of handle " + std::to_string(h));
    }
    if (console::filereadcalls() < readcalls) fail("the count of reads went back");
    readcalls = console::filereadcalls();
  }
  for (int h = 1; h <= console::kMaxFiles; ++h) console::fileclose(h);
  console::setmemoryfile("Speicher.hlp", nullptr, 0);
  return 0;
}

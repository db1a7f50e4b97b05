#include "console/web/bundle.h"

#include <array>
#include <map>

namespace console::web {

namespace {

constexpr std::string_view kMagic = "KVBUNDL1";

// A piece ends where the rolling hash has its low bits clear (128 bytes on average), but no
// piece is shorter than 32 bytes or longer than 4096.
constexpr size_t kMinPiece = 32;
constexpr size_t kMaxPiece = 4096;
constexpr uint32_t kCutMask = 0x7F;

// The hash's table: 256 fixed pseudo-random numbers (splitmix64).
constexpr std::array<uint32_t, 256> gear() {
  std::array<uint32_t, 256> t{};
  uint64_t s = 0x4B454C564D41524Bull;
  for (uint32_t& v : t) {
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    v = static_cast<uint32_t>(z ^ (z >> 31));
  }
  return t;
}
constexpr std::array<uint32_t, 256> kGear = gear();

std::vector<std::string_view> pieces(std::string_view b) {
  std::vector<std::string_view> out;
  size_t start = 0;
  uint32_t h = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    h = (h << 1) + kGear[static_cast<uint8_t>(b[i])];
    size_t len = i + 1 - start;
    if ((len >= kMinPiece && (h & kCutMask) == 0) || len >= kMaxPiece) {
      out.push_back(b.substr(start, len));
      start = i + 1;
      h = 0;
    }
  }
  if (start < b.size()) out.push_back(b.substr(start));
  return out;
}

void put(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>(0x80 | (v & 0x7F)));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool number(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= b_.size()) return false;
      auto c = static_cast<uint8_t>(b_[pos_++]);
      v |= static_cast<uint64_t>(c & 0x7F) << shift;
      if ((c & 0x80) == 0) return true;
    }
    return false;
  }
  bool bytes(uint64_t n, std::string_view& v) {
    if (n > b_.size() - pos_) return false;
    v = b_.substr(pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
  }
  bool done() const { return pos_ == b_.size(); }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

}  // namespace

std::string bundle(const std::vector<BundledFile>& files) {
  std::map<std::string_view, uint64_t> known;
  std::vector<std::string_view> stored;
  std::vector<std::vector<uint64_t>> lists;
  for (const BundledFile& f : files) {
    std::vector<uint64_t> list;
    for (std::string_view p : pieces(f.bytes)) {
      auto [it, added] = known.try_emplace(p, stored.size());
      if (added) stored.push_back(p);
      list.push_back(it->second);
    }
    lists.push_back(std::move(list));
  }
  std::string out(kMagic);
  put(out, stored.size());
  for (std::string_view p : stored) {
    put(out, p.size());
    out += p;
  }
  put(out, files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    put(out, files[i].name.size());
    out += files[i].name;
    put(out, lists[i].size());
    for (uint64_t n : lists[i]) put(out, n);
  }
  return out;
}

std::optional<std::vector<BundledFile>> unbundle(std::string_view bytes) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  Reader in(bytes.substr(kMagic.size()));
  uint64_t count = 0;
  if (!in.number(count) || count > bytes.size()) return std::nullopt;
  std::vector<std::string_view> stored;
  stored.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t len = 0;
    std::string_view p;
    if (!in.number(len) || !in.bytes(len, p)) return std::nullopt;
    stored.push_back(p);
  }
  uint64_t nfiles = 0;
  if (!in.number(nfiles) || nfiles > bytes.size()) return std::nullopt;
  std::vector<BundledFile> files;
  for (uint64_t i = 0; i < nfiles; ++i) {
    uint64_t namelen = 0, npieces = 0;
    std::string_view name;
    if (!in.number(namelen) || namelen > 255 || !in.bytes(namelen, name)) return std::nullopt;
    if (!in.number(npieces) || npieces > bytes.size()) return std::nullopt;
    BundledFile f{std::string(name), {}};
    for (uint64_t k = 0; k < npieces; ++k) {
      uint64_t n = 0;
      if (!in.number(n) || n >= stored.size()) return std::nullopt;
      f.bytes += stored[static_cast<size_t>(n)];
    }
    files.push_back(std::move(f));
  }
  if (!in.done()) return std::nullopt;
  return files;
}

}  // namespace console::web

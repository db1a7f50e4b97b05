#include "tools/helpc/helpimage.h"

#include <algorithm>

#include "help/helpfile.h"

namespace helpc {

HelpImage readimage(std::string_view bytes) {
  HelpImage img;
  img.bytes = bytes;
  img.signature = bytes.substr(0, help::kSignature.size()) == help::kSignature;
  if (bytes.size() < help::kIndexStart) return img;
  img.header = true;
  auto at = [&](size_t i) { return uint8_t(bytes[i]); };
  img.width = at(47);
  img.last = at(48) | at(49) << 8;
  size_t pos = help::kIndexStart;
  for (int k = 0; k <= img.last; ++k) {
    if (pos >= bytes.size()) break;
    size_t len = at(pos);
    if (pos + 1 + len + 5 > bytes.size()) break;
    ImageEntry e;
    e.length = int(len);
    e.name.assign(bytes.substr(pos + 1, len));
    size_t o = pos + 1 + len;
    e.offset = uint32_t(at(o)) | uint32_t(at(o + 1)) << 8 | uint32_t(at(o + 2)) << 16 |
               uint32_t(at(o + 3)) << 24;
    e.lines = at(o + 4);
    img.entries.push_back(std::move(e));
    pos = o + 5;
  }
  img.indexend = pos;
  return img;
}

std::string imageproblem(const HelpImage& img) {
  if (!img.signature) return "keine Hilfedatei (Kennung fehlt)";
  if (!img.header || img.last < 1 || img.width < help::kMinWidth || img.width > help::kMaxWidth)
    return "Kopf der Hilfedatei besch\u00E4digt";
  if (img.entries.empty()) return "Index der Hilfedatei leer";
  return {};
}

std::string wholeproblem(const HelpImage& img) {
  const std::string damaged = "Hilfedatei besch\u00E4digt: ";
  if (img.entries.size() < size_t(img.last) + 1)
    return damaged + "der Index endet vor Eintrag " + std::to_string(img.entries.size());
  for (size_t k = 0; k < img.entries.size(); ++k) {
    const ImageEntry& e = img.entries[k];
    const int lines = std::min(e.lines, help::kMaxLines);
    ImageTopic t = readtopic(img, e.offset, lines);
    if (!t.inside || t.end > img.bytes.size() || t.lengths.size() < size_t(lines))
      return damaged + "das Thema von Eintrag " + std::to_string(k) +
             " reicht \u00FCber das Dateiende hinaus";
  }
  return {};
}

ImageTopic readtopic(const HelpImage& image, uint32_t offset, int lines) {
  ImageTopic t;
  std::string_view b = image.bytes;
  if (offset >= b.size()) return t;
  t.inside = true;
  t.titlelength = uint8_t(b[offset]);
  size_t pos = size_t(offset) + 1;
  t.title.assign(b.substr(std::min(pos, b.size()), t.titlelength));
  pos += size_t(t.titlelength);
  for (int i = 0; i < lines && pos < b.size(); ++i) {
    int n = uint8_t(b[pos]);
    t.lengths.push_back(n);
    t.lines.emplace_back(b.substr(pos + 1, size_t(n)));
    pos += 1 + size_t(n);
  }
  t.end = pos;
  return t;
}

}  // namespace helpc

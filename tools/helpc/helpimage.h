// A help file read whole into memory, without trusting any of its numbers: what the
// decompiler and the checker work on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helpc {

struct ImageEntry {
  std::string name;
  uint32_t offset = 0;
  int lines = 0;
  int length = 0;  // name length L as stored
};

struct ImageTopic {
  bool inside = false;             // the title length byte lies in the file
  int titlelength = 0;             // T as stored
  std::string title;               // the title bytes that are in the file
  std::vector<std::string> lines;  // the lines whose length byte is in the file, cut at the end
  std::vector<int> lengths;        // n of each of them as stored
  uint64_t end = 0;                // offset behind the last byte the topic claims
};

struct HelpImage {
  bool signature = false;  // the 47 signature bytes are right
  bool header = false;     // the file holds W and N
  int width = 0;
  int last = 0;                     // N
  std::vector<ImageEntry> entries;  // the entries that lie wholly in the file
  uint64_t indexend = 0;            // offset behind the last entry read
  std::string_view bytes;
};

HelpImage readimage(std::string_view bytes);

// What keeps the file from being read as a help file ("Kopf der Hilfedatei beschädigt"), or
// an empty text when its signature, head and index are whole enough to show.
std::string imageproblem(const HelpImage& image);

// What keeps the file from being used as a whole, as the help file reader finds it
// (HelpFile::whole): an index that ends before entry N, or a topic of an entry that runs
// past the end of the file. Empty when neither is the case.
std::string wholeproblem(const HelpImage& image);

// The topic at `offset` with `lines` lines, read as far as the file holds it.
ImageTopic readtopic(const HelpImage& image, uint32_t offset, int lines);

}  // namespace helpc

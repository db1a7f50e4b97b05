#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "help/helpfind.h"
#include "tests/help/viewer/viewerharness.h"

namespace viewertest {
namespace {

using namespace console::key;

// The prompt: label in columns 5-13 of row 21, the field in columns 14-43.
constexpr int kLabelCol = kLeft + 2;
constexpr int kFieldCol = kLeft + 11;

std::string field() {
  return text(kPromptRow, kFieldCol, 30);
}

std::string padded(std::string s) {
  s.resize(30, ' ');
  return s;
}

TEST(Search, SpaceAsksForAWholeName) {
  console::VirtualConsole vc;
  std::string frameline;
  vc.check([&] { frameline = text(kPromptRow, 1, 80); });
  vc.key(Space).check([] {
    EXPECT_EQ(text(kPromptRow, kLabelCol, 9), "  Suche: ");
    for (int c = 0; c < 9; ++c) EXPECT_EQ(attr(kPromptRow, kLabelCol + c), kText);
    EXPECT_EQ(field(), std::string(30, ' '));
    for (int c = 0; c < 30; ++c) EXPECT_EQ(attr(kPromptRow, kFieldCol + c), kSelected);
    EXPECT_EQ(attr(kPromptRow, kFieldCol + 30), kWindow);
    EXPECT_EQ(console::cursorrow(), kPromptRow);
    EXPECT_EQ(console::cursorcol(), kFieldCol);
  });
  vc.type("milch").check([] { EXPECT_EQ(field(), padded("milch")); });
  vc.key(Enter).check([&] {
    EXPECT_EQ(title(), "Milch");  // MILCHREIS is not found this way
    EXPECT_EQ(text(kPromptRow, 1, 80), frameline);
    EXPECT_EQ(attr(kPromptRow, kLabelCol), kWindow);
  });
  view(vc, "viewer.hlp", "Lang");
}

TEST(Search, ACharacterKeyStartsAPrefixSearchWithIt) {
  console::VirtualConsole vc;
  vc.type("m").check([] {
    EXPECT_EQ(text(kPromptRow, kLabelCol, 9), "  Finde: ");
    EXPECT_EQ(field(), padded("m"));
    EXPECT_EQ(console::cursorcol(), kFieldCol + 1);
  });
  vc.key(Enter).check([] { EXPECT_EQ(title(), "Milch"); });  // entry 4, before MEHL (7)
  vc.type("milchr").key(Enter).check([] { EXPECT_EQ(title(), "Milchreis"); });
  vc.type("ME").key(Enter).check([] { EXPECT_EQ(title(), "Mehl"); });
  // After a prefix search Space is an exact search again: MILCHR is no name.
  vc.key(Space).check([] { EXPECT_EQ(text(kPromptRow, kLabelCol, 9), "  Suche: "); });
  vc.type("milchr").key(Enter).check([] { EXPECT_EQ(title(), "Mehl"); });
  view(vc, "viewer.hlp", "Lang");
}

// A search typed in one burst: the keys behind the one that opened the prompt are its text,
// and the first-key rule keeps the keys typed behind the first.
TEST(Search, ASearchTypedInOneBurstKeepsEveryKey) {
  struct Case {
    const char* what;
    std::function<void(console::VirtualConsole&)> typing;
    const char* label;
    const char* field;
    const char* hit;
  } cases[] = {
      {"Space and the name", [](console::VirtualConsole& vc) { vc.bytes(" milch"); },
       "  Suche: ", "milch", "Milch"},
      {"Space and a name that is only a beginning",
       [](console::VirtualConsole& vc) { vc.bytes(" milchr"); }, "  Suche: ", "milchr",
       "Lange Seite"},
      {"the name after Space", [](console::VirtualConsole& vc) { vc.key(Space).bytes("milch"); },
       "  Suche: ", "milch", "Milch"},
      {"a beginning", [](console::VirtualConsole& vc) { vc.bytes("milchr"); },
       "  Finde: ", "milchr", "Milchreis"},
      // Longer than the key queue: the keys that do not fit wait for a place in it.
      {"a word of 21 letters",
       [](console::VirtualConsole& vc) { vc.bytes("abcdefghijklmnopqrstu"); },
       "  Finde: ", "abcdefghijklmnopqrstu", "Dreissig D"},
      {"Space and 28 letters",
       [](console::VirtualConsole& vc) { vc.bytes(" abcdefghijklmnopqrstuvwxyzab"); },
       "  Suche: ", "abcdefghijklmnopqrstuvwxyzab", "Lange Seite"},
      {"Space and 30 letters",
       [](console::VirtualConsole& vc) { vc.bytes(" abcdefghijklmnopqrstuvwxyzabcd"); },
       "  Suche: ", "abcdefghijklmnopqrstuvwxyzabcd", "Dreissig D"},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    c.typing(vc);
    vc.check([&] {
      EXPECT_EQ(text(kPromptRow, kLabelCol, 9), c.label) << c.what;
      EXPECT_EQ(field(), padded(c.field)) << c.what;
    });
    vc.key(Enter).check([&] { EXPECT_EQ(title(), c.hit) << c.what; });
    view(vc, "viewer.hlp", "Lang");
  }
}

TEST(Search, UmlautsAndSharpS) {
  const struct {
    const char* typed;
    const char* title;
  } cases[] = {
      {"\x84", "\x8Epfel"},                             // ä
      {"\x8E", "\x8Epfel"},                             // Ä
      {"\x84PFEL", "\x8Epfel"}, {"fu\xE1", "Fussbad"},  // ß as it is
      {"fuss", "Lange Seite"},                          // no hit
  };
  for (const auto& c : cases) {
    console::VirtualConsole vc;
    std::string shown;
    vc.type(c.typed).key(Enter).check([&] { shown = title(); });
    view(vc, "viewer.hlp", "Lang");
    EXPECT_EQ(shown, c.title) << c.typed;
  }
}

TEST(Search, EscAndNoHitLeaveThePageAndTheFrameLineAsTheyWere) {
  const struct {
    const char* how;
    std::function<void(console::VirtualConsole&)> search;
  } ways[] = {
      {"Esc in the prefix prompt", [](console::VirtualConsole& vc) { vc.type("mi").key(Esc); }},
      {"Esc in the exact prompt", [](console::VirtualConsole& vc) { vc.key(Space).key(Esc); }},
      {"prefix without a hit", [](console::VirtualConsole& vc) { vc.type("xyz").key(Enter); }},
      {"exact without a hit",
       [](console::VirtualConsole& vc) { vc.key(Space).type("milchrei").key(Enter); }},
      {"blanks only, prefix",
       [](console::VirtualConsole& vc) { vc.type("x").key(Backspace).type("  ").key(Enter); }},
      {"blanks only, exact", [](console::VirtualConsole& vc) { vc.key(Space).key(Enter); }},
  };
  for (const auto& w : ways) {
    console::VirtualConsole vc;
    console::Page before;
    vc.key(PgDn).key(Right).check([&] { before = console::page(); });
    w.search(vc);
    vc.check([&] {
      EXPECT_EQ(console::page(), before) << w.how;
      EXPECT_EQ(line(0), "Zeile 12") << w.how;
      EXPECT_EQ(selected(), "Zwei") << w.how;
    });
    // Still the same page and selection for the keys that follow.
    vc.key(Enter).check([&] { EXPECT_EQ(title(), "Milch") << w.how; });
    view(vc, "viewer.hlp", "Lang");
    EXPECT_TRUE(vc.scriptdone()) << w.how;
  }
}

TEST(Search, AFullFieldIsComparedInFull) {
  // Two names of 30 characters that differ only in their last.
  const struct {
    bool exact;
    const char* typed;
    const char* title;
  } cases[] = {
      {false, "abcdefghijklmnopqrstuvwxyzabce", "Dreissig E"},
      {true, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "Dreissig D"},
      {true, "ABCDEFGHIJKLMNOPQRSTUVWXYZABC", "Lange Seite"},
  };
  for (const auto& c : cases) {
    console::VirtualConsole vc;
    if (c.exact) vc.key(Space);
    std::string typed;
    vc.type(c.typed).check([&] { typed = field(); }).key(Enter);
    std::string shown;
    vc.check([&] { shown = title(); });
    view(vc, "viewer.hlp", "Lang");
    EXPECT_EQ(typed, padded(c.typed));
    EXPECT_EQ(shown, c.title) << c.typed;
  }
}

// The index scan waits for nothing, so the screen with the wait text must be sent before it:
// a frame shows "moment.. " over the label in the emphasis colour, the text still in the
// field.
TEST(Search, TheWaitTextIsSentBeforeTheIndexIsRead) {
  struct Watching : console::VirtualConsole {
    int waitframes = 0;
    void present(const console::Frame& frame) override {
      VirtualConsole::present(frame);
      std::string label;
      bool emphasis = true;
      for (int c = 0; c < 9; ++c) {
        const console::Cell& cell = (*frame.cells)[(kPromptRow - 1) * 80 + kLabelCol - 1 + c];
        label += static_cast<char>(cell.ch);
        emphasis = emphasis && cell.attr == kEmphasis;
      }
      if (label == "moment.. " && emphasis) ++waitframes;
    }
  };
  for (bool exact : {false, true}) {
    Watching vc;
    if (exact) vc.key(Space);
    vc.type("milch").check([&] { EXPECT_EQ(vc.waitframes, 0); });
    vc.key(Enter).check([&] {
      EXPECT_EQ(title(), "Milch");
      EXPECT_EQ(vc.waitframes, 1) << exact;
    });
    view(vc, "viewer.hlp", "Lang");
  }
}

// Swap (rows 18-20, columns 60-65) gives Tab; in the prompt the field stores it as a
// character (code 9), also when the click is its first key and when the press and the
// release come in one read of the terminal.
TEST(Search, AClickOnSwapAddsATabToTheField) {
  const char kOneRead[] = "\x1b[<0;62;19M\x1b[<0;62;19m";
  struct Case {
    const char* what;
    std::function<void(console::VirtualConsole&)> opening;
    bool oneread;
    const char* field;
  } cases[] = {
      {"after a letter, one read", [](console::VirtualConsole& vc) { vc.type("m"); }, true,
       "m\x09"},
      {"after a letter, press and release apart", [](console::VirtualConsole& vc) { vc.type("m"); },
       false, "m\x09"},
      {"first key, one read", [](console::VirtualConsole& vc) { vc.key(Space); }, true, "\x09"},
      {"first key, press and release apart", [](console::VirtualConsole& vc) { vc.key(Space); },
       false, "\x09"},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    c.opening(vc);
    if (c.oneread) {
      vc.bytes(kOneRead);
    } else {
      vc.press(19, 62).release(19, 62);
    }
    vc.check([&] { EXPECT_EQ(field(), padded(c.field)) << c.what; });
    view(vc, "viewer.hlp", "Lang");
  }
}

TEST(Search, AHitOnEntry0OpensTheTableOfContents) {
  console::VirtualConsole vc;
  vc.key(PgDn).key(Space).type("Inhaltsverzeichnis").key(Enter).check([] {
    EXPECT_EQ(title(), "Inhaltsverzeichnis");
    EXPECT_EQ(help::helpback().entry, 2);
    EXPECT_EQ(help::helpback().top, 11);
  });
  view(vc, "viewer.hlp", "Lang");
}

TEST(Search, PromptOfTheNarrowestWindowStaysInsideTheFrame) {
  console::VirtualConsole vc;
  std::string frameline;
  vc.check([&] { frameline = text(kPromptRow, 1, 80); });
  vc.type("e").check([] {
    // W = 37, L = 20: label from column 22, field in columns 31-60, the corner at 61.
    EXPECT_EQ(text(kPromptRow, 22, 9), "  Finde: ");
    EXPECT_EQ(text(kPromptRow, 31, 30), padded("e"));
    EXPECT_EQ(console::cellat(kPromptRow, 61).ch, 0xBC);
    EXPECT_EQ(console::cellat(kPromptRow, 21).ch, 0xCD);
  });
  vc.key(Esc).check([&] { EXPECT_EQ(text(kPromptRow, 1, 80), frameline); });
  vc.type("e").key(Enter).check([] { EXPECT_EQ(title(20, 37), "Eins"); });
  view(vc, "klein.hlp", "Inhalt");
}

}  // namespace
}  // namespace viewertest

#include "console/terminal/keydecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "console/keymap.h"

namespace console {
namespace {

using namespace std::chrono_literals;

constexpr uint8_t S = shiftflag::LeftShift, C = shiftflag::Ctrl, A = shiftflag::Alt;

Event keyev(uint16_t code, uint8_t shift = 0) {
  Event e;
  e.key = code;
  e.shift = shift;
  return e;
}

Event mouseev(Event::Kind kind, int row, int col, uint8_t button) {
  Event e;
  e.kind = kind;
  e.row = row;
  e.col = col;
  e.button = button;
  return e;
}

std::string describe(const std::vector<Event>& evs) {
  std::string s;
  char buf[64];
  for (const Event& e : evs) {
    if (e.kind == Event::Key) {
      std::snprintf(buf, sizeof buf, "key %04X/%02X ", e.key, e.shift);
    } else {
      std::snprintf(buf, sizeof buf, "mouse %d %d,%d b%d ", e.kind, e.row, e.col, e.button);
    }
    s += buf;
  }
  return s;
}

// Feeds `bytes` and lets the Esc delay run out at the end.
std::vector<Event> decode(std::string_view bytes) {
  KeyDecoder d;
  std::vector<Event> out;
  d.feed(bytes, out);
  d.timeout(out);
  EXPECT_FALSE(d.pending());
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<Event> expected;
};

void runcases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(describe(decode(c.bytes)), describe(c.expected)) << c.what;
  }
}

TEST(KeyDecoder, PlainKeysAndControls) {
  runcases({
      {"letters and digits", "aZ5", {keyev(0x1E61), keyev(0x2C5A, S), keyev(0x0635)}},
      {"space and shifted symbols", " !", {keyev(key::Space), keyev(0x0221, S)}},
      {"Enter as CR", "\r", {keyev(key::Enter)}},
      {"Enter as LF", "\n", {keyev(key::Enter)}},
      {"Tab", "\t", {keyev(key::Tab)}},
      {"Backspace as DEL", "\x7f", {keyev(key::Backspace)}},
      {"Backspace as BS", "\x08", {keyev(key::Backspace)}},
      {"Ctrl+U", "\x15", {keyev(key::CtrlU, C)}},
      {"Ctrl+Y", "\x19", {keyev(key::CtrlY, C)}},
      {"Ctrl+A", "\x01", {keyev(0x1E01, C)}},
      {"lone Esc after the delay", "\x1b", {keyev(key::Esc)}},
      {"Esc twice", "\x1b\x1b", {keyev(key::Esc), keyev(key::Esc)}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysOfEachTerminalFamily) {
  runcases({
      // xterm normal and application cursor mode, tmux, rxvt, the Linux console
      {"Up CSI", "\x1b[A", {keyev(key::Up)}},
      {"Down SS3", "\x1bOB", {keyev(key::Down)}},
      {"Right CSI", "\x1b[C", {keyev(key::Right)}},
      {"Left SS3", "\x1bOD", {keyev(key::Left)}},
      {"Home xterm", "\x1b[H", {keyev(key::Home)}},
      {"End xterm", "\x1b[F", {keyev(key::End)}},
      {"Home SS3", "\x1bOH", {keyev(key::Home)}},
      {"End SS3", "\x1bOF", {keyev(key::End)}},
      {"Home tmux/Linux", "\x1b[1~", {keyev(key::Home)}},
      {"End tmux/Linux", "\x1b[4~", {keyev(key::End)}},
      {"Home rxvt", "\x1b[7~", {keyev(key::Home)}},
      {"End rxvt", "\x1b[8~", {keyev(key::End)}},
      {"Insert", "\x1b[2~", {keyev(key::Insert)}},
      {"Delete", "\x1b[3~", {keyev(key::Delete)}},
      {"PgUp", "\x1b[5~", {keyev(key::PgUp)}},
      {"PgDn", "\x1b[6~", {keyev(key::PgDn)}},
      {"Shift+Tab", "\x1b[Z", {keyev(key::ShiftTab, S)}},
      {"keypad Enter", "\x1bOM", {keyev(key::Enter)}},
  });
}

TEST(KeyDecoder, ModifiedKeys) {
  runcases({
      {"Ctrl+Left xterm", "\x1b[1;5D", {keyev(key::CtrlLeft, C)}},
      {"Ctrl+Right xterm", "\x1b[1;5C", {keyev(key::CtrlRight, C)}},
      {"Ctrl+Left rxvt", "\x1bOd", {keyev(key::CtrlLeft, C)}},
      {"Ctrl+Right rxvt", "\x1bOc", {keyev(key::CtrlRight, C)}},
      {"Shift+Up rxvt", "\x1b[a", {keyev(key::Up, S)}},
      {"Shift+Delete", "\x1b[3;2~", {keyev(key::Delete, S)}},
      {"Ctrl+Delete rxvt", "\x1b[3^", {keyev(0x9300, C)}},
      {"Shift+Insert rxvt", "\x1b[2$", {keyev(key::Insert, S)}},
      {"Alt+Up xterm", "\x1b[1;3A", {keyev(0x9800, A)}},
      {"Ctrl+Home", "\x1b[1;5H", {keyev(0x7700, C)}},
      {"Alt+Up rxvt (ESC + sequence)", "\x1b\x1b[A", {keyev(0x9800, A)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {keyev(0x7600, C)}},
      {"modifyOtherKeys Ctrl+Y", "\x1b[27;5;121~", {keyev(key::CtrlY, C)}},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  runcases({
      {"F1 SS3", "\x1bOP", {keyev(fkey(1))}},
      {"F4 SS3", "\x1bOS", {keyev(fkey(4))}},
      {"F1 rxvt", "\x1b[11~", {keyev(fkey(1))}},
      {"F5 rxvt", "\x1b[15~", {keyev(fkey(5))}},
      {"F1 Linux", "\x1b[[A", {keyev(fkey(1))}},
      {"F5 Linux", "\x1b[[E", {keyev(fkey(5))}},
      {"F6", "\x1b[17~", {keyev(fkey(6))}},
      {"F10", "\x1b[21~", {keyev(fkey(10))}},
      {"F11", "\x1b[23~", {keyev(0x8500)}},
      {"Shift+F1 xterm", "\x1b[1;2P", {keyev(0x5400, S)}},
      {"Ctrl+F2 old xterm", "\x1bO5Q", {keyev(0x5F00, C)}},
      {"Alt+F1 xterm", "\x1b[1;3P", {keyev(key::AltF1, A)}},
      {"Alt+F1 ESC prefix", "\x1b\x1bOP", {keyev(key::AltF1, A)}},
      {"Alt+F5", "\x1b[15;3~", {keyev(fkey(5, A), A)}},
      {"Ctrl+F10", "\x1b[21;5~", {keyev(0x6700, C)}},
      {"Shift+F3 rxvt", "\x1b[25~", {keyev(0x5600, S)}},
      {"Ctrl+F1 rxvt", "\x1b[11^", {keyev(0x5E00, C)}},
  });
}

TEST(KeyDecoder, EscPrefixIsAlt) {
  runcases({
      {"Alt+x", "\x1bx", {keyev(altkey('X'), A)}},
      {"Alt+Shift+X", "\x1bX", {keyev(altkey('X'), A | S)}},
      {"Alt+1",
       "\x1b"
       "1",
       {keyev(0x7800, A)}},
      {"Alt+0",
       "\x1b"
       "0",
       {keyev(0x8100, A)}},
      {"Alt+Enter", "\x1b\r", {keyev(0x1C00, A)}},
      {"Alt+Backspace", "\x1b\x7f", {keyev(0x0E00, A)}},
      {"Alt+[ on its own", "\x1b[", {keyev(0x1A00, A)}},
      {"Alt+Shift+O on its own", "\x1bO", {keyev(altkey('O'), A | S)}},
      {"Alt+umlaut", "\x1b\xc3\xa4", {keyev(0x2800, A)}},
  });
}

TEST(KeyDecoder, Utf8TextBecomesCodePage437) {
  runcases({
      {"a umlaut", "\xc3\xa4", {keyev(0x2884)}},
      {"capital O umlaut", "\xc3\x96", {keyev(0x2799)}},
      {"u umlaut", "\xc3\xbc", {keyev(0x1A81)}},
      {"sharp s", "\xc3\x9f", {keyev(0x0CE1)}},
      {"e acute (no key of its own)", "\xc3\xa9", {keyev(0x0082)}},
      {"box drawing", "\xe2\x95\x94", {keyev(0x00C9)}},
      {"euro sign is not in the table",
       "\xe2\x82\xac"
       "a",
       {keyev(0x1E61)}},
      {"emoji dropped",
       "\xf0\x9f\x98\x80"
       "b",
       {keyev(0x3062)}},
      {"stray continuation dropped",
       "\x80"
       "a",
       {keyev(0x1E61)}},
      {"overlong form dropped",
       "\xe0\x80\xaf"
       "a",
       {keyev(0x1E61)}},
      {"surrogate dropped",
       "\xed\xa0\x80"
       "a",
       {keyev(0x1E61)}},
      {"broken sequence keeps the next key",
       "\xc3"
       "a",
       {keyev(0x1E61)}},
  });
}

TEST(KeyDecoder, MalformedAndUnknownSequencesAreDroppedWhole) {
  runcases({
      {"unknown final", "\x1b[5zq", {keyev(0x1071)}},
      {"unknown tilde number", "\x1b[99~q", {keyev(0x1071)}},
      {"sub-parameters", "\x1b[1:5Aq", {keyev(0x1071)}},
      {"reply to an unsent query", "\x1b[?1;2cq", {keyev(0x1071)}},
      {"focus report", "\x1b[Iq", {keyev(0x1071)}},
      {"control inside ends it", "\x1b[1;\rq", {keyev(key::Enter), keyev(0x1071)}},
      {"ESC inside starts afresh", "\x1b[1;\x1b[B", {keyev(key::Down)}},
      {"unfinished at the timeout", "\x1b[1;5", {}},
      {"endless parameters", "\x1b[" + std::string(500, '1') + "Aq", {keyev(0x1071)}},
      {"broken X10 report", "\x1b[M\x01q", {keyev(0x1E01, C), keyev(0x1071)}},
      {"sideways wheel", "\x1b[<66;10;5M\x1b[<67;10;5M", {}},
      {"wheel with motion", "\x1b[<96;10;5M", {}},
      {"extra buttons", "\x1b[<128;10;5M\x1b[<129;10;5m", {}},
      {"SGR mouse without row", "\x1b[<0;10Mq", {keyev(0x1071)}},
  });
}

TEST(KeyDecoder, MouseReports) {
  using E = Event;
  runcases({
      {"SGR press and release",
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {mouseev(E::MousePress, 5, 10, 0), mouseev(E::MouseRelease, 5, 10, 0)}},
      {"SGR right and middle",
       "\x1b[<2;1;1M\x1b[<1;80;25M",
       {mouseev(E::MousePress, 1, 1, 1), mouseev(E::MousePress, 25, 80, 2)}},
      {"SGR drag", "\x1b[<32;12;7M", {mouseev(E::MouseMove, 7, 12, 0)}},
      {"SGR beyond the page", "\x1b[<0;300;60M", {mouseev(E::MousePress, 60, 300, 0)}},
      {"X10 press, drag, release",
       "\x1b[M\x20\x2a\x25\x1b[M\x40\x2b\x25\x1b[M\x23\x2b\x25",
       {mouseev(E::MousePress, 5, 10, 0), mouseev(E::MouseMove, 5, 11, 0),
        mouseev(E::MouseRelease, 5, 11, 0)}},
      {"X10 right button release",
       "\x1b[M\x22\x21\x21\x1b[M\x23\x21\x21",
       {mouseev(E::MousePress, 1, 1, 1), mouseev(E::MouseRelease, 1, 1, 1)}},
      {"X10 high coordinates", "\x1b[M\x20\xff\xff", {mouseev(E::MousePress, 223, 223, 0)}},
      {"urxvt press", "\x1b[32;10;5M", {mouseev(E::MousePress, 5, 10, 0)}},
      {"SGR motion without a button",
       "\x1b[<35;40;12M\x1b[<35;41;13M",
       {mouseev(E::MouseMove, 12, 40, 0), mouseev(E::MouseMove, 13, 41, 0)}},
      {"SGR motion with Shift held", "\x1b[<39;2;3M", {mouseev(E::MouseMove, 3, 2, 0)}},
      {"X10 motion without a button", "\x1b[M\x43\x48\x2c", {mouseev(E::MouseMove, 12, 40, 0)}},
      {"SGR wheel up and down",
       "\x1b[<64;10;5M\x1b[<65;11;6M",
       {mouseev(E::MouseWheel, 5, 10, 0), mouseev(E::MouseWheel, 6, 11, 1)}},
      {"SGR wheel with Ctrl", "\x1b[<80;10;5M", {mouseev(E::MouseWheel, 5, 10, 0)}},
      {"X10 wheel down", "\x1b[M\x61\x2a\x25", {mouseev(E::MouseWheel, 5, 10, 1)}},
      {"urxvt wheel up", "\x1b[96;10;5M", {mouseev(E::MouseWheel, 5, 10, 0)}},
  });
}

// The keypad in application mode: its keys as the PC gives them with NumLock on, the
// character with the keypad's own scan code.
TEST(KeyDecoder, KeypadInApplicationMode) {
  runcases({
      {"keypad 0", "\x1bOp", {keyev(0x5230)}},
      {"keypad 1", "\x1bOq", {keyev(0x4F31)}},
      {"keypad 2", "\x1bOr", {keyev(0x5032)}},
      {"keypad 3", "\x1bOs", {keyev(0x5133)}},
      {"keypad 4", "\x1bOt", {keyev(0x4B34)}},
      {"keypad 5", "\x1bOu", {keyev(0x4C35)}},
      {"keypad 6", "\x1bOv", {keyev(0x4D36)}},
      {"keypad 7", "\x1bOw", {keyev(0x4737)}},
      {"keypad 8", "\x1bOx", {keyev(0x4838)}},
      {"keypad 9", "\x1bOy", {keyev(0x4939)}},
      {"keypad *", "\x1bOj", {keyev(0x372A)}},
      {"keypad +", "\x1bOk", {keyev(0x4E2B)}},
      {"keypad ,", "\x1bOl", {keyev(0x532C)}},
      {"keypad -", "\x1bOm", {keyev(0x4A2D)}},
      {"keypad .", "\x1bOn", {keyev(0x532E)}},
      {"keypad /", "\x1bOo", {keyev(0xE02F)}},
      {"keypad Enter", "\x1bOM", {keyev(key::Enter)}},
      {"keypad =", "\x1bOX", {keyev(charkey('='))}},
      {"keypad 8 with Shift", "\x1bO2x", {keyev(0x4838, S)}},
      {"keypad 8 with Alt", "\x1bO3x", {keyev(0x7F00, A)}},
      {"keypad 8 after ESC", "\x1b\x1bOx", {keyev(0x7F00, A)}},
      {"keypad 2 then the 2 of the top row", "\x1bOr2", {keyev(0x5032), keyev(charkey('2'))}},
  });
}

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
  const std::string bytes = "\x1b[1;5D\x1b[<0;10;5M\xc3\xa4\x1bOP";
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder d;
    std::vector<Event> out;
    d.feed(std::string_view(bytes).substr(0, cut), out);
    d.feed(std::string_view(bytes).substr(cut), out);
    EXPECT_EQ(describe(out),
              describe({keyev(key::CtrlLeft, C), mouseev(Event::MousePress, 5, 10, 0),
                        keyev(0x2884), keyev(fkey(1))}))
        << "cut at " << cut;
    EXPECT_FALSE(d.pending());
  }
}

TEST(KeyDecoder, EscDelayBoundary) {
  auto t0 = KeyDecoder::Clock::time_point{} + 1h;
  struct DelayCase {
    std::chrono::milliseconds silence;
    const char* expected;
  } cases[] = {
      {24ms, "key 2D00/08 "},              // x within the delay: Alt+X
      {25ms, "key 011B/00 key 2D78/00 "},  // the delay has run out: Esc, then x
  };
  for (const DelayCase& c : cases) {
    KeyDecoder d;
    std::vector<Event> out;
    d.feedat("\x1b", t0, out);
    EXPECT_TRUE(d.pending());
    EXPECT_EQ(d.expiry(), t0 + 25ms);
    d.expire(t0 + c.silence, out);
    d.feedat("x", t0 + c.silence, out);
    EXPECT_EQ(describe(out), c.expected) << c.silence.count();
  }
}

TEST(KeyDecoder, EscDelaySetting) {
  EXPECT_EQ(escdelaysetting(nullptr), 25ms);
  EXPECT_EQ(escdelaysetting("50"), 50ms);
  EXPECT_EQ(escdelaysetting("0"), 0ms);
  EXPECT_EQ(escdelaysetting("abc"), 25ms);
  EXPECT_EQ(escdelaysetting("-5"), 25ms);
  EXPECT_EQ(escdelaysetting("99999"), 25ms);
}

// The progressive keyboard protocol: key reports CSI code ; modifiers u become the PC key
// codes the same keys give elsewhere (with Ctrl and a letter the PC's own code, which the
// control byte cannot tell: Ctrl+I is not Tab). The lock keys and Super are no modifiers of
// the PC; releases are no keys.
TEST(KeyDecoder, KeyboardProtocolReports) {
  runcases({
      {"Esc", "\x1b[27u", {keyev(key::Esc)}},
      {"Alt+x", "\x1b[120;3u", {keyev(altkey('X'), A)}},
      {"Alt+Shift+a", "\x1b[97;4u", {keyev(altkey('A'), A | S)}},
      {"Ctrl+a", "\x1b[97;5u", {keyev(ctrlkey('A'), C)}},
      {"Ctrl+Shift+a", "\x1b[97;6u", {keyev(ctrlkey('A'), C | S)}},
      {"Ctrl+Alt+x", "\x1b[120;7u", {keyev(altkey('X'), A | C)}},
      {"Ctrl+i is not Tab", "\x1b[105;5u", {keyev(0x1709, C)}},
      {"Ctrl+[ is Esc, as without the protocol", "\x1b[91;5u", {keyev(key::Esc)}},
      {"Ctrl+\\ without a signal key", "\x1b[92;5u", {keyev(0x2B1C, C)}},
      {"Ctrl+Space", "\x1b[32;5u", {keyev(0x0300, C)}},
      {"Alt+1", "\x1b[49;3u", {keyev(0x7800, A)}},
      {"Alt+umlaut", "\x1b[228;3u", {keyev(0x2800, A)}},
      {"Ctrl+Enter", "\x1b[13;5u", {keyev(0x1C0A, C)}},
      {"Alt+Enter", "\x1b[13;3u", {keyev(0x1C00, A)}},
      {"Shift+Tab", "\x1b[9;2u", {keyev(key::ShiftTab, S)}},
      {"Backspace", "\x1b[127u", {keyev(key::Backspace)}},
      {"Alt+Backspace", "\x1b[127;3u", {keyev(0x0E00, A)}},
      {"keypad 1", "\x1b[57400u", {keyev(0x4F31)}},
      {"keypad 0", "\x1b[57399u", {keyev(0x5230)}},
      {"keypad 9", "\x1b[57408u", {keyev(0x4939)}},
      {"keypad .", "\x1b[57409u", {keyev(0x532E)}},
      {"keypad /", "\x1b[57410u", {keyev(0xE02F)}},
      {"keypad *", "\x1b[57411u", {keyev(0x372A)}},
      {"keypad -", "\x1b[57412u", {keyev(0x4A2D)}},
      {"keypad +", "\x1b[57413u", {keyev(0x4E2B)}},
      {"keypad Enter", "\x1b[57414u", {keyev(key::Enter)}},
      {"keypad =", "\x1b[57415u", {keyev(charkey('='))}},
      {"keypad ,", "\x1b[57416u", {keyev(0x532C)}},
      {"keypad 8 with Alt", "\x1b[57407;3u", {keyev(0x7F00, A)}},
      {"keypad Left (NumLock off)", "\x1b[57417u", {keyev(key::Left)}},
      {"keypad PgDn with NumLock reported", "\x1b[57422;129u", {keyev(key::PgDn)}},
      {"keypad Delete", "\x1b[57426u", {keyev(key::Delete)}},
      {"F1 with NumLock reported", "\x1b[1;129P", {keyev(fkey(1))}},
      {"Ctrl+Left with NumLock reported", "\x1b[1;133D", {keyev(key::CtrlLeft, C)}},
      {"F3 as CSI 13 ~", "\x1b[13~", {keyev(fkey(3))}},
      {"Super is no Alt", "\x1b[97;9u", {keyev(charkey('a'))}},
      {"Shift with the text as code points", "\x1b[97;2;65u", {keyev(0x1E41, S)}},
      {"alternate keys", "\x1b[97:65:97;6u", {keyev(ctrlkey('A'), C | S)}},
      {"a repeat is a press", "\x1b[97;5:2u", {keyev(ctrlkey('A'), C)}},
      {"a release is no key", "\x1b[97;5:3u", {}},
      {"F13 is no PC key", "\x1b[57376u", {}},
      {"a lone modifier is no key", "\x1b[57441;2u", {}},
      {"not a key report", "\x1b[9 7u", {}},
      {"the answer to the query of the flags", "\x1b[?1u", {}},
      {"a device-attributes answer", "\x1b[?62;c", {}},
  });
}

// Esc needs no delay: the report is complete when its last byte comes.
TEST(KeyDecoder, EscReportActsAtOnce) {
  const std::string bytes = "\x1b[27u";
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder d;
    std::vector<Event> out;
    d.feed(std::string_view(bytes).substr(0, cut), out);
    EXPECT_TRUE(out.empty()) << cut;
    d.feed(std::string_view(bytes).substr(cut), out);
    EXPECT_EQ(describe(out), describe({keyev(key::Esc)})) << "cut at " << cut;
    EXPECT_FALSE(d.pending());
  }
}

TEST(KeyDecoder, AnswersToTheStartQueriesAreCounted) {
  KeyDecoder d;
  std::vector<Event> out;
  d.feed("a\x1b[?62;22c", out);
  KeyDecoder::Answers a = d.takeanswers();
  EXPECT_FALSE(a.keyboard);
  EXPECT_EQ(a.attributes, 1);
  d.feed("\x1b[?0u\x1b[?62;c\x1b[?1;2c", out);
  a = d.takeanswers();
  EXPECT_TRUE(a.keyboard);
  EXPECT_EQ(a.attributes, 2);
  a = d.takeanswers();
  EXPECT_FALSE(a.keyboard);
  EXPECT_EQ(a.attributes, 0);
  EXPECT_EQ(describe(out), describe({keyev(0x1E61)}));
}

// With the protocol Ctrl+C, Ctrl+\ and Ctrl+Z come as reports: they raise the tty's signals.
TEST(KeyDecoder, ReportsOfTheSignalKeysAreSignals) {
  struct SignalCase {
    const char* bytes;
    int signal;
    std::vector<Event> keys;
  } cases[] = {
      {"\x1b[99;5u", SIGINT, {}},
      {"\x1b[92;5u", SIGQUIT, {}},
      {"\x1b[122;5u", SIGTSTP, {}},
      {"\x1b[99;6u", SIGINT, {}},  // with Shift too, as the tty sees the same byte
      {"\x1b[99;7u", 0, {keyev(altkey('C'), A | C)}},
      {"\x1b[100;5u", 0, {keyev(ctrlkey('D'), C)}},
  };
  for (const SignalCase& c : cases) {
    KeyDecoder d;
    d.setsignalkeys(0x03, 0x1C, 0x1A);
    std::vector<Event> out;
    d.feed(c.bytes, out);
    EXPECT_EQ(d.takesignal(), c.signal) << c.bytes;
    EXPECT_EQ(d.takesignal(), 0) << c.bytes;
    EXPECT_EQ(describe(out), describe(c.keys)) << c.bytes;
  }
  KeyDecoder none;  // no signal keys given: Ctrl+C is a key
  std::vector<Event> out;
  none.feed("\x1b[99;5u", out);
  EXPECT_EQ(none.takesignal(), 0);
  EXPECT_EQ(describe(out), describe({keyev(ctrlkey('C'), C)}));
}

}  // namespace
}  // namespace console

// The text console: the services both programs take from their platform. A text page seen
// through a cursor, the system timer and the console's delay, the date, running commands,
// ending the program, working memory and the one program-wide trap for run-time errors.
// The page cells themselves are written directly by the screen layer through page().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/cells.h"
#include "console/platform.h"

namespace console {

// ---- Running a program on a platform ----------------------------------------------------

// Runs `program` with `platform` as the console's platform and returns the exit code:
// 0 when `program` returns, the code given to endprog/runcmd, or 1 after an error without
// a handler. The virtual console ends a run this way too when its script is used up.
int run(Platform& platform, const std::function<void()>& program);

// Thrown to leave the program; caught by run(). Never caught anywhere else.
struct ProgramEnd {
  int code = 0;
};

// Thrown by a test platform when its script is used up; run() then returns kScriptEnd.
struct ScriptEnd {};
inline constexpr int kScriptEnd = -1000;

// ---- The text page and the text cursor ----------------------------------------------------

Page& page();                    // the text memory of the active page
Cell& cellat(int row, int col);  // 1-based; caller keeps inside the page
int cursorrow();
int cursorcol();
bool cursorvisible();
void setcursorpos(int row, int col);  // for the input field; no range error

// ---- Cursor output --------------------------------------------------------------------------

void cls();
void locate(std::optional<int> row, std::optional<int> col);  // error 5 out of range
void color(std::optional<int> fg, std::optional<int> bg);     // error 5 out of range
uint8_t textattr();
void print(std::string_view text);  // code page 437 bytes
void newline();
void cursor(int visible);

// The display's intensity-or-blink switch. Off, as the programs set it, attribute bit 7 is a
// bright background (16 background colours); on, bit 7 makes the cell's character blink and
// the background takes bits 4-6 alone.
void setblink(bool on);
bool blinking();

// ---- Timer and waiting ------------------------------------------------------------------------

uint32_t ticks();
void delay(double seconds);  // 0..86400, else error 5; keys typed meanwhile stay pending

// Waiting for input (the key loops' only way to sleep). Both send the frame first.
// waitevent blocks until an input event (or the tick deadline) and feeds the key queue and
// the mouse driver; pumpevents takes in what is there without blocking.
void waitevent(uint32_t deadline = kNoDeadline);
// Long work that waits for nothing (a copy) calls pumpevents now and then, so that a request
// to end (Ctrl+C, SIGTERM, SIGHUP) ends the program there and Ctrl+Z suspends it. Outside a
// run it does nothing.
void pumpevents();
// Sends the page to the display now. The waits send it by themselves; work that waits for
// nothing (reading a file) calls this first, so that what the program wrote for the time
// of that work is seen while it runs. Outside a run it does nothing.
void showpage();
// Takes in everything the platform holds now (keys typed, reports received), without
// blocking: before typed-ahead keys are discarded, so that none escapes the discard.
void takeinput();

// Names the file that an end of the program by a signal or a crash must remove (a copy not
// yet complete); an empty name: none. One at a time. The ends that unwind (ProgramEnd) are
// the business of the file's owner.
void partialfile(const std::string& path);

// ---- The keyboard queue (as the PC keeps it: at most 15 pending keys) ---------------------------
// Keys typed while the queue is full are not lost: they wait in the input, in order, and
// move up into the queue as keys are read.

inline constexpr int kQueueSize = 15;
bool keypending();
uint16_t keypeek();
// Removes the first key; shiftstate() then gives the shift flags that came with it.
uint16_t keyremove();
bool keyappend(uint16_t key, uint8_t shift = 0);  // false when full
// Ahead of all others; when the queue is full, its last key goes back to wait first.
void keyprepend(uint16_t key, uint8_t shift = 0);
// Discards the pending keys and those waiting for a place.
void keyclear();
int keycount();
uint8_t shiftstate();  // flags of the key most recently removed
// Whether an Alt key is held down now, where the platform knows the keyboard's state as it
// is (a window); false where it cannot say (a terminal).
bool altheld();

// ---- The mouse driver -------------------------------------------------------------------------
// Positions are in driver units, 8 a cell: column = x / 8 + 1, row = y / 8 + 1.

bool mousereset();  // true if a mouse is present; also shows nothing and resets the state
bool mousepresent();
void mouseshowcursor();
void mousehidecursor();
void mousecursormask(uint8_t andmask, uint8_t xormask);
void mousecursorchar(uint8_t ch);  // 0: keep the cell's character

struct MouseState {
  int x = 0;
  int y = 0;
  int buttons = 0;  // bit 0 left, 1 right, 2 middle
};
MouseState mouseposition();

// Press information of one button (0 left, 1 right): press count since the last call (then
// reset), position of the last press, and whether the button is down now. All zero for any
// other button.
struct ButtonPresses {
  int count = 0;
  int x = 0;
  int y = 0;
  bool down = false;
};
ButtonPresses mousepressinfo(int button);
void mouserange(int xmin, int xmax, int ymin, int ymax);

// ---- The display ----------------------------------------------------------------------------

int adapterclass();  // 0 none, 1 monochrome, 2 CGA, 3 EGA, 4 VGA, as the platform reports

// ---- Date, commands, end ---------------------------------------------------------------------

std::string datetext();  // MM-DD-YYYY

// The command interpreter that shell and runcmd use (the platform has no COMSPEC). It gets
// the command line and returns the interpreter's exit code; it may call execprogram.
using Interpreter = std::function<int(std::string_view)>;
void setinterpreter(Interpreter interpreter);
// Runs the command line and returns the interpreter's exit code; error 5 without an
// interpreter. The screen is sent to the terminal before the command runs, so that what the
// program wrote last is seen while the command works.
int shell(std::string_view cmdline);
[[noreturn]] void runcmd(std::string_view cmdline);
[[noreturn]] void endprog();

// Closing the program's window asks the program to end. That is endprog() unless the program
// names another way for a stretch of its work (an empty function: endprog() again); the way
// named ends the program itself, by throwing ProgramEnd.
void setonclose(std::function<void()> onclose);
// What the window console does when its window is closed.
[[noreturn]] void windowclosed();

// Ends this program and runs the program file `path` in its place, with the terminal
// restored; the exit code of `path` becomes ours. Returns false if it cannot be started.
bool execprogram(const std::string& path);

// Output of commands run by the interpreter: written through the cursor, like the DOS
// interpreter's messages, and sent to the terminal at once.
void shellprint(std::string_view text);

// ---- Working memory
// ------------------------------------------------------------------------------

std::unique_ptr<uint8_t[]> getblock(size_t size);  // nullptr when there is no memory

// ---- Run-time errors
// -----------------------------------------------------------------------------

// The run-time error numbers of the console, each with the message the console shows.
enum class ErrorCode : uint8_t {
  badcall = 5,      // "Unzulässiger Funktionsaufruf": an argument out of range
  nomemory = 7,     // "Nicht genügend Speicher"
  noresume = 19,    // "RESUME fehlt": the program ended while error active was set
  strayresume = 20  // "RESUME ohne Fehler": resume without an active error
};

// A run-time error with its number. With a handler installed it is thrown as RuntimeError
// to the handler (a catch around the program's restart loop); otherwise the console's own
// message is shown and the program ends with exit code 1.
struct RuntimeError {
  ErrorCode number = ErrorCode::badcall;
};
void onerror(bool installed);
[[noreturn]] void raiseerror(ErrorCode number);
void resume();  // clears error active; error 20 if none is active
bool erroractive();

// Memory that runs out is run-time error 7: a failed allocation throws std::bad_alloc, which
// a program with a handler turns into that error where it catches its run-time errors
// (memoryerror). Without a handler (or while one runs) the program ends with exit code 1 and
// "Nicht genug Speicher". memorytrapped() tells whether a handler would take it now.
bool memorytrapped();
[[noreturn]] void memoryerror();  // raiseerror(ErrorCode::nomemory), for a caught std::bad_alloc

}  // namespace console

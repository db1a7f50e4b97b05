// The window console: the 80 x 25 page in a window of its own (SDL2), 8 x 16 pixels a
// cell, filling the window as far as its 16:10 shape allows (render.h scales it sharp);
// the keyboard as a PC keyboard, the mouse in cells. It waits for events without polling
// and draws only the cells that changed, into the window's own surface: no renderer, so no
// graphics driver (and, without a graphics card, no software rasterizer and its threads).
#pragma once

#include <SDL.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/eventqueue.h"
#include "console/platform.h"
#include "console/window/render.h"
#include "console/window/sdlkeys.h"

namespace console::window {

// Runs `program` in a window; `code` receives its exit code. False (with the reason in
// `error`, and the program not run) when no window can be opened.
bool runonwindow(const std::function<void()>& program, int* code, std::string* error);

class Window : public Platform {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window: false (with the reason in `error`) when there is no display.
  bool open(std::string* error);
  void close();
  // The signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) that ended the program, 0 if none.
  int endsignal() const { return endsignal_; }

  // Called after each frame has been presented (for the latency benchmark).
  void setpresented(std::function<void()> fn) { presented_ = std::move(fn); }

  void present(const Frame& frame) override;
  void wait(uint32_t deadline, std::vector<Event>& out) override;
  void poll(std::vector<Event>& out) override;
  void sleepuntil(uint32_t deadline, std::vector<Event>& out) override;
  uint32_t ticks() override;
  int adapterclass() override { return display_; }
  bool mousepresent() override { return mouse_; }
  void mousereporting(bool on) override { mouseon_ = on; }
  bool liveshift(uint8_t* flags) override;
  std::tm today() override;
  void release() override {}
  void reacquire() override {}
  int exec(const std::string& path, const std::vector<std::string>& argv) override;
  void shutdown(const std::string& message) override;

 private:
  bool create(std::string* error);
  void destroy();
  void takein(const SDL_Event& ev);
  void handle(const SDL_Event& ev, std::vector<Event>& out);
  bool deliver(std::vector<Event>& out);
  void pump();
  void sleep(uint32_t deadline);
  void draw();
  void blinkstep();
  int nextblink() const;
  uint16_t modstate() const;
  // Milliseconds until the tick count reaches `deadline` (0 if it has), at most `cap`.
  int msuntil(uint32_t deadline, int cap) const;
  void writeshot();

  int startscale(const SDL_Rect* usable);
  void setplacement(int width, int height);
  void put(const Rect& part);
  void seticon();

  SDL_Window* win_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's own, fetched again after a resize
  bool videoup_ = false;
  bool altgr_ = false;  // the layout makes the right Alt key AltGr

  int display_ = 4;
  int askedscale_ = 0;  // KELVMARK_WINDOW_SCALE, 0: not set (or not valid)
  bool mouse_ = true;
  bool mouseon_ = false;
  bool pointerhidden_ = false;
  bool pointerover_ = true;  // the pointer is over the picture (else its cell is not drawn)
  int buttons_ = 0;          // the buttons held, one bit each
  bool altchanged_ = false;  // an Alt key went down or up: a wait ends for it
  uint64_t appended_ = 0;    // events taken in, and handed on, since the start
  uint64_t delivered_ = 0;
  std::deque<std::pair<uint64_t, uint16_t>> altat_;  // Alt's changes: after so many events
  uint16_t altmods_ = 0;  // Alt's modifier bits as of the events handed on
  int mouserow_ = 1;      // the cell under the pointer, as last reported
  int mousecol_ = 1;
  std::string shotpath_;

  KeyTranslator keys_;
  EventQueue pending_;  // translated, not yet handed on
  Page page_{};
  Frame frame_{};
  bool haveframe_ = false;
  bool dirty_ = true;                  // the picture may have changed
  bool full_ = true;                   // every cell and the borders must be drawn again
  bool exposed_ = false;               // the window must be shown again as it is
  bool cursoron_ = true;               // blink phase
  uint64_t blinkat_ = 0;               // microseconds: next change of the blink phase
  bool charblinks_ = false;            // the frame has blinking characters
  bool charon_ = true;                 // their blink phase
  uint64_t charblinkat_ = 0;           // microseconds: its next change, 0: not running
  Pixels pixels_;                      // the picture at 640 x 400
  std::array<Look, kCells> looks_{};   // what each cell of it shows
  Rect place_{0, 0, kWidth, kHeight};  // where the picture lies in the window
  Scaler scaler_;                      // and how it is scaled to that size
  std::vector<SDL_Rect> rects_;        // the parts of the window changed by a frame
  std::vector<uint32_t> converted_;    // a part on its way to a surface of another format
  std::function<void()> presented_;

  sigset_t savedmask_{};
  bool blocked_ = false;
  std::thread watcher_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> endsignal_{0};
  uint32_t sigevent_ = static_cast<uint32_t>(-1);
  std::atomic<int> xfd_{-1};    // the X connection waited on, -1: SDL's own wait
  int wakepipe_[2] = {-1, -1};  // the watcher's word to that wait
  timespec start_{};
};

}  // namespace console::window

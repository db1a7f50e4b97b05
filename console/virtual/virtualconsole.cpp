#include "console/virtual/virtualconsole.h"

#include <new>
#include <utility>

#include "console/keymap.h"
#include "console/terminal/keydecoder.h"

namespace console {

VirtualConsole::VirtualConsole() {
  settoday(1991, 12, 24);
}
VirtualConsole::~VirtualConsole() = default;

VirtualConsole& VirtualConsole::key(uint16_t code, uint8_t shift) {
  Step s{Step::Event, {}, {}, 0, {}};
  s.event.kind = Event::Key;
  s.event.key = code;
  s.event.shift = shift;
  script_.push_back(std::move(s));
  return *this;
}

VirtualConsole& VirtualConsole::keys(std::initializer_list<uint16_t> codes) {
  for (uint16_t c : codes) key(c);
  return *this;
}

VirtualConsole& VirtualConsole::type(std::string_view cp437) {
  for (char c : cp437) key(charkey(static_cast<uint8_t>(c)));
  return *this;
}

VirtualConsole& VirtualConsole::typeahead(std::string_view cp437) {
  for (char c : cp437) {
    key(charkey(static_cast<uint8_t>(c)));
    script_.back().early = true;
  }
  return *this;
}

VirtualConsole& VirtualConsole::bytes(std::string_view terminal) {
  script_.push_back(Step{Step::Bytes, {}, std::string(terminal), 0, {}});
  return *this;
}

namespace {
Event mouseevent(Event::Kind kind, int row, int col, int button) {
  Event ev;
  ev.kind = kind;
  ev.row = row;
  ev.col = col;
  ev.button = static_cast<uint8_t>(button);
  return ev;
}
}  // namespace

VirtualConsole& VirtualConsole::move(int row, int col) {
  script_.push_back(Step{Step::Event, mouseevent(Event::MouseMove, row, col, 0), {}, 0, {}});
  return *this;
}

VirtualConsole& VirtualConsole::press(int row, int col, int button) {
  script_.push_back(Step{Step::Event, mouseevent(Event::MousePress, row, col, button), {}, 0, {}});
  return *this;
}

VirtualConsole& VirtualConsole::release(int row, int col, int button) {
  script_.push_back(
      Step{Step::Event, mouseevent(Event::MouseRelease, row, col, button), {}, 0, {}});
  return *this;
}

VirtualConsole& VirtualConsole::click(int row, int col, int button) {
  return press(row, col, button).release(row, col, button);
}

VirtualConsole& VirtualConsole::ticks(uint32_t n) {
  script_.push_back(Step{Step::Ticks, {}, {}, n, {}});
  return *this;
}

VirtualConsole& VirtualConsole::shiftflags(uint8_t flags) {
  script_.push_back(Step{Step::Shift, {}, {}, flags, {}});
  return *this;
}

VirtualConsole& VirtualConsole::check(std::function<void()> fn) {
  script_.push_back(Step{Step::Check, {}, {}, 0, std::move(fn)});
  return *this;
}

VirtualConsole& VirtualConsole::nomemory() {
  script_.push_back(Step{Step::NoMemory, {}, {}, 0, {}});
  return *this;
}

VirtualConsole& VirtualConsole::fault(ErrorCode number) {
  script_.push_back(Step{Step::Fault, {}, {}, static_cast<uint32_t>(number), {}});
  return *this;
}

void VirtualConsole::settoday(int year, int month, int day) {
  today_ = std::tm{};
  today_.tm_year = year - 1900;
  today_.tm_mon = month - 1;
  today_.tm_mday = day;
}

void VirtualConsole::present(const Frame& frame) {
  frame_ = frame;
  shown_ = *frame.cells;
  frame_.cells = &shown_;
}

void VirtualConsole::runchecks() {
  while (!script_.empty() && script_.front().kind == Step::Check) {
    auto fn = std::move(script_.front().fn);
    script_.pop_front();
    fn();
  }
}

void VirtualConsole::wait(uint32_t, std::vector<Event>& out) {
  ++waits_;
  if (pending_.deliver(out)) return;  // the rest of a terminal read first
  runchecks();
  if (script_.empty()) throw ScriptEnd{};
  Step step = std::move(script_.front());
  script_.pop_front();
  switch (step.kind) {
    case Step::Event:
      out.push_back(step.event);
      break;
    case Step::Bytes: {
      KeyDecoder decoder;
      decoder.feed(step.bytes, pending_.incoming());
      decoder.timeout(pending_.incoming());
      pending_.deliver(out);
      break;
    }
    case Step::Ticks:
      ticks_ += step.n;
      break;
    case Step::Shift:
      liveknown_ = true;
      live_ = static_cast<uint8_t>(step.n);
      break;
    case Step::Fault:
      raiseerror(static_cast<ErrorCode>(step.n));
    case Step::NoMemory:
      throw std::bad_alloc();
    case Step::Check:
      break;
  }
}

void VirtualConsole::poll(std::vector<Event>& out) {
  if (pending_.deliver(out)) return;
  while (!script_.empty() && script_.front().early) {
    out.push_back(script_.front().event);
    script_.pop_front();
  }
}

void VirtualConsole::sleepuntil(uint32_t deadline, std::vector<Event>&) {
  runchecks();
  if (static_cast<int32_t>(deadline - ticks_) > 0) ticks_ = deadline;
}

int VirtualConsole::exec(const std::string& path, const std::vector<std::string>&) {
  execs_.push_back(path);
  return 0;
}

}  // namespace console

// The events a console has taken in and not yet handed to the program.
#pragma once

#include <cstddef>
#include <vector>

#include "console/platform.h"

namespace console {

class EventQueue {
 public:
  // Where new events are appended, in the order they came.
  std::vector<Event>& incoming() { return events_; }

  bool empty() const { return head_ == events_.size(); }
  void clear();

  // Hands out the waiting events, with at most one button press or release per call: the
  // program must see a button down before it sees it up, as a mouse driver polled between
  // them reports it. True when it handed out any.
  bool deliver(std::vector<Event>& out);

 private:
  std::vector<Event> events_;
  size_t head_ = 0;
};

}  // namespace console

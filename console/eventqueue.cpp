#include "console/eventqueue.h"

namespace console {

void EventQueue::clear() {
  events_.clear();
  head_ = 0;
}

bool EventQueue::deliver(std::vector<Event>& out) {
  bool any = false;
  bool transition = false;
  while (head_ < events_.size()) {
    const Event& ev = events_[head_];
    bool button = ev.kind == Event::MousePress || ev.kind == Event::MouseRelease;
    if (button && transition) break;
    transition |= button;
    out.push_back(ev);
    ++head_;
    any = true;
  }
  if (head_ == events_.size()) clear();
  return any;
}

}  // namespace console

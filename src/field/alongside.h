// A task run on a second thread while the caller goes on with its own work:
// the caller waits for it before using what it computes. Without a thread to
// be had, the task runs at once on the caller's.
#pragma once

#include <functional>
#include <future>
#include <system_error>

namespace ionbelt::field {

class Alongside {
 public:
  explicit Alongside(std::function<void()> task) {
    try {
      done_ = std::async(std::launch::async, task);
    } catch (const std::system_error&) {
      task();
    }
  }
  Alongside(const Alongside&) = delete;
  Alongside& operator=(const Alongside&) = delete;
  // Waits for the task; throws what it threw.
  void wait() {
    if (done_.valid()) {
      done_.get();
    }
  }
  // (A task still running is waited for, whatever the caller threw.)
  ~Alongside() {
    if (done_.valid()) {
      done_.wait();
    }
  }

 private:
  std::future<void> done_;
};

}  // namespace ionbelt::field

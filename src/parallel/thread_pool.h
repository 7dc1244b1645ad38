// A small pool of worker threads for independent tasks (the flux lines of a
// case, the cases of a study): the calling thread works too, tasks are taken
// in index order as threads become free, and the call returns when all are
// done. Results never depend on the number of threads; only the time does.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ionbelt {

class ThreadPool {
 public:
  // A pool of `threads` threads in all, the caller's included (at least 1).
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int size() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls task(i, slot) for i = 0 .. count-1, where slot (0 .. size()-1) tells
  // which thread runs it, so that a task can use per-thread working storage.
  // An exception thrown by a task is rethrown here once all tasks have stopped;
  // tasks not yet started are then skipped.
  void for_each(int count, const std::function<void(int index, int slot)>& task);

 private:
  void work(int slot);
  void run_tasks(int slot);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a new batch of tasks, or the end
  std::condition_variable done_;  // a worker finished its part of the batch
  const std::function<void(int, int)>* task_ = nullptr;
  int count_ = 0;
  int next_ = 0;         // next task index to hand out
  int busy_ = 0;         // workers still in the current batch
  unsigned batch_ = 0;   // batch number, so that a worker joins each batch once
  bool stop_ = false;
  std::exception_ptr error_;
};

// The most threads a computation is given (more gain nothing on the work a
// case has, and the options refuse more).
constexpr int kMaxThreads = 256;

// Threads of this machine, at least 1 and at most kMaxThreads.
int hardware_threads();

}  // namespace ionbelt

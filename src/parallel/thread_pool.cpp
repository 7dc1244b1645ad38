// Worker threads for independent tasks; see thread_pool.h.
#include "parallel/thread_pool.h"

#include <algorithm>

namespace ionbelt {

// Shares the indices of a batch between the calling thread, slot 0, and the workers, slots 1 and
// up, each taking the next index under the mutex. for_each publishes a batch by raising batch_,
// works on it too, then waits for busy_ to reach zero before it rethrows the first stored
// exception. One set of counters serves the pool, so batches must not overlap.
ThreadPool::ThreadPool(int threads) {
  for (int slot = 1; slot < threads; ++slot) {
    workers_.emplace_back([this, slot] { work(slot); });
  }
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) {
    t.join();
  }
}

void ThreadPool::run_tasks(int slot) {
  for (;;) {
    int index;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // After an error no new index is handed out, while tasks already running finish.
      if (next_ >= count_ || error_) {
        return;
      }
      index = next_++;
    }
    try {
      (*task_)(index, slot);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) {
        error_ = std::current_exception();
      }
    }
  }
}

void ThreadPool::work(int slot) {
  unsigned seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing batch numbers lets a worker that was not yet waiting at the notify still join
      // the batch.
      wake_.wait(lock, [&] { return stop_ || batch_ != seen; });
      if (stop_) {
        return;
      }
      seen = batch_;
    }
    run_tasks(slot);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    done_.notify_one();
  }
}

void ThreadPool::for_each(int count, const std::function<void(int, int)>& task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    error_ = nullptr;
    // Counts every worker, even one that will find no index left, so none can still use the
    // caller's task after the return.
    busy_ = static_cast<int>(workers_.size());
    ++batch_;
  }
  wake_.notify_all();
  run_tasks(0);
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    task_ = nullptr;
    error = error_;
    error_ = nullptr;
  }
  if (error) {
    std::rethrow_exception(error);
  }
}

int hardware_threads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(std::min<unsigned>(n, kMaxThreads));
}

}  // namespace ionbelt

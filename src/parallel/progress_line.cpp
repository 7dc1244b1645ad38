// Progress of a long run on a terminal; see progress_line.h.
#include "parallel/progress_line.h"

#include <chrono>
#include <utility>

namespace ionbelt {
namespace {

constexpr double kRedraw = 0.2;      // least time between two drawings [s]
constexpr double kTickEvery = 0.25;  // period of the ticking thread [s]

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::string prefix, std::string unit, double delay,
                           Clock clock)
    : out_(out),
      prefix_(std::move(prefix)),
      unit_(std::move(unit)),
      delay_(delay),
      clock_(clock ? std::move(clock) : Clock(steady_seconds)),
      start_(clock_()) {}

ProgressLine::~ProgressLine() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (ticker_.joinable()) {
    ticker_.join();
  }
  clear();
}

double ProgressLine::now() const { return clock_() - start_; }

void ProgressLine::add_work(std::int64_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  work_ += n;
}

void ProgressLine::add_done(std::int64_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ += n;
  held_ = false;
  draw_if_due(false);
}

void ProgressLine::show(const std::string& stage) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool changed = stage != stage_;
  stage_ = stage;
  held_ = false;
  draw_if_due(changed);
}

void ProgressLine::tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  draw_if_due(false);
}

void ProgressLine::start_ticking() {
  if (ticker_.joinable()) {
    return;
  }
  ticker_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::duration<double>(kTickEvery),
                           [this] { return stopping_; })) {
      draw_if_due(false);
    }
  });
}

void ProgressLine::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
  if (shown_ > 0) {
    out_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
  }
}

// The line is drawn once the run has taken `delay`, and again when it is
// `forced` (a new stage) or kRedraw after the last drawing.
void ProgressLine::draw_if_due(bool forced) {
  const double t = now();
  if (held_ || t < delay_ || (!forced && drawn_at_ >= 0.0 && t - drawn_at_ < kRedraw)) {
    return;
  }
  if (stage_.empty() && work_ == 0) {
    return;  // nothing to tell yet
  }
  std::string line = prefix_ + ": ";
  line += stage_.empty() ? std::to_string(done_) + " of " + std::to_string(work_) + " " + unit_
                         : stage_;
  line += ", " + std::to_string(static_cast<long long>(t)) + " s";
  const std::size_t blank = shown_ > line.size() ? shown_ - line.size() : 0;
  out_ << '\r' << line << std::string(blank, ' ') << std::flush;
  shown_ = line.size();
  drawn_at_ = t;
}

}  // namespace ionbelt

// Progress of a long run as one line on a terminal, rewritten in place with a
// carriage return: "<prefix>: <text>, <seconds> s", where the text is the
// work done of the work to do ("4200 of 10001 ground points") or a stage the
// run gives ("meshing"). Nothing is written before the run has taken `delay`
// seconds, and the line is redrawn at most every 0.2 s. Every call may come
// from any thread. The caller decides whether the stream is a terminal; the
// line is meant for standard error of a program run by hand.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace ionbelt {

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds since any fixed origin

  // `unit` names what add_work and add_done count ("ground points"). Without
  // a clock, the steady clock.
  ProgressLine(std::ostream& out, std::string prefix, std::string unit, double delay,
               Clock clock = {});
  ~ProgressLine();  // stops the ticking and clears the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Adds `n` to the work to do, or to the work done (then the line shows the
  // count when due).
  void add_work(std::int64_t n);
  void add_done(std::int64_t n);

  // Shows `stage` in place of the count from now on (when due).
  void show(const std::string& stage);

  // Redraws the line when due: the elapsed time moves on while one long step
  // (the mesh generator) gives no news.
  void tick();

  // Redraws the line every quarter second on a thread of its own, until the
  // destructor, so that a stage shows even when it is one long call.
  void start_ticking();

  // Removes the line, and shows none until the next add_done or show: called
  // before the program writes anything else to the terminal.
  void clear();

 private:
  void draw_if_due(bool forced);  // with mutex_ held
  double now() const;

  std::ostream& out_;
  const std::string prefix_;
  const std::string unit_;
  const double delay_;
  const Clock clock_;
  const double start_;

  std::mutex mutex_;
  std::int64_t work_ = 0;
  std::int64_t done_ = 0;
  std::string stage_;
  bool held_ = false;       // cleared, and not to be drawn again until news
  double drawn_at_ = -1.0;  // when the line was last drawn [s], < 0 never
  std::size_t shown_ = 0;   // characters of the line on the terminal
  bool stopping_ = false;
  std::condition_variable wake_;
  std::thread ticker_;
};

}  // namespace ionbelt

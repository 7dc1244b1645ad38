// The progress line: silent for the first seconds, then the count or the
// stage with the elapsed time, redrawn in place, cleared before other output.
#include "parallel/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ionbelt {
namespace {

TEST(ProgressLine, ShowsTheCountAfterTheDelayInPlaceAndClearsIt) {
  std::ostringstream out;
  double t = 100.0;  // the clock [s]
  {
    ProgressLine line(out, "ionbelt-profile", "ground points", 2.0, [&t] { return t; });
    line.add_work(10001);
    line.add_done(50);
    t += 1.9;
    line.add_done(50);
    EXPECT_EQ(out.str(), "");  // a short run shows nothing
    t += 0.2;
    line.add_done(4100);
    EXPECT_EQ(out.str(), "\rionbelt-profile: 4200 of 10001 ground points, 2 s");
    t += 0.1;
    line.add_done(1);  // too soon to draw again
    EXPECT_EQ(out.str(), "\rionbelt-profile: 4200 of 10001 ground points, 2 s");
    out.str("");
    t += 10.0;
    line.show("meshing");  // a shorter line blanks the rest of the longer one
    const std::string meshing = "ionbelt-profile: meshing, 12 s";
    const std::string blanks(49 - meshing.size(), ' ');
    EXPECT_EQ(out.str(), "\r" + meshing + blanks);
    out.str("");
    line.clear();
    EXPECT_EQ(out.str(), "\r" + std::string(meshing.size(), ' ') + "\r");
    out.str("");
    t += 5.0;
    line.tick();  // held until there is news
    EXPECT_EQ(out.str(), "");
    line.show("meshing");
    EXPECT_EQ(out.str(), "\rionbelt-profile: meshing, 17 s");
    out.str("");
    t += 1.0;
    line.tick();  // the same stage: the time moves on
    EXPECT_EQ(out.str(), "\rionbelt-profile: meshing, 18 s");
    out.str("");
  }
  EXPECT_EQ(out.str(), "\r" + std::string(30, ' ') + "\r");  // cleared at the end
}

TEST(ProgressLine, CountsFromManyThreads) {
  std::ostringstream out;
  double t = 0.0;
  ProgressLine line(out, "p", "points", 0.0, [&t] { return t; });
  line.add_work(4000);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&line] {
      for (int k = 0; k < 1000; ++k) line.add_done(1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  t = 1.0;
  line.tick();
  const std::string text = out.str();
  EXPECT_EQ(text.substr(text.rfind('\r')), "\rp: 4000 of 4000 points, 1 s");
}

}  // namespace
}  // namespace ionbelt

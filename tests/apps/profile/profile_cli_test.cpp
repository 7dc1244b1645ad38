// The command line of ionbelt-profile, run as a process: options it refuses,
// --version, --ground and --max-steps as written on a command line, and the
// files it writes. What it computes is tested in-process (profile_run_test).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_result.h"
#include "support/work_folder.h"

namespace {

namespace fs = std::filesystem;

class ProfileCli : public WorkFolderTest {
 protected:
  RunResult run(const std::string& args) const {
    return run_process(dir_, "'" IONBELT_PROFILE_EXE "' " + args);
  }
};

TEST_F(ProfileCli, BadOptionsAndUnreadableFilesAreRefused) {
  const std::string bipole = example("bipole.dat");
  fs::create_directories(dir_ / "folder.dat");
  const std::string cases[] = {
      "",                           // no CASE
      "--bogus " + bipole,          // unknown option
      "--max-field -3 " + bipole,   // not positive
      "--max-field abc " + bipole,  // not a number
      "missing.dat",                // no such file
      "folder.dat",                 // a folder
      "--max-field nan " + bipole,  // not a finite limit
      "--max-current inf " + bipole,
      "--csv a.csv " + bipole + " " + bipole,  // one CASE only
      "--clearance " + bipole,                 // no limit to meet
      "--csv no/such/folder/a.csv " + bipole,  // output cannot be written
      "--csv '' " + bipole,                    // an empty name
      "--csv - --svg /dev/stdout " + bipole,   // standard output under two names
      "--max-steps 0 " + bipole,
      "--max-steps many " + bipole,
      "--ground 0:10 " + bipole,     // two numbers
      "--ground 0:10:-1 " + bipole,  // a step away from TO
      "--ground 0:1e9:0.001 " + bipole,
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err, "");
  }
}

TEST_F(ProfileCli, Version) {
  const RunResult r = run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("ionbelt-profile ", 0), 0u) << r.out;
}

TEST_F(ProfileCli, GroundAndStepLimitFromTheCommandLine) {
  // A row from right to left with a negative start, written with '='.
  const RunResult r = run("--ground=30:-30:-2 --max-steps 20000 --csv - " + example("bipole.dat"));
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream csv(r.out);
  std::string line, first;
  std::getline(csv, line);
  std::getline(csv, first);
  int rows = 1;
  while (std::getline(csv, line)) {
    ++rows;
  }
  EXPECT_EQ(rows, 31);
  EXPECT_EQ(first.substr(0, 3), "30,");
}

TEST_F(ProfileCli, WritesTheRequestedFiles) {
  const RunResult r = run("--csv p.csv --json p.json --svg p.svg " + example("monopole.dat"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read(dir_ / "p.csv").substr(0, 13), "x [ft],x [m],");
  EXPECT_EQ(read(dir_ / "p.json").substr(0, 1), "{");
  EXPECT_EQ(read(dir_ / "p.svg").substr(0, 4), "<svg");
  EXPECT_FALSE(fs::exists(dir_ / "SKYRUN.OUT"));
}

TEST_F(ProfileCli, StandardOutputByAnyNameIsWrittenThroughNotReplaced) {
  // /dev/stdout is the redirected out.txt: the plot goes through standard
  // output, and so the summary goes to standard error, as for "-".
  const RunResult r = run("--svg /dev/stdout " + example("bipole.dat"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 4), "<svg");
  EXPECT_NE(r.err, "");
  EXPECT_EQ(r.out.find(r.err), std::string::npos);
}

}  // namespace

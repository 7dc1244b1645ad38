// The command line of ionbelt-profile, run as a process: options it refuses,
// --version, --ground and --max-steps as written on a command line, and the
// files it writes. What it computes is tested in-process (profile_run_test).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Every option's value goes through the shared reading and checks: an empty
// value, hexadecimal or a word is refused naming the option, in the words the
// page and Python give (not the command-line library's), before any case runs.
TEST_F(ProfileCli, EveryValueIsReadWithTheSharedWords) {
  const std::string number = " must be a decimal number such as 25, -1.5 or 2.2e-12, not ";
  struct Case {
    std::string args, message;
  };
  std::vector<Case> cases;
  for (const char* option : {"--max-field", "--max-current", "--max-noise", "--max-ri",
                             "--row-edge", "--air-density", "--altitude", "--receiver-height",
                             "--antenna-height", "--frequency", "--accuracy", "--max-steps"}) {
    cases.push_back({std::string(option) + " ''", option + number + "an empty value"});
    cases.push_back({std::string(option) + " 0x10", option + number + "0x10"});
    cases.push_back({std::string(option) + " abc", option + number + "abc"});
  }
  const std::vector<Case> more = {
      {"--max-steps 1e3 --max-field nan", "--max-field" + number + "nan"},
      {"--max-field=", "--max-field" + number + "an empty value"},  // not the next argument
      {"--ground ''", "--ground: needs FROM:TO:STEP, three numbers, not an empty value"},
      {"--onset ''", "--onset: needs POS or POS,NEG in kV/cm, not an empty value"},
      {"--peek ''", "--peek: needs M or M,M_NEG, not an empty value"},
      {"--sweep ''", "--sweep: needs NAME=FROM:TO:STEP, not an empty value"},
      {"--season ''", "--season must be one of summer, spring, fall, winter, not an empty value"},
      {"--onset 15 --peek 0.5", "give --onset or --peek, not both"},
      {"--peek 0.5 --onset 15,14", "give --onset or --peek, not both"},
      {"--sweep raise=0:10000:1", "--sweep raise gives more than 10000 values"},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = run(c.args + " " + example("bipole.dat"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ionbelt-profile: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  // The notation of a case file is taken whole: signs, points and exponents.
  const RunResult r =
      run("--max-field +2.5E1 --max-steps 1e4 --receiver-height .5 " + example("bipole.dat"));
  EXPECT_EQ(r.status, 0) << r.err;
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

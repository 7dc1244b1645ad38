// The command line of ionbelt-profile: verdicts and exit statuses, messages
// for refused cases, bad options and unreadable files. Runs the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// How one run of the program ended. `status` is the exit status, or -1 if the shell that ran the
// command did not exit normally; `out` and `err` hold everything written to the two output
// streams.
struct Result {
  int status;
  std::string out, err;
};

// Gives each test a directory of its own, named after the test, so tests running in separate
// processes do not overwrite each other's out.txt and err.txt.
class ProfileCli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ionbelt-profile-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by a run that never reached TearDown could satisfy a test that looks for output,
    // so start from an empty directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string example(const char* name) const {
    return std::string(IONBELT_SOURCE_DIR) + "/examples/" + name;
  }

  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is handed to the program.
  std::string write(const char* name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  // A file that cannot be opened reads as an empty string, so a missing file and an empty one look
  // the same to the caller.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs the program inside dir_, so relative names such as missing.dat or p.csv resolve there.
  // The shell splits `args` at spaces, so one string can carry several options, but a path in it
  // must contain no spaces or shell characters. Each call overwrites out.txt and err.txt.
  Result run(const std::string& args) const {
    const std::string command =
        "cd '" + dir_.string() + "' && '" IONBELT_PROFILE_EXE "' " + args + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit status; WEXITSTATUS is meaningful only after
    // WIFEXITED.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(dir_ / "out.txt"), read(dir_ / "err.txt")};
  }

  fs::path dir_;
};

TEST_F(ProfileCli, LimitVerdictsSetTheExitStatus) {
  struct Case {
    std::string args;
    int status;
    const char* field;
    const char* current;
  };
  const std::string bipole = example("bipole.dat");
  const Case cases[] = {
      {bipole, 0, "-", "-"},
      {"--max-field 25 --max-current 40 " + bipole, 0, "holds", "holds"},
      {"--max-field 15 " + bipole, 3, "EXCEEDED", "-"},
      {"--max-current 30 " + bipole, 3, "-", "EXCEEDED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    // Pins values, positions and column widths at once.
    EXPECT_NE(r.out.find("         19.97   -10.00 m             33.30     8.00 m  "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::string(c.field) + " "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.current), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(dir_ / "SKYRUN.OUT"));
  }
}

TEST_F(ProfileCli, SeveralCasesGiveOneLineEach) {
  // The third line selects the unit system; "e" is refused there.
  const std::string refused = write("bad.dat", "T\nT\ne\n");
  const Result r = run("--max-field 20 " + example("bipole.dat") + " " + example("monopole.dat") +
                       " " + refused);
  EXPECT_EQ(r.status, 1);  // a refused case outweighs the verdicts
  EXPECT_EQ(r.err, refused + ": *** METRIC-ENGLISH INCORRECTLY SPECIFIED ***\n");
  std::istringstream lines(r.out);
  std::string header, first, second, third, rest;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  EXPECT_NE(first.find("bipole.dat"), std::string::npos);
  EXPECT_NE(second.find("monopole.dat"), std::string::npos);
  EXPECT_NE(second.find(" ft "), std::string::npos);
  EXPECT_NE(third.find("refused"), std::string::npos);
  // No fifth line: the header and one line for each case.
  EXPECT_FALSE(std::getline(lines, rest));
}

TEST_F(ProfileCli, UnreadableCaseKeepsItsLineInTheTable) {
  const Result r = run(example("bipole.dat") + " missing.dat");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ionbelt-profile: cannot read the case file missing.dat\n");
  EXPECT_NE(r.out.find("bipole.dat"), std::string::npos);
  const std::size_t line = r.out.find("\nmissing.dat ");
  ASSERT_NE(line, std::string::npos) << r.out;
  // The match is a newline and 11 characters of name, so line + 12 is the first padding space.
  // Comparing through to the end of the output shows that nothing follows this row.
  EXPECT_EQ(r.out.substr(r.out.find_first_not_of(' ', line + 12)), "unreadable\n");
}

TEST_F(ProfileCli, ClearanceIsPrinted) {
  const Result r = run("--max-field 15 --max-current 20 --clearance " + example("bipole.dat"));
  EXPECT_EQ(r.status, 3);  // the case as given exceeds the limits
  EXPECT_NE(r.out.find("raise every bundle by "), std::string::npos) << r.out;
}

TEST_F(ProfileCli, BadOptionsAndUnreadableFilesAreRefused) {
  const std::string bipole = example("bipole.dat");
  // A path that exists but is no regular file, unlike missing.dat.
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
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const Result r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err, "");
  }
}

TEST_F(ProfileCli, WritesTheRequestedFiles) {
  const Result r = run("--csv p.csv --json p.json --svg p.svg " + example("monopole.dat"));
  EXPECT_EQ(r.status, 0);
  // An absent file reads as "", for which substr(0, 13) is still valid, so the comparison fails
  // without throwing.
  EXPECT_EQ(read(dir_ / "p.csv").substr(0, 13), "x [m],x [ft],");
  EXPECT_EQ(read(dir_ / "p.json").substr(0, 1), "{");
  EXPECT_EQ(read(dir_ / "p.svg").substr(0, 4), "<svg");
}

}  // namespace

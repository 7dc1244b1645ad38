// The report file written whole or not at all: what an existing report becomes
// when a run writes nothing, writes and commits, or fails before committing;
// its permissions, a report that is a symbolic link, and two writers at once.
#include "report/report_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ionbelt {
namespace {

namespace fs = std::filesystem;

// Runs the report writer against real files in a folder that is emptied before a test and removed
// after it, so that tests can count what is left behind. The tests take ReportFile through
// construction, streaming, an optional commit and destruction, then read the bytes back from disk.
// Destruction without a commit plays the part of a failed run.
class ReportFileTest : public ::testing::Test {
 protected:
  ReportFileTest() {
    // Process id plus test name keeps test processes running at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("ionbelt-report-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directory(dir);
    path = (dir / "SKYRUN.OUT").string();
  }
  ~ReportFileTest() override { fs::remove_all(dir); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // The names in the folder, sorted, blank-separated.
  std::string names() const {
    std::string all;
    for (const auto& name : {"SKYRUN.OUT", "real.out"}) {
      // symlink_status looks at the link itself, so a dangling link still counts as present.
      if (fs::exists(fs::symlink_status(dir / name))) {
        all += std::string(all.empty() ? "" : " ") + name;
      }
    }
    // Counts entries under other names too, so a leftover temporary file raises the number above
    // the names listed.
    const auto count = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    return all + " (" + std::to_string(count) + " entries)";
  }

  fs::path dir;
  std::string path;
};

TEST_F(ReportFileTest, OldReportChangesOnlyByACommitWithText) {
  struct Case {
    const char* what;
    bool old_exists;
    const char* text;  // written by the run
    bool commit;
    const char* after;
  };
  const Case cases[] = {
      {"nothing written, old kept", true, "", true, "OLD\r\n"},
      {"nothing written, absent created empty", false, "", true, ""},
      {"written and committed", true, "NEW\r\n", true, "NEW\r\n"},
      {"written, run failed", true, "NEW\r\n", false, "OLD\r\n"},
      {"written, run failed, absent created empty", false, "NEW\r\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one path, so the previous row's report must go first; removing a missing file
    // is no error.
    fs::remove(path);
    if (c.old_exists) {
      write(path, "OLD\r\n");
    }
    {
      ReportFile report(path);
      EXPECT_TRUE(fs::exists(path));
      report.stream() << c.text;
      if (c.commit) {
        report.commit();
      }
    }
    // read() gives "" for a missing file as well; the names() check below tells an empty report
    // from an absent one.
    EXPECT_EQ(read(path), c.after);
    EXPECT_EQ(names(), "SKYRUN.OUT (1 entries)");  // no temporary file left
  }
}

TEST_F(ReportFileTest, KeepsPermissionsAndALink) {
  write(dir / "real.out", "OLD\r\n");
  fs::create_symlink("real.out", path);
  ::chmod((dir / "real.out").c_str(), 0640);
  ReportFile report(path);
  report.stream() << "NEW\r\n";
  report.commit();
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(read(dir / "real.out"), "NEW\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "real.out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(names(), "SKYRUN.OUT real.out (2 entries)");
}

TEST_F(ReportFileTest, TwoWritersLeaveTheWholeReportOfTheLastCommit) {
  write(path, "OLD\r\n");
  ReportFile first(path);
  ReportFile second(path);
  // 100000 bytes against the other writer's 7, so any mixing of the two texts shows in the
  // comparison.
  const std::string long_text(100000, 'A');
  first.stream() << long_text;
  second.stream() << "SHORT\r\n";
  second.commit();
  EXPECT_EQ(read(path), "SHORT\r\n");
  first.commit();
  EXPECT_EQ(read(path), long_text);
  EXPECT_EQ(names(), "SKYRUN.OUT (1 entries)");
}

TEST_F(ReportFileTest, AFolderOrAReadOnlyFolderIsFatalBeforeAnythingIsWritten) {
  fs::create_directory(path);
  // Braces are needed: ReportFile(path) as a statement would declare a variable named path.
  EXPECT_THROW(ReportFile{path}, std::exception);
  // Clears the folder so that the next throw can come only from the permissions.
  fs::remove(path);
  if (::geteuid() != 0) {  // permissions do not hold back root
    ::chmod(dir.c_str(), 0500);
    EXPECT_THROW(ReportFile{path}, std::exception);
    ::chmod(dir.c_str(), 0700);
  }
}

}  // namespace
}  // namespace ionbelt

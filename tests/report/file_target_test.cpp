// Writing through links and into files that are not regular: a FIFO is
// written into and stays a FIFO, a dangling link is written through and stays
// a link, and two names that end at one file are seen as one.
#include "report/file_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "report/report_file.h"
#include "report/whole_file.h"

namespace ionbelt {
namespace {

namespace fs = std::filesystem;

class FileTargetTest : public ::testing::Test {
 protected:
  FileTargetTest() {
    dir = fs::temp_directory_path() /
          ("ionbelt-target-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directory(dir);
  }
  ~FileTargetTest() override { fs::remove_all(dir); }

  std::string at(const char* name) const { return (dir / name).string(); }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
};

// A FIFO opened for reading without waiting, so that a writer that replaced
// it instead of writing into it leaves the reader with nothing, not blocked.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(fd_, 0);
  }
  ~FifoReader() { ::close(fd_); }
  std::string drain() const {
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd_, buf, sizeof buf)) > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  int fd_ = -1;
};

bool is_fifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST_F(FileTargetTest, AFifoIsWrittenIntoAndStaysAFifo) {
  const std::string fifo = at("pipe");
  const std::string link = at("to-pipe");
  FifoReader reader(fifo);
  fs::create_symlink("pipe", link);
  {
    WholeFile file(fifo);
    file.stream() << "first";
    file.commit();
  }
  {
    WholeFile file(link);  // through a link to it as well
    file.stream() << " second";
    file.commit();
  }
  {
    ReportFile report(fifo);  // the report, without an empty probe first
    report.stream() << " third";
    report.commit();
  }
  EXPECT_EQ(reader.drain(), "first second third");
  EXPECT_TRUE(is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(file_target(link).kind, TargetKind::Special);
}

TEST_F(FileTargetTest, ADanglingLinkIsWrittenThroughAndStaysALink) {
  fs::create_symlink("chain", at("s.json"));  // s.json -> chain -> o.csv, o.csv missing
  fs::create_symlink("o.csv", at("chain"));
  const FileTarget target = file_target(at("s.json"));
  EXPECT_EQ(target.kind, TargetKind::Missing);
  EXPECT_EQ(target.path, fs::canonical(dir) / "o.csv");
  {
    WholeFile file(at("s.json"));
    file.stream() << "{}";
    file.commit();
  }
  EXPECT_TRUE(fs::is_symlink(at("s.json")));
  EXPECT_TRUE(fs::is_symlink(at("chain")));
  EXPECT_EQ(read(at("o.csv")), "{}");
}

TEST_F(FileTargetTest, NamesThatEndAtOneFileAreTheSame) {
  std::ofstream(at("case.dat")) << "case";
  fs::create_symlink("case.dat", at("link.dat"));
  fs::create_hard_link(at("case.dat"), at("hard.dat"));
  fs::create_symlink("o.csv", at("dangling"));
  fs::create_directory(at("sub"));
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {at("case.dat"), at("link.dat"), true},
      {at("case.dat"), at("hard.dat"), true},
      {at("case.dat"), at("sub") + "/../case.dat", true},
      {at("dangling"), at("o.csv"), true},
      {at("dangling"), at("p.csv"), false},
      {at("case.dat"), at("o.csv"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(same_target(c.a, c.b), c.same);
    EXPECT_EQ(same_target(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace ionbelt

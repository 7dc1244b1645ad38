// The report file, written through a temporary file; see report_file.h.
#include "report/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/fatal_error.h"

namespace ionbelt {
namespace {

// Output buffer over a file descriptor; counts the bytes written into it.
class FdBuf : public std::streambuf {
 public:
  FdBuf() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  void set_fd(int fd) { fd_ = fd; }

  std::size_t bytes() const { return bytes_ + static_cast<std::size_t>(pptr() - pbase()); }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  // Writes out the buffer; -1 on a write failure (a full disk, a size limit).
  int sync() override {
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        return -1;
      }
      p += n;
      bytes_ += static_cast<std::size_t>(n);
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return 0;
  }

 private:
  int fd_ = -1;
  std::size_t bytes_ = 0;
  std::array<char, 65536> buffer_;
};

FatalError cannot_write(const std::string& path) {
  return FatalError("cannot write the report file " + path);
}

}  // namespace

class ReportFile::Impl {
 public:
  explicit Impl(const std::string& path) : path_(path) {
    // Appending creates a missing report (empty, as a run that writes nothing
    // leaves it) and fails for a folder or a file without write permission.
    std::ofstream probe(path, std::ios::app | std::ios::binary);
    if (!probe.is_open()) {
      throw FatalError("cannot open the report file " + path + " for writing");
    }
    probe.close();
    // A report that is a symbolic link is replaced where the link points.
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(path, ec);
    target_ = ec ? std::filesystem::path(path) : target;
    struct stat old {};
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    buf_ = std::make_unique<FdBuf>();
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      temp_ = target_;
      temp_.replace_filename("." + target_.filename().string() + "." + std::to_string(::getpid()) +
                             "." + std::to_string(serial++));
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) {
        break;
      }
    }
    if (fd_ < 0) {
      throw FatalError("cannot create a temporary file beside the report file " + path);
    }
    // The finished report keeps the old one's permissions.
    (void)::fchmod(fd_, mode);
    buf_->set_fd(fd_);
    stream_.rdbuf(buf_.get());
  }

  ~Impl() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    if (!committed_) {
      std::error_code ec;
      std::filesystem::remove(temp_, ec);
    }
  }

  std::ostream& stream() { return stream_; }

  void commit() {
    stream_.flush();
    if (!stream_) {
      throw cannot_write(path_);
    }
    if (buf_->bytes() == 0) {
      return;  // nothing written: the old report stays; the destructor removes the temporary
    }
    const int fd = fd_;
    fd_ = -1;
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced) {
      throw cannot_write(path_);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      throw cannot_write(path_);
    }
    committed_ = true;
  }

 private:
  std::string path_;
  std::filesystem::path target_;  // the report file itself
  std::filesystem::path temp_;    // the temporary file beside it
  int fd_ = -1;
  bool committed_ = false;
  std::unique_ptr<FdBuf> buf_;
  std::ostream stream_{nullptr};
};

ReportFile::ReportFile(const std::string& path) : impl_(std::make_unique<Impl>(path)) {}
ReportFile::~ReportFile() = default;
std::ostream& ReportFile::stream() { return impl_->stream(); }
void ReportFile::commit() { impl_->commit(); }

}  // namespace ionbelt

// A file written through a temporary file; see whole_file.h.
#include "report/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "model/fatal_error.h"
#include "report/file_target.h"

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

}  // namespace

class WholeFile::Impl {
 public:
  Impl(const std::string& path, const std::string& what) : path_(path), what_(what) {
    const FileTarget target = file_target(path);
    target_ = target.path;
    buf_ = std::make_unique<FdBuf>();
    if (target.kind == TargetKind::Special) {
      // A device, FIFO or terminal is written into where it is: renaming a
      // file over it would replace the device itself.
      in_place_ = true;
      fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) {
        throw FatalError("cannot open " + what_ + path + " for writing");
      }
    } else {
      make_temporary(path);
    }
    buf_->set_fd(fd_);
    stream_.rdbuf(buf_.get());
  }

  ~Impl() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    if (!committed_ && !in_place_) {
      std::error_code ec;
      std::filesystem::remove(temp_, ec);
    }
  }

  std::ostream& stream() { return stream_; }
  std::size_t bytes() const { return buf_->bytes(); }

  void commit() {
    stream_.flush();
    if (!stream_) {
      throw cannot_write();
    }
    const int fd = fd_;
    fd_ = -1;
    // A pipe or a terminal cannot be synced; only a regular file's data must
    // be on disk before it replaces the old file.
    const bool synced = in_place_ || ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced) {
      throw cannot_write();
    }
    if (!in_place_ && ::rename(temp_.c_str(), target_.c_str()) != 0) {
      throw cannot_write();
    }
    committed_ = true;
  }

 private:
  // The temporary file beside the target (beside where a link points), with
  // the old file's permissions (0644 for a new file).
  void make_temporary(const std::string& path) {
    struct stat old {};
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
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
      throw FatalError("cannot create a temporary file beside " + what_ + path);
    }
    (void)::fchmod(fd_, mode);
  }

  FatalError cannot_write() const { return FatalError("cannot write " + what_ + path_); }

  std::string path_;
  std::string what_;
  std::filesystem::path target_;  // the file itself, its links followed
  std::filesystem::path temp_;    // the temporary file beside it
  bool in_place_ = false;         // a special file, written directly
  int fd_ = -1;
  bool committed_ = false;
  std::unique_ptr<FdBuf> buf_;
  std::ostream stream_{nullptr};
};

WholeFile::WholeFile(const std::string& path, const std::string& what)
    : impl_(std::make_unique<Impl>(path, what)) {}
WholeFile::~WholeFile() = default;
std::ostream& WholeFile::stream() { return impl_->stream(); }
std::size_t WholeFile::bytes() const { return impl_->bytes(); }
void WholeFile::commit() { impl_->commit(); }

}  // namespace ionbelt

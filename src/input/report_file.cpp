// The report file with its opening semantics; see report_file.h.
#include "input/report_file.h"

#include <fstream>

#include "model/fatal_error.h"

namespace ionbelt {
namespace {

// Stream buffer that empties and opens the file at the first write.
class EmptyOnFirstWriteBuf : public std::streambuf {
 public:
  explicit EmptyOnFirstWriteBuf(std::string path) : path_(std::move(path)) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (!ensure_open()) {
      return 0;
    }
    return file_.sputn(s, n);
  }

  int sync() override {
    if (!file_.is_open()) {
      return 0;
    }
    return file_.pubsync();
  }

 private:
  bool ensure_open() {
    if (!file_.is_open() && !failed_) {
      failed_ = file_.open(path_, std::ios::out | std::ios::trunc | std::ios::binary) == nullptr;
    }
    return file_.is_open();
  }

  std::string path_;
  std::filebuf file_;
  bool failed_ = false;
};

class ReportStream : public std::ostream {
 public:
  explicit ReportStream(const std::string& path) : std::ostream(nullptr), buf_(path) {
    rdbuf(&buf_);
  }
  ~ReportStream() override { flush(); }

 private:
  EmptyOnFirstWriteBuf buf_;
};

}  // namespace

std::unique_ptr<std::ostream> open_report_file(const std::string& path) {
  // Appending creates a missing file and leaves an existing one untouched.
  std::ofstream probe(path, std::ios::app | std::ios::binary);
  if (!probe.is_open()) {
    throw FatalError("cannot open the report file " + path + " for writing");
  }
  probe.close();
  return std::make_unique<ReportStream>(path);
}

}  // namespace ionbelt

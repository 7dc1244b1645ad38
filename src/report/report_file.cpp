// The report file, written through a temporary file; see report_file.h.
#include "report/report_file.h"

#include <fstream>

#include "model/fatal_error.h"
#include "report/file_target.h"
#include "report/whole_file.h"

namespace ionbelt {

class ReportFile::Impl {
 public:
  explicit Impl(const std::string& path) : file_((probe(path), path), "the report file ") {}

  std::ostream& stream() { return file_.stream(); }

  // Nothing written: the old report stays and the temporary file goes (a
  // stream that failed all the same throws from WholeFile::commit).
  void commit() {
    if (file_.bytes() == 0 && file_.stream().flush()) {
      return;
    }
    file_.commit();
  }

 private:
  // Appending creates a missing report (empty, as a run that writes nothing
  // leaves it) and fails for a folder or a file without write permission. A
  // device or FIFO is not probed: opening it twice would write an empty
  // report into a pipe before the real one.
  static void probe(const std::string& path) {
    if (file_target(path).kind == TargetKind::Special) {
      return;
    }
    std::ofstream probe(path, std::ios::app | std::ios::binary);
    if (!probe.is_open()) {
      throw FatalError("cannot open the report file " + path + " for writing");
    }
  }

  WholeFile file_;
};

ReportFile::ReportFile(const std::string& path) : impl_(std::make_unique<Impl>(path)) {}
ReportFile::~ReportFile() = default;
std::ostream& ReportFile::stream() { return impl_->stream(); }
void ReportFile::commit() { impl_->commit(); }

}  // namespace ionbelt

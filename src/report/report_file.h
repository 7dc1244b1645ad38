// The report file SKYRUN.OUT, written whole or not at all. Opening creates it
// when absent (empty) and leaves an existing one as it is; what the run writes
// goes into a temporary file beside it, which replaces the report by a rename
// only once it is complete and on disk. A run that writes nothing leaves an
// existing report untouched; a run that fails leaves the old report as it was.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace ionbelt {

constexpr const char* kReportFileName = "SKYRUN.OUT";

class ReportFile {
 public:
  // Opens the report at `path`; throws FatalError when it cannot be opened for
  // writing (a folder, no write permission) or no temporary file can be made
  // beside it.
  explicit ReportFile(const std::string& path);
  // Removes the temporary file unless the report was committed.
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Where the run writes its report lines.
  std::ostream& stream();

  // When anything was written: flushes it to disk and renames it over the
  // report. Otherwise removes the temporary file. Throws FatalError when the
  // report cannot be written whole; the old report then stays as it was.
  void commit();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ionbelt

// The report file SKYRUN.OUT. Opening creates it when absent and does not
// empty an existing one; the first write empties it, so whatever the run
// writes replaces the whole old content, and a run that writes nothing leaves
// an existing file as it was.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace ionbelt {

constexpr const char* kReportFileName = "SKYRUN.OUT";

// Opens the report file at path; throws FatalError when it cannot be opened.
std::unique_ptr<std::ostream> open_report_file(const std::string& path);

}  // namespace ionbelt

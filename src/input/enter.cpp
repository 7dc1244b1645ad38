// The input stage of a run; see enter.h.
#include "input/enter.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "input/case_file.h"
#include "input/case_lines.h"
#include "input/case_reader.h"
#include "model/fatal_error.h"
#include "report/file_target.h"
#include "report/report_file.h"

namespace ionbelt {
namespace {

constexpr std::size_t kNameColumns = 24;  // the case file name field

// Returns one console line, possibly empty. End of input and a read failure both throw FatalError
// naming `awaited`, so callers never see a status.
std::string console_line(Console& console, const char* awaited) {
  CaseLines lines(console.in, LongLine::Cut);
  std::string line;
  switch (lines.next(line)) {
    case ReadStatus::Ok:
      return line;
    case ReadStatus::Eof:
      throw FatalError(std::string("end of console input while waiting for ") + awaited);
    case ReadStatus::Fail:
      break;
  }
  throw FatalError(std::string("cannot read the console while waiting for ") + awaited);
}

std::string trimmed(const std::string& name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) {
    return "";
  }
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// The null-character test comes first because system calls end a path there and would look up a
// shorter name. With `ec`, a failed lookup counts as absent instead of throwing.
bool file_exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && path.find('\0') == std::string::npos && std::filesystem::exists(path, ec);
}

// Asks until an existing file is named; returns "" when the user declines.
std::string ask_case_file(Console& console) {
  for (;;) {
    console.out << "\n Enter Input Filename: " << std::flush;
    std::string name = console_line(console, "the case file name");
    // Cuts as well as pads: a 30-character entry loses its last 6, a 5-character one gains 19
    // blanks. The retry message prints this padded field, while the lookup uses the trimmed one.
    name.resize(kNameColumns, ' ');
    const std::string path = trimmed(name);
    if (file_exists(path)) {
      return path;
    }
    console.out << ' ' << name << " not in directory. Try another? (Y)-N: " << std::flush;
    const std::string answer = console_line(console, "the answer to \"Try another?\"");
    // Only the first character decides, so an empty line or " N" asks again.
    if (!answer.empty() && (answer[0] == 'N' || answer[0] == 'n')) {
      return "";
    }
  }
}

}  // namespace

// IERR is only ever set to 1 here, never cleared, so the caller must zero it beforehand.
void ENTER(int& IERR, AREA& area, Console& console, std::unique_ptr<ReportFile>& report) {
  const std::string path = ask_case_file(console);
  if (path.empty()) {
    IERR = 1;
    return;
  }
  std::ifstream in;
  if (!open_case_file(path, in)) {
    throw FatalError("cannot open the case file " + path + " for reading");
  }
  // The report would be written over the case: refuse before it is opened,
  // so that the case stays as it is.
  if (same_target(path, kReportFileName)) {
    console.out << " *** INPUT FILE IS " << kReportFileName << ": IT WOULD BE OVERWRITTEN ***\n";
    IERR = 1;
    return;
  }
  // Opened before the case is read, because the messages of the reading go to this stream as well
  // as to the console.
  report = std::make_unique<ReportFile>(kReportFileName);
  const CaseReading reading = read_case(in);
  // Copied even when the case is refused; IERR, not the content of `area`, tells whether it can
  // run.
  area = reading.area;
  if (reading.IERR == 1) {
    IERR = 1;
  }
  write_messages(reading, console.out, report->stream());
}

}  // namespace ionbelt

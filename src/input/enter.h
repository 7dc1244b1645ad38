// The input stage of a run: the console dialogue that finds the case file,
// the opening of the case file and the report file, and the reading and
// checking of the case into AREA.
#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "model/records.h"
#include "report/report_file.h"

namespace ionbelt {

// The console of a run: whole lines in, prompts and messages out.
struct Console {
  std::istream& in;
  std::ostream& out;
};

// Sets IERR to 1 when the case cannot run (also when the user declines to
// name another file, or names the report file itself: the report is then not
// opened and the case stays as it is). Once the case file is open, so is the report file in
// `report` (with the geometry messages of a refused case in it); it stays open
// for the rest of the run. Throws FatalError for an
// end of console input, a console read failure, or a file that cannot be opened.
void ENTER(int& IERR, AREA& area, Console& console, std::unique_ptr<ReportFile>& report);

}  // namespace ionbelt

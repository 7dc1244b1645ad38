// Reading and checking of a case file: titles, unit letter, onset gradients
// and mobilities, ground positions, integration increment, bundle lines and
// the coincident-bundle check. Fills AREA in the case's own units, scaling
// only the onset gradients (kV/cm -> V/cm) and mobilities (cm2/V s -> m2/V s).
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "model/records.h"

namespace ionbelt {

// Where a message of the reader belongs: the console, or (the geometry
// messages) the report file.
enum class MessageTo { Console, Report };

struct CaseMessage {
  MessageTo to;
  std::string text;  // e.g. "*** ERROR IN LINE  3 OF GEOMETRY ***"
};

// The verdict of the reader on one case file.
struct CaseReading {
  int IERR = 0;                       // 1: the case is refused and cannot run
  AREA area{};                        // the case as read (partly filled when refused)
  std::vector<CaseMessage> messages;  // in the order the case met them
  bool ground_cut = false;            // the ground row stopped at 100 positions before its end
  // Values as the case file gives them, before the reader scales or expands
  // them (kV/cm, cm2/(V s), case length unit), for writing the case back.
  real onset_pos = 0.0f, mobility_pos = 0.0f, onset_neg = 0.0f, mobility_neg = 0.0f;
  real XSTART = 0.0f, XEND = 0.0f, XINC = 0.0f;
};

CaseReading read_case(std::istream& in);

// A case given as values (from a script or a form) rather than as a file:
// what a case file's lines hold, before the reader scales or expands them.
struct CaseValues {
  std::string titles[2];  // bytes; at most 68 (trailing blanks aside)
  int IUNIT = 2;          // 1 English (ft, in, in), 2 metric (m, mm, cm)
  double onset_pos = 0, mobility_pos = 0, onset_neg = 0, mobility_neg = 0;  // kV/cm, cm2/(V s)
  double XSTART = 0, XEND = 0, XINC = 0;  // the ground row [case length unit]
  double STEP = 0;                        // integration increment [case length unit]
  struct Bundle {
    std::string name;  // at most 4 characters (trailing blanks aside)
    double XB, YB, NCOND, DIAM, SPAC, KV;
  };
  std::vector<Bundle> bundles;
};

// The reader's verdict on a case given as values: every value rounded to
// single precision as the reader rounds a number, then the checks of a case
// file holding these values, in the same order and with the same messages.
// A value that is not finite is the read failure at its place; a title or
// name with a line break (which a case file cannot hold), or longer than a
// case file keeps (68 and 4 characters, trailing blanks aside), is refused.
CaseReading read_case_values(const CaseValues& values);

// The reader's checks of the bundles of a case already in AREA (as after an
// edit): each bundle's values in order, up to the first bundle refused, then
// bundles at one place. Empty when the bundles pass.
std::vector<CaseMessage> check_bundles(const AREA& area);

// Writes the messages as a run shows them: each as one blank and its text, on
// `console` with a line feed or in `report` with CR LF.
void write_messages(const CaseReading& reading, std::ostream& console, std::ostream& report);

}  // namespace ionbelt

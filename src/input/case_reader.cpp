// Reading and checking of a case file; see case_reader.h.
#include "input/case_reader.h"

#include <string>

#include "input/case_lines.h"
#include "input/free_form.h"
#include "input/ground_points.h"
#include "model/format.h"

namespace ionbelt {
namespace {

constexpr int kTitleColumns = 68;
constexpr real kSmallStep = 0.0001f;  // increments below this draw a warning [case units]

class CaseReader {
 public:
  CaseReader(CaseReading& reading, std::istream& in)
      : reading_(reading), area_(reading.area), lines_(in) {}

  // Returns false when the case is refused.
  bool read() {
    return titles() && unit_letter() && onset_and_mobility() && calculation_points() &&
           increment() && bundles() && distinct_bundles();
  }

 private:
  void say(MessageTo to, std::string text) { reading_.messages.push_back({to, std::move(text)}); }

  bool refuse(const char* text) {
    say(MessageTo::Console, text);
    return false;
  }

  void geometry_error(int line) {
    say(MessageTo::Report, "*** ERROR IN LINE " + fmt_int(line, 2) + " OF GEOMETRY ***");
  }

  bool titles() {
    for (int t = 1; t <= 2; ++t) {
      std::string line;
      if (lines_.next(line) != ReadStatus::Ok) {
        return refuse("*** EOF OR FORMAT ERROR IN  TITLE ***");
      }
      area_.TITLE(t).assign(line.data(), static_cast<int>(line.size()) < kTitleColumns
                                             ? static_cast<int>(line.size())
                                             : kTitleColumns);
    }
    return true;
  }

  bool unit_letter() {
    std::string line;
    if (lines_.next(line) != ReadStatus::Ok) {
      return refuse("*** EOF OR FORMAT ERROR IN E-M ***");
    }
    const char letter = line.empty() ? ' ' : line[0];
    if (letter == 'E') {
      area_.IUNIT = 1;
      area_.UNITL.assign(" FT.", 4);
    } else if (letter == 'M') {
      area_.IUNIT = 2;
      area_.UNITL.assign(" MTR", 4);
    } else {
      return refuse("*** METRIC-ENGLISH INCORRECTLY SPECIFIED ***");
    }
    return true;
  }

  bool onset_and_mobility() {
    real eonp = 0, amobp = 0, eonn = 0, amobn = 0;  // kV/cm and cm2/(V s) as read
    FreeFormRead read(lines_);
    for (real* v : {&eonp, &amobp, &eonn, &amobn}) {
      if (read.number(*v) != ReadStatus::Ok) {
        return refuse("*** EOF OR FORMAT ERROR IN ONSET OR MOBILILITY ***");
      }
    }
    reading_.onset_pos = eonp;
    reading_.mobility_pos = amobp;
    reading_.onset_neg = eonn;
    reading_.mobility_neg = amobn;
    area_.EONP = store(D(eonp) * 1000.0);
    area_.AMOBP = store(D(amobp) * D(0.0001f));
    area_.EONN = store(D(eonn) * 1000.0);
    area_.AMOBN = store(D(amobn) * D(0.0001f));
    return true;
  }

  bool calculation_points() {
    real XSTART = 0, XEND = 0, XINC = 0;
    FreeFormRead read(lines_);
    for (real* v : {&XSTART, &XEND, &XINC}) {
      if (read.number(*v) != ReadStatus::Ok) {
        return refuse("*** EOF OR FORMAT ERROR IN CALCULATION POINTS ***");
      }
    }
    reading_.XSTART = XSTART;
    reading_.XEND = XEND;
    reading_.XINC = XINC;
    switch (ground_points(XSTART, XEND, XINC, area_, &reading_.ground_cut)) {
      case GroundRow::IncMustBePositive:
        return refuse("*** XINC MUST BE POSITIVE FOR THIS CASE ***");
      case GroundRow::IncMustBeNegative:
        return refuse("*** XINC MUST BE NEGATIVE FOR THIS CASE ***");
      case GroundRow::Ok:
        break;
    }
    return true;
  }

  bool increment() {
    FreeFormRead read(lines_);
    if (read.number(area_.STEP) != ReadStatus::Ok) {
      return refuse("*** ERROR IN INTEGRATION STEP ***");
    }
    if (area_.STEP < kSmallStep) {
      say(MessageTo::Console, "*** INTEGRATION STEP SIZE MAY BE TOO SMALL ***");
    }
    return true;
  }

  // One bundle line into bundle L; Eof means the file ended before all seven values.
  ReadStatus bundle_line(int L) {
    FreeFormRead read(lines_);
    ReadStatus status = read.name(area_.BNAME(L));
    for (real* v : {&area_.XB(L), &area_.YB(L), &area_.NCOND(L), &area_.DIAM(L), &area_.SPAC(L),
                    &area_.KV(L)}) {
      if (status != ReadStatus::Ok) {
        break;
      }
      status = read.number(*v);
    }
    return status;
  }

  // The tests of one bundle line; all run, and any failure refuses the case.
  bool bundle_valid(int L) {
    bool ok = true;
    if (area_.NCOND(L) < 1.0f) {
      ok = refuse("*** NO. OF CONDUCTOR MUST BE .GE. 1 ***");
    }
    if (area_.DIAM(L) <= 0.0f) {
      ok = refuse("*** DIAMETER CANNOT BE ZERO OR NEGATIVE ***");
    }
    if (area_.NCOND(L) > 1.0f && area_.SPAC(L) == 0.0f) {
      ok = refuse("*** WHEN NO. COND GT 1, EQV SP CANNOT BE ZERO ***");
    }
    if (area_.YB(L) <= 0.0f) {
      ok = refuse("*** BUNDLE HEIGHT MUST BE ABOVE GROUND ***");
    }
    return ok;
  }

  // After the 24th bundle line only blank lines may follow.
  bool nothing_after_last_bundle() {
    std::string line;
    for (;;) {
      const ReadStatus status = lines_.next(line);
      if (status == ReadStatus::Eof) {
        return true;
      }
      if (status == ReadStatus::Fail) {
        geometry_error(kMaxBundles + 1);
        return false;
      }
      if (!all_blank(line)) {
        return refuse("*** NUMBER OF BUNDLES WILL EXCEED 24 ***");
      }
    }
  }

  bool bundles() {
    for (int L = 1;; ++L) {
      const ReadStatus status = bundle_line(L);
      if (status == ReadStatus::Fail || (status == ReadStatus::Eof && L == 1)) {
        geometry_error(L);
        return false;
      }
      if (status == ReadStatus::Eof) {
        area_.NB = L - 1;  // an incomplete last line is ignored
        return true;
      }
      if (!bundle_valid(L)) {
        return false;
      }
      if (L == kMaxBundles) {
        area_.NB = kMaxBundles;
        return nothing_after_last_bundle();
      }
    }
  }

  // Every pair at the same position, exactly as read, gets its line; any refuses.
  bool distinct_bundles() {
    bool ok = true;
    for (int i = 1; i <= area_.NB - 1; ++i) {
      for (int j = i + 1; j <= area_.NB; ++j) {
        if (area_.XB(i) == area_.XB(j) && area_.YB(i) == area_.YB(j)) {
          say(MessageTo::Report, "*** WARNING:BUNDLES " + fmt_int(i, 2) + " AND " + fmt_int(j, 2) +
                                     " HAVE SAME X,Y COORDINATES ***");
          ok = false;
        }
      }
    }
    return ok;
  }

  CaseReading& reading_;
  AREA& area_;
  CaseLines lines_;
};

}  // namespace

CaseReading read_case(std::istream& in) {
  CaseReading reading;
  if (!CaseReader(reading, in).read()) {
    reading.IERR = 1;
  }
  return reading;
}

void write_messages(const CaseReading& reading, std::ostream& console, std::ostream& report) {
  for (const CaseMessage& m : reading.messages) {
    if (m.to == MessageTo::Console) {
      console << ' ' << m.text << '\n';
    } else {
      report << ' ' << m.text << kFileEol;
    }
  }
}

}  // namespace ionbelt

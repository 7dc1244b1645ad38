// Reading and checking of a case file; see case_reader.h.
#include "input/case_reader.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "input/case_lines.h"
#include "input/free_form.h"
#include "input/ground_points.h"
#include "model/format.h"

namespace ionbelt {
namespace {

constexpr int kTitleColumns = 68;
constexpr real kSmallStep = 0.0001f;  // increments below this draw a warning [case units]

// The checks and the storing of the case's values, step by step in the
// order of a case file, with the reader's messages: shared by the reader of
// case files and the reader of cases given as values.
class CaseChecks {
 public:
  explicit CaseChecks(CaseReading& reading) : reading_(reading), area_(reading.area) {}

 protected:
  void say(MessageTo to, std::string text) { reading_.messages.push_back({to, std::move(text)}); }

  bool refuse(const char* text) {
    say(MessageTo::Console, text);
    return false;
  }

  void geometry_error(int line) {
    say(MessageTo::Report, "*** ERROR IN LINE " + fmt_int(line, 2) + " OF GEOMETRY ***");
  }

  void title(int t, const std::string& line) {
    area_.TITLE(t).assign(line.data(), static_cast<int>(line.size()) < kTitleColumns
                                           ? static_cast<int>(line.size())
                                           : kTitleColumns);
  }

  // IUNIT 1 English, 2 metric.
  void units(int IUNIT) {
    area_.IUNIT = IUNIT;
    area_.UNITL.assign(IUNIT == 2 ? " MTR" : " FT.", 4);
  }

  // Onset gradients [kV/cm] and mobilities [cm2/(V s)] as the case gives them.
  void onset_and_mobility(real eonp, real amobp, real eonn, real amobn) {
    reading_.onset_pos = eonp;
    reading_.mobility_pos = amobp;
    reading_.onset_neg = eonn;
    reading_.mobility_neg = amobn;
    area_.EONP = store(D(eonp) * 1000.0);
    area_.AMOBP = store(D(amobp) * D(0.0001f));
    area_.EONN = store(D(eonn) * 1000.0);
    area_.AMOBN = store(D(amobn) * D(0.0001f));
  }

  bool calculation_points(real XSTART, real XEND, real XINC) {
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

  void increment(real STEP) {
    area_.STEP = STEP;
    if (area_.STEP < kSmallStep) {
      say(MessageTo::Console, "*** INTEGRATION STEP SIZE MAY BE TOO SMALL ***");
    }
  }

  // The tests of one bundle; all run, and any failure refuses the case.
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
};

class CaseReader : public CaseChecks {
 public:
  CaseReader(CaseReading& reading, std::istream& in) : CaseChecks(reading), lines_(in) {}

  // Returns false when the case is refused.
  bool read() {
    return titles() && unit_letter() && onset_and_mobility() && calculation_points() &&
           increment() && bundles() && distinct_bundles();
  }

 private:
  bool titles() {
    for (int t = 1; t <= 2; ++t) {
      std::string line;
      if (lines_.next(line) != ReadStatus::Ok) {
        return refuse("*** EOF OR FORMAT ERROR IN  TITLE ***");
      }
      title(t, line);
    }
    return true;
  }

  bool unit_letter() {
    std::string line;
    if (lines_.next(line) != ReadStatus::Ok) {
      return refuse("*** EOF OR FORMAT ERROR IN E-M ***");
    }
    const char letter = line.empty() ? ' ' : line[0];
    if (letter != 'E' && letter != 'M') {
      return refuse("*** METRIC-ENGLISH INCORRECTLY SPECIFIED ***");
    }
    units(letter == 'M' ? 2 : 1);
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
    CaseChecks::onset_and_mobility(eonp, amobp, eonn, amobn);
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
    return CaseChecks::calculation_points(XSTART, XEND, XINC);
  }

  bool increment() {
    real STEP = 0;
    FreeFormRead read(lines_);
    if (read.number(STEP) != ReadStatus::Ok) {
      return refuse("*** ERROR IN INTEGRATION STEP ***");
    }
    CaseChecks::increment(STEP);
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

  CaseLines lines_;
};

// A case given as values: the checks of a case file holding them, with its
// messages; a value that is not finite is a read failure at its place, as
// no case file can hold it. A title or name with a line break is refused
// too: written to a case file it would be read as another line; so is one
// longer than a case file keeps (68 and 4 characters), which would be cut.
class ValuesReader : public CaseChecks {
 public:
  ValuesReader(CaseReading& reading, const CaseValues& values) : CaseChecks(reading), v_(values) {}

  bool read() {
    return titles() && unit_letter() && onset_and_mobility() && calculation_points() &&
           increment() && bundles() && distinct_bundles();
  }

 private:
  static bool finite(std::initializer_list<double> values) {
    for (double v : values) {
      if (!std::isfinite(static_cast<real>(v))) {
        return false;
      }
    }
    return true;
  }
  static bool one_line(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
  }
  // Characters of a title or name up to its last one that is not a blank:
  // a case file keeps kTitleColumns of a title and 4 of a name, blank-padded.
  static int length(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? 0 : static_cast<int>(end + 1);
  }
  bool fits(const std::string& text, int most, const std::string& what) {
    if (length(text) <= most) {
      return true;
    }
    say(MessageTo::Console, what + " is " + std::to_string(length(text)) +
                                " characters long, longer than the " + std::to_string(most) +
                                " a case file holds");
    return false;
  }

  bool titles() {
    for (int t = 1; t <= 2; ++t) {
      if (!one_line(v_.titles[t - 1])) {
        say(MessageTo::Console,
            "title " + std::to_string(t) + " holds a line break, which a case file cannot hold");
        return false;
      }
      if (!fits(v_.titles[t - 1], kTitleColumns, "title " + std::to_string(t))) {
        return false;
      }
      title(t, v_.titles[t - 1]);
    }
    return true;
  }

  bool unit_letter() {
    if (v_.IUNIT != 1 && v_.IUNIT != 2) {
      return refuse("*** METRIC-ENGLISH INCORRECTLY SPECIFIED ***");
    }
    units(v_.IUNIT);
    return true;
  }

  bool onset_and_mobility() {
    if (!finite({v_.onset_pos, v_.mobility_pos, v_.onset_neg, v_.mobility_neg})) {
      return refuse("*** EOF OR FORMAT ERROR IN ONSET OR MOBILILITY ***");
    }
    CaseChecks::onset_and_mobility(store(v_.onset_pos), store(v_.mobility_pos), store(v_.onset_neg),
                                   store(v_.mobility_neg));
    return true;
  }

  bool calculation_points() {
    if (!finite({v_.XSTART, v_.XEND, v_.XINC})) {
      return refuse("*** EOF OR FORMAT ERROR IN CALCULATION POINTS ***");
    }
    return CaseChecks::calculation_points(store(v_.XSTART), store(v_.XEND), store(v_.XINC));
  }

  bool increment() {
    if (!finite({v_.STEP})) {
      return refuse("*** ERROR IN INTEGRATION STEP ***");
    }
    CaseChecks::increment(store(v_.STEP));
    return true;
  }

  bool bundles() {
    const int count = static_cast<int>(v_.bundles.size());
    if (count == 0) {
      geometry_error(1);
      return false;
    }
    for (int L = 1; L <= count && L <= kMaxBundles; ++L) {
      const CaseValues::Bundle& b = v_.bundles[static_cast<std::size_t>(L - 1)];
      if (!one_line(b.name)) {
        say(MessageTo::Console, "the name of bundle " + std::to_string(L) +
                                    " holds a line break, which a case file cannot hold");
        return false;
      }
      if (!fits(b.name, 4, "the name of bundle " + std::to_string(L))) {
        return false;
      }
      if (!finite({b.XB, b.YB, b.NCOND, b.DIAM, b.SPAC, b.KV})) {
        geometry_error(L);
        return false;
      }
      area_.BNAME(L).assign(b.name.data(), static_cast<int>(b.name.size()));
      area_.XB(L) = store(b.XB);
      area_.YB(L) = store(b.YB);
      area_.NCOND(L) = store(b.NCOND);
      area_.DIAM(L) = store(b.DIAM);
      area_.SPAC(L) = store(b.SPAC);
      area_.KV(L) = store(b.KV);
      if (!bundle_valid(L)) {
        return false;
      }
    }
    if (count > kMaxBundles) {
      return refuse("*** NUMBER OF BUNDLES WILL EXCEED 24 ***");
    }
    area_.NB = count;
    return true;
  }

  const CaseValues& v_;
};

// The bundle checks on a case already in AREA.
class BundleChecks : public CaseChecks {
 public:
  explicit BundleChecks(CaseReading& reading) : CaseChecks(reading) {}
  bool check() {
    for (int L = 1; L <= area_.NB; ++L) {
      if (!bundle_valid(L)) {
        return false;
      }
    }
    return distinct_bundles();
  }
};

}  // namespace

CaseReading read_case(std::istream& in) {
  CaseReading reading;
  if (!CaseReader(reading, in).read()) {
    reading.IERR = 1;
  }
  return reading;
}

CaseReading read_case_values(const CaseValues& values) {
  CaseReading reading;
  if (!ValuesReader(reading, values).read()) {
    reading.IERR = 1;
  }
  return reading;
}

std::vector<CaseMessage> check_bundles(const AREA& area) {
  CaseReading reading;
  reading.area = area;
  BundleChecks(reading).check();
  return reading.messages;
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

// The results report; see report.h.
#include "report/report.h"

#include <string>

#include "model/format.h"
#include "report/transit_time.h"

namespace ionbelt {
namespace {

// Writes the report from top to bottom as fixed-width text: titles, bundle table, case parameters,
// then one row per ground point. write_report creates the writer and calls the four sections in
// the order they appear on the page. Each section builds whole lines and passes them to line(),
// the one place that adds the line end. The writer keeps only references, so the area and the
// stream must outlive it.
class ReportWriter {
 public:
  ReportWriter(const AREA& area, std::ostream& file) : area_(area), file_(file) {}

  void line(const std::string& text) { file_ << text << kFileEol; }

  void title_block() {
    // In the Fortran print convention column one controls the carriage: "1" starts a new page and
    // a blank means single spacing.
    line("1");
    line(" " + std::string(80, '+'));
    for (int t = 1; t <= 2; ++t) {
      line(" " + fmt_text(area_.TITLE(t).c, 68, 68));
    }
    line(" " + std::string(80, '+'));
  }

  void bundle_table(const Array1<real, kMaxBundles>& VON) {
    line(" NO.  NAME    X-DIST    Y-HT     CONDUCTOR    EQ SP        KV            KV");
    // Only the unit words depend on IUNIT; the numbers below are printed as stored, without
    // conversion.
    if (area_.IUNIT == 1) {
      line("                FEET    FEET     NxIN DIAM   INCHES     LINE-GND    CORONA-ONSET");
    } else {
      line("                MTRS    MTRS     NxMM DIAM     CM       LINE-GND    CORONA-ONSET");
    }
    for (int i = 1; i <= area_.NB; ++i) {
      line(" " + fmt_int(i, 2) + blanks(4) + fmt_text(area_.BNAME(i).c, 4, 4) + " " +
           fmt_real(area_.XB(i), 8, 2) + fmt_real(area_.YB(i), 8, 2) + blanks(4) +
           fmt_int(to_int32(area_.NCOND(i)), 2) + "x" + fmt_real(area_.DIAM(i), 6, 3) + blanks(5) +
           fmt_real(area_.SPAC(i), 5, 2) + blanks(6) + fmt_real(area_.KV(i), 6, 1) + blanks(6) +
           fmt_real(VON(i), 8, 1));
    }
  }

  void case_parameters() {
    const std::string rule = " " + std::string(80, '-');
    line(rule);
    polarity_line("POSITIVE", area_.EONP, area_.AMOBP);
    polarity_line("NEGATIVE", area_.EONN, area_.AMOBN);
    line(rule);
    line(" INTEGRATION INCREMENT =" + fmt_real(area_.STEP, 6, 2) + fmt_text(area_.UNITL.c, 4, 4));
    line(rule);
  }

  void results(const OUT& out) {
    line("   GROUND NOMINAL ENHANCED  GROUND  GROUND  ION TRANSIT --ON EQV BUNDLE SURFACE--");
    line(" POSITION   FIELD   FIELD  CURRENT CHARGES  TIME TO GND        CURRENT    CHARGE");
    line(" " + blanks(4) + fmt_text(area_.UNITL.c, 4, 4) +
         "    KV/M    KV/M  nA/M**2  PER CC   HR:MN:SEC   NO.   AMP/M**2 COUL/M**3");
    for (int k = 1; k <= area_.NX; ++k) {
      const HoursMinutesSeconds t = split_transit_time(out.TTR(k));
      line(" " + fmt_real(area_.XG(k), 8, 2) + fmt_real(out.ENOM(k), 8, 2) +
           fmt_real(out.EENH(k), 8, 2) + fmt_real(out.CURG(k), 9, 2) + fmt_int(out.IONG(k), 8) +
           fmt_int(t.hours, 5) + ":" + fmt_int(t.minutes, 2) + ":" + fmt_real(t.seconds, 4, 1) +
           fmt_int(out.IBND(k), 4) + blanks(2) + fmt_exp(out.CURB(k), 10, 3) +
           fmt_exp(out.RHOB(k), 10, 3));
    }
  }

 private:
  // Onset gradient printed in kV/cm, mobility in cm2/(V s), each product
  // rounded to single precision first.
  void polarity_line(const char* polarity, real EON, real AMOB) {
    // 0.001f is slightly above 0.001 once widened, so a double constant here could change a
    // printed digit. An EON of 30000 prints as 30.00.
    const real kv_per_cm = store(D(EON) * D(0.001f));
    const real cm2 = store(D(AMOB) * 10000.0);
    line(std::string(" ") + polarity + " CORONA ONSET =" + fmt_real(kv_per_cm, 6, 2) + " KV/CM" +
         "    " + polarity + " ION MOBILITY =" + fmt_real(cm2, 6, 2) + " CM**2/V/SEC");
  }

  const AREA& area_;
  std::ostream& file_;
};

}  // namespace

// The sections write 5, 2 + NB, 6 and 3 + NX lines, which make up the 16 + NB + NX promised in the
// header.
void write_report(const AREA& area, const OUT& out, const Array1<real, kMaxBundles>& VON,
                  std::ostream& file) {
  ReportWriter writer(area, file);
  writer.title_block();
  writer.bundle_table(VON);
  writer.case_parameters();
  writer.results(out);
}

}  // namespace ionbelt

// The program ionbelt-field as a library call; see field_run.h.
#include "apps/field/field_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include "apps/field/field_map.h"
#include "checks/case_geometry.h"
#include "checks/option_checks.h"
#include "driver/compute.h"
#include "driver/units.h"
#include "exports/output_files.h"
#include "exports/profile_plot.h"
#include "field/case_problem.h"
#include "field/subconductors.h"
#include "field/surface_gradients.h"
#include "input/case_file.h"
#include "input/case_reader.h"
#include "input/ground_points.h"
#include "model/case_text.h"
#include "model/exit_status.h"
#include "model/format.h"

namespace ionbelt::field {
namespace {

// Nine significant digits with trailing zeros dropped, so 0.1 gives "0.1" and 1234567890 gives
// "1.23456789e+09". The longest such text is far shorter than the buffer, and a non-finite value
// comes out as a word such as "nan" or "inf". The CSV values and the residual in the messages go
// through here; the columns of the printed table use fixed() instead.
std::string g9(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// A column of the table `width` wide: a blank, then the value right-aligned
// with `decimals` after the point, or asterisks when it does not fit (so that
// no value ever runs into the one before it).
std::string fixed(double v, int width, int decimals) {
  // The blank takes one of the `width` characters, so the number itself has width - 1:
  // fixed(12.345, 9, 2) leaves eight for the digits, the point and a sign.
  return " " + fmt_real(v, width - 1, decimals);
}

// A bundle name (UTF-8, at most 4 letters) padded with blanks to 6 letters,
// the first column of the tables.
std::string column_of_six(const std::string& name) {
  const auto letters = std::count_if(name.begin(), name.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 and comparing with
    // 0x80 counts letters rather than bytes: a two-byte letter such as an umlaut counts once, and
    // the columns after it stay aligned.
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;  // not a continuation byte
  });
  // The floor of 0 matters because a negative count would turn into a huge size_t. A name of 6
  // letters or more is returned unpadded, never shortened.
  return name +
         std::string(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, 6 - letters)), ' ');
}

// What marks every output of a run that did not converge.
std::string not_converged(const Solution& s) {
  // The CSV, the plot's subtitle and the table all take their wording from here, so the marks
  // agree between the outputs of one run.
  return "NOT converged after " + std::to_string(s.iterations) +
         " iterations (largest relative change " + g9(s.residual) + ")";
}

// The ground profile in the units the program prints: positions in the
// case's unit and in metres, fields in kV/m, the current density in nA/m2,
// the ion densities in ions/cm3.
struct GroundProfile {
  // Parallel columns: index k is the same ground point in all of them, and the writers loop over
  // x.size() and index the others without a check. A new column has to be filled in ground_profile
  // for each point.
  std::vector<double> x, x_m, enom, eenh, curg, npos, nneg;
};

// Converts the solver's SI values once, so that the CSV, JSON, plot and table print the same
// numbers: 5e-8 A/m2 becomes 50 nA/m2, and 2e9 ions/m3 becomes 2000 ions/cm3. Precondition: x_case
// has an entry for each solved ground point, in the same order, as run_field builds it.
GroundProfile ground_profile(const Solution& s, const std::vector<double>& x_case) {
  GroundProfile g;
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    g.x.push_back(x_case[k]);
    g.x_m.push_back(s.ground_x[k]);
    g.enom.push_back(s.ground_enom[k] / 1000.0);
    g.eenh.push_back(s.ground_eenh[k] / 1000.0);
    g.curg.push_back(s.ground_current[k] * 1e9);
    g.npos.push_back(s.ground_npos[k] * 1e-6);
    g.nneg.push_back(s.ground_nneg[k] * 1e-6);
  }
  return g;
}

// Per bundle, its subconductor surface gradients [V/m] as magnitudes,
// nominal and with space charge, when every subconductor was meshed.
struct Gradients {
  // While this is false the vectors below stay empty, so a writer has to test it before it indexes
  // them by bundle.
  bool real_bundles = false;
  std::vector<SurfaceGradients> nominal, space_charge;
  std::vector<double> onset;  // the onset gradient of its polarity [V/m]
};

Gradients gradients_of(const Electrostatics& e, const Problem& p, const Solution& s,
                       bool real_bundles) {
  Gradients g;
  g.real_bundles = real_bundles;
  if (!real_bundles) {
    return g;
  }
  std::vector<double> sign;
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    // One sign per bundle, taken from its nominal charge, with zero counted as positive. Both
    // calls below get the same signs, so a bundle's nominal and space-charge values are stated in
    // the same sense.
    sign.push_back(s.nominal_charge[i] < 0.0 ? -1.0 : 1.0);
    // Chosen by the sign of the voltage, not of the charge; a bundle at 0 V takes the positive
    // value. The factor 100 goes from per centimetre to per metre: 20000 V/cm is held as 2e6 V/m,
    // which the writers divide by 1e5 to print 20 kV/cm.
    g.onset.push_back(100.0 * D(p.conductors[i].volts < 0.0 ? e.metric.EONN : e.metric.EONP));
  }
  // The two calls differ only in the node charges, node_charge0 here and node_charge below. Mesh,
  // matrices, cylinders and signs are shared, so a difference between the results comes from the
  // space charge and not from the discretisation.
  g.nominal = surface_gradients(s.mesh, s.fem, p.domain.cylinders, s.node_charge0, p.eps0, sign);
  g.space_charge =
      surface_gradients(s.mesh, s.fem, p.domain.cylinders, s.node_charge, p.eps0, sign);
  return g;
}

void write_csv(const AREA& area, const GroundProfile& g, const Problem& p, const Solution& s,
               const Gradients& gradients, std::ostream& csv) {
  // A value of IUNIT other than 2 means feet. The same test picks the header and the row layout,
  // which have to change together: seven columns with feet, six without, because a metric case
  // would only repeat its positions.
  const bool english = area.IUNIT != 2;
  if (!s.converged) {
    // A comment line before the header: a reader that takes no comments
    // stops here rather than reading values that are no solution.
    csv << "# " << not_converged(s) << ": these values are not a solution\n";
  }
  csv << (english ? "x [ft],x [m]," : "x [m],")
      << "ENOM [kV/m],EENH [kV/m],CURG [nA/m2],N+ [ions/cm3],N- [ions/cm3]\n";
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    if (english) {
      csv << g9(g.x[k]) << ',';
    }
    csv << g9(g.x_m[k]) << ',' << g9(g.enom[k]) << ',' << g9(g.eenh[k]) << ',' << g9(g.curg[k])
        << ',' << g9(g.npos[k]) << ',' << g9(g.nneg[k]) << '\n';
  }
  // After the profile, as comments: the emission model and each bundle's
  // corona loss.
  csv << "# emission " << emission_name(s.model) << '\n';
  // Summed from the same s.loss entries as the rows, so the total line matches them up to the
  // rounding of the printed digits.
  double total = 0.0;
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    csv << "# corona loss [W/m]," << p.conductors[i].name << ',' << g9(s.loss[i]) << '\n';
    total += s.loss[i];
  }
  csv << "# corona loss [W/m],total," << g9(total) << '\n';
  if (gradients.real_bundles) {
    csv << "# surface gradients [kV/cm],bundle,subconductors,onset,nominal mean,nominal max,"
           "nominal mean of maxima,mean,max,mean of maxima\n";
    // Index i is the bundle in p.conductors, in onset and in both gradient vectors alike, since
    // gradients_of fills them in that order. The fields are held in V/m, and 1e5 V/m is 1 kV/cm.
    for (std::size_t i = 0; i < p.conductors.size(); ++i) {
      const SurfaceGradients& n = gradients.nominal[i];
      const SurfaceGradients& q = gradients.space_charge[i];
      csv << "# surface gradients [kV/cm]," << p.conductors[i].name << ',' << n.cylinders << ','
          << g9(gradients.onset[i] / 1e5) << ',' << g9(n.mean / 1e5) << ',' << g9(n.max / 1e5)
          << ',' << g9(n.mean_of_maxima / 1e5) << ',' << g9(q.mean / 1e5) << ','
          << g9(q.max / 1e5) << ',' << g9(q.mean_of_maxima / 1e5) << '\n';
    }
  }
}

nlohmann::ordered_json gradients_json(const SurfaceGradients& g) {
  return {{"mean", g.mean / 1e5}, {"max", g.max / 1e5}, {"mean_of_maxima", g.mean_of_maxima / 1e5}};
}

// Serves two purposes: the balance of one ion species over the whole region, and the fate of the
// ions of a single bundle. The currents keep their SI values, as the keys say, and the bundles are
// keyed by name in the order of p.conductors, which ordered_json preserves.
nlohmann::ordered_json balance_json(const Balance& b, const Problem& p) {
  nlohmann::ordered_json emitted = nlohmann::ordered_json::object();
  nlohmann::ordered_json collected = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    emitted[p.conductors[i].name] = b.emitted[i];
    collected[p.conductors[i].name] = b.to_conductor[i];
  }
  return {{"emitted_a_per_m", emitted},
          {"to_ground_a_per_m", b.to_ground},
          {"to_conductors_a_per_m", collected},
          {"to_far_boundary_a_per_m", b.to_far},
          {"recombined_a_per_m", b.recombined}};
}

// Takes both forms of the case: `area` as read for the titles, `metric` for lengths that must come
// out in metres. The bundles and balances are written in the units their keys name, while the
// points repeat the converted values of the profile.
void write_json(const FieldOptions& o, const AREA& area, const AREA& metric, bool ground_cut,
                const GroundProfile& g, const Problem& p, const Solution& s,
                const Gradients& gradients, std::ostream& json) {
  using Json = nlohmann::ordered_json;
  Json bundles = Json::array();
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    const Conductor& k = p.conductors[i];
    // The arrays of `metric` count from 1, hence i + 1, and half the equivalent diameter is the
    // radius. The corona current is read from the balance of the species that the sign of `emits`
    // selects: positive above 0, negative below 0, and a plain 0.0 for a bundle that emits
    // nothing.
    bundles.push_back(
        {{"name", k.name},
         {"kv", k.volts / 1000.0},
         {"corona", k.emits != 0},
         {"equivalent_radius_m", 0.5 * D(metric.DEQ(static_cast<int>(i) + 1))},
         {"onset_charge_c_per_m", s.onset_charge[i]},
         {"nominal_charge_c_per_m", s.nominal_charge[i]},
         {"surface_charge_c_per_m", s.surface_charge[i]},
         {"emitted_density_per_m3", s.emission[i]},
         {"corona_current_a_per_m",
          k.emits > 0 ? s.positive.emitted[i] : (k.emits < 0 ? s.negative.emitted[i] : 0.0)},
         {"supply_current_a_per_m", s.current[i]},
         {"corona_loss_w_per_m", s.loss[i]},
         {"fate_of_its_ions", balance_json(s.fates[i], p)}});
    // These keys exist only when the subconductors were meshed; otherwise they are absent rather
    // than null. bundles.back() is the entry pushed just above, so this block has to follow that
    // push.
    if (gradients.real_bundles) {
      // The subconductors as meshed, and their surface gradients.
      bundles.back()["subconductors"] = gradients.nominal[i].cylinders;
      // One factor halves the diameter and converts millimetres to metres: 30 mm gives 0.015 m.
      bundles.back()["subconductor_radius_m"] = 0.0005 * D(metric.DIAM(static_cast<int>(i) + 1));
      bundles.back()["onset_gradient_kv_per_cm"] = gradients.onset[i] / 1e5;
      bundles.back()["surface_gradients_kv_per_cm"] = {
          {"nominal", gradients_json(gradients.nominal[i])},
          {"space_charge", gradients_json(gradients.space_charge[i])}};
    }
  }
  Json points = Json::array();
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    points.push_back({{"x", g.x[k]},
                      {"x_m", g.x_m[k]},
                      {"ENOM_kv_per_m", g.enom[k]},
                      {"EENH_kv_per_m", g.eenh[k]},
                      {"CURG_na_per_m2", g.curg[k]},
                      {"N_pos_ions_per_cm3", g.npos[k]},
                      {"N_neg_ions_per_cm3", g.nneg[k]}});
  }
  const Json doc = {
      {"case",
       {{"file", o.case_path},
        {"titles", {case_text(area.TITLE(1).trimmed()), case_text(area.TITLE(2).trimmed())}},
        {"ground_row_cut_at_100", ground_cut}}},
      {"settings",
       {{"wind_m_per_s", o.wind},
        {"recombination_m3_per_s", o.recombination},
        {"mesh_scale", o.mesh_scale},
        {"far_radius_m", p.domain.far_radius},
        {"tolerance", o.tolerance},
        {"emission", emission_name(o.emission)},
        {"subconductors", o.subconductors}}},
      {"mesh", {{"nodes", s.mesh.size()}, {"triangles", s.mesh.triangles.size()}}},
      {"convergence",
       {{"converged", s.converged},
        {"iterations", s.iterations},
        {"residual", s.residual},
        {"why_not_converged", s.why}}},
      {"bundles", bundles},
      {"points", points},
      {"balance",
       {{"positive", balance_json(s.positive, p)}, {"negative", balance_json(s.negative, p)}}},
      {"corona_loss_w_per_m", std::accumulate(s.loss.begin(), s.loss.end(), 0.0)}};
  // The `replace` handler puts the Unicode replacement character in place of bytes that are not
  // valid UTF-8, for example in a file path; the default handler would throw and lose the
  // document. Non-finite numbers are written as null, since JSON has no form for them.
  json << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

ProfilePlot plot_of(const AREA& area, const GroundProfile& g, const Solution& s) {
  ProfilePlot plot;
  plot.title = case_text(area.TITLE(1).trimmed());
  plot.subtitle = "2-D bipolar ion flow (" + case_text(area.TITLE(2).trimmed()) + ")";
  if (!s.converged) {
    plot.subtitle += "; " + not_converged(s);
  }
  plot.x_unit = area.IUNIT == 2 ? "m" : "ft";
  // The positions are in the case's unit, not in metres. The bundle positions below come from
  // `area`, which is in that unit too, so curves and bundles share one axis.
  plot.x = g.x;
  plot.enom = g.enom;
  plot.eenh = g.eenh;
  plot.curg = g.curg;
  for (int i = 1; i <= area.NB; ++i) {
    plot.bundles.push_back({D(area.XB(i)), case_text(area.BNAME(i).trimmed())});
  }
  return plot;
}

// Per bundle, its subconductor surface gradients, or why there are none.
void write_gradients(const Problem& p, const Gradients& gradients, std::ostream& out) {
  if (!gradients.real_bundles) {
    out << "\nsurface gradients: with --subconductors (an equivalent cylinder's surface field is "
           "not a subconductor's)\n";
    return;
  }
  out << "\nsurface gradients kV/cm                  nominal                   with space charge\n"
         "bundle      n  onset     mean      max  mean max     mean      max  mean max\n";
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    const std::string name = column_of_six(p.conductors[i].name);
    const SurfaceGradients& n = gradients.nominal[i];
    const SurfaceGradients& q = gradients.space_charge[i];
    // The widths add up to the heading's columns: 6 for the name, 7 for the count, 7 for the
    // onset, then 9, 9 and 10 for each group. Changing one means changing the heading text with
    // it.
    out << name << fixed(n.cylinders, 7, 0) << fixed(gradients.onset[i] / 1e5, 7, 2);
    // Prints the two groups of three columns in the heading's order, nominal first and then with
    // space charge.
    for (const SurfaceGradients* v : {&n, &q}) {
      out << fixed(v->mean / 1e5, 9, 2) << fixed(v->max / 1e5, 9, 2)
          << fixed(v->mean_of_maxima / 1e5, 10, 2);
    }
    out << '\n';
  }
  out << "every subconductor meshed, its local field fitted to its surface nodes' charges: mean "
         "= the bundle's charge over eps0 times its perimeter, max = its hottest point, mean max "
         "= the mean of its subconductors' maxima (what the bundle-factor rule estimates)\n";
}

void write_table(const AREA& area, const GroundProfile& g, const Problem& p, const Solution& s,
                 const Gradients& gradients, std::ostream& out) {
  const std::string unit = area.IUNIT == 2 ? "m" : "ft";
  out << "   x [" << unit << "]  ENOM kV/m  EENH kV/m  CURG nA/m2  N+ ions/cm3  N- ions/cm3\n";
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    out << fixed(g.x[k], 9, 2) << fixed(g.enom[k], 11, 2) << fixed(g.eenh[k], 11, 2)
        << fixed(g.curg[k], 12, 2) << fixed(g.npos[k], 13, 0) << fixed(g.nneg[k], 13, 0) << '\n';
  }
  // Per bundle: what it emits and where those ions end, as shares of it.
  out << "\nbundle       kV  corona  current uA/m  loss W/m  to ground  to bundles  to far"
         "  recombined\n";
  double total = 0.0;
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    const Conductor& k = p.conductors[i];
    // fates[i] follows only the ions that bundle i emitted, so its own entry b.emitted[i] is the
    // whole of which the other terms are shares.
    const Balance& b = s.fates[i];
    const double I = k.emits == 0 ? 0.0 : b.emitted[i];
    // Sums over every bundle that collects these ions. The table has one column for them all; the
    // JSON keeps them apart by name.
    double to_bundles = 0.0;
    for (double v : b.to_conductor) {
      to_bundles += v;
    }
    total += s.loss[i];
    const std::string name = column_of_six(k.name);
    out << name << fixed(k.volts / 1000.0, 9, 1) << (k.emits != 0 ? "     yes" : "      no")
        << fixed(I * 1e6, 14, 3) << fixed(s.loss[i], 10, 3);
    // Guards the divisions by I: a bundle without corona, or with corona but no current, ends its
    // row after the loss. Otherwise, 2e-5 A/m emitted with 1.5e-5 A/m reaching the ground prints
    // 20.000 uA/m and 75.0 %.
    if (k.emits != 0 && I != 0.0) {
      out << fixed(100.0 * b.to_ground / I, 9, 1) << " %" << fixed(100.0 * to_bundles / I, 10, 1)
          << " %" << fixed(100.0 * b.to_far / I, 6, 1) << " %"
          << fixed(100.0 * b.recombined / I, 10, 1) << " %";
    }
    out << '\n';
  }
  out << "corona loss " << fmt_decimals(total, 3)
      << " W/m (kW/km) in all: each bundle's voltage times the current its supply delivers (the "
         "ions it emits and those of the other polarity it collects)\n";
  write_gradients(p, gradients, out);
  out << "\nmesh " << s.mesh.size() << " nodes, far boundary at "
      << fmt_decimals(p.domain.far_radius, 0) << " m; "
      << (s.converged ? "converged after " + std::to_string(s.iterations) +
                            " iterations (largest relative change " + g9(s.residual) + ")"
                      : not_converged(s))
      << "; emission " << emission_name(s.model) << '\n';
  // Depends on the solver's own reason, not on s.converged. When run_field clears that flag
  // because of non-finite ground points, it leaves `why` alone and prints its own line after the
  // table.
  if (!s.why.empty()) {
    out << "not converged: " << s.why << '\n';
  }
}

// The outputs asked for.
std::vector<Output> outputs_of(const FieldOptions& o) {
  std::vector<Output> outputs;
  // Each pair holds a pointer to an optional path inside `o`, so one star reaches the optional and
  // two reach the path. The outputs keep this order, and an option that was not given adds
  // nothing.
  for (const auto& [name, path] : {std::pair{"--csv", &o.csv}, std::pair{"--json", &o.json},
                                   std::pair{"--svg", &o.svg}, std::pair{"--map", &o.map}}) {
    if (*path) {
      outputs.push_back({name, **path});
    }
  }
  return outputs;
}

}  // namespace

std::string progress_text(const Progress& p) {
  // The first two stages have no figures to report and return at once; only Iterating leaves the
  // switch and reaches the formatting below.
  switch (p.stage) {
    case Progress::Stage::Meshing:
      return "meshing";
    case Progress::Stage::Preparing:
      return "preparing the solver";
    case Progress::Stage::Iterating:
      break;
  }
  char text[120];
  std::snprintf(text, sizeof text, "iteration %d, largest relative change %.3g (target %.3g)",
                p.iteration, p.residual, p.tolerance);
  return text;
}

// Each check returns an empty string when it has no objection. All of them run before the loop
// starts, so the user gets every problem in one go instead of one per attempt. The ground row is
// checked only when it was given.
std::vector<std::string> field_option_problems(const FieldOptions& o) {
  std::vector<std::string> problems;
  for (const std::string& problem :
       {check_wind("--wind", o.wind), check_recombination("--recombination", o.recombination),
        check_mesh_scale("--mesh-scale", o.mesh_scale),
        check_far_factor("--far-factor", o.far_factor),
        check_tolerance("--tolerance", o.tolerance),
        o.ground ? check_ground_row("--ground", D(o.ground->from), D(o.ground->to),
                                    D(o.ground->step), kMaxFieldGroundRow)
                 : std::string()}) {
    if (!problem.empty()) {
      problems.push_back(problem);
    }
  }
  return problems;
}

// Runs the whole program in order: check, read, refuse, solve, print, write. kExitFatal stands for
// bad options, an unreadable case or an output that failed; kExitRefused for a case that was read
// but cannot be accepted or solved. An unconverged solution is still printed and written, and told
// apart by its own status.
int run_field(const FieldOptions& o, std::ostream& out, std::ostream& err) {
  // Options and outputs are checked before anything is read or solved.
  const std::vector<std::string> problems = field_option_problems(o);
  for (const std::string& problem : problems) {
    err << "ionbelt-field: " << problem << '\n';
  }
  if (!problems.empty()) {
    return kExitFatal;
  }
  const std::vector<Output> outputs = outputs_of(o);
  const std::string problem_text = output_problem(outputs, {o.case_path});
  if (!problem_text.empty()) {
    err << "ionbelt-field: " << problem_text << '\n';
    return kExitFatal;
  }
  std::ifstream in;
  if (!open_case_file(o.case_path, in)) {
    err << "ionbelt-field: cannot read the case file " << o.case_path << '\n';
    return kExitFatal;
  }
  const CaseReading reading = read_case(in);
  // Printed before IERR is looked at, so remarks on a case that is accepted reach the user as
  // well.
  for (const CaseMessage& m : reading.messages) {
    err << o.case_path << ": " << m.text << '\n';
  }
  if (reading.IERR != 0) {
    return kExitRefused;
  }
  // Bundles that overlap or reach the ground, ions that drift against the
  // field: refused as ionbelt-profile refuses them, before any meshing.
  std::vector<std::string> faults = geometry_problems(reading.area);
  for (std::string& fault : mobility_problems(reading.mobility_pos, reading.mobility_neg)) {
    faults.push_back(std::move(fault));
  }
  const AREA& area = reading.area;
  const Electrostatics e = case_electrostatics(area);
  // The same points in two units, metres for the solver and the case's unit for the outputs. Both
  // branches below push to both vectors in step; ground_profile relies on equal indices.
  std::vector<double> x_m, x_case;
  if (o.ground) {
    std::vector<real> row;
    // The cast gives the largest size_t in the place of a limit, so a row from --ground is not cut
    // as the case's own row can be. Its size was already checked by field_option_problems.
    ground_row(o.ground->from, o.ground->to, o.ground->step, static_cast<std::size_t>(-1), row);
    for (const real x : row) {
      x_case.push_back(D(x));
      // The option is given in the case's unit, so it is converted only for a case in feet: 100 ft
      // becomes 30.48 m.
      x_m.push_back(area.IUNIT != 2 ? D(feet_to_metres(x)) : D(x));
    }
  } else {
    // Here the conversion runs the other way: the row of e.metric is already in metres and is
    // turned back into feet for the outputs. XG counts from 1.
    for (int k = 1; k <= e.metric.NX; ++k) {
      x_m.push_back(D(e.metric.XG(k)));
      x_case.push_back(D(area.IUNIT != 2 ? metres_to_feet(e.metric.XG(k)) : e.metric.XG(k)));
    }
  }
  // The assignment replaces the list, which loses nothing only because it runs on an empty one.
  // The same holds for the next check, so at most one of these later groups of faults is reported,
  // and only after the earlier checks have passed.
  if (faults.empty()) {
    faults = extent_problems(area, x_m, kMaxExtent);
  }
  if (faults.empty() && o.subconductors) {
    faults = subconductor_problems(area);
  }
  for (const std::string& fault : faults) {
    err << o.case_path << ": " << fault << '\n';
  }
  if (!faults.empty()) {
    return kExitRefused;
  }
  const Problem problem = case_problem(e, x_m, o.far_factor, o.subconductors);
  Settings settings;
  settings.sizes.scale = o.mesh_scale;
  if (o.verbose) {
    // Captures `err` by reference, which holds because the stream outlives the solve below.
    // Without --verbose the callback stays unset.
    settings.sizes.messages = [&err](const std::string& m) { err << "gmsh: " << m << '\n'; };
  }
  settings.wind = o.wind;
  settings.recombination = o.recombination;
  settings.tolerance = o.tolerance;
  settings.emission = o.emission;
  settings.max_iterations = o.max_iterations;
  settings.progress = o.progress;
  Solution s;
  std::string failed;
  // The order of the handlers matters: bad_alloc derives from std::exception, so it has to be
  // caught first to be passed on. A thrown std::string is no std::exception and needs a handler of
  // its own. Inside the second and third handlers `e` is the thrown object and hides the
  // Electrostatics of the same name.
  try {
    s = solve(problem, settings);
  } catch (const std::bad_alloc&) {
    throw;  // the program's guard: "out of memory"
  } catch (const std::exception& e) {
    failed = e.what();
  } catch (const std::string& e) {
    failed = "the mesh generator failed: " + e;
  }
  // Called after a solution and after a failure caught above, before any text about either is
  // written. It is not called when memory runs out, since that exception leaves the function.
  if (o.solved) {
    o.solved();
  }
  if (!failed.empty()) {
    // The case cannot be meshed or solved as it stands: refused, with the cause.
    err << o.case_path << ": " << failed << '\n';
    return kExitRefused;
  }
  // A ground point without a finite result makes the whole result suspect:
  // it is marked as not converged, and said so.
  std::size_t without = 0;
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    for (const std::vector<double>* v : {&s.ground_enom, &s.ground_eenh, &s.ground_current,
                                         &s.ground_npos, &s.ground_nneg}) {
      if (!std::isfinite((*v)[k])) {
        // The break counts a point once, however many of its five values are not finite, so
        // `without` can be compared with the number of points.
        ++without;
        break;
      }
    }
  }
  // Has to come before anything is printed or written: the table, CSV, JSON, plot and map all read
  // s.converged, and so does the exit status.
  if (without > 0) {
    s.converged = false;
  }
  const GroundProfile g = ground_profile(s, x_case);
  const Gradients gradients = gradients_of(e, problem, s, o.subconductors);
  // When an output goes to standard output, the table moves to the error stream so that it does
  // not mix with the CSV, JSON or SVG text there.
  std::ostream& table = any_to_standard_output(outputs) ? err : out;
  write_table(area, g, problem, s, gradients, table);
  if (without > 0) {
    table << o.case_path << ": " << without << " of " << s.ground_x.size()
          << " ground points without a finite result: the run is marked as NOT converged\n";
  }
  // A cut in the case's own row has no bearing on the results when --ground replaced that row, so
  // neither the table nor the JSON reports it then.
  const bool ground_cut = reading.ground_cut && !o.ground;
  if (ground_cut) {
    table << o.case_path << ": the case's ground row goes on beyond 100 points; the program "
          << "stops there and so does this table (--ground FROM:TO:STEP runs the whole row)\n";
  }
  bool written = true;
  const auto write = [&](const std::optional<std::string>& path, const char* option,
                         const std::function<void(std::ostream&)>& what) {
    if (path) {
      // The compound assignment does not short-circuit, so a failed output does not stop the later
      // ones from being tried, yet `written` stays false once one has failed.
      written &= write_output({option, *path}, "ionbelt-field", out, err, what);
    }
  };
  write(o.csv, "--csv", [&](std::ostream& f) { write_csv(area, g, problem, s, gradients, f); });
  write(o.json, "--json", [&](std::ostream& f) {
    write_json(o, area, e.metric, ground_cut, g, problem, s, gradients, f);
  });
  write(o.svg, "--svg", [&](std::ostream& f) { f << render_svg(plot_of(area, g, s)); });
  write(o.map, "--map", [&](std::ostream& f) { f << render_field_map(area, problem, s); });
  // A failed output outranks the state of the solution: the status is fatal even if the run
  // converged.
  if (!written) {
    return kExitFatal;
  }
  return s.converged ? kExitRan : kExitNotConverged;
}

}  // namespace ionbelt::field

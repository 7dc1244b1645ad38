// The program ionbelt-field as a library call; see field_run.h.
#include "apps/field/field_run.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "apps/field/field_map.h"
#include "driver/compute.h"
#include "field/case_problem.h"
#include "input/case_file.h"
#include "input/case_reader.h"
#include "model/exit_status.h"
#include "svg/chart.h"

namespace ionbelt::field {
namespace {

std::string fixed(double v, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  return text;
}

std::string g9(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

bool write_output(const std::string& path, std::ostream& standard_output, std::ostream& err,
                  const std::function<void(std::ostream&)>& write) {
  if (path == "-") {
    write(standard_output);
    return static_cast<bool>(standard_output.flush());
  }
  std::ofstream file(path, std::ios::binary);
  if (file) {
    write(file);
    file.flush();
  }
  if (!file) {
    err << "ionbelt-field: cannot write " << path << '\n';
    return false;
  }
  return true;
}

// Ground positions in the case's unit.
double case_x(const Computation& c, std::size_t k) { return D(c.points[k].x); }

void write_csv(const Computation& c, const Solution& s, std::ostream& csv) {
  const bool english = c.area.IUNIT != 2;
  csv << (english ? "x [ft],x [m]," : "x [m],")
      << "ENOM [kV/m],EENH [kV/m],CURG [nA/m2],N+ [ions/cm3],N- [ions/cm3]\n";
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    if (english) {
      csv << g9(case_x(c, k)) << ',';
    }
    csv << g9(s.ground_x[k]) << ',' << g9(s.ground_enom[k] / 1000.0) << ','
        << g9(s.ground_eenh[k] / 1000.0) << ',' << g9(s.ground_current[k] * 1e9) << ','
        << g9(s.ground_npos[k] * 1e-6) << ',' << g9(s.ground_nneg[k] * 1e-6) << '\n';
  }
}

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

void write_json(const FieldOptions& o, const Computation& c, const Problem& p, const Solution& s,
                std::ostream& json) {
  using Json = nlohmann::ordered_json;
  Json bundles = Json::array();
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    const Conductor& k = p.conductors[i];
    bundles.push_back(
        {{"name", k.name},
         {"kv", k.volts / 1000.0},
         {"corona", k.emits != 0},
         {"equivalent_radius_m", p.domain.cylinders[i].radius},
         {"onset_charge_c_per_m", s.onset_charge[i]},
         {"nominal_charge_c_per_m", s.nominal_charge[i]},
         {"surface_charge_c_per_m", s.surface_charge[i]},
         {"emitted_density_per_m3", s.emission[i]},
         {"corona_current_a_per_m",
          k.emits > 0 ? s.positive.emitted[i] : (k.emits < 0 ? s.negative.emitted[i] : 0.0)}});
  }
  Json points = Json::array();
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    points.push_back({{"x", case_x(c, k)},
                      {"x_m", s.ground_x[k]},
                      {"ENOM_kv_per_m", s.ground_enom[k] / 1000.0},
                      {"EENH_kv_per_m", s.ground_eenh[k] / 1000.0},
                      {"CURG_na_per_m2", s.ground_current[k] * 1e9},
                      {"N_pos_ions_per_cm3", s.ground_npos[k] * 1e-6},
                      {"N_neg_ions_per_cm3", s.ground_nneg[k] * 1e-6}});
  }
  const Json doc = {
      {"case",
       {{"file", o.case_path}, {"titles", {c.area.TITLE(1).trimmed(), c.area.TITLE(2).trimmed()}}}},
      {"settings",
       {{"wind_m_per_s", o.wind},
        {"recombination_m3_per_s", o.recombination},
        {"mesh_scale", o.mesh_scale},
        {"far_radius_m", p.domain.far_radius},
        {"tolerance", o.tolerance}}},
      {"mesh", {{"nodes", s.mesh.size()}, {"triangles", s.mesh.triangles.size()}}},
      {"convergence",
       {{"converged", s.converged}, {"iterations", s.iterations}, {"residual", s.residual}}},
      {"bundles", bundles},
      {"points", points},
      {"balance",
       {{"positive", balance_json(s.positive, p)}, {"negative", balance_json(s.negative, p)}}}};
  json << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

ProfilePlot plot_of(const Computation& c, const Solution& s) {
  ProfilePlot plot;
  plot.title = c.area.TITLE(1).trimmed();
  plot.subtitle = "2-D bipolar ion flow (" + c.area.TITLE(2).trimmed() + ")";
  plot.x_unit = c.area.IUNIT == 2 ? "m" : "ft";
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    plot.x.push_back(case_x(c, k));
    plot.enom.push_back(s.ground_enom[k] / 1000.0);
    plot.eenh.push_back(s.ground_eenh[k] / 1000.0);
    plot.curg.push_back(s.ground_current[k] * 1e9);
  }
  for (int i = 1; i <= c.area.NB; ++i) {
    plot.bundles.push_back({D(c.area.XB(i)), c.area.BNAME(i).trimmed()});
  }
  return plot;
}

void write_table(const Computation& c, const Problem& p, const Solution& s, std::ostream& out) {
  const std::string unit = c.area.IUNIT == 2 ? "m" : "ft";
  out << "   x [" << unit << "]  ENOM kV/m  EENH kV/m  CURG nA/m2  N+ ions/cm3  N- ions/cm3\n";
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    out << fixed(case_x(c, k), 9, 2) << fixed(s.ground_enom[k] / 1000.0, 11, 2)
        << fixed(s.ground_eenh[k] / 1000.0, 11, 2) << fixed(s.ground_current[k] * 1e9, 12, 2)
        << fixed(s.ground_npos[k] * 1e-6, 13, 0) << fixed(s.ground_nneg[k] * 1e-6, 13, 0) << '\n';
  }
  out << "\nbundle       kV  corona  current uA/m  to ground  to bundles  recombined\n";
  for (std::size_t i = 0; i < p.conductors.size(); ++i) {
    const Conductor& k = p.conductors[i];
    const Balance& b = k.emits < 0 ? s.negative : s.positive;
    const double I = k.emits == 0 ? 0.0 : b.emitted[i];
    double to_bundles = 0.0;
    for (double v : b.to_conductor) {
      to_bundles += v;
    }
    std::string name = k.name;
    name.resize(6, ' ');
    out << name << fixed(k.volts / 1000.0, 9, 1) << (k.emits != 0 ? "     yes" : "      no")
        << fixed(I * 1e6, 14, 3);
    if (k.emits != 0 && I != 0.0) {
      out << fixed(100.0 * b.to_ground / I, 9, 1) << " %" << fixed(100.0 * to_bundles / I, 10, 1)
          << " %" << fixed(100.0 * b.recombined / I, 10, 1) << " %";
    }
    out << '\n';
  }
  out << "\nmesh " << s.mesh.size() << " nodes, far boundary at "
      << fixed(p.domain.far_radius, 0, 0) << " m; " << (s.converged ? "converged" : "NOT converged")
      << " after " << s.iterations << " iterations (largest relative change " << s.residual
      << ")\n";
}

}  // namespace

int run_field(const FieldOptions& o, std::ostream& out, std::ostream& err) {
  if (!(o.recombination >= 0.0) || !std::isfinite(o.wind) || !(o.mesh_scale > 0.05) ||
      !(o.mesh_scale <= 10.0) || !(o.far_factor >= 0.5) || !(o.far_factor <= 20.0) ||
      !(o.tolerance > 0.0)) {
    err << "ionbelt-field: --recombination must be 0 or more, --wind finite, --mesh-scale "
           "between 0.05 and 10, --far-factor between 0.5 and 20, --tolerance above 0\n";
    return kExitFatal;
  }
  std::ifstream in;
  if (!open_case_file(o.case_path, in)) {
    err << "ionbelt-field: cannot read the case file " << o.case_path << '\n';
    return kExitFatal;
  }
  const CaseReading reading = read_case(in);
  for (const CaseMessage& m : reading.messages) {
    err << o.case_path << ": " << m.text << '\n';
  }
  if (reading.IERR != 0) {
    return kExitRefused;
  }
  const Computation c = compute_case(reading.area);
  const Problem problem = case_problem(c, o.far_factor);
  Settings settings;
  settings.sizes.scale = o.mesh_scale;
  settings.wind = o.wind;
  settings.recombination = o.recombination;
  settings.tolerance = o.tolerance;
  settings.progress = o.progress;
  Solution s;
  try {
    s = solve(problem, settings);
  } catch (const std::exception& e) {
    err << "ionbelt-field: " << e.what() << '\n';
    return kExitFatal;
  } catch (const std::string& e) {  // the mesh generator throws its messages as text
    err << "ionbelt-field: the mesh generator failed: " << e << '\n';
    return kExitFatal;
  }
  const bool to_stdout = o.csv == "-" || o.json == "-" || o.svg == "-" || o.map == "-";
  write_table(c, problem, s, to_stdout ? err : out);
  bool written = true;
  if (o.csv) {
    written &= write_output(*o.csv, out, err, [&](std::ostream& f) { write_csv(c, s, f); });
  }
  if (o.json) {
    written &=
        write_output(*o.json, out, err, [&](std::ostream& f) { write_json(o, c, problem, s, f); });
  }
  if (o.svg) {
    written &=
        write_output(*o.svg, out, err, [&](std::ostream& f) { f << render_svg(plot_of(c, s)); });
  }
  if (o.map) {
    written &= write_output(*o.map, out, err,
                            [&](std::ostream& f) { f << render_field_map(c, problem, s); });
  }
  if (!written) {
    return kExitFatal;
  }
  return s.converged ? kExitRan : kExitLimits;
}

}  // namespace ionbelt::field

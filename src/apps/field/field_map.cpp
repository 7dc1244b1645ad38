// SVG map of the solved cross-section, three panels stacked over one
// horizontal axis in metres: the field magnitude |E| [kV/m] on a linear scale
// from 0 (topped near the largest values away from the bundles, so that the
// space between the line and the ground keeps its contrast), and the positive
// and negative ion densities [ions/cm3] on a log scale of four decades. The
// solution is sampled at the centres of a grid of cells, each coloured with
// one level of a sequential palette; cells outside the mesh (inside a bundle)
// and densities below the scale stay white. Each panel shows the bundles as
// circles at their equivalent radius and field lines followed upwards from
// the ground (midpoint steps along the field) to a bundle or out of the
// region. Every number reaches the document through svg::px or a checked
// formatting, so non-finite values of the solution never appear in it.
#include "apps/field/field_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "field/field_lines.h"
#include "field/locator.h"
#include "model/case_text.h"
#include "svg/colour_scale.h"
#include "svg/page.h"
#include "svg/writer.h"

namespace ionbelt::field {
namespace {

using svg::ColourScale;
using svg::nice_step;
using svg::power_of_ten_text;
using svg::text_element;
using svg::text_width;
using svg::tick_text;
using svg::with_minus_sign;

using svg::Attributes;
using svg::px;

// ---------------------------------------------------------------- page layout
// Pixels; the y pixel axis points down. The panel height follows the region
// (one scale for both axes) within kMinPanel..kMaxPanel.
constexpr double kWidth = 960.0;
constexpr double kLeft = 80.0;
constexpr double kRight = 830.0;
constexpr double kMinPanel = 180.0;
constexpr double kMaxPanel = 320.0;
constexpr double kPanelGap = 56.0;  // frame to frame: x ticks, then the next heading
constexpr double kTitleY = 28.0;
constexpr double kSubtitleY = 48.0;
constexpr double kFirstTop = 86.0;
constexpr double kBarLeft = kRight + 18.0;  // colour bar beside each panel
constexpr double kBarWidth = 16.0;
constexpr double kTickFont = 12.0;
constexpr double kLabelFont = 13.0;
constexpr double kBundleFont = 11.0;
constexpr double kTitleFont = 17.0;
constexpr double kNoteFont = 11.0;
const char* const kFont = "DejaVu Sans, Arial, sans-serif";
const char* const kFrameColor = "#222222";
const char* const kNoteColor = "#555555";

// Sampling grid: kColumns cells across, rows for cells about square.
constexpr int kColumns = 160;
constexpr int kMinRows = 30;
constexpr int kMaxRows = 80;

// Colour scales: levels per tick interval of |E|; densities over kDecades
// below the decade above their largest value, kLevelsPerDecade levels each.
constexpr int kFieldLevelsPerTick = 4;
constexpr double kFieldQuantile = 0.97;  // of the sampled |E|: top of the field scale
constexpr int kDecades = 4;
constexpr int kLevelsPerDecade = 4;
constexpr double kLeastDensity = 1.0;  // [ions/cm3]: a smaller largest value draws no map

// Field lines drawn.
constexpr int kFieldLines = 8;

// ------------------------------------------------------------------ colours
// ------------------------------------------------------------------ geometry
// The region drawn [m] and its pixel rectangle.
struct View {
  double x0, x1, y1;          // x from x0 to x1, y from 0 to y1
  double top, bottom;         // of the current panel [px]
  double sx = 0.0, sy = 0.0;  // [px/m]
  double px_x(double x) const { return kLeft + (x - x0) * sx; }
  double px_y(double y) const { return bottom - y * sy; }
  bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= 0.0 && y <= y1; }
};

// x from the ground row, widened where the bundles with a margin of half
// the highest bundle's height reach further; y up to 1.6 times that height.
View region(const Problem& problem) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const double x : problem.domain.ground_x) {
    if (!std::isfinite(x)) continue;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  double height = 0.0;
  for (const Cylinder& k : problem.domain.cylinders) {
    if (std::isfinite(k.y)) height = std::max(height, k.y);
  }
  height = std::max(height, 1.0);
  const double margin = std::max(2.0, 0.5 * height);
  for (const Cylinder& k : problem.domain.cylinders) {
    if (!std::isfinite(k.x)) continue;
    lo = std::min(lo, k.x - margin);
    hi = std::max(hi, k.x + margin);
  }
  if (!(lo < hi)) {
    lo = -margin;
    hi = margin;
  }
  View v{};
  v.x0 = lo;
  v.x1 = hi;
  v.y1 = 1.6 * height;
  return v;
}

// Ticks of [lo, hi] in nice steps, about `count` intervals.
struct Ticks {
  double step;
  std::vector<double> values;
};
Ticks ticks(double lo, double hi, double count) {
  Ticks t{nice_step((hi - lo) / count), {}};
  for (double k = std::ceil(lo / t.step - 1e-9); k * t.step <= hi + 1e-9 * t.step; k += 1.0) {
    t.values.push_back(k * t.step);
  }
  return t;
}

// ------------------------------------------------------------------ samples
struct Grid {
  int nx = 0, ny = 0;
  // Per cell, row 0 at the top: |E| [kV/m], n+ and n- [ions/cm3]; NaN outside the mesh.
  std::vector<double> field, npos, nneg;
};

Grid sample(const std::optional<Locator>& locator, const View& v, int nx, int ny) {
  Grid g;
  g.nx = nx;
  g.ny = ny;
  const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  const double none = std::numeric_limits<double>::quiet_NaN();
  g.field.assign(n, none);
  g.npos.assign(n, none);
  g.nneg.assign(n, none);
  if (!locator) return g;
  for (int j = 0; j < ny; ++j) {
    const double y = v.y1 * (1.0 - (j + 0.5) / ny);
    for (int i = 0; i < nx; ++i) {
      const double x = v.x0 + (v.x1 - v.x0) * (i + 0.5) / nx;
      Sample s{};
      if (!std::isfinite(x) || !std::isfinite(y) || !locator->at(x, y, s)) continue;
      const std::size_t k = static_cast<std::size_t>(j) * nx + i;
      g.field[k] = std::hypot(s.Ex, s.Ey) / 1000.0;
      g.npos[k] = s.n_pos * 1e-6;
      g.nneg[k] = s.n_neg * 1e-6;
    }
  }
  return g;
}

// ------------------------------------------------------------- colour scales
// |E| from 0 to a nice value at or above the kFieldQuantile of the samples:
// the few cells around the bundles above it take the top colour.
ColourScale field_scale(const std::vector<double>& values) {
  std::vector<double> finite;
  for (const double v : values) {
    if (std::isfinite(v) && v >= 0.0) finite.push_back(v);
  }
  ColourScale s;
  if (finite.empty()) return s;
  const auto q = finite.begin() + static_cast<std::ptrdiff_t>(kFieldQuantile * (finite.size() - 1));
  std::nth_element(finite.begin(), q, finite.end());
  const double largest = *std::max_element(finite.begin(), finite.end());
  const double top = *q > 0.0 ? *q : largest;
  if (!(top > 0.0) || !std::isfinite(top)) return s;
  const double step = nice_step(top / 6.0);
  const int intervals = std::max(1, static_cast<int>(std::ceil(top / step - 1e-9)));
  s.empty = false;
  s.hi = intervals * step;
  s.levels = intervals * kFieldLevelsPerTick;
  s.over = largest > s.hi;
  for (int k = 0; k <= intervals; ++k) s.ticks.push_back({k * step, tick_text(k * step, step)});
  return s;
}

// log10 of the density over kDecades up to the decade above its largest
// value, ticks at each decade.
ColourScale density_scale(const std::vector<double>& values) {
  double largest = 0.0;
  for (const double v : values) {
    if (std::isfinite(v)) largest = std::max(largest, v);
  }
  ColourScale s;
  if (!(largest >= kLeastDensity)) return s;
  const int top = static_cast<int>(std::ceil(std::log10(largest) - 1e-9));
  s.empty = false;
  s.log = true;
  s.hi = top;
  s.lo = top - kDecades;
  s.levels = kDecades * kLevelsPerDecade;
  for (int k = top - kDecades; k <= top; ++k) s.ticks.push_back({double(k), power_of_ten_text(k)});
  return s;
}

void line_element(svg::Writer& out, double x1, double y1, double x2, double y2, double width,
                  const Attributes& more = {}) {
  Attributes attributes{{"x1", x1},
                        {"y1", y1},
                        {"x2", x2},
                        {"y2", y2},
                        {"stroke", kFrameColor},
                        {"stroke-width", width}};
  attributes.insert(attributes.end(), more.begin(), more.end());
  out.empty("line", attributes);
}

struct Panel {
  const char* id;  // "field", "npos", "nneg": clip-path id and element ids
  std::string heading;
  std::string unit;  // above the colour bar
  std::string none;  // shown in an empty panel
  const std::vector<double>* values;
  ColourScale scale;
};

// Cells of one colour level as one path each, in cell units (a group
// transform maps them onto the panel); a run of cells of one level along a
// row is one rectangle.
void cell_elements(svg::Writer& out, const Panel& panel, const Grid& g, const View& v) {
  std::vector<std::string> paths(static_cast<std::size_t>(panel.scale.levels));
  for (int j = 0; j < g.ny; ++j) {
    const double* row = panel.values->data() + static_cast<std::size_t>(j) * g.nx;
    for (int i = 0, end = 0; i < g.nx; i = end) {
      const int level = panel.scale.level(row[i]);
      end = i + 1;
      while (end < g.nx && panel.scale.level(row[end]) == level) ++end;
      if (level < 0) continue;
      const std::string run = std::to_string(end - i);
      paths[static_cast<std::size_t>(level)] +=
          "M" + std::to_string(i) + ' ' + std::to_string(j) + 'h' + run + "v1h-" + run + 'z';
    }
  }
  out.open("g", {{"class", "cells"},
                 {"transform",
                  "translate(" + px(kLeft) + ' ' + px(v.top) + ") scale(" +
                      svg::number((kRight - kLeft) / g.nx, std::chars_format::fixed, 4) + ' ' +
                      svg::number((v.bottom - v.top) / g.ny, std::chars_format::fixed, 4) + ')'},
                 {"shape-rendering", "crispEdges"}});
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (paths[k].empty()) continue;
    out.empty("path", {{"fill", panel.scale.colour(static_cast<int>(k))}, {"d", paths[k]}});
  }
  out.close();
}

// Colour bar beside the panel: the levels bottom to top, a triangle above
// when values exceed the scale, ticks and labels on the right, the unit on top.
void colour_bar(svg::Writer& out, const Panel& panel, const View& v) {
  const ColourScale& s = panel.scale;
  const double height = v.bottom - v.top;
  out.open("g", {{"class", "colour-bar"}});
  if (!s.empty) {
    out.open("g", {{"shape-rendering", "crispEdges"}});
    for (int k = 0; k < s.levels; ++k) {
      const double y0 = v.bottom - height * (k + 1) / s.levels;
      out.empty("rect", {{"x", kBarLeft},
                         {"y", y0},
                         {"width", kBarWidth},
                         {"height", height / s.levels},
                         {"fill", s.colour(k)}});
    }
    out.close();
    if (s.over) {
      out.empty("path", {{"class", "over"},
                         {"d", "M" + px(kBarLeft) + ' ' + px(v.top) + " L" +
                                   px(kBarLeft + kBarWidth) + ' ' + px(v.top) + " L" +
                                   px(kBarLeft + 0.5 * kBarWidth) + ' ' + px(v.top - 10.0) + " Z"},
                         {"fill", s.colour(s.levels - 1)},
                         {"stroke", kFrameColor},
                         {"stroke-width", 0.8}});
    }
  }
  out.empty("rect", {{"x", kBarLeft},
                     {"y", v.top},
                     {"width", kBarWidth},
                     {"height", height},
                     {"fill", "none"},
                     {"stroke", kFrameColor},
                     {"stroke-width", 0.8}});
  if (!s.empty) {
    for (const ColourScale::Tick& tick : s.ticks) {
      const double y = v.bottom - height * (tick.value - s.lo) / (s.hi - s.lo);
      line_element(out, kBarLeft + kBarWidth, y, kBarLeft + kBarWidth + 4.0, y, 1.0);
      text_element(out, kBarLeft + kBarWidth + 7.0, y + 4.0, tick.label, kTickFont, "start",
                   {{"class", "bar-tick"}});
    }
  }
  text_element(out, kBarLeft + 0.5 * kBarWidth, v.top - (s.over ? 16.0 : 12.0), panel.unit,
               kTickFont, "middle", {{"class", "bar-unit"}});
  out.close();
}

void field_line_elements(svg::Writer& out, const std::vector<std::string>& lines, const char* id,
                         bool classed) {
  out.open("g", {{"class", "field-lines"},
                 {"clip-path", std::string("url(#clip-") + id + ")"},
                 {"fill", "none"},
                 {"stroke-linejoin", "round"},
                 {"stroke-linecap", "round"}});
  for (const std::string& d : lines) {
    // A dark edge keeps the white line visible on the light end of the palette.
    out.empty("path",
              {{"d", d}, {"stroke", "#000000"}, {"stroke-opacity", "0.5"}, {"stroke-width", 2.6}});
    Attributes line{{"d", d}, {"stroke", "#ffffff"}, {"stroke-width", 1.2}};
    if (classed) line.push_back({"class", "field-line"});
    out.empty("path", line);
  }
  out.close();
}

void bundle_elements(svg::Writer& out, const Problem& problem, const View& v) {
  out.open("g", {{"class", "bundles"}});
  const std::vector<Cylinder>& cylinders = problem.domain.cylinders;
  const auto conductor = [&](std::size_t k) {
    return cylinders[k].conductor >= 0 ? static_cast<std::size_t>(cylinders[k].conductor) : k;
  };
  for (std::size_t k = 0; k < cylinders.size(); ++k) {
    const Cylinder& c = cylinders[k];
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.radius) ||
        !v.contains(c.x, c.y)) {
      continue;
    }
    // At its radius (a bundle's equivalent one, or a subconductor's), but
    // never smaller than a visible dot.
    const double r = std::max(3.5, c.radius * std::min(v.sx, v.sy));
    const double cx = v.px_x(c.x), cy = v.px_y(c.y);
    // A bundle's name once, over its highest cylinder (the first of equals).
    bool named = true;
    for (std::size_t j = 0; j < cylinders.size() && named; ++j) {
      named = j == k || conductor(j) != conductor(k) ||
              (j < k ? cylinders[j].y < c.y : cylinders[j].y <= c.y);
    }
    const std::size_t b = conductor(k);
    out.empty("circle", {{"class", "bundle"},
                         {"cx", cx},
                         {"cy", cy},
                         {"r", r},
                         {"fill", "#ffffff"},
                         {"stroke", kFrameColor},
                         {"stroke-width", 1.2}});
    if (named && b < problem.conductors.size() && !problem.conductors[b].name.empty()) {
      text_element(out, cx, cy - r - 5.0, problem.conductors[b].name, kBundleFont, "middle",
                   {{"class", "bundle-name"},
                    {"fill", kFrameColor},
                    {"stroke", "#ffffff"},
                    {"stroke-width", 3.0},
                    {"stroke-opacity", "0.85"},
                    {"paint-order", "stroke"}});
    }
  }
  out.close();
}

// One panel: heading, cells, field lines, bundles, frame, height ticks and
// label, x ticks (labelled under the last panel), colour bar.
void panel_elements(svg::Writer& out, const Panel& panel, const Grid& g, const View& v,
                    const Problem& problem, const std::vector<std::string>& lines, bool last) {
  out.open("g", {{"class", "panel"}, {"id", std::string("panel-") + panel.id}});
  text_element(out, kLeft, v.top - 10.0, panel.heading, kLabelFont, "start",
               {{"class", "panel-heading"}});
  if (!panel.scale.empty) cell_elements(out, panel, g, v);
  field_line_elements(out, lines, panel.id, std::string(panel.id) == "field");
  bundle_elements(out, problem, v);
  if (panel.scale.empty) {
    // On a white box, clear of the field lines.
    const double cx = 0.5 * (kLeft + kRight), cy = 0.5 * (v.top + v.bottom);
    const double half = 0.5 * 0.6 * kLabelFont * static_cast<double>(svg::char_count(panel.none));
    out.empty("rect", {{"x", cx - half - 8.0},
                       {"y", cy - 15.0},
                       {"width", 2.0 * half + 16.0},
                       {"height", 22.0},
                       {"fill", "#ffffff"}});
    text_element(out, cx, cy, panel.none, kLabelFont, "middle",
                 {{"class", "no-map"}, {"fill", kNoteColor}});
  }
  out.empty("rect", {{"class", "frame"},
                     {"x", kLeft},
                     {"y", v.top},
                     {"width", kRight - kLeft},
                     {"height", v.bottom - v.top},
                     {"fill", "none"},
                     {"stroke", kFrameColor},
                     {"stroke-width", 1.0}});
  const Ticks heights = ticks(0.0, v.y1, std::max(3.0, (v.bottom - v.top) / 60.0));
  for (const double y : heights.values) {
    line_element(out, kLeft - 5.0, v.px_y(y), kLeft, v.px_y(y), 1.0);
    text_element(out, kLeft - 8.0, v.px_y(y) + 4.0, tick_text(y, heights.step), kTickFont, "end",
                 {{"class", "ytick"}});
  }
  const Ticks positions = ticks(v.x0, v.x1, 8.0);
  for (const double x : positions.values) {
    line_element(out, v.px_x(x), v.bottom, v.px_x(x), v.bottom + 5.0, 1.0);
    if (last) {
      text_element(out, v.px_x(x), v.bottom + 19.0, tick_text(x, positions.step), kTickFont,
                   "middle", {{"class", "xtick"}});
    }
  }
  const double label_x = 27.0;
  const double label_y = 0.5 * (v.top + v.bottom);
  text_element(out, label_x, label_y, "Height [m]", kLabelFont, "middle",
               {{"transform", "rotate(-90 " + px(label_x) + ' ' + px(label_y) + ")"}});
  colour_bar(out, panel, v);
  out.close();
}

}  // namespace

std::string render_field_map(const AREA& c, const Problem& problem, const Solution& solution) {
  View v = region(problem);
  v.sx = (kRight - kLeft) / (v.x1 - v.x0);
  const double panel = std::clamp(v.y1 * v.sx, kMinPanel, kMaxPanel);
  v.sy = panel / v.y1;
  const int rows = std::clamp(static_cast<int>(std::lround(kColumns * panel / (kRight - kLeft))),
                              kMinRows, kMaxRows);

  std::optional<Locator> locator;
  if (solution.mesh.size() > 0 && solution.mesh.triangles.size() == solution.Ex.size() &&
      solution.Ex.size() == solution.Ey.size() && solution.V.size() == solution.mesh.size() &&
      solution.n_pos.size() == solution.mesh.size() &&
      solution.n_neg.size() == solution.mesh.size()) {
    locator.emplace(solution);
  }
  const Grid g = sample(locator, v, kColumns, rows);

  // Field lines from the ground, evenly spread over the region, as path data
  // in pixels of a panel whose bottom is at 0 (each panel adds its offset).
  std::vector<std::vector<std::pair<double, double>>> traced;
  if (locator) {
    const double h = std::min(0.5, std::min(v.x1 - v.x0, v.y1) / 300.0);
    for (int k = 0; k < kFieldLines; ++k) {
      const double x = v.x0 + (v.x1 - v.x0) * (k + 0.5) / kFieldLines;
      auto line = field_line(*locator, problem, {v.x0, v.x1, v.y1}, x, h);
      if (line.size() >= 2) traced.push_back(std::move(line));
    }
  }

  std::vector<Panel> panels{
      {"field", "Electric field |E| with space charge [kV/m]", "kV/m", "no field in this region",
       &g.field, field_scale(g.field)},
      {"npos", "Positive ion density n+ [ions/cm\u00B3]", "ions/cm\u00B3",
       "no positive ions in this region", &g.npos, density_scale(g.npos)},
      {"nneg", "Negative ion density n\u2212 [ions/cm\u00B3]", "ions/cm\u00B3",
       "no negative ions in this region", &g.nneg, density_scale(g.nneg)}};
  for (Panel& p : panels) {
    if (p.scale.log && !p.scale.empty) {
      p.heading += ", log scale, white below " + power_of_ten_text(static_cast<int>(p.scale.lo));
    }
  }

  const std::string title = case_text(c.TITLE(1).trimmed());
  const std::string second = case_text(c.TITLE(2).trimmed());
  std::string subtitle = "2-D bipolar ion flow";
  if (!second.empty()) subtitle += " (" + second + ")";
  if (!solution.converged) {
    subtitle += "; NOT converged after " + std::to_string(solution.iterations) + " iterations";
  }
  const double page = kFirstTop + 3.0 * panel + 2.0 * kPanelGap + 80.0;

  svg::Writer out;
  out.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", kWidth},
                   {"height", page},
                   {"viewBox", "0 0 " + px(kWidth) + ' ' + px(page)},
                   {"font-family", kFont},
                   {"fill", kFrameColor}});
  out.open("defs", {});
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const double top = kFirstTop + k * (panel + kPanelGap);
    out.open("clipPath", {{"id", std::string("clip-") + panels[k].id}}, true);
    out.empty("rect", {{"x", kLeft}, {"y", top}, {"width", kRight - kLeft}, {"height", panel}});
    out.close();
  }
  out.close();
  out.empty("rect",
            {{"x", 0.0}, {"y", 0.0}, {"width", kWidth}, {"height", page}, {"fill", "#ffffff"}});

  const double room = kWidth - 20.0;
  const auto fitted = [&](const std::string& text, double font, bool bold) {
    const double width = text_width(text, font, bold);
    return width > room ? std::max(9.0, std::floor(2.0 * font * room / width) / 2.0) : font;
  };
  text_element(out, 0.5 * kWidth, kTitleY, title, fitted(title, kTitleFont, true), "middle",
               {{"font-weight", "bold"}, {"class", "title"}});
  text_element(out, 0.5 * kWidth, kSubtitleY, subtitle, fitted(subtitle, kLabelFont, false),
               "middle", {{"class", "subtitle"}});

  for (std::size_t k = 0; k < panels.size(); ++k) {
    v.top = kFirstTop + k * (panel + kPanelGap);
    v.bottom = v.top + panel;
    std::vector<std::string> lines;
    for (const auto& line : traced) {
      std::string d;
      for (const auto& [x, y] : line) {
        d += (d.empty() ? "M" : " L") + px(v.px_x(x)) + ' ' + px(v.px_y(y));
      }
      lines.push_back(d);
    }
    panel_elements(out, panels[k], g, v, problem, lines, k + 1 == panels.size());
  }

  const double bottom = kFirstTop + 3.0 * panel + 2.0 * kPanelGap;
  const bool english = c.IUNIT != 2;
  text_element(out, 0.5 * (kLeft + kRight), bottom + 42.0,
               english ? "Horizontal position [m] (the map is in metres; the case is in feet)"
                       : "Horizontal position [m]",
               kLabelFont, "middle", {{"class", "xlabel"}});
  text_element(out, 0.5 * (kLeft + kRight), bottom + 62.0,
               "White lines: field lines followed from the ground. Circles: bundles at their "
               "equivalent radius. White cells: inside a bundle, or below the scale.",
               kNoteFont, "middle", {{"class", "note"}, {"fill", kNoteColor}});
  out.close();
  return out.str();
}

}  // namespace ionbelt::field

// A chart as an SVG document: panels stacked over one x axis, "nice" tick
// steps of 1, 2 or 5 x 10^n, limits as labelled dashed lines, markers (the
// bundles) on every panel, points without a result crossed on the zero
// lines, titles fitted to the page width. The document text comes from
// svg::Writer (escaping, locale-free numbers).
#include "svg/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "model/real.h"
#include "svg/page.h"
#include "svg/writer.h"

namespace ionbelt {
namespace {

using svg::nice_step;
using svg::text_element;
using svg::text_width;
using svg::tick_text;
using svg::with_minus_sign;

using svg::Attributes;
using svg::px;

// Values beyond this magnitude cannot sit on a readable axis: they are treated
// like NaN and infinity (not drawn, a gap in the line).
constexpr double kMaxMagnitude = 1e100;

bool plottable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude; }

// ---------------------------------------------------------------- page layout
// Pixel positions of the page; the y pixel axis points down. When the title
// lines need more room, everything from the legend down moves down and the
// page grows by the same amount.
constexpr double kWidth = 960.0;
constexpr double kLeft = 95.0;       // left edge of both panels (room for tick labels and y label)
constexpr double kRight = 875.0;     // right edge (room for the limit labels)
constexpr double kFirstTop = 118.0;  // above each panel: up to three rows of marker names
constexpr double kPanelHeight = 250.0;  // frame of a panel
constexpr double kPanelGap = 50.0;      // frame to frame
constexpr double kBelowLast = 62.0;     // from the last frame to the page's foot
constexpr int kBundleNameRows = 3;
constexpr double kTitleY = 28.0;
constexpr double kSubtitleY = 48.0;
constexpr double kLegendY = 70.0;
constexpr double kTickFont = 12.0;
constexpr double kLabelFont = 13.0;
constexpr double kBundleFont = 11.0;
constexpr double kTitleFont = 17.0;
constexpr double kMinTitleFont = 11.0;         // smallest font a title or subtitle shrinks to
constexpr double kTitleWidth = kWidth - 20.0;  // widest title line
constexpr double kTitleLineHeight = 1.2;       // baseline to baseline, in font sizes
// Points drawn with markers when a series has at most this many points.
constexpr std::size_t kMaxMarkedPoints = 80;
// Rough advance of one character as a fraction of the font size, to keep
// labels apart and the title inside the page.
constexpr double kCharWidth = 0.6;

const char* const kGridColor = "#e3e3e3";
const char* const kLimitColor = "#555555";
const char* const kBundleColor = "#333333";
const char* const kFrameColor = "#222222";
const char* const kNoResultColor = "#8a8a8a";

// A limit value as written next to its line: up to 4 significant digits.
std::string limit_text(double v) {
  return with_minus_sign(svg::number(v, std::chars_format::general, 4));
}

std::string trim_trailing_blanks(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// An axis from tick lo to tick hi in steps of `step`; the ends are ticks.
struct Axis {
  double lo;
  double hi;
  double step;
  long first;  // lo = first * step
  long last;   // hi = last * step

  double tick(long i) const { return static_cast<double>(i) * step; }
};

// Span of the plottable values added.
struct Extent {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();

  void add(double v) {
    if (!plottable(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return lo > hi; }
};

// Axis of about 4 to 8 intervals covering [lo, hi] (lo < hi, both finite).
// When the values have both signs and neither side is small beside the
// other, the range is made symmetric about zero so that the zero line sits in
// the middle and +x and -x read at the same height.
Axis nice_axis(double lo, double hi, bool symmetric_when_signed) {
  if (symmetric_when_signed && lo < 0.0 && hi > 0.0) {
    const double larger = std::max(-lo, hi);
    if (std::min(-lo, hi) >= 0.2 * larger) {
      lo = -larger;
      hi = larger;
    }
  }
  const double step = nice_step((hi - lo) / 8.0);
  Axis axis{};
  axis.step = step;
  axis.first = to_int32(std::floor(lo / step + 1e-9));
  axis.last = to_int32(std::ceil(hi / step - 1e-9));
  if (axis.last <= axis.first) axis.last = axis.first + 1;
  axis.lo = axis.tick(axis.first);
  axis.hi = axis.tick(axis.last);
  return axis;
}

// Ground-position axis: data and bundle positions, no forced zero.
Axis position_axis(Extent extent) {
  if (extent.empty()) {
    extent.lo = -1.0;
    extent.hi = 1.0;
  }
  const double reach = std::max(std::fabs(extent.lo), std::fabs(extent.hi));
  if (extent.hi - extent.lo <= 1e-9 * reach || extent.hi - extent.lo < 1e-200) {
    const double half = std::max(1.0, 0.05 * reach);
    const double middle = 0.5 * (extent.lo + extent.hi);
    extent.lo = middle - half;
    extent.hi = middle + half;
  }
  return nice_axis(extent.lo, extent.hi, false);
}

// Value axis of a panel: always includes zero (fields and currents are read
// from zero) and the limit lines, with a little headroom so that a limit on a
// tick does not fall on the frame.
Axis value_axis(Extent extent, const std::optional<double>& limit, bool magnitudes, bool levels) {
  if (levels) {
    // Levels [dB] are read against each other and the limit, not from zero.
    if (limit && plottable(*limit)) {
      extent.add(*limit);
    }
    if (extent.empty()) {
      extent.add(0.0);
    }
    const double pad = std::max(1.0, 0.05 * (extent.hi - extent.lo));
    return nice_axis(extent.lo - pad, extent.hi + pad, false);
  }
  extent.add(0.0);
  if (limit && plottable(*limit)) {
    extent.add(1.03 * std::fabs(*limit));
    if (!magnitudes) {
      extent.add(-1.03 * std::fabs(*limit));
    }
  }
  const double reach = std::max(std::fabs(extent.lo), std::fabs(extent.hi));
  if (extent.hi - extent.lo <= 1e-9 * reach || extent.hi - extent.lo < 1e-200) {
    extent.lo = -1.0;
    extent.hi = 1.0;
  }
  return nice_axis(extent.lo, extent.hi, true);
}

// Maps a value to pixels between p0 (at axis.lo) and p1 (at axis.hi).
double to_pixel(const Axis& axis, double v, double p0, double p1) {
  return p0 + (v - axis.lo) / (axis.hi - axis.lo) * (p1 - p0);
}

// --------------------------------------------------------------- drawing
using Series = ChartSeries;
using Marker = ChartSeries::Marker;

// A chart panel placed on the page.
struct Panel {
  const ChartPanel& of;
  double top;
  double bottom;
  bool x_tick_labels;
};

void marker_element(svg::Writer& out, Marker marker, double cx, double cy, const char* color) {
  if (marker == Marker::Circle) {
    out.empty("circle", {{"cx", cx},
                         {"cy", cy},
                         {"r", 2.6},
                         {"fill", "white"},
                         {"stroke", color},
                         {"stroke-width", 1.3}});
  } else {
    out.empty("rect",
              {{"x", cx - 2.4}, {"y", cy - 2.4}, {"width", 4.8}, {"height", 4.8}, {"fill", color}});
  }
}

// Straight line; `more` adds attributes after the stroke.
void line_element(svg::Writer& out, double x1, double y1, double x2, double y2, const char* color,
                  double width, const Attributes& more = {}) {
  Attributes attributes{{"x1", x1}, {"y1", y1},        {"x2", x2},
                        {"y2", y2}, {"stroke", color}, {"stroke-width", width}};
  attributes.insert(attributes.end(), more.begin(), more.end());
  out.empty("line", attributes);
}

// One series as a path; a point that is not plottable ends the current
// stretch (M starts the next one). Isolated points, and every point of a short
// series, get a marker so that they stay visible.
void series_elements(svg::Writer& out, const Series& series, const std::vector<double>& x,
                     const Axis& x_axis, const Axis& y_axis, const Panel& panel) {
  const std::vector<double>& y = series.values;
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<std::size_t> marked;
  std::string d;
  std::size_t run_start = 0;
  std::size_t run_length = 0;
  const auto end_run = [&] {
    if (run_length == 1 || (run_length > 1 && n <= kMaxMarkedPoints)) {
      for (std::size_t k = run_start; k < run_start + run_length; ++k) {
        if (plottable(x[k]) && plottable(y[k])) marked.push_back(k);
      }
    }
    run_length = 0;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!plottable(x[i]) || !plottable(y[i])) {
      end_run();
      continue;
    }
    if (run_length == 0) run_start = i;
    d += run_length == 0 ? (d.empty() ? "M" : " M") : " L";
    d += px(to_pixel(x_axis, x[i], kLeft, kRight)) + ' ' +
         px(to_pixel(y_axis, y[i], panel.bottom, panel.top));
    ++run_length;
  }
  end_run();
  out.open("g", {{"class", series.css_class}, {"clip-path", "url(#clip-" + panel.of.id + ")"}});
  if (!d.empty()) {
    out.empty("path", {{"d", d},
                       {"fill", "none"},
                       {"stroke", series.color},
                       {"stroke-width", series.width},
                       {"stroke-linejoin", "round"},
                       {"stroke-linecap", "round"}});
  }
  for (const std::size_t k : marked) {
    marker_element(out, series.marker, to_pixel(x_axis, x[k], kLeft, kRight),
                   to_pixel(y_axis, y[k], panel.bottom, panel.top), series.color.c_str());
  }
  out.close();
}

// Grey cross centred on (cx, cy), 8 px wide: a point without a result.
void no_result_mark(svg::Writer& out, double cx, double cy, const Attributes& more = {}) {
  Attributes attributes(more);
  attributes.push_back({"d", "M" + px(cx - 4.0) + ' ' + px(cy - 4.0) + " L" + px(cx + 4.0) + ' ' +
                                 px(cy + 4.0) + " M" + px(cx - 4.0) + ' ' + px(cy + 4.0) + " L" +
                                 px(cx + 4.0) + ' ' + px(cy - 4.0)});
  attributes.push_back({"stroke", kNoResultColor});
  attributes.push_back({"stroke-width", 1.6});
  attributes.push_back({"stroke-linecap", "round"});
  out.empty("path", attributes);
}

struct PlacedBundle {
  double pixel;
  std::string name;  // trailing blanks trimmed, not escaped
};

// Markers of one panel: a dotted vertical line through the panel, a
// triangle on its x axis and the name above the frame. A name that would run
// into the one before it goes to the next free row.
void bundle_elements(svg::Writer& out, const std::vector<PlacedBundle>& bundles,
                     const Panel& panel) {
  const double name_width_per_char = kCharWidth * kBundleFont;
  double row_end[kBundleNameRows];
  std::fill(std::begin(row_end), std::end(row_end), -1e9);
  for (const PlacedBundle& bundle : bundles) {
    line_element(out, bundle.pixel, panel.top, bundle.pixel, panel.bottom, kBundleColor, 0.8,
                 {{"stroke-dasharray", "1.5 3"}, {"class", "bundle-line"}});
    out.empty("path", {{"class", "bundle-mark"},
                       {"d", "M" + px(bundle.pixel - 5.0) + ' ' + px(panel.bottom) + " L" +
                                 px(bundle.pixel + 5.0) + ' ' + px(panel.bottom) + " L" +
                                 px(bundle.pixel) + ' ' + px(panel.bottom - 9.0) + " Z"},
                       {"fill", kBundleColor}});
    if (bundle.name.empty()) continue;
    const double half =
        0.5 * name_width_per_char * static_cast<double>(svg::char_count(bundle.name));
    // First row with room; when none has, the row whose last name ends first.
    int row = 0;
    while (row < kBundleNameRows && row_end[row] > bundle.pixel - half - 4.0) ++row;
    if (row == kBundleNameRows) {
      row = static_cast<int>(std::min_element(std::begin(row_end), std::end(row_end)) -
                             std::begin(row_end));
    }
    row_end[row] = bundle.pixel + half;
    text_element(out, bundle.pixel, panel.top - 5.0 - 12.0 * row, bundle.name, kBundleFont,
                 "middle", {{"class", "bundle-name"}, {"fill", kBundleColor}});
  }
}

// Grid, bundles, limits, series, crosses at the pixel positions `missing`
// (on the zero line, kept inside the frame when zero is at its edge), frame,
// ticks and the y label of one panel.
void panel_elements(svg::Writer& out, const Panel& panel, const Axis& x_axis, const Axis& y_axis,
                    const std::vector<double>& x, const std::vector<PlacedBundle>& bundles,
                    const std::vector<double>& missing) {
  const auto y_pixel = [&](double v) { return to_pixel(y_axis, v, panel.bottom, panel.top); };
  const auto x_pixel = [&](double v) { return to_pixel(x_axis, v, kLeft, kRight); };
  const std::string prefix = panel.of.id;

  // Grid behind everything, then the zero line.
  for (long i = x_axis.first + 1; i < x_axis.last; ++i) {
    const double xp = x_pixel(x_axis.tick(i));
    line_element(out, xp, panel.top, xp, panel.bottom, kGridColor, 1.0);
  }
  for (long i = y_axis.first + 1; i < y_axis.last; ++i) {
    if (i == 0) continue;
    const double yp = y_pixel(y_axis.tick(i));
    line_element(out, kLeft, yp, kRight, yp, kGridColor, 1.0);
  }
  if (y_axis.first < 0 && y_axis.last > 0) {
    line_element(out, kLeft, y_pixel(0.0), kRight, y_pixel(0.0), "#888888", 1.0,
                 {{"class", "zero-line"}});
  }

  bundle_elements(out, bundles, panel);

  // Limits at +limit and -limit, labelled in the right margin.
  if (panel.of.limit && plottable(*panel.of.limit)) {
    const double limit = std::fabs(*panel.of.limit);
    for (const double v : {limit, -limit}) {
      if (v < 0.0 && (panel.of.magnitudes || panel.of.levels)) {
        continue;
      }
      const double yp = y_pixel(v);
      line_element(out, kLeft, yp, kRight, yp, kLimitColor, 1.2,
                   {{"stroke-dasharray", "7 4"}, {"class", "limit"}});
      const std::string label =
          "limit " + (v > 0.0 && !panel.of.levels ? "+" + limit_text(v) : limit_text(v));
      text_element(out, kRight + 6.0, yp + 4.0, label, 11.0, "start",
                   {{"class", "limit-label"}, {"fill", kLimitColor}});
    }
  }

  for (const Series& series : panel.of.series) {
    series_elements(out, series, x, x_axis, y_axis, panel);
  }

  const double cross_y = std::clamp(y_pixel(0.0), panel.top + 6.0, panel.bottom - 6.0);
  for (const double xp : missing) no_result_mark(out, xp, cross_y, {{"class", "no-result"}});

  out.empty("rect", {{"class", "frame"},
                     {"x", kLeft},
                     {"y", panel.top},
                     {"width", kRight - kLeft},
                     {"height", panel.bottom - panel.top},
                     {"fill", "none"},
                     {"stroke", kFrameColor},
                     {"stroke-width", 1.0}});

  // Ticks outside the frame, labels beside them.
  for (long i = y_axis.first; i <= y_axis.last; ++i) {
    const double yp = y_pixel(y_axis.tick(i));
    line_element(out, kLeft - 5.0, yp, kLeft, yp, kFrameColor, 1.0);
    text_element(out, kLeft - 8.0, yp + 4.0, tick_text(y_axis.tick(i), y_axis.step), kTickFont,
                 "end", {{"class", prefix + "-ytick"}});
  }
  for (long i = x_axis.first; i <= x_axis.last; ++i) {
    const double xp = x_pixel(x_axis.tick(i));
    line_element(out, xp, panel.bottom, xp, panel.bottom + 5.0, kFrameColor, 1.0);
    if (panel.x_tick_labels) {
      text_element(out, xp, panel.bottom + 19.0, tick_text(x_axis.tick(i), x_axis.step), kTickFont,
                   "middle", {{"class", "xtick"}});
    }
  }

  const double label_x = 27.0;
  const double label_y = 0.5 * (panel.top + panel.bottom);
  text_element(out, label_x, label_y, panel.of.y_label, kLabelFont, "middle",
               {{"transform", "rotate(-90 " + px(label_x) + ' ' + px(label_y) + ")"}});
}

// Legend entries: the labelled series, then "no result" (index -1) when some
// points have none, packed into rows that fit the page, each row centred.
constexpr double kLegendSample = 28.0;       // line sample of a series [px]
constexpr double kLegendCrossSample = 10.0;  // the cross of "no result"
constexpr double kLegendGap = 22.0;          // between entries
constexpr double kLegendRowHeight = 20.0;    // baseline to baseline
const char* const kNoResultName = "no result";

struct LegendRow {
  std::vector<int> entries;  // series index, -1 for "no result"
  double width = 0.0;        // [px], gaps included
};

std::vector<LegendRow> legend_rows(const std::vector<const Series*>& series, bool no_result) {
  const auto name_width = [](const std::string& name) {
    return kCharWidth * kLabelFont * static_cast<double>(svg::char_count(name));
  };
  std::vector<LegendRow> rows;
  const auto add = [&](int entry, double width) {
    if (rows.empty() ||
        (!rows.back().entries.empty() && rows.back().width + kLegendGap + width > kTitleWidth)) {
      rows.emplace_back();
    }
    LegendRow& row = rows.back();
    row.width += (row.entries.empty() ? 0.0 : kLegendGap) + width;
    row.entries.push_back(entry);
  };
  for (std::size_t k = 0; k < series.size(); ++k) {
    add(static_cast<int>(k), kLegendSample + 6.0 + name_width(series[k]->label));
  }
  if (no_result) {
    add(-1, kLegendCrossSample + 6.0 + name_width(kNoResultName));
  }
  return rows;
}

// The legend above the plot area, its first row's baseline at legend_y: line
// sample, marker and label of each series, then a cross and "no result".
void legend_elements(svg::Writer& out, const std::vector<const Series*>& series,
                     const std::vector<LegendRow>& rows, bool markers, double legend_y) {
  out.open("g", {{"class", "legend"}});
  double y = legend_y;
  for (const LegendRow& row : rows) {
    double xp = 0.5 * (kLeft + kRight) - 0.5 * row.width;
    const double yp = y - 4.0;
    for (const int entry : row.entries) {
      if (entry < 0) {
        no_result_mark(out, xp + 0.5 * kLegendCrossSample, yp);
        text_element(out, xp + kLegendCrossSample + 6.0, y, kNoResultName, kLabelFont, "start");
        continue;
      }
      const Series& s = *series[static_cast<std::size_t>(entry)];
      line_element(out, xp, yp, xp + kLegendSample, yp, s.color.c_str(), s.width);
      if (markers) marker_element(out, s.marker, xp + 0.5 * kLegendSample, yp, s.color.c_str());
      text_element(out, xp + kLegendSample + 6.0, y, s.label, kLabelFont, "start");
      xp += kLegendSample + 6.0 +
            kCharWidth * kLabelFont * static_cast<double>(svg::char_count(s.label)) + kLegendGap;
    }
    y += kLegendRowHeight;
  }
  out.close();
}

// A title or subtitle set on one or two lines.
struct TitleLines {
  std::vector<std::string> lines;  // valid UTF-8, not escaped
  double font_size;
};

// Lays `text` out within kTitleWidth: one line at font_size when it fits;
// else two lines split at the blank that makes the wider line narrowest;
// else (or with no blank) the lines in a font shrunk to fit, but not below
// kMinTitleFont.
TitleLines fit_title(const std::string& text, double font_size, bool bold) {
  const std::string whole = svg::valid_text(text);
  TitleLines fitted{{whole}, font_size};
  double widest = text_width(whole, font_size, bold);
  if (widest <= kTitleWidth) return fitted;

  // Split at the start i of each run of blanks [i, j) that has text on
  // both sides.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t i = 0;
  while (i < whole.size() && blank(whole[i])) ++i;
  for (; i < whole.size(); ++i) {
    if (!blank(whole[i]) || blank(whole[i - 1])) continue;
    std::size_t j = i;
    while (j < whole.size() && blank(whole[j])) ++j;
    if (j == whole.size()) break;
    const std::string first = whole.substr(0, i);
    const std::string second = whole.substr(j);
    const double wider =
        std::max(text_width(first, font_size, bold), text_width(second, font_size, bold));
    if (wider < widest) {
      widest = wider;
      fitted.lines = {first, second};
    }
  }
  if (widest > kTitleWidth) {
    // Half-pixel steps, rounded down so that the lines fit.
    const double shrunk = std::floor(2.0 * font_size * kTitleWidth / widest) / 2.0;
    fitted.font_size = std::max(kMinTitleFont, shrunk);
  }
  return fitted;
}

// Lines of a title centred on the page, the first with its baseline at y,
// one line height apart. A line still too wide at the smallest font is
// squeezed to the page width.
void title_elements(svg::Writer& out, const TitleLines& title, double y, bool bold) {
  for (std::size_t k = 0; k < title.lines.size(); ++k) {
    if (k > 0) y += kTitleLineHeight * title.font_size;
    Attributes more;
    if (bold) more.push_back({"font-weight", "bold"});
    more.push_back({"class", bold ? "title" : "subtitle"});
    if (text_width(title.lines[k], title.font_size, bold) > kTitleWidth) {
      more.push_back({"textLength", kTitleWidth});
      more.push_back({"lengthAdjust", "spacingAndGlyphs"});
    }
    text_element(out, 0.5 * kWidth, y, title.lines[k], title.font_size, "middle", more);
  }
}

}  // namespace

std::string render_chart(const Chart& chart) {
  const std::vector<double>& x = chart.x;

  // x axis from the points and the markers.
  Extent x_extent;
  for (const double v : x) x_extent.add(v);
  std::vector<PlacedBundle> markers;
  for (const Chart::Marker& m : chart.markers) x_extent.add(m.x);
  for (const double v : chart.missing_x) x_extent.add(v);
  const Axis x_axis = position_axis(x_extent);
  for (const Chart::Marker& m : chart.markers) {
    if (!plottable(m.x)) continue;
    markers.push_back({to_pixel(x_axis, m.x, kLeft, kRight), trim_trailing_blanks(m.name)});
  }
  std::sort(markers.begin(), markers.end(),
            [](const PlacedBundle& a, const PlacedBundle& b) { return a.pixel < b.pixel; });
  std::vector<double> missing;
  for (const double v : chart.missing_x) {
    if (plottable(v)) missing.push_back(to_pixel(x_axis, v, kLeft, kRight));
  }

  // Value axes from the points that are drawn.
  std::vector<Axis> y_axes;
  for (const ChartPanel& panel : chart.panels) {
    Extent extent;
    for (const Series& series : panel.series) {
      const std::size_t n = std::min(x.size(), series.values.size());
      for (std::size_t i = 0; i < n; ++i) {
        if (plottable(x[i])) extent.add(series.values[i]);
      }
    }
    y_axes.push_back(value_axis(extent, panel.limit, panel.magnitudes, panel.levels));
  }

  const std::string unit = chart.x_unit.empty() ? std::string() : " [" + chart.x_unit + "]";

  // Title lines; the subtitle starts 20 px below the last title line, the
  // legend at least 22 px below the last line. `shift` moves the rest down.
  const TitleLines title = fit_title(chart.title, kTitleFont, true);
  const TitleLines subtitle = fit_title(chart.subtitle, kLabelFont, false);
  const auto last_baseline = [](const TitleLines& lines, double first) {
    return first + kTitleLineHeight * lines.font_size * static_cast<double>(lines.lines.size() - 1);
  };
  const double subtitle_y = last_baseline(title, kTitleY) + (kSubtitleY - kTitleY);
  const double header_bottom =
      chart.subtitle.empty() ? last_baseline(title, kTitleY) : last_baseline(subtitle, subtitle_y);
  // The legend: every series with a label; markers on its samples when the
  // series it names are short enough to be drawn with markers. Rows beyond
  // the first move the panels down.
  std::vector<const Series*> legend;
  std::size_t legend_points = 0;
  for (const ChartPanel& panel : chart.panels) {
    for (const Series& series : panel.series) {
      if (series.label.empty()) continue;
      legend.push_back(&series);
      legend_points = std::max(legend_points, series.values.size());
    }
  }
  const std::vector<LegendRow> legend_layout = legend_rows(legend, !missing.empty());
  const double legend_y = std::max(kLegendY, header_bottom + 22.0);
  const double extra_rows =
      legend_layout.size() > 1 ? static_cast<double>(legend_layout.size() - 1) : 0.0;
  const double shift = legend_y - kLegendY + kLegendRowHeight * extra_rows;
  std::vector<Panel> panels;
  for (std::size_t k = 0; k < chart.panels.size(); ++k) {
    const double top = kFirstTop + shift + static_cast<double>(k) * (kPanelHeight + kPanelGap);
    panels.push_back({chart.panels[k], top, top + kPanelHeight, k + 1 == chart.panels.size()});
  }
  const double last_bottom = panels.empty() ? kFirstTop + shift : panels.back().bottom;
  const double height = last_bottom + kBelowLast;

  svg::Writer out;
  out.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", kWidth},
                   {"height", height},
                   {"viewBox", "0 0 " + px(kWidth) + ' ' + px(height)},
                   {"font-family", "DejaVu Sans, Arial, sans-serif"},
                   {"fill", kFrameColor}});
  out.open("defs", {});
  for (const Panel& panel : panels) {
    out.open("clipPath", {{"id", "clip-" + panel.of.id}}, true);
    out.empty("rect", {{"x", kLeft},
                       {"y", panel.top},
                       {"width", kRight - kLeft},
                       {"height", panel.bottom - panel.top}});
    out.close();
  }
  out.close();
  out.empty("rect",
            {{"x", 0.0}, {"y", 0.0}, {"width", kWidth}, {"height", height}, {"fill", "white"}});

  title_elements(out, title, kTitleY, true);
  if (!chart.subtitle.empty()) title_elements(out, subtitle, subtitle_y, false);
  if (!legend_layout.empty()) {
    legend_elements(out, legend, legend_layout,
                    std::min(x.size(), legend_points) <= kMaxMarkedPoints, legend_y);
  }

  for (std::size_t k = 0; k < panels.size(); ++k) {
    panel_elements(out, panels[k], x_axis, y_axes[k], x, markers, missing);
  }

  text_element(out, 0.5 * (kLeft + kRight), last_bottom + 45.0, chart.x_label + unit, kLabelFont,
               "middle");
  out.close();
  return out.str();
}

}  // namespace ionbelt

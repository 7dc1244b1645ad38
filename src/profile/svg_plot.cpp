// SVG report plot of a lateral ground profile: two stacked panels over one
// ground-position axis (field [kV/m] on top, ion current density [nA/m2]
// below), "nice" tick steps of 1, 2 or 5 x 10^n, limits as labelled dashed
// lines, bundle positions marked on both panels. Text only, no plotting
// library; all numbers go through std::to_chars, which ignores the locale.
#include "profile/svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "model/real.h"

namespace ionbelt {
namespace {

// Values beyond this magnitude cannot sit on a readable axis: they are treated
// like NaN and infinity (not drawn, a gap in the line).
constexpr double kMaxMagnitude = 1e100;

bool plottable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude; }

// ---------------------------------------------------------------- page layout
// Pixel positions of the page; the y pixel axis points down.
constexpr double kWidth = 960.0;
constexpr double kHeight = 730.0;
constexpr double kLeft = 95.0;       // left edge of both panels (room for tick labels and y label)
constexpr double kRight = 875.0;     // right edge (room for the limit labels)
constexpr double kFieldTop = 118.0;  // above each panel: up to three rows of bundle names
constexpr double kFieldBottom = 368.0;
constexpr double kCurrentTop = 418.0;
constexpr double kCurrentBottom = 668.0;
constexpr int kBundleNameRows = 3;
constexpr double kTitleY = 28.0;
constexpr double kSubtitleY = 48.0;
constexpr double kLegendY = 70.0;
constexpr double kTickFont = 12.0;
constexpr double kLabelFont = 13.0;
constexpr double kBundleFont = 11.0;
constexpr double kTitleFont = 17.0;
// Points drawn with markers when a series has at most this many points.
constexpr std::size_t kMaxMarkedPoints = 80;
// Rough advance of one character as a fraction of the font size, to keep
// labels apart and the title inside the page.
constexpr double kCharWidth = 0.6;

const char* const kFieldNominalColor = "#1f5fa8";
const char* const kFieldEnhancedColor = "#c8312b";
const char* const kCurrentColor = "#2b7a3b";
const char* const kGridColor = "#e3e3e3";
const char* const kLimitColor = "#555555";
const char* const kBundleColor = "#333333";

// ------------------------------------------------------------- number text
std::string chars_text(double v, std::chars_format format, int precision) {
  char buffer[128];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, format, precision);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

// Pixel coordinate with at most two decimals, trailing zeros dropped.
std::string px(double v) {
  if (!std::isfinite(v)) v = 0.0;
  v = std::clamp(v, -1e5, 1e5);
  std::string s = chars_text(v, std::chars_format::fixed, 2);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Replaces a leading hyphen by the typographic minus sign (U+2212).
std::string with_minus_sign(std::string s) {
  if (!s.empty() && s[0] == '-') s.replace(0, 1, "\u2212");
  return s;
}

// Tick value v on an axis of step `step` (1, 2 or 5 x 10^n): as many decimals
// as the step needs, the same for every tick of the axis.
std::string tick_text(double v, double step) {
  if (std::fabs(v) < step * 1e-6) v = 0.0;
  const int exponent = to_int32(std::floor(std::log10(step) + 1e-9));
  std::string s;
  if (exponent >= -6 && exponent <= 9 && std::fabs(v) < 1e15) {
    s = chars_text(v, std::chars_format::fixed, std::max(0, -exponent));
  } else {
    s = chars_text(v, std::chars_format::general, 3);
  }
  return with_minus_sign(s);
}

// A limit value as written next to its line: up to 4 significant digits.
std::string limit_text(double v) {
  return with_minus_sign(chars_text(v, std::chars_format::general, 4));
}

// ---------------------------------------------------------------- XML text
// Escapes the XML special characters, drops control characters that XML 1.0
// forbids and replaces bytes that are not valid UTF-8 by '?', so that any
// input string yields a well-formed document.
std::string xml_text(const std::string& in) {
  std::string out;
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          if (c >= 0x20 || c == '\t') out += static_cast<char>(c);
          break;
      }
      ++i;
      continue;
    }
    // Multi-byte UTF-8 sequence: lead byte gives the length; reject overlong
    // forms, surrogates and code points above U+10FFFF.
    std::size_t length = 0;
    unsigned int code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07u;
    }
    bool valid = length > 0 && i + length <= n;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(in[i + k]);
      valid = (next & 0xC0u) == 0x80u;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (valid) {
      valid = !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
              !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF && code != 0xFFFE &&
              code != 0xFFFF;
    }
    if (valid) {
      out.append(in, i, length);
      i += length;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

// Number of characters (UTF-8 code points) of s, for width estimates.
std::size_t char_count(const std::string& s) {
  std::size_t count = 0;
  for (const char ch : s) {
    if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

std::string trim_trailing_blanks(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// ------------------------------------------------------------------- axes
// Smallest of 1, 2, 5 x 10^n that is at least `raw` (> 0).
double nice_step(double raw) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  if (fraction <= 1.0 + 1e-9) return magnitude;
  if (fraction <= 2.0 + 1e-9) return 2.0 * magnitude;
  if (fraction <= 5.0 + 1e-9) return 5.0 * magnitude;
  return 10.0 * magnitude;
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
Axis value_axis(Extent extent, const std::optional<double>& limit) {
  extent.add(0.0);
  if (limit && plottable(*limit)) {
    extent.add(1.03 * std::fabs(*limit));
    extent.add(-1.03 * std::fabs(*limit));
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
enum class Marker { kCircle, kSquare };

struct Series {
  const std::vector<double>* values;
  const char* color;
  double width;
  Marker marker;
  const char* css_class;
};

struct Panel {
  const char* name;  // "field" or "current": clip-path id and class prefix
  double top;
  double bottom;
  std::string y_label;
  std::optional<double> limit;
  std::vector<Series> series;
  bool x_tick_labels;
};

void marker_element(std::string& svg, Marker marker, double cx, double cy, const char* color) {
  if (marker == Marker::kCircle) {
    svg += "<circle cx=\"" + px(cx) + "\" cy=\"" + px(cy) + "\" r=\"2.6\" fill=\"white\" stroke=\"";
    svg += color;
    svg += "\" stroke-width=\"1.3\"/>\n";
  } else {
    svg += "<rect x=\"" + px(cx - 2.4) + "\" y=\"" + px(cy - 2.4) +
           "\" width=\"4.8\" height=\"4.8\" fill=\"";
    svg += color;
    svg += "\"/>\n";
  }
}

// One series as a path; a point that is not plottable ends the current
// stretch (M starts the next one). Isolated points, and every point of a short
// series, get a marker so that they stay visible.
void series_elements(std::string& svg, const Series& series, const std::vector<double>& x,
                     const Axis& x_axis, const Axis& y_axis, const Panel& panel) {
  const std::vector<double>& y = *series.values;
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
  svg += "<g class=\"";
  svg += series.css_class;
  svg += "\" clip-path=\"url(#clip-";
  svg += panel.name;
  svg += ")\">\n";
  if (!d.empty()) {
    svg += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + series.color + "\" stroke-width=\"" +
           px(series.width) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
  }
  for (const std::size_t k : marked) {
    marker_element(svg, series.marker, to_pixel(x_axis, x[k], kLeft, kRight),
                   to_pixel(y_axis, y[k], panel.bottom, panel.top), series.color);
  }
  svg += "</g>\n";
}

std::string line_element(double x1, double y1, double x2, double y2, const char* color,
                         double width, const std::string& extra = std::string()) {
  return "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) +
         "\" stroke=\"" + color + "\" stroke-width=\"" + px(width) + "\"" + extra + "/>\n";
}

std::string text_element(double x, double y, const std::string& escaped_text, double font_size,
                         const char* anchor, const std::string& extra = std::string()) {
  return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" font-size=\"" + px(font_size) +
         "\" text-anchor=\"" + anchor + "\"" + extra + ">" + escaped_text + "</text>\n";
}

struct PlacedBundle {
  double pixel;
  std::string name;  // trailing blanks trimmed, not escaped
};

// Bundle marks of one panel: a dotted vertical line through the panel, a
// triangle on its x axis and the name above the frame. A name that would run
// into the one before it goes to the next free row.
void bundle_elements(std::string& svg, const std::vector<PlacedBundle>& bundles,
                     const Panel& panel) {
  const double name_width_per_char = kCharWidth * kBundleFont;
  double row_end[kBundleNameRows];
  std::fill(std::begin(row_end), std::end(row_end), -1e9);
  for (const PlacedBundle& bundle : bundles) {
    svg += line_element(bundle.pixel, panel.top, bundle.pixel, panel.bottom, kBundleColor, 0.8,
                        " stroke-dasharray=\"1.5 3\" class=\"bundle-line\"");
    svg += "<path class=\"bundle-mark\" d=\"M" + px(bundle.pixel - 5.0) + ' ' + px(panel.bottom) +
           " L" + px(bundle.pixel + 5.0) + ' ' + px(panel.bottom) + " L" + px(bundle.pixel) + ' ' +
           px(panel.bottom - 9.0) + " Z\" fill=\"" + kBundleColor + "\"/>\n";
    if (bundle.name.empty()) continue;
    const double half = 0.5 * name_width_per_char * static_cast<double>(char_count(bundle.name));
    // First row with room; when none has, the row whose last name ends first.
    int row = 0;
    while (row < kBundleNameRows && row_end[row] > bundle.pixel - half - 4.0) ++row;
    if (row == kBundleNameRows) {
      row = static_cast<int>(std::min_element(std::begin(row_end), std::end(row_end)) -
                             std::begin(row_end));
    }
    row_end[row] = bundle.pixel + half;
    svg +=
        text_element(bundle.pixel, panel.top - 5.0 - 12.0 * row, xml_text(bundle.name), kBundleFont,
                     "middle", std::string(" class=\"bundle-name\" fill=\"") + kBundleColor + "\"");
  }
}

void panel_elements(std::string& svg, const Panel& panel, const Axis& x_axis, const Axis& y_axis,
                    const std::vector<double>& x, const std::vector<PlacedBundle>& bundles) {
  const auto y_pixel = [&](double v) { return to_pixel(y_axis, v, panel.bottom, panel.top); };
  const auto x_pixel = [&](double v) { return to_pixel(x_axis, v, kLeft, kRight); };
  const std::string prefix = panel.name;

  // Grid behind everything, then the zero line.
  for (long i = x_axis.first + 1; i < x_axis.last; ++i) {
    const double xp = x_pixel(x_axis.tick(i));
    svg += line_element(xp, panel.top, xp, panel.bottom, kGridColor, 1.0);
  }
  for (long i = y_axis.first + 1; i < y_axis.last; ++i) {
    if (i == 0) continue;
    const double yp = y_pixel(y_axis.tick(i));
    svg += line_element(kLeft, yp, kRight, yp, kGridColor, 1.0);
  }
  if (y_axis.first < 0 && y_axis.last > 0) {
    svg += line_element(kLeft, y_pixel(0.0), kRight, y_pixel(0.0), "#888888", 1.0,
                        " class=\"zero-line\"");
  }

  bundle_elements(svg, bundles, panel);

  // Limits at +limit and -limit, labelled in the right margin.
  if (panel.limit && plottable(*panel.limit)) {
    const double limit = std::fabs(*panel.limit);
    for (const double v : {limit, -limit}) {
      const double yp = y_pixel(v);
      svg += line_element(kLeft, yp, kRight, yp, kLimitColor, 1.2,
                          " stroke-dasharray=\"7 4\" class=\"limit\"");
      const std::string label = "limit " + (v > 0.0 ? "+" + limit_text(v) : limit_text(v));
      svg += text_element(kRight + 6.0, yp + 4.0, xml_text(label), 11.0, "start",
                          std::string(" class=\"limit-label\" fill=\"") + kLimitColor + "\"");
    }
  }

  for (const Series& series : panel.series) series_elements(svg, series, x, x_axis, y_axis, panel);

  svg += "<rect class=\"frame\" x=\"" + px(kLeft) + "\" y=\"" + px(panel.top) + "\" width=\"" +
         px(kRight - kLeft) + "\" height=\"" + px(panel.bottom - panel.top) +
         "\" fill=\"none\" stroke=\"#222222\" stroke-width=\"1\"/>\n";

  // Ticks outside the frame, labels beside them.
  for (long i = y_axis.first; i <= y_axis.last; ++i) {
    const double yp = y_pixel(y_axis.tick(i));
    svg += line_element(kLeft - 5.0, yp, kLeft, yp, "#222222", 1.0);
    svg += text_element(kLeft - 8.0, yp + 4.0, tick_text(y_axis.tick(i), y_axis.step), kTickFont,
                        "end", " class=\"" + prefix + "-ytick\"");
  }
  for (long i = x_axis.first; i <= x_axis.last; ++i) {
    const double xp = x_pixel(x_axis.tick(i));
    svg += line_element(xp, panel.bottom, xp, panel.bottom + 5.0, "#222222", 1.0);
    if (panel.x_tick_labels) {
      svg += text_element(xp, panel.bottom + 19.0, tick_text(x_axis.tick(i), x_axis.step),
                          kTickFont, "middle", " class=\"xtick\"");
    }
  }

  const double label_x = 27.0;
  const double label_y = 0.5 * (panel.top + panel.bottom);
  svg += text_element(label_x, label_y, xml_text(panel.y_label), kLabelFont, "middle",
                      " transform=\"rotate(-90 " + px(label_x) + ' ' + px(label_y) + ")\"");
}

// Legend of the field panel, centred above the plot area: line sample,
// marker and name of each series.
void legend_elements(std::string& svg, const std::vector<Series>& series,
                     const std::vector<std::string>& names, bool markers) {
  const double sample = 28.0;
  const double gap = 22.0;
  std::vector<double> widths;
  double total = 0.0;
  for (const std::string& name : names) {
    widths.push_back(sample + 6.0 +
                     kCharWidth * kLabelFont * static_cast<double>(char_count(name)));
    total += widths.back();
  }
  total += gap * static_cast<double>(names.size() - 1);
  double xp = 0.5 * (kLeft + kRight) - 0.5 * total;
  svg += "<g class=\"legend\">\n";
  for (std::size_t k = 0; k < names.size(); ++k) {
    const double yp = kLegendY - 4.0;
    svg += line_element(xp, yp, xp + sample, yp, series[k].color, series[k].width);
    if (markers) marker_element(svg, series[k].marker, xp + 0.5 * sample, yp, series[k].color);
    svg += text_element(xp + sample + 6.0, kLegendY, xml_text(names[k]), kLabelFont, "start");
    xp += widths[k] + gap;
  }
  svg += "</g>\n";
}

// Title line centred on the page, squeezed to the page width when too long.
std::string title_element(const std::string& text, double y, double font_size, bool bold) {
  const double available = kWidth - 20.0;
  const double estimate = kCharWidth * font_size * static_cast<double>(char_count(text));
  std::string extra = bold ? " font-weight=\"bold\"" : "";
  extra += bold ? " class=\"title\"" : " class=\"subtitle\"";
  if (estimate > available) {
    extra += " textLength=\"" + px(available) + "\" lengthAdjust=\"spacingAndGlyphs\"";
  }
  return text_element(0.5 * kWidth, y, xml_text(text), font_size, "middle", extra);
}

}  // namespace

std::string render_svg(const ProfilePlot& plot) {
  const std::vector<double>& x = plot.x;

  // Ground-position axis from the points and the bundles.
  Extent x_extent;
  for (const double v : x) x_extent.add(v);
  std::vector<PlacedBundle> bundles;
  for (const ProfilePlot::Bundle& bundle : plot.bundles) x_extent.add(bundle.x);
  const Axis x_axis = position_axis(x_extent);
  for (const ProfilePlot::Bundle& bundle : plot.bundles) {
    if (!plottable(bundle.x)) continue;
    bundles.push_back(
        {to_pixel(x_axis, bundle.x, kLeft, kRight), trim_trailing_blanks(bundle.name)});
  }
  std::sort(bundles.begin(), bundles.end(),
            [](const PlacedBundle& a, const PlacedBundle& b) { return a.pixel < b.pixel; });

  // Value axes from the points that are drawn.
  const auto extent_of = [&](std::initializer_list<const std::vector<double>*> series) {
    Extent extent;
    for (const std::vector<double>* values : series) {
      const std::size_t n = std::min(x.size(), values->size());
      for (std::size_t i = 0; i < n; ++i) {
        if (plottable(x[i])) extent.add((*values)[i]);
      }
    }
    return extent;
  };
  const Axis field_axis = value_axis(extent_of({&plot.enom, &plot.eenh}), plot.max_field);
  const Axis current_axis = value_axis(extent_of({&plot.curg}), plot.max_current);

  const std::string unit = plot.x_unit.empty() ? std::string() : " [" + plot.x_unit + "]";

  Panel field{"field",
              kFieldTop,
              kFieldBottom,
              "Electric field [kV/m]",
              plot.max_field,
              {{&plot.enom, kFieldNominalColor, 1.6, Marker::kCircle, "series-enom"},
               {&plot.eenh, kFieldEnhancedColor, 2.2, Marker::kSquare, "series-eenh"}},
              false};
  Panel current{"current",
                kCurrentTop,
                kCurrentBottom,
                "Ion current density [nA/m\u00B2]",
                plot.max_current,
                {{&plot.curg, kCurrentColor, 2.0, Marker::kCircle, "series-curg"}},
                true};

  std::string svg;
  svg.reserve(32768);
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(kWidth) + "\" height=\"" +
         px(kHeight) + "\" viewBox=\"0 0 " + px(kWidth) + ' ' + px(kHeight) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\" fill=\"#222222\">\n";
  svg += "<defs>\n";
  for (const Panel* panel : {&field, &current}) {
    svg += "<clipPath id=\"clip-" + std::string(panel->name) + "\"><rect x=\"" + px(kLeft) +
           "\" y=\"" + px(panel->top) + "\" width=\"" + px(kRight - kLeft) + "\" height=\"" +
           px(panel->bottom - panel->top) + "\"/></clipPath>\n";
  }
  svg += "</defs>\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + px(kWidth) + "\" height=\"" + px(kHeight) +
         "\" fill=\"white\"/>\n";

  svg += title_element(plot.title, kTitleY, kTitleFont, true);
  if (!plot.subtitle.empty()) svg += title_element(plot.subtitle, kSubtitleY, kLabelFont, false);
  const std::size_t field_points = std::min(x.size(), std::max(plot.enom.size(), plot.eenh.size()));
  legend_elements(svg, field.series, {"Nominal field", "Field with space charge"},
                  field_points <= kMaxMarkedPoints);

  panel_elements(svg, field, x_axis, field_axis, x, bundles);
  panel_elements(svg, current, x_axis, current_axis, x, bundles);

  svg += text_element(0.5 * (kLeft + kRight), kCurrentBottom + 45.0,
                      xml_text("Ground position" + unit), kLabelFont, "middle");
  svg += "</svg>\n";
  return svg;
}

}  // namespace ionbelt

// A chart as a standalone SVG document: one or more panels stacked over one
// shared x axis, each with its series, an optional limit and its own value
// axis; markers (named vertical lines, e.g. the bundles) on every panel;
// crosses on the zero lines at positions without a result; a legend of the
// labelled series; titles fitted to the page.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ionbelt {

// One curve of a panel.
struct ChartSeries {
  enum class Marker { Circle, Square };
  std::string label;  // legend entry; empty: not in the legend
  std::vector<double> values;
  std::string color;   // "#rrggbb"
  double width = 2.0;  // stroke [px]
  Marker marker = Marker::Circle;
  std::string css_class;  // class of the series' group, e.g. "series-eenh"
};

struct ChartPanel {
  std::string id;  // clip-path id and class prefix of its ticks: letters, digits, '-'
  std::string y_label;
  std::vector<ChartSeries> series;
  std::optional<double> limit{};  // dashed lines at +limit and -limit (only + with magnitudes)
  bool magnitudes = false;        // values are magnitudes: the axis from 0 up
  bool levels = false;  // values are levels [dB]: the axis covers them and the limit, not 0;
                        // the limit line at +limit only
};

struct Chart {
  std::string title;     // may contain <, &, quotes: escaped on output
  std::string subtitle;  // second title line, may be empty
  std::string x_label;
  std::string x_unit;             // shown as " [unit]" after the x label; may be empty
  std::vector<double> x;          // ascending or descending
  std::vector<double> missing_x;  // positions without a usable result
  struct Marker {
    double x;
    std::string name;
  };
  std::vector<Marker> markers;
  std::vector<ChartPanel> panels;
};

// Returns a complete standalone SVG document (with width/height and viewBox).
// Point i of a series is drawn when x[i] and the value are finite and at most
// 1e100 in magnitude; other points leave a gap in the line. Series shorter or
// longer than x are cut to the common length; short series (at most 80
// points) are drawn with markers. Each position of missing_x gets a grey
// cross on the zero line of every panel (and the legend a "no result"
// entry). A title or subtitle too wide for the page is wrapped at a blank
// onto a second line and, if still too wide, set in a smaller font; the page
// grows downwards when the title lines need more room.
std::string render_chart(const Chart& chart);

}  // namespace ionbelt

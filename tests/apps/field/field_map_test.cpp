// The map of the solved cross-section: a strictly well-formed SVG document
// with three panels and their colour bars; bundles and cells where the axes
// say they are, cell colours that read back through the colour bar to the
// solution's values; field lines from the ground to the bundle of their
// side; hostile text escaped; non-finite or missing values never written;
// metre axes for a case in feet. Coarse meshes keep the solves short.
#include "apps/field/field_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "field/case_problem.h"
#include "field/locator.h"
#include "input/case_reader.h"
#include "support/xml_parse.h"

namespace ionbelt::field {
namespace {

// ------------------------------------------------------------------ cases
struct Case {
  AREA c;  // as read
  Problem problem;
  Solution solution;
};

AREA computed(const std::string& text) {
  std::istringstream in(text);
  const CaseReading reading = read_case(in);
  EXPECT_EQ(reading.IERR, 0) << text;
  return reading.area;
}

std::unique_ptr<Case> solved(const std::string& text, bool real_bundles = false) {
  auto k = std::make_unique<Case>();
  k->c = computed(text);
  k->problem = case_problem(k->c, 1.0, real_bundles);
  Settings settings;
  settings.sizes.scale = 3.0;
  settings.tolerance = 1e-3;
  k->solution = solve(k->problem, settings);
  return k;
}

const char* const kMonopole =
    "MONOPOLE MAP\nSECOND LINE\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\nPOS 0 10 1 30 0 400\n";
const char* const kBipole =
    "BIPOLE MAP\nSECOND LINE\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n"
    "POS -6 10 1 30 0 400\nNEG 6 10 1 30 0 -400\n";

// Each solved once, when first needed (ctest runs every test in a process of
// its own).
const Case& monopole() {
  static const std::unique_ptr<Case> k = solved(kMonopole);
  return *k;
}
const Case& bipole() {
  static const std::unique_ptr<Case> k = solved(kBipole);
  return *k;
}

std::string render(const Case& k) { return render_field_map(k.c, k.problem, k.solution); }

// -------------------------------------------------------------- document
struct Document {
  test::XmlDoc doc{nullptr, xmlFreeDoc};
  const xmlNode* root = nullptr;
};

// Parses strictly; the root must be <svg> in the SVG namespace.
Document parse(const std::string& text) {
  Document d;
  std::string error;
  d.doc = test::parse_xml(text, error);
  EXPECT_TRUE(d.doc) << error;
  if (!d.doc) return d;
  d.root = xmlDocGetRootElement(d.doc.get());
  EXPECT_STREQ(reinterpret_cast<const char*>(d.root->name), "svg");
  EXPECT_TRUE(d.root->ns != nullptr &&
              xmlStrcmp(d.root->ns->href,
                        reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/svg")) == 0);
  return d;
}

std::string attribute(const xmlNode* node, const char* name) {
  std::unique_ptr<xmlChar, void (*)(void*)> value(
      xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)), xmlFree);
  return value ? reinterpret_cast<const char*>(value.get()) : "";
}

double number(const xmlNode* node, const char* name) { return std::stod(attribute(node, name)); }

// Elements named `name` (and of class `css_class` when given) under `node`,
// in document order.
void collect(const xmlNode* node, const char* name, const std::string& css_class,
             std::vector<const xmlNode*>& found) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(name)) == 0 &&
        (css_class.empty() || attribute(child, "class") == css_class)) {
      found.push_back(child);
    }
    collect(child, name, css_class, found);
  }
}
std::vector<const xmlNode*> elements(const xmlNode* node, const char* name,
                                     const std::string& css_class = "") {
  std::vector<const xmlNode*> found;
  if (node != nullptr) collect(node, name, css_class, found);
  return found;
}

const xmlNode* panel(const Document& d, const std::string& id) {
  for (const xmlNode* g : elements(d.root, "g", "panel")) {
    if (attribute(g, "id") == "panel-" + id) return g;
  }
  ADD_FAILURE() << "no panel " << id;
  return nullptr;
}

// A tick label as a number (the minus sign is U+2212).
double tick_value(std::string text) {
  const std::string minus = "\u2212";
  if (text.rfind(minus, 0) == 0) text.replace(0, minus.size(), "-");
  return std::stod(text);
}

// Pixel = a + b * value along one axis.
struct AxisMap {
  double a = 0.0, b = 1.0;
  double metres(double pixel) const { return (pixel - a) / b; }
  double pixel(double value) const { return a + b * value; }
};
AxisMap through(double p0, double v0, double p1, double v1) {
  AxisMap m;
  m.b = (p1 - p0) / (v1 - v0);
  m.a = p0 - m.b * v0;
  return m;
}
// From the first and last tick label of an axis, `offset` from their tick.
AxisMap axis_map(const std::vector<const xmlNode*>& labels, const char* coordinate,
                 double offset = 0.0) {
  if (labels.size() < 2) {
    ADD_FAILURE() << "fewer than two tick labels";
    return {};
  }
  return through(
      number(labels.front(), coordinate) - offset, tick_value(test::node_text(labels.front())),
      number(labels.back(), coordinate) - offset, tick_value(test::node_text(labels.back())));
}

// The metre axes of a panel: x from the labels under the last panel, height
// from the panel's own labels (written 4 px below their tick).
struct PanelAxes {
  AxisMap x, y;
  double top, bottom, left, right;  // frame [px]
};
PanelAxes axes(const Document& d, const xmlNode* p) {
  PanelAxes axes{};
  axes.x = axis_map(elements(d.root, "text", "xtick"), "x");
  axes.y = axis_map(elements(p, "text", "ytick"), "y", 4.0);
  const std::vector<const xmlNode*> frame = elements(p, "rect", "frame");
  if (frame.size() == 1) {
    axes.left = number(frame[0], "x");
    axes.top = number(frame[0], "y");
    axes.right = axes.left + number(frame[0], "width");
    axes.bottom = axes.top + number(frame[0], "height");
  } else {
    ADD_FAILURE() << "no single frame";
  }
  return axes;
}

// Points of a path of M and L commands with absolute pixel coordinates.
std::vector<std::pair<double, double>> path_points(const std::string& d) {
  std::vector<std::pair<double, double>> points;
  const std::regex point("[ML]([-0-9.]+) ([-0-9.]+)");
  for (std::sregex_iterator it(d.begin(), d.end(), point), end; it != end; ++it) {
    points.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return points;
}

// ------------------------------------------------------------------ tests

TEST(FieldMap, IsAStandaloneDocumentWithThreePanelsAndColourBars) {
  struct Row {
    const char* name;
    const Case* k;
    bool negative_ions;
  };
  for (const Row& row : {Row{"monopole", &monopole(), false}, Row{"bipole", &bipole(), true}}) {
    SCOPED_TRACE(row.name);
    const std::string text = render(*row.k);
    const Document d = parse(text);
    ASSERT_NE(d.root, nullptr);
    EXPECT_GT(number(d.root, "width"), 0.0);
    EXPECT_EQ(attribute(d.root, "viewBox"),
              "0 0 " + attribute(d.root, "width") + " " + attribute(d.root, "height"));
    EXPECT_EQ(elements(d.root, "g", "panel").size(), 3u);
    for (const char* id : {"field", "npos", "nneg"}) {
      SCOPED_TRACE(id);
      const xmlNode* p = panel(d, id);
      EXPECT_EQ(elements(p, "g", "colour-bar").size(), 1u);
      const bool drawn = std::string(id) != "nneg" || row.negative_ions;
      EXPECT_EQ(elements(p, "g", "cells").size(), drawn ? 1u : 0u);
      EXPECT_EQ(elements(p, "text", "no-map").size(), drawn ? 0u : 1u);
      EXPECT_EQ(elements(p, "text", "bar-tick").empty(), !drawn);
    }
    const std::vector<const xmlNode*> titles = elements(d.root, "text", "title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(test::node_text(titles[0]), row.k->c.TITLE(1).trimmed());
    // Small: cells of one colour along a row are one rectangle of a path.
    EXPECT_LT(text.size(), 2'000'000u);
  }
}

TEST(FieldMap, BundlesAreDrawnWhereTheAxesPutThem) {
  const Document d = parse(render(bipole()));
  ASSERT_NE(d.root, nullptr);
  for (const char* id : {"field", "npos", "nneg"}) {
    SCOPED_TRACE(id);
    const xmlNode* p = panel(d, id);
    const PanelAxes a = axes(d, p);
    const std::vector<const xmlNode*> circles = elements(p, "circle", "bundle");
    const std::vector<const xmlNode*> names = elements(p, "text", "bundle-name");
    ASSERT_EQ(circles.size(), bipole().problem.domain.cylinders.size());
    ASSERT_EQ(names.size(), circles.size());
    for (std::size_t k = 0; k < circles.size(); ++k) {
      const Cylinder& cylinder = bipole().problem.domain.cylinders[k];
      EXPECT_NEAR(a.x.metres(number(circles[k], "cx")), cylinder.x, 0.05);
      EXPECT_NEAR(a.y.metres(number(circles[k], "cy")), cylinder.y, 0.05);
      EXPECT_EQ(test::node_text(names[k]), bipole().problem.conductors[k].name);
    }
  }
}

// With every subconductor meshed, each is drawn where it is, and its bundle
// named once, over its highest subconductors.
TEST(FieldMap, SubconductorsAreDrawnEachAndTheirBundleNamedOnce) {
  // Two bundles of two side by side, 50 cm apart, below onset.
  const std::unique_ptr<Case> k =
      solved("REAL BUNDLES\nSECOND LINE\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n"
             "POS -6 10 2 30 50 100\nNEG 6 10 2 30 50 -100\n",
             true);
  const Document d = parse(render(*k));
  ASSERT_NE(d.root, nullptr);
  const xmlNode* p = panel(d, "field");
  const PanelAxes a = axes(d, p);
  const std::vector<const xmlNode*> circles = elements(p, "circle", "bundle");
  ASSERT_EQ(circles.size(), 4u);
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const Cylinder& c = k->problem.domain.cylinders[i];
    EXPECT_NEAR(a.x.metres(number(circles[i], "cx")), c.x, 0.05);
    EXPECT_NEAR(a.y.metres(number(circles[i], "cy")), c.y, 0.05);
  }
  const std::vector<const xmlNode*> names = elements(p, "text", "bundle-name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(test::node_text(names[0]), "POS");
  EXPECT_EQ(test::node_text(names[1]), "NEG");
  EXPECT_NEAR(a.x.metres(number(names[0], "x")), -5.75, 0.05);  // over the first subconductor
  EXPECT_NEAR(a.x.metres(number(names[1], "x")), 6.25, 0.05);
}

// Each cell's colour is the colour bar's at the value of the solution at the
// cell's centre: the cells sit where the axes say, on the right scale.
TEST(FieldMap, CellColoursReadBackThroughTheColourBar) {
  const Case& k = bipole();
  const Document d = parse(render(k));
  ASSERT_NE(d.root, nullptr);
  const Locator locator(k.solution);
  struct Row {
    const char* id;
    double (*value)(const Sample&);  // in the bar's unit
    bool log;
  };
  const Row rows[] = {
      {"field", [](const Sample& s) { return std::hypot(s.Ex, s.Ey) / 1000.0; }, false},
      {"npos", [](const Sample& s) { return s.n_pos * 1e-6; }, true},
      {"nneg", [](const Sample& s) { return s.n_neg * 1e-6; }, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const xmlNode* p = panel(d, row.id);
    const PanelAxes a = axes(d, p);
    const std::vector<const xmlNode*> cells = elements(p, "g", "cells");
    ASSERT_EQ(cells.size(), 1u);
    double tx = 0, ty = 0, sx = 0, sy = 0;
    ASSERT_EQ(std::sscanf(attribute(cells[0], "transform").c_str(),
                          "translate(%lf %lf) scale(%lf %lf)", &tx, &ty, &sx, &sy),
              4);
    // Runs of cells per colour: "M i j h n v1 h-n z".
    struct Run {
      int i, j, n;
      std::string fill;
    };
    std::vector<Run> runs;
    const std::regex run("M(\\d+) (\\d+)h(\\d+)v1h-\\d+z");
    for (const xmlNode* path : elements(cells[0], "path")) {
      const std::string dd = attribute(path, "d");
      for (std::sregex_iterator it(dd.begin(), dd.end(), run), end; it != end; ++it) {
        runs.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                        attribute(path, "fill")});
      }
    }
    // The bar: one rect per level, bottom to top, and its tick labels.
    const xmlNode* bar = elements(p, "g", "colour-bar").at(0);
    std::vector<const xmlNode*> levels = elements(bar, "rect");
    levels.pop_back();  // the bar's frame
    const std::vector<const xmlNode*> labels = elements(bar, "text", "bar-tick");
    ASSERT_GE(labels.size(), 2u);
    const auto label_value = [&](const xmlNode* label) {
      const std::string text = test::node_text(label);
      if (!row.log) return tick_value(text);
      // 10 and a superscript exponent.
      const std::string digits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                    "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
      for (int e = 0; e < 10; ++e) {
        if (text == "10" + digits[e]) return double(e);
      }
      ADD_FAILURE() << "label " << text;
      return 0.0;
    };
    const double lo = label_value(labels.front()), hi = label_value(labels.back());
    const AxisMap scale =
        through(number(labels.front(), "y") - 4.0, lo, number(labels.back(), "y") - 4.0, hi);

    // Colours a value may take: its level's, or its neighbour's within a
    // hundredth of a band of their edge; "" (white) below the scale.
    const auto allowed = [&](double v, std::vector<std::string>& colours) {
      if (row.log) v = v > 0.0 ? std::log10(v) : -1e9;
      const double bar_y = scale.pixel(std::min(v, hi));
      if (bar_y > scale.pixel(lo) - 0.01 * (scale.pixel(lo) - scale.pixel(hi)) / levels.size()) {
        colours.push_back("");
      }
      for (const xmlNode* level : levels) {
        const double y0 = number(level, "y"), h = number(level, "height");
        if (bar_y >= y0 - 0.01 * h && bar_y <= y0 + 1.01 * h) {
          colours.push_back(attribute(level, "fill"));
        }
      }
    };

    int checked = 0, blank = 0;
    for (int j = 2; j < 100; j += 7) {
      for (int i = 3; i < 160; i += 11) {
        const double cx = tx + (i + 0.5) * sx, cy = ty + (j + 0.5) * sy;
        if (cx > a.right || cy > a.bottom) continue;
        std::string drawn;
        for (const Run& r : runs) {
          if (r.j == j && i >= r.i && i < r.i + r.n) drawn = r.fill;
        }
        // The cell's centre, and points a few millimetres away in case the
        // pixel rounding moves it into the next triangle of the mesh.
        std::vector<std::string> colours;
        const double x = a.x.metres(cx), y = a.y.metres(cy);
        for (const auto& [dx, dy] :
             {std::pair{0.0, 0.0}, {0.005, 0.0}, {-0.005, 0.0}, {0.0, 0.005}, {0.0, -0.005}}) {
          Sample s{};
          ASSERT_TRUE(locator.at(x + dx, y + dy, s)) << x << ' ' << y;
          allowed(row.value(s), colours);
        }
        EXPECT_NE(std::find(colours.begin(), colours.end(), drawn), colours.end())
            << "cell " << i << ' ' << j << " at " << x << ", " << y << " drawn '" << drawn
            << "' expected '" << (colours.empty() ? std::string("(none)") : colours.front()) << "'";
        blank += drawn.empty();
        ++checked;
      }
    }
    EXPECT_GT(checked, 40);
    if (std::string(row.id) == "field") {
      EXPECT_EQ(blank, 0);
    }
  }
}

TEST(FieldMap, FieldLinesRunUpFromTheGroundToTheBundleOfTheirSide) {
  struct Row {
    const char* name;
    const Case* k;
  };
  for (const Row& row : {Row{"monopole", &monopole()}, Row{"bipole", &bipole()}}) {
    SCOPED_TRACE(row.name);
    const Document d = parse(render(*row.k));
    ASSERT_NE(d.root, nullptr);
    const xmlNode* p = panel(d, "field");
    const PanelAxes a = axes(d, p);
    const std::vector<const xmlNode*> lines = elements(p, "path", "field-line");
    EXPECT_GE(lines.size(), 6u);
    EXPECT_LE(lines.size(), 10u);
    const std::vector<Cylinder>& cylinders = row.k->problem.domain.cylinders;
    std::size_t reached = 0;
    for (const xmlNode* line : lines) {
      const auto points = path_points(attribute(line, "d"));
      ASSERT_GE(points.size(), 2u);
      const double x0 = a.x.metres(points.front().first);
      EXPECT_NEAR(points.front().second, a.bottom, 0.01);
      EXPECT_GT(points.front().first, a.left);
      EXPECT_LT(points.front().first, a.right);
      // It ends on the bundle on its side of the middle, or where it leaves
      // the region through the top or a side.
      const Cylinder& bundle = cylinders.size() == 1 ? cylinders[0] : cylinders[x0 < 0.0 ? 0 : 1];
      const double x1 = a.x.metres(points.back().first);
      const double y1 = a.y.metres(points.back().second);
      const bool out = points.back().second < a.top || points.back().first < a.left ||
                       points.back().first > a.right;
      const bool on_bundle =
          std::fabs(std::hypot(x1 - bundle.x, y1 - bundle.y) - bundle.radius) < 0.05;
      EXPECT_TRUE(on_bundle || out) << "line from x = " << x0 << " ends at " << x1 << ", " << y1;
      reached += on_bundle;
      // Upwards all the way: the path never comes back to the ground.
      for (std::size_t n = 1; n < points.size(); ++n) EXPECT_LT(points[n].second, a.bottom);
    }
    EXPECT_GE(2 * reached, lines.size());
  }
}

TEST(FieldMap, HostileTextIsEscaped) {
  Case k = bipole();
  const char title[] = "A<b>&amp; \"q\" 'a' \xff\xfe end";
  k.c.TITLE(1).assign(title, static_cast<int>(sizeof title - 1));
  k.problem.conductors[0].name = "<&\"'\x80";
  const Document d = parse(render(k));
  ASSERT_NE(d.root, nullptr);
  const std::vector<const xmlNode*> titles = elements(d.root, "text", "title");
  ASSERT_EQ(titles.size(), 1u);
  // Bytes that are not UTF-8 are Latin-1 letters (\xff\xfe: "ÿþ").
  EXPECT_EQ(test::node_text(titles[0]), "A<b>&amp; \"q\" 'a' \xc3\xbf\xc3\xbe end");
  int named = 0;  // the first bundle, once in each panel
  for (const xmlNode* name : elements(d.root, "text", "bundle-name")) {
    named += test::node_text(name) == "<&\"'?";
  }
  EXPECT_EQ(named, 3);
}

// Not-finite values (a diverged iteration), densities that are zero, and a
// solution without a mesh: still a document, with nothing undefined in it.
TEST(FieldMap, NonFiniteOrMissingValuesNeverReachTheDocument) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    void (*spoil)(Solution&, double, double);
    bool field_drawn;
  };
  const Row rows[] = {
      {"field and densities partly not finite",
       [](Solution& s, double nan, double inf) {
         for (std::size_t t = 0; t < s.Ex.size(); t += 3) s.Ex[t] = (t % 2 != 0) ? nan : inf;
         for (std::size_t n = 0; n < s.n_pos.size(); n += 2) s.n_pos[n] = nan;
         for (std::size_t n = 0; n < s.n_neg.size(); n += 5) s.n_neg[n] = -inf;
         s.residual = nan;
         s.converged = false;
       },
       true},
      {"nothing finite",
       [](Solution& s, double nan, double inf) {
         for (double& v : s.Ex) v = nan;
         for (double& v : s.Ey) v = inf;
         for (double& v : s.n_pos) v = inf;
         for (double& v : s.n_neg) v = nan;
       },
       false},
      {"no ions, no field",
       [](Solution& s, double, double) {
         for (double& v : s.Ex) v = 0.0;
         for (double& v : s.Ey) v = 0.0;
         for (double& v : s.n_pos) v = 0.0;
         for (double& v : s.n_neg) v = 0.0;
       },
       false},
      {"no mesh", [](Solution& s, double, double) { s = Solution{}; }, false},
  };
  const std::regex undefined("\\b(nan|inf|infinity)\\b", std::regex::icase);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Case k = bipole();
    row.spoil(k.solution, nan, inf);
    const std::string text = render(k);
    EXPECT_FALSE(std::regex_search(text, undefined));
    const Document d = parse(text);
    ASSERT_NE(d.root, nullptr);
    EXPECT_EQ(elements(d.root, "g", "panel").size(), 3u);
    EXPECT_EQ(elements(panel(d, "field"), "g", "cells").size(), row.field_drawn ? 1u : 0u);
    if (!row.field_drawn) {
      EXPECT_TRUE(elements(d.root, "path", "field-line").empty());
    }
  }
}

// A case in feet is mapped in metres: the axes, the bundle, the label.
TEST(FieldMap, EnglishCaseIsMappedInMetres) {
  Case k;
  k.c = computed("ENGLISH\nT2\nE\n16 1.4 15 1.8\n-100 100 5\n0.5\nPOS 20 50 2 1.602 18 400\n");
  k.problem = case_problem(k.c);
  const Document d = parse(render(k));  // no solution: axes and bundles only
  ASSERT_NE(d.root, nullptr);
  const xmlNode* p = panel(d, "field");
  const PanelAxes a = axes(d, p);
  // The ground row spans -30.5 m to 30.5 m.
  EXPECT_NEAR(a.x.metres(a.left), -30.49, 0.05);
  EXPECT_NEAR(a.x.metres(a.right), 30.49, 0.05);
  const std::vector<const xmlNode*> circles = elements(p, "circle", "bundle");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(a.x.metres(number(circles[0], "cx")), 6.10, 0.05);
  EXPECT_NEAR(a.y.metres(number(circles[0], "cy")), 15.24, 0.05);
  const std::vector<const xmlNode*> label = elements(d.root, "text", "xlabel");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_NE(test::node_text(label[0]).find("[m]"), std::string::npos);
}

}  // namespace
}  // namespace ionbelt::field

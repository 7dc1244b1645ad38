// The neutral chart beyond the two-panel profile (whose drawing the exports'
// profile plot tests check in detail): any number of panels stacked in order
// with a clip path, frame and value axis each, x tick labels under the last
// panel only, the legend listing exactly the labelled series, a page that
// grows with the panels, and a chart without panels still a document.
#include "svg/chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/xml_parse.h"

namespace ionbelt {
namespace {

// The elements named `name` with `attribute` = `value`, in document order.
void collect(const xmlNode* node, const char* name, const char* attribute, const std::string& value,
             std::vector<const xmlNode*>& found) {
  for (const xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (std::string(reinterpret_cast<const char*>(n->name)) == name) {
      std::unique_ptr<xmlChar, void (*)(void*)> a(
          xmlGetProp(n, reinterpret_cast<const xmlChar*>(attribute)), xmlFree);
      if (a && reinterpret_cast<const char*>(a.get()) == value) found.push_back(n);
    }
    collect(n->children, name, attribute, value, found);
  }
}

std::string attribute(const xmlNode* n, const char* name) {
  std::unique_ptr<xmlChar, void (*)(void*)> a(xmlGetProp(n, reinterpret_cast<const xmlChar*>(name)),
                                              xmlFree);
  return a ? reinterpret_cast<const char*>(a.get()) : "";
}

Chart three_panels() {
  Chart chart;
  chart.title = "Corona effects";
  chart.x_label = "Ground position";
  chart.x_unit = "m";
  chart.x = {-20, -10, 0, 10, 20};
  chart.markers = {{-6, "POS"}, {6, "NEG"}};
  using Marker = ChartSeries::Marker;
  chart.panels = {
      {"field", "Field [kV/m]", {{"Field", {1, 5, 9, 5, 1}, "#c8312b", 2.0, Marker::Square, "f"}}},
      {"noise",
       "Audible noise [dB(A)]",
       {{"L50", {30, 35, 38, 35, 30}, "#1f5fa8", 2.0, Marker::Circle, "l50"},
        {"", {34, 39, 42, 39, 34}, "#1f5fa8", 1.0, Marker::Circle, "l5"}},
       45.0,
       true},
      {"ri",
       "Radio interference [dB]",
       {{"RI", {40, 44, 46, 44, 40}, "#2b7a3b", 2.0, Marker::Circle, "ri"}}}};
  return chart;
}

TEST(Chart, PanelsStackInOrderWithOneLegendOfTheLabelledSeries) {
  std::string error;
  const std::string text = render_chart(three_panels());
  const test::XmlDoc doc = test::parse_xml(text, error);
  ASSERT_TRUE(doc) << error;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  std::vector<const xmlNode*> frames;
  collect(root, "rect", "class", "frame", frames);
  ASSERT_EQ(frames.size(), 3u);
  double last_bottom = 0.0;  // each panel below the one before
  for (const xmlNode* frame : frames) {
    const double top = std::stod(attribute(frame, "y"));
    EXPECT_GT(top, last_bottom);
    last_bottom = top + std::stod(attribute(frame, "height"));
  }
  // The page ends below the last panel, with room for the x label.
  EXPECT_GT(std::stod(attribute(root, "height")), last_bottom);
  for (const char* id : {"clip-field", "clip-noise", "clip-ri"}) {
    std::vector<const xmlNode*> clip;
    collect(root, "clipPath", "id", id, clip);
    EXPECT_EQ(clip.size(), 1u) << id;
  }
  std::vector<const xmlNode*> xticks, noise_ticks, limits, legend;
  collect(root, "text", "class", "xtick", xticks);
  ASSERT_EQ(xticks.size(), 9u);  // -20 .. 20 in steps of 5
  for (const xmlNode* tick : xticks) {
    EXPECT_GT(std::stod(attribute(tick, "y")), last_bottom);  // under the last panel only
  }
  collect(root, "text", "class", "noise-ytick", noise_ticks);
  EXPECT_FALSE(noise_ticks.empty());
  collect(root, "line", "class", "limit", limits);
  EXPECT_EQ(limits.size(), 1u);  // magnitudes: the + line only
  collect(root, "g", "class", "legend", legend);
  ASSERT_EQ(legend.size(), 1u);
  std::string names;
  for (const xmlNode* n = legend[0]->children; n != nullptr; n = n->next) {
    if (n->type == XML_ELEMENT_NODE &&
        std::string(reinterpret_cast<const char*>(n->name)) == "text")
      names += test::node_text(n) + ";";
  }
  EXPECT_EQ(names, "Field;L50;RI;");
}

TEST(Chart, WithoutPanelsOrSeriesItIsStillADocument) {
  Chart empty;
  Chart no_series = three_panels();
  for (ChartPanel& p : no_series.panels) p.series.clear();
  for (const Chart* chart : {&empty, &no_series}) {
    std::string error;
    const test::XmlDoc doc = test::parse_xml(render_chart(*chart), error);
    EXPECT_TRUE(doc) << error;
  }
}

}  // namespace
}  // namespace ionbelt

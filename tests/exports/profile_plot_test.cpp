// The SVG profile plot: a well-formed document for any input (odd sizes,
// non-finite values, hostile text), nice tick values, limit lines inside
// their panel, bundle marks and names, gaps at non-finite points, crosses at
// points without a result, long titles shown whole within the page.
#include "exports/profile_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/xml_parse.h"

namespace ionbelt {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Parses the document strictly with libxml2 (no recovery, no network) and
// checks that its root is <svg> in the SVG namespace.
::testing::AssertionResult well_formed(const std::string& doc) {
  std::string error;
  const test::XmlDoc parsed = test::parse_xml(doc, error);
  if (!parsed) return ::testing::AssertionFailure() << "not well-formed: " << error;
  const xmlNode* root = xmlDocGetRootElement(parsed.get());
  if (root == nullptr || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("svg")) != 0) {
    return ::testing::AssertionFailure() << "root element is not svg";
  }
  if (root->ns == nullptr || xmlStrcmp(root->ns->href, reinterpret_cast<const xmlChar*>(
                                                           "http://www.w3.org/2000/svg")) != 0) {
    return ::testing::AssertionFailure() << "root element not in the SVG namespace";
  }
  return ::testing::AssertionSuccess();
}

// A <text> element: position, font size and content (escaped as written).
struct TextLine {
  double x;
  double y;
  double font_size;
  double text_length;  // textLength attribute, -1 when absent
  std::string text;
};

// The <text> elements of class `css_class`, in document order.
std::vector<TextLine> text_lines(const std::string& doc, const std::string& css_class) {
  const std::regex element("<text ([^>]*class=\"" + css_class + "\"[^>]*)>([^<]*)</text>");
  const auto number = [](const std::string& tag, const char* attribute) {
    std::smatch m;
    const std::regex value(std::string(" ?") + attribute + "=\"([^\"]+)\"");
    return std::regex_search(tag, m, value) ? std::stod(m[1]) : -1.0;
  };
  std::vector<TextLine> found;
  for (std::sregex_iterator it(doc.begin(), doc.end(), element), end; it != end; ++it) {
    const std::string tag = " " + (*it)[1].str();
    found.push_back({number(tag, " x"), number(tag, " y"), number(tag, " font-size"),
                     number(tag, " textLength"), (*it)[2]});
  }
  return found;
}

// Centres of the crosses marking points without a result (class no-result):
// the first segment of each runs from (cx - 4, cy - 4) to (cx + 4, cy + 4).
std::vector<std::pair<double, double>> cross_centres(const std::string& doc) {
  const std::regex cross(
      "<path class=\"no-result\" d=\"M([-0-9.]+) ([-0-9.]+) L([-0-9.]+) ([-0-9.]+)");
  std::vector<std::pair<double, double>> found;
  for (std::sregex_iterator it(doc.begin(), doc.end(), cross), end; it != end; ++it) {
    found.push_back({0.5 * (std::stod((*it)[1]) + std::stod((*it)[3])),
                     0.5 * (std::stod((*it)[2]) + std::stod((*it)[4]))});
  }
  return found;
}

// Contents of the <text> elements of class `css_class`, in document order.
std::vector<std::string> texts(const std::string& doc, const std::string& css_class) {
  const std::regex pattern("<text[^>]*class=\"" + css_class + "\"[^>]*>([^<]*)</text>");
  std::vector<std::string> found;
  for (std::sregex_iterator it(doc.begin(), doc.end(), pattern), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// Numbers of attribute `attribute` of the elements that carry `marker`.
std::vector<double> attribute_values(const std::string& doc, const std::string& marker,
                                     const std::string& attribute) {
  const std::regex element("<[a-z]+ [^>]*" + marker + "[^>]*>");
  const std::regex value(" " + attribute + "=\"([^\"]+)\"");
  std::vector<double> found;
  for (std::sregex_iterator it(doc.begin(), doc.end(), element), end; it != end; ++it) {
    std::smatch m;
    const std::string text = it->str();
    if (std::regex_search(text, m, value)) found.push_back(std::stod(m[1]));
  }
  return found;
}

struct Frame {
  double top;
  double bottom;
  double left;
  double right;
};

// Frames of the field and current panels, in that order.
std::vector<Frame> frames(const std::string& doc) {
  const std::vector<double> x = attribute_values(doc, "class=\"frame\"", "x");
  const std::vector<double> y = attribute_values(doc, "class=\"frame\"", "y");
  const std::vector<double> w = attribute_values(doc, "class=\"frame\"", "width");
  const std::vector<double> h = attribute_values(doc, "class=\"frame\"", "height");
  std::vector<Frame> result;
  for (std::size_t i = 0; i < y.size(); ++i)
    result.push_back({y[i], y[i] + h[i], x[i], x[i] + w[i]});
  return result;
}

// Path data of a series ("series-enom", "series-eenh", "series-curg").
std::string series_path(const std::string& doc, const std::string& series) {
  const std::regex pattern("<g class=\"" + series + "\"[^>]*>\\s*<path d=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(doc, m, pattern) ? m[1].str() : std::string();
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Bipole profile over -30..30 m like a real case: POS at -6 m, NEG at +6 m.
ProfilePlot bipole() {
  ProfilePlot plot;
  plot.title = "Bipole 500 kV";
  plot.subtitle = "fair weather";
  plot.x_unit = "m";
  for (int i = -30; i <= 30; ++i) {
    const double x = i;
    const double e =
        7.85 * std::exp(-(x + 9) * (x + 9) / 200) - 7.85 * std::exp(-(x - 9) * (x - 9) / 200);
    plot.x.push_back(x);
    plot.enom.push_back(e);
    plot.eenh.push_back(2.5 * e);
    plot.curg.push_back(x < 0 ? 28 * std::exp(-(x + 8) * (x + 8) / 150)
                              : -33 * std::exp(-(x - 8) * (x - 8) / 150));
  }
  plot.bundles = {{-6.0, "POS "}, {6.0, "NEG "}};
  return plot;
}

ProfilePlot profile(std::vector<double> x, std::vector<double> enom, std::vector<double> eenh,
                    std::vector<double> curg) {
  ProfilePlot plot;
  plot.title = "case";
  plot.x_unit = "m";
  plot.x = std::move(x);
  plot.enom = std::move(enom);
  plot.eenh = std::move(eenh);
  plot.curg = std::move(curg);
  return plot;
}

TEST(SvgPlot, TheWellFormednessCheckRejectsBrokenDocuments) {
  const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  const std::pair<const char*, std::string> cases[] = {
      {"element not closed", open + "<g></svg>"},
      {"bare ampersand", open + "<text>a & b</text></svg>"},
      {"< in an attribute", open + "<text class=\"a<b\">x</text></svg>"},
      {"invalid UTF-8", open + "<text>\xB0</text></svg>"},
      {"control character", open + "<text>\x01</text></svg>"},
      {"undefined namespace prefix", open + "<a:b/></svg>"},
      {"second root", open + "</svg><g/>"},
      {"root not svg", "<g xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"svg outside the SVG namespace", "<svg/>"},
  };
  for (const auto& [what, doc] : cases) EXPECT_FALSE(well_formed(doc)) << what;
  EXPECT_TRUE(well_formed(open + "<text>&#176; &amp; \xC2\xB0</text></svg>"));
}

TEST(SvgPlot, AnyProfileGivesAWellFormedDocumentWithoutNonFiniteNumbers) {
  struct Case {
    const char* what;
    ProfilePlot plot;
  };
  ProfilePlot with_limits = bipole();
  with_limits.max_field = 25.0;
  with_limits.max_current = 30.0;
  ProfilePlot descending = bipole();
  std::reverse(descending.x.begin(), descending.x.end());
  ProfilePlot non_finite = profile({-2, -1, kNaN, 1, kInf, 3}, {1, kNaN, 2, kInf, -kInf, 1},
                                   {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, {0, 1, 2, 3, 4, kNaN});
  non_finite.bundles = {{kNaN, "BAD "}, {kInf, "FAR "}, {0.0, "OK  "}};
  non_finite.max_field = kNaN;
  non_finite.max_current = kInf;
  ProfilePlot no_data;
  no_data.bundles = {{3.0, "ONLY"}};
  const Case cases[] = {
      {"realistic with limits", with_limits},
      {"descending x", descending},
      {"everything empty", ProfilePlot{}},
      {"bundles but no points", no_data},
      {"single point", profile({5.0}, {2.0}, {4.0}, {-1.0})},
      {"all zero", profile({-1, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0})},
      {"equal x", profile({2, 2, 2}, {1, 2, 3}, {1, 2, 3}, {3, 2, 1})},
      {"lengths differ", profile({0, 1, 2, 3}, {1}, {}, {1, 2, 3, 4, 5, 6})},
      {"NaN and infinity everywhere", non_finite},
      {"all NaN", profile({kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN})},
      {"huge and tiny values",
       profile({-1e300, 0, 1e-300}, {1e300, -1e300, 1e-310}, {5e-324, 0, 0}, {-1e308, 1e308, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string doc = render_svg(c.plot);
    EXPECT_TRUE(well_formed(doc));
    std::string lower = doc;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    EXPECT_EQ(lower.find("nan"), std::string::npos);
    EXPECT_EQ(lower.find("inf"), std::string::npos);
    EXPECT_TRUE(std::regex_search(doc, std::regex("^<svg[^>]* width=\"[0-9.]+\"")));
    EXPECT_TRUE(std::regex_search(doc, std::regex("^<svg[^>]* height=\"[0-9.]+\"")));
    EXPECT_TRUE(std::regex_search(doc, std::regex("^<svg[^>]* viewBox=\"0 0 [0-9.]+ [0-9.]+\"")));
    EXPECT_EQ(frames(doc).size(), 2u);
  }
}

TEST(SvgPlot, TextFromTheCaseIsEscaped) {
  ProfilePlot plot = bipole();
  plot.title = "Line <A> & \"B\" 'C'";
  plot.subtitle = "x<1 && y>2";
  plot.bundles = {{0.0, "P&N "}};
  const std::string doc = render_svg(plot);
  EXPECT_TRUE(well_formed(doc));
  EXPECT_NE(doc.find("Line &lt;A&gt; &amp; &quot;B&quot; &apos;C&apos;"), std::string::npos);
  EXPECT_NE(doc.find("x&lt;1 &amp;&amp; y&gt;2"), std::string::npos);
  EXPECT_NE(doc.find(">P&amp;N<"), std::string::npos);

  // A legacy input file in a one-byte code page (degree sign 0xB0, control
  // character) must not break the document.
  plot.title =
      "Winter \xB0"
      "C \x01 \xE2\x88";
  EXPECT_TRUE(well_formed(render_svg(plot)));
}

TEST(SvgPlot, CaseTextInLatin1OrUtf8GivesTheSameLetters) {
  // "ÆRØ" as the title and a bundle name of a case file in Latin-1 bytes (it
  // was "?R?") and in UTF-8 bytes: the plot shows the letters.
  const std::string aero = "\xc3\x86R\xc3\x98";
  for (const std::string& bytes : {std::string("\xc6R\xd8"), aero}) {
    std::istringstream in(bytes + "\nT2\nM\n15 1.5 15 1.8\n-10 10 10\n0.1\n" +
                          (bytes.size() == 3 ? bytes : "\xc3\x86R") + " 0 15 1 30 0 400\n");
    const CaseRun run = run_case_stream(in, "text.dat");
    ASSERT_EQ(run.outcome, CaseOutcome::Ran);
    const std::string doc = render_svg(profile_plot(run, Limits{}));
    EXPECT_TRUE(well_formed(doc));
    EXPECT_EQ(texts(doc, "title"), std::vector<std::string>{aero});
    const std::vector<std::string> names = texts(doc, "bundle-name");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], bytes.size() == 3 ? aero : "\xc3\x86R");
  }
}

TEST(SvgPlot, TickLabelsAreNiceNumbers) {
  const std::string m = "\u2212";  // labels use the minus sign
  struct Case {
    const char* what;
    ProfilePlot plot;
    const char* tick_class;
    std::vector<std::string> labels;
  };
  ProfilePlot field_with_limit = bipole();  // field within +/-19.6, limit 25
  field_with_limit.max_field = 25.0;
  const Case cases[] = {
      {"signed field with limit: symmetric",
       field_with_limit,
       "field-ytick",
       {m + "30", m + "20", m + "10", "0", "10", "20", "30"}},
      {"signed current -33..28: symmetric",
       bipole(),
       "current-ytick",
       {m + "40", m + "30", m + "20", m + "10", "0", "10", "20", "30", "40"}},
      {"ground positions",
       bipole(),
       "xtick",
       {m + "30", m + "20", m + "10", "0", "10", "20", "30"}},
      {"small positive field from zero",
       profile({0, 1}, {0.3, 0.1}, {0.37, 0.2}, {}),
       "field-ytick",
       {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40"}},
      {"one sign nearly absent: not symmetric",
       profile({0, 1}, {}, {}, {-1.0, 100.0}),
       "current-ytick",
       {m + "20", "0", "20", "40", "60", "80", "100"}},
      {"wide span in ft",
       profile({0, 1000}, {}, {}, {}),
       "xtick",
       {"0", "200", "400", "600", "800", "1000"}},
      {"all zero",
       profile({0, 1}, {}, {}, {0, 0}),
       "current-ytick",
       {m + "1.0", m + "0.5", "0.0", "0.5", "1.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(render_svg(c.plot), c.tick_class), c.labels);
  }
}

TEST(SvgPlot, DashedLimitLinesOnlyWhenGivenAndInsideTheirPanel) {
  struct Case {
    std::optional<double> max_field;
    std::optional<double> max_current;
  };
  // Limits far above the data (it must widen the range) and on a tick.
  const Case cases[] = {
      {std::nullopt, std::nullopt}, {30.0, std::nullopt}, {std::nullopt, 30.0}, {20.0, 400.0}};
  for (const Case& c : cases) {
    ProfilePlot plot = bipole();
    plot.max_field = c.max_field;
    plot.max_current = c.max_current;
    const std::string doc = render_svg(plot);
    const std::vector<double> y = attribute_values(doc, "class=\"limit\"", "y1");
    const std::size_t field_lines = c.max_field ? 2 : 0;
    ASSERT_EQ(y.size(), field_lines + (c.max_current ? 2 : 0));
    EXPECT_EQ(count(doc, "stroke-dasharray=\"7 4\""), y.size());
    const std::vector<Frame> panel = frames(doc);
    for (std::size_t i = 0; i < y.size(); ++i) {
      const Frame& frame = panel[i < field_lines ? 0 : 1];
      EXPECT_GT(y[i], frame.top + 1.0);
      EXPECT_LT(y[i], frame.bottom - 1.0);
    }
    const std::vector<std::string> labels = texts(doc, "limit-label");
    if (c.max_field) {
      EXPECT_EQ(labels.front(), "limit +" + std::to_string(static_cast<int>(*c.max_field)));
    }
  }
}

TEST(SvgPlot, BundlesMarkedOnBothPanelsWithTrimmedNames) {
  ProfilePlot plot = bipole();
  plot.bundles = {{-6.0, "POS "}, {0.0, "MID"}, {6.0, "NEG  "}};
  const std::string doc = render_svg(plot);
  const std::vector<std::string> names = texts(doc, "bundle-name");
  EXPECT_EQ(names, (std::vector<std::string>{"POS", "MID", "NEG", "POS", "MID", "NEG"}));
  EXPECT_EQ(count(doc, "class=\"bundle-mark\""), 6u);

  // Positions on the shared axis (-30..30 m): the mid bundle sits in the
  // middle of the frame, the same in both panels.
  const std::vector<double> x = attribute_values(doc, "class=\"bundle-line\"", "x1");
  const Frame frame = frames(doc).front();
  ASSERT_EQ(x.size(), 6u);
  EXPECT_NEAR(x[1], 0.5 * (frame.left + frame.right), 0.01);
  EXPECT_NEAR(x[0] - frame.left, 0.4 * (frame.right - frame.left), 0.01);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(x[i], x[i + 3]);
}

TEST(SvgPlot, NonFinitePointsLeaveGapsAndNothingLeavesTheFrame) {
  ProfilePlot plot = bipole();
  plot.enom[10] = kNaN;
  plot.eenh[20] = kInf;
  plot.x[40] = kNaN;  // breaks every series
  const std::string doc = render_svg(plot);
  EXPECT_EQ(count(series_path(doc, "series-enom"), "M"), 3u);
  EXPECT_EQ(count(series_path(doc, "series-eenh"), "M"), 3u);
  EXPECT_EQ(count(series_path(doc, "series-curg"), "M"), 2u);

  const std::vector<Frame> panel = frames(doc);
  const std::regex point("[ML]([-0-9.]+) ([-0-9.]+)");
  const std::pair<const char*, std::size_t> series[] = {
      {"series-enom", 0}, {"series-eenh", 0}, {"series-curg", 1}};
  for (const auto& [name, index] : series) {
    const std::string d = series_path(doc, name);
    for (std::sregex_iterator it(d.begin(), d.end(), point), end; it != end; ++it) {
      const double px = std::stod((*it)[1]);
      const double py = std::stod((*it)[2]);
      EXPECT_GE(px, panel[index].left - 0.01) << name;
      EXPECT_LE(px, panel[index].right + 0.01) << name;
      EXPECT_GE(py, panel[index].top - 0.01) << name;
      EXPECT_LE(py, panel[index].bottom + 0.01) << name;
    }
  }
}

TEST(SvgPlot, PointsWithoutAResultAreCrossedOnTheZeroLineOfBothPanels) {
  struct Case {
    const char* what;
    ProfilePlot plot;
    std::vector<double> crossed_x;  // ground positions expected to be crossed
  };
  ProfilePlot two_missing = bipole();  // x from -30 (index 0) to 30 m
  for (const int i : {10, 35}) {
    two_missing.enom[i] = two_missing.eenh[i] = two_missing.curg[i] = kNaN;
    two_missing.missing_x.push_back(two_missing.x[i]);
  }
  // All values positive: zero is on the bottom edge of both frames.
  ProfilePlot positive = profile({0, 1, 2, 3}, {1, kNaN, 2, 3}, {2, kNaN, 4, 6}, {5, kNaN, 1, 1});
  positive.missing_x = {1.0};
  ProfilePlot non_finite_only = bipole();
  non_finite_only.missing_x = {kNaN, kInf};
  const Case cases[] = {
      {"none", bipole(), {}},
      {"two inside the profile", two_missing, {-20.0, 5.0}},
      {"zero line on the frame edge", positive, {1.0}},
      {"non-finite positions are left out", non_finite_only, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string doc = render_svg(c.plot);
    EXPECT_TRUE(well_formed(doc));
    const bool any = !c.crossed_x.empty();
    EXPECT_EQ(count(doc, ">no result</text>"), any ? 1u : 0u);
    const std::vector<std::pair<double, double>> centres = cross_centres(doc);
    ASSERT_EQ(centres.size(), 2 * c.crossed_x.size());
    const std::vector<Frame> panel = frames(doc);
    const std::vector<double> zero = attribute_values(doc, "class=\"zero-line\"", "y1");
    const double lo = c.plot.x.front();
    const double hi = c.plot.x.back();
    for (std::size_t k = 0; k < centres.size(); ++k) {
      const Frame& frame = panel[k < c.crossed_x.size() ? 0 : 1];
      const double x = c.crossed_x[k % c.crossed_x.size()];
      const auto [cx, cy] = centres[k];
      EXPECT_NEAR(cx, frame.left + (x - lo) / (hi - lo) * (frame.right - frame.left), 0.01);
      EXPECT_GE(cy - 4.0, frame.top);
      EXPECT_LE(cy + 4.0, frame.bottom);
      if (zero.size() == 2) {
        EXPECT_NEAR(cy, zero[k < c.crossed_x.size() ? 0 : 1], 0.01);
      }
    }
  }
  // The values there are not drawn: each series has a gap at both points.
  const std::string doc = render_svg(two_missing);
  for (const char* series : {"series-enom", "series-eenh", "series-curg"}) {
    EXPECT_EQ(count(series_path(doc, series), "M"), 3u) << series;
  }
}

// Title of `n` characters: words of 7 wide capitals (W and M alternating)
// separated by blanks when `blanks`, and one & at position 20.
std::string wide_title(std::size_t n, bool blanks) {
  std::string title;
  for (std::size_t i = 0; i < n; ++i) {
    title += blanks && i % 8 == 7 ? ' ' : i == 20 ? '&' : "WM"[i % 2];
  }
  return title;
}

// Titles of a case file have up to 68 characters: these must fit whole in
// a font of at least 11 px; longer text (only through the API) is squeezed.
TEST(SvgPlot, LongTitlesAreShownWholeWithinThePage) {
  constexpr double kPageWidth = 960.0;
  // Upper bound on the advance of these characters in the fonts named (bold
  // W of DejaVu Sans: 1.10 em).
  constexpr double kWidestEm = 1.12;
  struct Case {
    const char* what;
    std::string title;
    std::string subtitle;
    std::size_t title_lines;
    std::size_t subtitle_lines;
    bool squeezed;  // set in the smallest font and squeezed to the page width
  };
  const Case cases[] = {
      {"short title: one line at the full size", "Bipole 500 kV", "fair weather", 1, 1, false},
      {"68 wide letters with blanks", wide_title(68, true), "fair weather", 2, 1, false},
      {"68 wide letters without a blank", wide_title(68, false), "", 1, 0, false},
      {"short word, then 63 wide letters", "Line " + wide_title(63, false), "", 2, 0, false},
      {"title and subtitle both wrapped", wide_title(68, true), wide_title(120, true), 2, 2, false},
      {"120 letters without a blank", wide_title(120, false), "", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfilePlot plot = bipole();
    plot.title = c.title;
    plot.subtitle = c.subtitle;
    plot.bundles = {{-6.0, "POS "}, {-5.5, "POS2"}, {-5.0, "POS3"}};  // three rows of names
    const std::string doc = render_svg(plot);
    EXPECT_TRUE(well_formed(doc));
    EXPECT_EQ(doc.find("textLength") != std::string::npos, c.squeezed);

    std::vector<TextLine> header;
    for (const char* css_class : {"title", "subtitle"}) {
      const std::vector<TextLine> lines = text_lines(doc, css_class);
      const std::string& whole = css_class == std::string("title") ? c.title : c.subtitle;
      ASSERT_EQ(lines.size(), css_class == std::string("title") ? c.title_lines : c.subtitle_lines);
      std::string joined;
      for (const TextLine& line : lines) {
        joined += (joined.empty() ? "" : " ") + line.text;
        const std::size_t characters = line.text.size() - 4 * count(line.text, "&amp;");
        const double width = line.text_length >= 0.0
                                 ? line.text_length
                                 : kWidestEm * line.font_size * static_cast<double>(characters);
        const double half = 0.5 * width;
        EXPECT_GE(line.x - half, 0.0) << line.text;
        EXPECT_LE(line.x + half, kPageWidth) << line.text;
        EXPECT_GE(line.font_size, 11.0);
        header.push_back(line);
      }
      std::string escaped = whole;
      for (std::size_t at = escaped.find('&'); at != std::string::npos;
           at = escaped.find('&', at + 1)) {
        escaped.replace(at, 1, "&amp;");
      }
      EXPECT_EQ(joined, escaped);
    }
    if (c.title_lines == 1 && c.title.size() < 20) {
      EXPECT_EQ(header.front().font_size, 17.0);
    }

    // Lines one below the other, then the legend, then three rows of bundle
    // names (baselines 5, 17 and 29 px above the frame, 11 px font).
    for (std::size_t k = 1; k < header.size(); ++k) {
      EXPECT_GE(header[k].y - header[k - 1].y, header[k].font_size) << k;
    }
    const double legend_y = attribute_values(doc, "text-anchor=\"start\"", "y").front();
    EXPECT_LE(header.back().y + 4.0, legend_y - 13.0);
    const std::vector<Frame> panel = frames(doc);
    EXPECT_LE(legend_y + 4.0, panel[0].top - 29.0 - 11.0);
    // The page grows with what moved down: the axis label stays on it.
    const double height = attribute_values(doc, "xmlns=", "height").front();
    std::smatch label;
    ASSERT_TRUE(std::regex_search(
        doc, label, std::regex("<text x=\"[^\"]*\" y=\"([0-9.]+)\"[^>]*>Ground position")));
    EXPECT_LE(std::stod(label[1]) + 5.0, height);
  }
}

}  // namespace
}  // namespace ionbelt

// The SVG profile plot: a well-formed document for any input (odd sizes,
// non-finite values, hostile text), nice tick values, limit lines inside
// their panel, bundle marks and names, gaps at non-finite points.
#include "profile/svg_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace ionbelt {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Checks what a browser's XML parser needs from the elements emitted here:
// root <svg ...> ... </svg>, every start tag closed in order, quoted
// attribute values and text free of '<' and of '&' outside an entity, no
// control characters, valid UTF-8.
::testing::AssertionResult well_formed(const std::string& doc) {
  // rfind with position 0 tests only the prefix and does not search the rest of the document.
  if (doc.rfind("<svg", 0) != 0) return ::testing::AssertionFailure() << "does not start with <svg";
  // Only the check of the ending uses this copy; the scan below walks `doc`, so the positions in
  // its messages refer to the full text.
  std::string trimmed = doc;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) {
    trimmed.pop_back();
  }
  // The size test comes first because size() - 6 would wrap around on a shorter string and make
  // compare throw.
  if (trimmed.size() < 6 || trimmed.compare(trimmed.size() - 6, 6, "</svg>") != 0) {
    return ::testing::AssertionFailure() << "does not end with </svg>";
  }
  // The ^ ties the match to the & under test; without it, a bare & would pass whenever a valid
  // entity followed within the window.
  static const std::regex entity("^&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);");
  // Stack of the elements now open, innermost last. For <svg><g></g></svg> it grows to svg, g and
  // then shrinks to nothing; an end tag must match the last entry.
  std::vector<std::string> open;
  bool root_closed = false;
  // The header has no increment: each branch moves i itself, by one for plain text, by the
  // sequence length for UTF-8, and past the '>' for a tag.
  for (std::size_t i = 0; i < doc.size();) {
    const auto c = static_cast<unsigned char>(doc[i]);
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') {
      return ::testing::AssertionFailure() << "control character at " << i;
    }
    if (c >= 0x80) {  // one UTF-8 sequence
      // Length from the lead byte. Bytes 0x80 to 0xC1 give 0, being continuation bytes or leads of
      // overlong forms; so a lone 0xB0 is rejected. The next line also rejects leads above 0xF4
      // and sequences cut off by the end of the document.
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      bool ok = length > 0 && c <= 0xF4 && i + length <= doc.size();
      for (std::size_t k = 1; ok && k < length; ++k) {
        // Continuation bytes have the form 10xxxxxx. A sequence cut short inside an element fails
        // here, because the '<' that follows is not one.
        ok = (static_cast<unsigned char>(doc[i + k]) & 0xC0) == 0x80;
      }
      if (!ok) return ::testing::AssertionFailure() << "invalid UTF-8 at " << i;
      i += length;
      continue;
    }
    // Twelve characters from the & on must hold the whole entity, including its semicolon; &quot;
    // needs six.
    if (c == '&' && !std::regex_search(doc.substr(i, 12), entity)) {
      return ::testing::AssertionFailure() << "bare & at " << i;
    }
    if (c != '<') {
      ++i;
      continue;
    }
    if (root_closed) return ::testing::AssertionFailure() << "element after the root";
    // A tag: scan to its '>' outside quotes.
    std::size_t j = i + 1;
    bool quoted = false;
    // A '>' inside double quotes belongs to the attribute value and does not end the tag. An
    // unbalanced quote therefore runs on to the end of the document and is reported as an
    // unterminated tag, unless a '<' or bare & stops it first.
    for (; j < doc.size() && (quoted || doc[j] != '>'); ++j) {
      if (doc[j] == '"') quoted = !quoted;
      if (quoted &&
          (doc[j] == '<' || (doc[j] == '&' && !std::regex_search(doc.substr(j, 12), entity)))) {
        return ::testing::AssertionFailure() << "bad character in attribute at " << j;
      }
    }
    if (j == doc.size()) return ::testing::AssertionFailure() << "unterminated tag at " << i;
    const std::string tag = doc.substr(i + 1, j - i - 1);
    const bool closing = !tag.empty() && tag[0] == '/';
    const bool empty_element = !tag.empty() && tag.back() == '/';
    const std::string body = closing ? tag.substr(1) : tag;
    // The name ends at the first blank or slash, so "path/" gives "path"; with neither present,
    // find_first_of returns npos and the whole body is the name.
    const std::string name = body.substr(0, body.find_first_of(" \n\t/"));
    if (closing) {
      if (open.empty() || open.back() != name) {
        return ::testing::AssertionFailure()
               << "</" << name << "> closes <" << (open.empty() ? "" : open.back()) << ">";
      }
      open.pop_back();
      // Becomes true only when the end tag of the outermost element empties the stack; from then
      // on any further '<' is an error.
      root_closed = open.empty();
    } else if (!empty_element) {
      if (open.empty() && name != "svg") return ::testing::AssertionFailure() << "second root";
      open.push_back(name);
    }
    i = j + 1;
  }
  if (!open.empty()) return ::testing::AssertionFailure() << "<" << open.back() << "> not closed";
  return ::testing::AssertionSuccess();
}

// Contents of the <text> elements of class `css_class`, in document order.
std::vector<std::string> texts(const std::string& doc, const std::string& css_class) {
  // The class must match in full, because the quotes are part of the pattern: "xtick" does not
  // find "field-ytick". The text is returned as it stands in the document, with entities undecoded
  // and multi-byte characters as raw bytes.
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
  // The leading space keeps a short name such as "x" from matching the end of a longer one such as
  // "cx".
  const std::regex value(" " + attribute + "=\"([^\"]+)\"");
  std::vector<double> found;
  for (std::sregex_iterator it(doc.begin(), doc.end(), element), end; it != end; ++it) {
    std::smatch m;
    // The match results hold iterators into the searched string, so it needs a name and must
    // outlive `m`.
    const std::string text = it->str();
    // An element without the attribute is skipped, leaving no placeholder, so results for
    // different attributes line up by index only if every marked element has them all.
    if (std::regex_search(text, m, value)) found.push_back(std::stod(m[1]));
  }
  return found;
}

// SVG y coordinates grow downward, so `top` is the smaller number and `bottom` the larger.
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
  // The path must be the first child of the group. With no match the result is an empty string, in
  // which count() finds nothing.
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
  // Index i of the vectors is x = i - 30, over 61 points: index 10 is -20 m and index 40 is +10 m.
  // The gap test relies on this order.
  for (int i = -30; i <= 30; ++i) {
    const double x = i;
    // Two opposite humps centred at -9 m and +9 m that cancel at 0. Neither exceeds 7.85, so the
    // enhanced field below stays within 2.5 * 7.85 = 19.6.
    const double e =
        7.85 * std::exp(-(x + 9) * (x + 9) / 200) - 7.85 * std::exp(-(x - 9) * (x - 9) / 200);
    plot.x.push_back(x);
    plot.enom.push_back(e);
    plot.eenh.push_back(2.5 * e);
    plot.curg.push_back(x < 0 ? 28 * std::exp(-(x + 8) * (x + 8) / 150)
                              : -33 * std::exp(-(x - 8) * (x - 8) / 150));
  }
  // The trailing spaces are deliberate input: names are expected to be drawn trimmed.
  plot.bundles = {{-6.0, "POS "}, {6.0, "NEG "}};
  return plot;
}

// A plot without bundles or limits. The vectors are passed on as given, so their lengths may
// differ.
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

TEST(SvgPlot, AnyProfileGivesAWellFormedDocumentWithoutNonFiniteNumbers) {
  struct Case {
    const char* what;
    ProfilePlot plot;
  };
  ProfilePlot with_limits = bipole();
  with_limits.max_field = 25.0;
  with_limits.max_current = 30.0;
  ProfilePlot descending = bipole();
  // Only the positions are reversed, so the curves become mirrored while x runs downward.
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
    // Lower case lets one search each find NaN, nan, Inf and Infinity. The titles, subtitles and
    // bundle names in these cases must therefore not contain "nan" or "inf" themselves.
    std::string lower = doc;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    EXPECT_EQ(lower.find("nan"), std::string::npos);
    EXPECT_EQ(lower.find("inf"), std::string::npos);
    // The character class admits neither a minus sign nor an exponent, so the size has to be a
    // plain non-negative decimal even for the 1e300 case.
    EXPECT_TRUE(std::regex_search(doc, std::regex("^<svg[^>]* width=\"[0-9.]+\"")));
    EXPECT_TRUE(std::regex_search(doc, std::regex("^<svg[^>]* height=\"[0-9.]+\"")));
    EXPECT_TRUE(std::regex_search(doc, std::regex("^<svg[^>]* viewBox=\"0 0 [0-9.]+ [0-9.]+\"")));
    // Both panels are drawn even when there is nothing to plot; the other tests index this list
    // without a check.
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
  // The name must touch both tags, so this also shows that the trailing space of "P&N " is gone.
  EXPECT_NE(doc.find(">P&amp;N<"), std::string::npos);

  // A legacy input file in a one-byte code page (degree sign 0xB0, control
  // character) must not break the document.
  plot.title =
      "Winter \xB0"
      "C \x01 \xE2\x88";
  // The title holds a stray continuation byte, a control character and, at its end, two bytes of a
  // three-byte sequence. Its literal is split after \xB0 because the C that follows would
  // otherwise be read as another hex digit.
  EXPECT_TRUE(well_formed(render_svg(plot)));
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
  // The outer ticks enclose both the data and the limit: a limit of 25 leads to 30, and 0.37 in
  // steps of 0.05 leads to 0.40. Signed data gets equal ends, so -33..28 runs from -40 to 40, but
  // -1 against 100 adds just one step below zero. All labels of an axis share the same number of
  // decimals.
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
    // Comparing whole vectors also checks that no tick is extra and that they come in ascending
    // order.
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
    // Each limit is drawn twice, at plus and at minus its value, since field and current can have
    // either sign.
    const std::size_t field_lines = c.max_field ? 2 : 0;
    ASSERT_EQ(y.size(), field_lines + (c.max_current ? 2 : 0));
    // Equal counts mean that no other element uses this dash pattern.
    EXPECT_EQ(count(doc, "stroke-dasharray=\"7 4\""), y.size());
    const std::vector<Frame> panel = frames(doc);
    for (std::size_t i = 0; i < y.size(); ++i) {
      // The field's lines come first in the document. With both limits given, y[0] and y[1] belong
      // to panel 0 and y[2] and y[3] to panel 1.
      const Frame& frame = panel[i < field_lines ? 0 : 1];
      // The margin of one unit means a limit may not coincide with the frame's edge, where it
      // could not be told from the border; the axis has to reach beyond it.
      EXPECT_GT(y[i], frame.top + 1.0);
      EXPECT_LT(y[i], frame.bottom - 1.0);
    }
    const std::vector<std::string> labels = texts(doc, "limit-label");
    if (c.max_field) {
      // The cast drops decimals, so the field limits in the table must be whole numbers: 30.0 is
      // expected as "limit +30".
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
  // -6 m lies (-6 + 30) / 60 = 0.4 of the way across, which holds only while the axis spans
  // exactly -30..30 m without padding.
  EXPECT_NEAR(x[0] - frame.left, 0.4 * (frame.right - frame.left), 0.01);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(x[i], x[i + 3]);
}

TEST(SvgPlot, NonFinitePointsLeaveGapsAndNothingLeavesTheFrame) {
  ProfilePlot plot = bipole();
  plot.enom[10] = kNaN;
  plot.eenh[20] = kInf;
  plot.x[40] = kNaN;  // breaks every series
  const std::string doc = render_svg(plot);
  // Each unbroken run of points starts with one M. Gaps at 10 and 40 leave the runs 0-9, 11-39 and
  // 41-60, hence three; the current has only the gap at 40, hence two. These counts also prove the
  // paths are not empty, in which case the loop below would check nothing.
  EXPECT_EQ(count(series_path(doc, "series-enom"), "M"), 3u);
  EXPECT_EQ(count(series_path(doc, "series-eenh"), "M"), 3u);
  EXPECT_EQ(count(series_path(doc, "series-curg"), "M"), 2u);

  const std::vector<Frame> panel = frames(doc);
  const std::regex point("[ML]([-0-9.]+) ([-0-9.]+)");
  // Pairs each series with the index of its panel in frames(): both field curves share the first.
  const std::pair<const char*, std::size_t> series[] = {
      {"series-enom", 0}, {"series-eenh", 0}, {"series-curg", 1}};
  for (const auto& [name, index] : series) {
    const std::string d = series_path(doc, name);
    for (std::sregex_iterator it(d.begin(), d.end(), point), end; it != end; ++it) {
      const double px = std::stod((*it)[1]);
      const double py = std::stod((*it)[2]);
      // The tolerance of 0.01 allows for coordinates rounded when they were written as text.
      EXPECT_GE(px, panel[index].left - 0.01) << name;
      EXPECT_LE(px, panel[index].right + 0.01) << name;
      EXPECT_GE(py, panel[index].top - 0.01) << name;
      EXPECT_LE(py, panel[index].bottom + 0.01) << name;
    }
  }
}

}  // namespace
}  // namespace ionbelt

// The SVG writer: escaped text and attribute values read back by a real XML
// parser as the repaired input (bad UTF-8 and control characters replaced or
// dropped), pixel numbers, and the element layout the plot is built from.
#include "svg/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/xml_parse.h"

namespace ionbelt {
namespace {

TEST(SvgWriter, EscapedTextReadsBackAsTheRepairedInput) {
  struct Case {
    const char* what;
    std::string input;
    std::string read_back;  // element text; in the attribute a tab reads as a blank
  };
  // Each byte that cannot be kept becomes one question mark, so a cut-off sequence of three bytes
  // reads back as three, and the text after it survives. Control characters vanish without a mark.
  // Some literals are split before a C because C++ would otherwise take that letter as another
  // digit of the hex escape.
  const Case cases[] = {
      {"markup characters", "<a href=\"x\">&amp; 'q'</a>", "<a href=\"x\">&amp; 'q'</a>"},
      {"valid multi-byte characters",
       "20 \xC2\xB0"
       "C \xE2\x82\xAC \xF0\x9F\x98\x80",
       "20 \xC2\xB0"
       "C \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"control characters dropped, tab kept", "a\x01\x1F\tb\r\nc", "a\tbc"},
      {"one-byte code page (degree sign)",
       "Winter \xB0"
       "C",
       "Winter ?C"},
      {"truncated sequence at the end", "x \xE2\x88", "x ??"},
      {"truncated sequence before text", "\xF0\x9F\x98x", "???x"},
      {"overlong forms", "\xC0\xAF \xE0\x80\xAF \xF0\x80\x80\xAF", "?? ??? ????"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"non-characters U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", "??????"},
      {"stray continuation byte", "a\x80z", "a?z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(svg::valid_text(c.input), c.read_back);
    svg::Writer out;
    // The same input goes in as attribute value and as element text, since the two are escaped in
    // different places but must both read back correctly.
    out.text("t", {{"a", c.input}}, c.input);
    std::string error;
    const test::XmlDoc doc = test::parse_xml(out.str(), error);
    ASSERT_TRUE(doc) << error << "\n" << out.str();
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(test::node_text(root), c.read_back);
    // xmlGetProp returns a copy that the caller owns, so it is released with xmlFree.
    std::unique_ptr<xmlChar, void (*)(void*)> attribute(
        xmlGetProp(root, reinterpret_cast<const xmlChar*>("a")), xmlFree);
    ASSERT_TRUE(attribute);
    std::string expected_attribute = c.read_back;
    // XML parsers turn a literal tab in an attribute value into a blank; element text keeps it.
    for (char& ch : expected_attribute) {
      if (ch == '\t') ch = ' ';
    }
    EXPECT_EQ(reinterpret_cast<const char*>(attribute.get()), expected_attribute);
  }
}

TEST(SvgWriter, PixelNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Two decimals at most, with trailing zeros dropped. A value that rounds to zero loses its sign
  // (-0.004 gives 0), large magnitudes are held at 100000, and NaN becomes 0, so the output is
  // always a plain number.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},          {-0.0, "0"},        {-0.004, "0"},     {1.0, "1"},
      {12.5, "12.5"},      {0.1 + 0.2, "0.3"}, {-3.456, "-3.46"}, {1e9, "100000"},
      {-1e300, "-100000"}, {nan, "0"},         {1e-300, "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(svg::px(value), text) << value;
}

TEST(SvgWriter, OneElementPerLineExceptInsideOneLineElements) {
  svg::Writer out;
  out.open("svg", {{"w", 960.0}, {"font", "A & B"}});
  // The last argument keeps this element and its children on one line until it is closed.
  out.open("clipPath", {{"id", "c"}}, true);
  out.empty("rect", {{"x", 1.5}});
  // No name is passed: close ends the innermost open element, so calls must nest.
  out.close();
  out.text("text", {}, "x<1");
  out.close();
  EXPECT_EQ(out.str(),
            "<svg w=\"960\" font=\"A &amp; B\">\n"
            "<clipPath id=\"c\"><rect x=\"1.5\"/></clipPath>\n"
            "<text>x&lt;1</text>\n"
            "</svg>\n");
}

}  // namespace
}  // namespace ionbelt

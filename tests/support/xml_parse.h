// Strict XML parsing for the SVG tests with libxml2: no recovery, no network
// access, and any error or warning of the parser counts as a failure.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

namespace ionbelt::test {

using XmlDoc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

// Parses `text` as a standalone document (UTF-8 unless it declares
// otherwise). Returns null and sets `error` (message and line) when the
// parser reports anything.
inline XmlDoc parse_xml(const std::string& text, std::string& error) {
  XmlDoc doc(nullptr, xmlFreeDoc);
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(),
                                                                     xmlFreeParserCtxt);
  if (!context) {
    error = "no parser context";
    return doc;
  }
  doc.reset(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()),
                              "document.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  const xmlError* last = xmlCtxtGetLastError(context.get());
  if (last != nullptr && last->code != XML_ERR_OK) {
    error = "line " + std::to_string(last->line) + ": " +
            (last->message != nullptr ? last->message : "parser error");
    doc.reset();
  } else if (!doc) {
    error = "not parsed";
  }
  return doc;
}

// Text content of a node and its descendants.
inline std::string node_text(const xmlNode* node) {
  std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(node), xmlFree);
  return content ? reinterpret_cast<const char*>(content.get()) : "";
}

}  // namespace ionbelt::test

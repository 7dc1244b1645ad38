// JSON text with single-precision numbers; see json_text.h.
#include "exports/json_text.h"

#include <cmath>

#include "model/float_text.h"
#include "model/real.h"

namespace ionbelt {
namespace {

using Json = nlohmann::ordered_json;

// Appends one value and recurses for its children. The caller has already placed the cursor, so a
// value writes no indent before itself and no newline after; depth 1 indents its members by 4
// blanks and its closing bracket by 2.
void write(const Json& value, int depth, std::string& out) {
  const std::string inner(static_cast<std::size_t>(2 * (depth + 1)), ' ');
  const std::string outer(static_cast<std::size_t>(2 * depth), ' ');
  switch (value.type()) {
    case Json::value_t::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += "{\n";
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        out += first ? "" : ",\n";
        first = false;
        // Dumping the key as a JSON string escapes quotes and control characters; the replace
        // handler keeps a bad byte from throwing.
        out += inner + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
        write(item, depth + 1, out);
      }
      out += "\n" + outer + "}";
      return;
    }
    case Json::value_t::array: {
      if (value.empty()) {
        out += "[]";
        return;
      }
      out += "[\n";
      bool first = true;
      for (const Json& item : value) {
        out += first ? "" : ",\n";
        first = false;
        out += inner;
        write(item, depth + 1, out);
      }
      out += "\n" + outer + "]";
      return;
    }
    case Json::value_t::number_float: {
      // The finite test is on the narrowed value, the one written. JSON has no NaN or infinity,
      // hence null.
      const float stored = store(value.get<double>());
      if (!std::isfinite(stored)) {
        out += "null";
        return;
      }
      const std::string digits = shortest_text(stored);
      out += digits;
      // "15" becomes "15.0", while "0.5" and "1e+20" already read as reals.
      if (digits.find_first_of(".e") == std::string::npos) {
        out += ".0";
      }
      return;
    }
    default:
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
  }
}

}  // namespace

std::string json_text(const nlohmann::ordered_json& doc) {
  std::string out;
  write(doc, 0, out);
  return out;
}

}  // namespace ionbelt

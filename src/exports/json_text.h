// JSON document text in the layout of nlohmann::json's dump with an indent
// of two blanks, but with every floating-point number written as the
// shortest decimal of its single-precision value: the value a result is
// stored as (42.62866 where dump's own shortest-double search may give
// 42.628660000000004, and 19.970604 for a float widened to double). A whole
// number keeps dump's ".0" (15.0), so that a real reads as a real. Not
// finite: null. Strings are taken to be valid UTF-8 (a byte that is not
// becomes U+FFFD).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace ionbelt {

std::string json_text(const nlohmann::ordered_json& doc);

}  // namespace ionbelt

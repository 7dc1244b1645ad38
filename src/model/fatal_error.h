// The one condition that throws: a failure of the console or of a file that
// ends the run without a report. Only main catches it.
#pragma once

#include <stdexcept>
#include <string>

namespace ionbelt {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ionbelt

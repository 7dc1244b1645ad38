// Opening of a case file; see case_file.h.
#include "input/case_file.h"

#include <filesystem>
#include <system_error>

namespace ionbelt {

bool open_case_file(const std::string& path, std::ifstream& in) {
  std::error_code ec;
  if (path.find('\0') == std::string::npos && !std::filesystem::is_directory(path, ec)) {
    in.open(path, std::ios::in | std::ios::binary);
  }
  return in.is_open();
}

}  // namespace ionbelt

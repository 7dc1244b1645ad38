// Opening of a case file for reading.
#pragma once

#include <fstream>
#include <string>

namespace ionbelt {

// Opens the case file at path in binary mode (the reader handles line ends
// itself). A folder is not opened: the stream library would accept it and
// fail only at the first read. Returns whether the file is open.
bool open_case_file(const std::string& path, std::ifstream& in);

}  // namespace ionbelt

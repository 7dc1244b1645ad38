// The files a companion program writes (CSV, JSON, SVG...): checked before
// anything is computed, so that a bad name costs no computation and never
// overwrites an input, and written whole or not at all (through a temporary
// file beside the output), so that a failure leaves the old file as it was.
// "-" names standard output. A device, FIFO or terminal (/dev/null,
// /dev/stdout) is written into, never replaced; links are followed, a
// dangling one to where it points.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ionbelt {

struct Output {
  std::string option;  // the option that names it, e.g. "--csv"
  std::string path;    // "-": standard output
};

// The first problem of the outputs, "" when none: an empty name; two outputs
// on one file once links are followed (a dangling link included), or both on
// standard output; an output that is one of `inputs`
// (the same path once normalised, or the same file under another name); a
// folder; a file whose folder does not exist or cannot be written, or that
// exists and cannot be written.
std::string output_problem(const std::vector<Output>& outputs,
                           const std::vector<std::string>& inputs);

// True for "-" and for any name of the file standard output writes to
// (/dev/stdout, or the file it is redirected to): such an output is written
// through the program's standard output stream.
bool to_standard_output(const std::string& path);

// True when some output goes to standard output.
bool any_to_standard_output(const std::vector<Output>& outputs);

// Writes one output with `write`; false, with the line "<program>: cannot
// write <path>[: reason]" on `err`, when it cannot be written whole.
bool write_output(const Output& output, const std::string& program, std::ostream& standard_output,
                  std::ostream& err, const std::function<void(std::ostream&)>& write);

}  // namespace ionbelt

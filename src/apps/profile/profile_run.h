// The companion tool ionbelt-profile as a library call: runs case files
// without the console dialogue and without SKYRUN.OUT, prints a summary table
// with the design check, searches the clearance, and writes the CSV, JSON and
// SVG exports. The executable only parses its command line into ProfileOptions.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "studies/case_run.h"
#include "studies/design_check.h"
#include "studies/sweep.h"

namespace ionbelt {

struct ProfileOptions {
  std::vector<std::string> cases;
  std::optional<std::string> csv;  // output paths; "-" is standard output
  std::optional<std::string> json;
  std::optional<std::string> svg;
  Limits limits;
  bool clearance = false;
  std::optional<SweepSpec> sweep;  // --sweep NAME=FROM:TO:STEP
  std::optional<double> accuracy;  // --accuracy PCT
  RunSettings settings;            // threads, step limit, ground row, weather, row edge
};

// Runs the tool; the summary goes to `out` (to `err` when an export goes to
// standard output), messages to `err`. Returns the exit status: 0 every case
// ran and every limit holds, 1 a case was refused, 2 a bad option or a file
// that cannot be read or written, 3 a limit exceeded or not confirmed.
int run_profile(const ProfileOptions& options, std::ostream& out, std::ostream& err);

// The option `name` ("--max-field") given as `text`, read into `options` as
// the command line and the page read it: a number through the shared reader
// (the case file's decimal notation), a ground row, a pair, a sweep or a
// name as below; a path (--csv) as it is. "" when taken, else the message,
// which names the option (an empty text is refused like any other); the
// ranges are checked later, with the other options (check_run_options).
std::string read_profile_option(const std::string& name, const std::string& text,
                                ProfileOptions& options);

// Values of options as the command line gives them (and the page, which has
// no command-line parser): --ground FROM:TO:STEP, three numbers as a case
// file writes them, rounded as the reader rounds them; --onset and --peek
// A or A,B, one value for both polarities or positive and negative, where
// one side of the comma may be empty (",B", "A,"): that polarity keeps the
// case's onset gradient. False when the text is not of that form.
bool parse_ground(const std::string& text, GroundSpec& spec);
// parse_ground with its message naming the option `name`; "" when read.
std::string read_ground(const std::string& name, const std::string& text, GroundSpec& spec);
bool parse_pair(const std::string& text, std::optional<double>& first,
                std::optional<double>& second);

}  // namespace ionbelt

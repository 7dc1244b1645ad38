// Output files checked before the computation and written whole; see
// output_files.h.
#include "exports/output_files.h"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include "model/fatal_error.h"
#include "report/file_target.h"
#include "report/whole_file.h"

namespace ionbelt {
namespace {

namespace fs = std::filesystem;

// Why the file `path` cannot be written, "" when it can (as far as can be
// told without writing it).
std::string unwritable(const std::string& path) {
  // The tests below use target.path, where the links lead, because that file and its folder are
  // the ones written.
  const FileTarget target = file_target(path);
  switch (target.kind) {
    case TargetKind::Folder:
      return "is a folder";
    case TargetKind::Special:
      // Written into in place (a device, a FIFO, a terminal).
      return ::access(path.c_str(), W_OK) != 0 ? "cannot be written" : "";
    case TargetKind::Regular:
    case TargetKind::Missing:
      break;
  }
  std::error_code ec;
  // A bare name such as "out.csv" has an empty parent path, which stands for the current folder.
  fs::path folder = target.path.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  if (!fs::is_directory(folder, ec)) {
    return "its folder does not exist";
  }
  // The temporary file is made in the folder; an existing file is replaced.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "its folder cannot be written";
  }
  // Replacing a file needs rights on its folder only, so without this test a read-only file would
  // be replaced.
  if (target.kind == TargetKind::Regular && ::access(target.path.c_str(), W_OK) != 0) {
    return "cannot be written";
  }
  return "";
}

}  // namespace

bool to_standard_output(const std::string& path) {
  std::error_code ec;
  // "-" is tested first because it is no file name. The error-code overload does not throw, and a
  // path that cannot be examined counts as an ordinary file.
  return path == "-" || (fs::equivalent(path, "/dev/stdout", ec) && !ec);
}

// Empty names are looked for in all outputs first, so that the comparisons below have a path to
// work on. The first problem found ends the search.
std::string output_problem(const std::vector<Output>& outputs,
                           const std::vector<std::string>& inputs) {
  for (const Output& o : outputs) {
    if (o.path.empty()) {
      return o.option + " needs a file name (or - for standard output)";
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& a = outputs[i];
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const Output& b = outputs[j];
      // A pair with one output on standard output and one in a file cannot clash:
      // to_standard_output has already recognised other names of that stream.
      const bool both_stdout = to_standard_output(a.path) && to_standard_output(b.path);
      const bool both_files = !to_standard_output(a.path) && !to_standard_output(b.path);
      if (both_stdout || (both_files && same_target(a.path, b.path))) {
        return a.option + " and " + b.option + " name the same output " + a.path;
      }
    }
    // Standard output is already open, so neither the input comparison nor the folder test applies
    // to it.
    if (to_standard_output(a.path)) {
      continue;
    }
    for (const std::string& input : inputs) {
      if (same_target(a.path, input)) {
        return a.option + " " + a.path + " is a case file: it would be overwritten";
      }
    }
    const std::string why = unwritable(a.path);
    if (!why.empty()) {
      return a.option + " " + a.path + ": " + why;
    }
  }
  return "";
}

bool any_to_standard_output(const std::vector<Output>& outputs) {
  for (const Output& o : outputs) {
    if (to_standard_output(o.path)) {
      return true;
    }
  }
  return false;
}

bool write_output(const Output& output, const std::string& program, std::ostream& standard_output,
                  std::ostream& err, const std::function<void(std::ostream&)>& write) {
  if (to_standard_output(output.path)) {
    write(standard_output);
    // Buffered text may fail only when it is flushed, so the stream's state is tested after that.
    standard_output.flush();
    return static_cast<bool>(standard_output);
  }
  // commit comes last: if the writer throws, control leaves before it and the output is not put in
  // place. Both handlers turn the exception into a message and false.
  try {
    WholeFile file(output.path);
    write(file.stream());
    file.commit();
  } catch (const FatalError& e) {
    err << program << ": " << e.what() << '\n';
    return false;
  } catch (const std::exception& e) {
    err << program << ": cannot write " << output.path << ": " << e.what() << '\n';
    return false;
  }
  return true;
}

}  // namespace ionbelt

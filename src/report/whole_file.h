// A file written whole or not at all: what is written goes into a temporary
// file beside it (beside the file a symbolic link points to), which is synced
// to disk and renamed over the file at the end. A failure, or an object
// destroyed before its commit, leaves the old file as it was and removes the
// temporary file. The new file keeps the old one's permissions (0644 for a
// new file). A symbolic link, dangling or not, is written through, never
// replaced. A target that is not a regular file (a device such as /dev/null,
// a FIFO, a terminal, /dev/stdout) is written into directly instead: a rename
// would replace the device itself.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

namespace ionbelt {

class WholeFile {
 public:
  // Makes the temporary file beside `path`; throws FatalError("cannot create a
  // temporary file beside " + what + path) when it cannot (for a special file,
  // FatalError("cannot open " + what + path + " for writing")). `what` names the
  // file in messages ("the report file ", or "" for a plain path).
  WholeFile(const std::string& path, const std::string& what = "");
  // Removes the temporary file unless committed.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  std::ostream& stream();
  std::size_t bytes() const;  // written so far

  // Flushes, syncs and renames the temporary file over the file; throws
  // FatalError("cannot write " + what + path) when it cannot.
  void commit();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ionbelt

// Where a file written under a name ends up: the name with its symbolic links
// followed, the last one too even when it points at nothing yet (a dangling
// link is written through, never replaced), and whether what is there is a
// regular file, a missing one, or something else (a device, a FIFO, a
// terminal) that must be written into rather than replaced.
#pragma once

#include <filesystem>
#include <string>

namespace ionbelt {

enum class TargetKind {
  Missing,  // nothing there yet: created by the write
  Regular,  // a regular file: replaced whole by the write
  Folder,   // cannot be written
  Special,  // a device, FIFO, socket or terminal: written into in place
};

struct FileTarget {
  std::filesystem::path path;  // absolute, every link followed
  TargetKind kind = TargetKind::Missing;
};

// The target of `name`. A special file is kept under `name` itself (the
// kernel follows links such as /dev/stdout that name no path); any other
// target's path has every link followed, at most 40 of them in a chain.
FileTarget file_target(const std::string& name);

// True when `a` and `b` end at the same file: the same target path, or (both
// existing) one file under two names.
bool same_target(const std::string& a, const std::string& b);

}  // namespace ionbelt

// Where a written file ends up; see file_target.h.
#include "report/file_target.h"

#include <sys/stat.h>

#include <system_error>

namespace ionbelt {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links

// `p` absolute, with the links among its existing folders resolved and its
// last component's link chain followed even where it dangles.
fs::path follow_links(const std::string& name) {
  std::error_code ec;
  fs::path p = fs::absolute(name, ec).lexically_normal();
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    const fs::path resolved = fs::weakly_canonical(p, ec);
    if (!ec) {
      p = resolved;
    }
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
      return p;
    }
    // A dangling link: weakly_canonical leaves it; follow it by hand.
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) {
      return p;
    }
    p = (to.is_absolute() ? to : p.parent_path() / to).lexically_normal();
  }
  return p;
}

}  // namespace

FileTarget file_target(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return {follow_links(name), TargetKind::Folder};
    }
    if (!S_ISREG(st.st_mode)) {
      std::error_code ec;
      return {fs::absolute(name, ec), TargetKind::Special};
    }
    return {follow_links(name), TargetKind::Regular};
  }
  return {follow_links(name), TargetKind::Missing};
}

bool same_target(const std::string& a, const std::string& b) {
  if (file_target(a).path == file_target(b).path) {
    return true;
  }
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace ionbelt

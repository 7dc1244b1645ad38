// The guard around a companion program's run; see main_guard.h.
#include "apps/main_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "model/exit_status.h"

namespace ionbelt {
namespace {

void keep_open(int fd) {
  if (::fcntl(fd, F_GETFD) != -1) {
    return;
  }
  const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (null_fd >= 0 && null_fd != fd) {
    ::dup2(null_fd, fd);
    ::close(null_fd);
  }
}

const char* g_program = "";

// The last resort: an exception that cannot reach the guard (thrown inside a
// library's parallel region, or through a function that may not throw) ends
// the run here instead of aborting it.
[[noreturn]] void on_terminate() {
  std::string what = "unexpected failure";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      what = "out of memory";
    } catch (const std::exception& e) {
      what += std::string(": ") + e.what();
    } catch (...) {
    }
  } else {
    what = "out of memory or an unexpected failure in a library";
  }
  const std::string line = std::string(g_program) + ": " + what + "\n";
  (void)!::write(STDERR_FILENO, line.data(), line.size());
  std::_Exit(kExitFatal);
}

int fatal(const char* program, const std::string& what) {
  std::cout.flush();
  std::cerr << program << ": " << what << '\n';
  return kExitFatal;
}

}  // namespace

int guarded_main(const char* program, const std::function<int()>& run) {
  g_program = program;
  std::set_terminate(on_terminate);
  keep_open(0);
  keep_open(1);
  keep_open(2);
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return fatal(program, "out of memory");
  } catch (const std::exception& e) {
    return fatal(program, std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return fatal(program, "unexpected failure");
  }
}

}  // namespace ionbelt

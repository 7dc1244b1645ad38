// ionbelt: DC field and ion flow at ground level under an HVDC line.
// Wires the process's console into the run and maps its outcome to the exit status.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <new>
#include <string>

#include "driver/ionbelt.h"
#include "model/exit_status.h"
#include "model/fatal_error.h"
#include "parallel/thread_pool.h"

namespace {

// A standard stream that was closed is opened on /dev/null, so that no file
// the run opens takes its number (console lines must never land in the
// report). Returns false when the descriptor was closed.
bool keep_open(int fd) {
  if (::fcntl(fd, F_GETFD) != -1) {
    return true;
  }
  const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (null_fd >= 0 && null_fd != fd) {
    ::dup2(null_fd, fd);
    ::close(null_fd);
  }
  return false;
}

int fatal(const char* what) {
  std::cout.flush();
  std::cerr << "ionbelt: " << what << '\n';
  return ionbelt::kExitFatal;
}

}  // namespace

int main() {
  keep_open(0);
  const bool console_open = keep_open(1);
  keep_open(2);
  // The console streams get buffers of their own: a long console line is then
  // skipped at memory speed rather than one C-library call per character.
  std::ios::sync_with_stdio(false);
  if (!console_open) {
    std::cout.setstate(std::ios::badbit);  // nothing written to it can arrive
  }
  ionbelt::Console console{std::cin, std::cout};
  try {
    return ionbelt::IONBELT(console, ionbelt::hardware_threads());
  } catch (const ionbelt::FatalError& e) {
    return fatal(e.what());
  } catch (const std::bad_alloc&) {
    return fatal("out of memory");
  } catch (const std::exception& e) {
    return fatal((std::string("unexpected failure: ") + e.what()).c_str());
  }
}

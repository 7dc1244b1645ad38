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

// The two arguments the program answers (it reads none for a run): usage and
// version, on standard output, status 0; anything else is refused, status 2.
int answer_arguments(int argc, char** argv) {
  const std::string arg = argv[1];
  if (argc == 2 && (arg == "--help" || arg == "-h")) {
    std::cout
        << "Usage: ionbelt\n"
           "Computes the DC electric field and the ion flow at ground level under an HVDC\n"
           "line. Start it without arguments in the folder where the report should go: it\n"
           "asks for the name of the case file, reads and checks the case, and writes the\n"
           "report SKYRUN.OUT there.\n"
           "Exit status: 0 the case ran and the report was written; 1 the case was\n"
           "refused; 2 a console or file failure.\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "ionbelt-profile runs cases from the command line with exports and design checks.\n";
    return std::cout.flush() ? ionbelt::kExitRan : ionbelt::kExitFatal;
  }
  if (argc == 2 && arg == "--version") {
    std::cout << "ionbelt " IONBELT_VERSION "\n";
    return std::cout.flush() ? ionbelt::kExitRan : ionbelt::kExitFatal;
  }
  std::cerr << "ionbelt: the program takes no arguments besides --help and --version (it asks "
               "for the case file); not "
            << arg << '\n';
  return ionbelt::kExitFatal;
}

int main(int argc, char** argv) {
  if (argc > 1) {
    return answer_arguments(argc, argv);
  }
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

// ionbelt: DC field and ion flow at ground level under an HVDC line.
// Wires the process's console into the run and maps its outcome to the exit status.
#include <iostream>

#include "driver/ionbelt.h"
#include "model/exit_status.h"
#include "model/fatal_error.h"

int main() {
  // The console streams get buffers of their own: a long console line is then
  // skipped at memory speed rather than one C-library call per character.
  std::ios::sync_with_stdio(false);
  ionbelt::Console console{std::cin, std::cout};
  try {
    return ionbelt::IONBELT(console);
  } catch (const ionbelt::FatalError& e) {
    std::cout.flush();
    std::cerr << "ionbelt: " << e.what() << '\n';
    return ionbelt::kExitFatal;
  }
}

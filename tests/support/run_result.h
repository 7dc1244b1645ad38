// What a run of a program gave, in-process or as a process: its exit status
// and what it wrote on standard output and standard error; and a process run
// in a folder through the shell.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct RunResult {
  int status;
  std::string out, err;
};

// Runs `command` (shell syntax) in `folder` with its outputs captured in
// out.txt and err.txt there; status -1 when it did not exit normally.
inline RunResult run_process(const std::filesystem::path& folder, const std::string& command) {
  const std::string line =
      "cd '" + folder.string() + "' && " + command + " >out.txt 2>err.txt </dev/null";
  const int raw = std::system(line.c_str());
  const auto text = [&](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text("out.txt"), text("err.txt")};
}

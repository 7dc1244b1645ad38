// The command line of ionbelt-field, run as a process: every option's value
// read with the shared words (an empty value, hexadecimal or a word refused
// naming the option), before the case is read or meshed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_result.h"
#include "support/work_folder.h"

namespace {

class FieldCli : public WorkFolderTest {
 protected:
  RunResult run(const std::string& args) const {
    return run_process(dir_, "'" IONBELT_FIELD_EXE "' " + args);
  }
};

TEST_F(FieldCli, EveryValueIsReadWithTheSharedWords) {
  const std::string number = " must be a decimal number such as 25, -1.5 or 2.2e-12, not ";
  struct Case {
    std::string args, message;
  };
  std::vector<Case> cases;
  for (const char* option :
       {"--wind", "--recombination", "--mesh-scale", "--far-factor", "--tolerance"}) {
    cases.push_back({std::string(option) + " ''", option + number + "an empty value"});
    cases.push_back({std::string(option) + " 0x10", option + number + "0x10"});
    cases.push_back({std::string(option) + " 1e-3x", option + number + "1e-3x"});
  }
  cases.push_back(
      {"--ground ''", "--ground: needs FROM:TO:STEP, three numbers, not an empty value"});
  cases.push_back(
      {"--emission ''", "--emission must be one of local, mean, max, not an empty value"});
  cases.push_back({"--wind=", std::string("--wind") + number + "an empty value"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = run(c.args + " " + example("bipole.dat"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ionbelt-field: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace

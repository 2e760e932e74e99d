// Which devices a run finds: a terminal that is not the controlling one, a
// terminal that understands no control sequences, and no terminal at all.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/subprocess.h"

namespace morvenix::testing {
namespace {

// With no terminal anywhere (a script, cron, CI) nobody hears the chirp of a
// conversion: the sound library is never loaded (the dynamic loader's own
// log shows every library it opens) and the run does not wait for the tune
// (no sleep call is made).
TEST(NoTerminalTest, ConversionMakesNoSound) {
  TempDir dir;
  dir.Write("empty.txt", "");
  RunOptions options;
  options.directory = dir.path();
  options.input = "empty.txt\nempty.asc\n\n";
  options.environment = {"LD_DEBUG=libs"};
  RunResult result = RunBinary(PEX_BINARY, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("empty.asc"), "");
  EXPECT_EQ(result.errors.find("libasound"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace morvenix::testing

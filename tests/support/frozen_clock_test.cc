// SPDX-License-Identifier: MIT
// A FrozenClock leaves nothing in /dev/shm, however the programs started with
// it end: libfaketime's own shared state, made when a preloaded program
// starts, stays after an exec or a kill, and a later program that met it
// under its process id failed to start.
#include "tests/support/frozen_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/subprocess.h"

namespace morvenix::tests {
namespace {

// The /dev/shm entries of a FAKETIME_SHARED value ("/semaphore /memory").
std::vector<std::string> SharedEntries(const std::string& shared) {
  std::istringstream names(shared);
  std::string semaphore, memory;
  names >> semaphore >> memory;
  return {"/dev/shm/sem." + semaphore.substr(1), "/dev/shm" + memory};
}

TEST(FrozenClockTest, NothingLeftInDevShm) {
  struct Case {
    const char* name;
    const char* script;  // prints its process id first
    const char* output;  // after the id's line
  } const cases[] = {
      {"the shell execs the program", "echo $$; exec \"$0\" /FILE hh:mm:ss", "14:07:09\r\n"},
      {"the shell is killed", "echo $$; kill -KILL $$", ""},
      {"the program runs as the shell's child", "echo $$; \"$0\" /FILE hh:mm; true", "14:07\r\n"},
  };
  for (const Case& c : cases) {
    std::optional<FrozenClock> clock(std::in_place, "1992-03-05 14:07:09");
    std::string shared;
    for (const std::string& entry : clock->environment()) {
      if (entry.rfind("FAKETIME_SHARED=", 0) == 0) shared = entry.substr(16);
    }
    ASSERT_FALSE(shared.empty()) << c.name;
    for (const std::string& entry : SharedEntries(shared)) {
      EXPECT_TRUE(std::filesystem::exists(entry)) << c.name << ": " << entry;
    }
    // Entries of an earlier run that met the same process id are older.
    const auto started = std::filesystem::file_time_type::clock::now();
    RunOptions options;
    options.arguments = {"-c", c.script, VOR_BINARY};
    options.environment = clock->environment();
    options.close_input = true;
    RunResult result = RunBinary("/bin/sh", options);
    std::size_t line_end = result.output.find('\n');
    ASSERT_NE(line_end, std::string::npos) << c.name;
    const std::string pid = result.output.substr(0, line_end);
    EXPECT_EQ(result.output.substr(line_end + 1), c.output) << c.name;

    clock.reset();
    for (const std::string& entry : SharedEntries(shared)) {
      EXPECT_FALSE(std::filesystem::exists(entry)) << c.name << ": " << entry;
    }
    // The programs took the clock's shared state instead of making their own.
    for (const std::string& own :
         {"/dev/shm/faketime_shm_" + pid, "/dev/shm/sem.faketime_sem_" + pid}) {
      std::error_code missing;
      auto written = std::filesystem::last_write_time(own, missing);
      EXPECT_TRUE(missing || written < started) << c.name << ": " << own;
    }
  }
}

}  // namespace
}  // namespace morvenix::tests

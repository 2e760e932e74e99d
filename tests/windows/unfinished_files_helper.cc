// SPDX-License-Identifier: MIT
// For windows_files_test: a process that ends as Ctrl-C's handler ends it
// while another thread makes and writes outputs in FOLDER, so that the test
// can look for hidden files left behind.
//   unfinished_files_helper FOLDER
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "services/windows/wide_text.h"
#include "services/windows/windows_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  std::atomic<int> made{0};
  std::thread writer([&] {
    auto files = morvenix::NewWindowsFileSystem();
    for (int i = 0;; ++i) {
      auto created = files->CreatePath(folder + "/out" + std::to_string(i % 4) + ".txt", 16);
      if (!created.ok()) continue;
      auto& out = created.value();
      out->buffer()[0] = 'x';
      (void)out->Submit(1);
      ++made;
      if (i % 2 == 0) (void)out->Commit();
    }
  });
  // The end comes in the middle of the writing, as Ctrl-C does.
  while (made < 50) Sleep(0);
  morvenix::EndFileWrites();
  ExitProcess(0xC000013A);
}

// SPDX-License-Identifier: MIT
#include "services/sound/bell.h"

#include <fcntl.h>

#include <type_traits>

#include "services/posix/file_descriptor.h"

namespace morvenix {
namespace {

class TerminalBell : public SoundDevice {
 public:
  explicit TerminalBell(FileDescriptor fd) : fd_(std::move(fd)) {}

  void Start(int) override {
    // Nothing can be done about a bell that cannot be written.
    if (stopped_ && !waited_since_stop_) WriteAll(fd_.get(), "\a");
    stopped_ = false;
  }
  void Stop() override {
    stopped_ = true;
    waited_since_stop_ = false;
  }
  void Feed(int, ToneClock::Time) override { waited_since_stop_ = true; }

 private:
  FileDescriptor fd_;
  // Within a tune a stop is always followed by its silent wait before the
  // next note; a start straight after a stop begins the next tune.
  bool stopped_ = true;
  bool waited_since_stop_ = false;
};
static_assert(!std::is_copy_constructible_v<TerminalBell> &&
              !std::is_copy_assignable_v<TerminalBell>);

}  // namespace

std::unique_ptr<SoundDevice> OpenTerminalBell(const char* path) {
  FileDescriptor fd(open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return nullptr;
  return std::make_unique<TerminalBell>(std::move(fd));
}

}  // namespace morvenix

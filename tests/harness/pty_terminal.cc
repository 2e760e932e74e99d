// SPDX-License-Identifier: MIT
#include "tests/harness/pty_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "services/utf8.h"
#include "tests/support/read_file.h"

// Runs one program on a pseudo-terminal and keeps what it draws in a libvterm screen that tests
// can read. Start forks a session leader, which forks the program, and then a pump thread carries
// bytes from the pty master through Process and Show into the emulator. The emulator's answers to
// queries go back to the master the same way. Bytes under a delay wait in queues until SendHeld
// finds them due. Callers and the pump share the emulator, queues and end state under mutex_, and
// changed_ wakes WaitUntil. When the leader ends, Reap drains the pty, publishes the final state
// and the pump stops.
extern char** environ;

namespace morvenix::tests {
namespace {

// PC colour number of each ANSI colour 0 to 7.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The inverse of the table above. Both swap bits 0 and 2 of the number, so they hold the same
// values: ANSI 4 is PC 1, and PC 1 is ANSI 4.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The PC palette, to recognise colours sent as RGB.
constexpr std::uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Written to the pty after the program has ended: once it comes back out,
// everything the program wrote has reached the emulator.
constexpr std::string_view kEndMark = "\x1b_pty-terminal-end\x1b\\";
// Taken over from the test's own environment when set there; beyond these and PATH the child
// inherits nothing.
constexpr const char* kPassedThrough[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TZ"};

// Goes on after short writes until all bytes are out. A failure other than EINTR or EAGAIN drops
// the rest without telling the caller.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // Waits up to 100 ms for room rather than spinning on a full descriptor, then tries again
      // whatever poll said.
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

// Gives the PC number of a colour, or -1 when it is none of the sixteen. The defaults are tested
// first, so they count as 7 on 0 however the emulator stores them.
int PcColour(const VTermColor& colour, bool foreground) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    int index = colour.indexed.idx;
    // The low three bits are translated and the bright bit is kept: index 12 gives kPcOfAnsi[4] +
    // 8 = 9. Indexes from 16 up have no PC number.
    return index < 16 ? kPcOfAnsi[index & 7] + (index & 8) : -1;
  }
  std::uint32_t rgb = (std::uint32_t{colour.rgb.red} << 16) |
                      (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
  // Only an exact match counts: 0xAA5500 gives 6, while a shade one step off gives -1.
  for (int i = 0; i < 16; ++i) {
    if (kPalette[i] == rgb) return i;
  }
  return -1;
}

// Builds the whole environment from a fixed base, then applies the changes in order. "NAME=value"
// replaces or adds a variable, and a bare "NAME" removes it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  const char* path = getenv("PATH");
  env.push_back(std::string("PATH=") + (path ? path : "/usr/bin:/bin"));
  for (const char* name : kPassedThrough) {
    if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (const std::string& change : changes) {
    // Without a '=' find returns npos and the name is the whole string. Erasing first keeps a name
    // from standing twice in the environment.
    std::string name = change.substr(0, change.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

double Seconds(const timespec& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

// Arrows, Home and End are sent in the form for normal cursor mode, even if the program has
// switched the terminal to application mode. The numbers from F5 on have gaps: 16 and 22 are not
// used.
std::string KeyBytes(Key key) {
  switch (key) {
    case Key::kEnter:
      return "\r";
    case Key::kEscape:
      return "\x1b";
    case Key::kBackspace:
      return "\x7f";
    case Key::kTab:
      return "\t";
    case Key::kUp:
      return "\x1b[A";
    case Key::kDown:
      return "\x1b[B";
    case Key::kRight:
      return "\x1b[C";
    case Key::kLeft:
      return "\x1b[D";
    case Key::kHome:
      return "\x1b[H";
    case Key::kEnd:
      return "\x1b[F";
    case Key::kPageUp:
      return "\x1b[5~";
    case Key::kPageDown:
      return "\x1b[6~";
    case Key::kInsert:
      return "\x1b[2~";
    case Key::kDelete:
      return "\x1b[3~";
    case Key::kF1:
      return "\x1bOP";
    case Key::kF2:
      return "\x1bOQ";
    case Key::kF3:
      return "\x1bOR";
    case Key::kF4:
      return "\x1bOS";
    case Key::kF5:
      return "\x1b[15~";
    case Key::kF6:
      return "\x1b[17~";
    case Key::kF7:
      return "\x1b[18~";
    case Key::kF8:
      return "\x1b[19~";
    case Key::kF9:
      return "\x1b[20~";
    case Key::kF10:
      return "\x1b[21~";
    case Key::kF11:
      return "\x1b[23~";
    case Key::kF12:
      return "\x1b[24~";
  }
  return "";
}

// Packs the colours into a text-mode attribute byte: 14 on 1 with blink is 16 + 14 + 128 = 158.
// Bit 7 means blink, so a background above 7 cannot be expressed and gives -1, as does a colour
// PcColour did not know.
int ScreenCell::Attribute() const {
  if (foreground < 0 || foreground > 15 || background < 0 || background > 7) return -1;
  return background * 16 + foreground + (blink ? 128 : 0);
}

std::string ScreenCell::Utf8() const {
  std::string out;
  AppendUtf8(out, character);
  return out;
}

// Compares the four flag words and the control characters; line speeds are left out.
bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

std::string DescribeMode(const termios& mode) {
  char text[160];
  std::snprintf(text, sizeof text, "iflag=%#o oflag=%#o cflag=%#o lflag=%#o%s%s vmin=%d",
                mode.c_iflag, mode.c_oflag, mode.c_cflag, mode.c_lflag,
                (mode.c_lflag & ICANON) ? " canonical" : "", (mode.c_lflag & ECHO) ? " echo" : "",
                mode.c_cc[VMIN]);
  return text;
}

// The emulator and what it has told through its callbacks.
struct PtyTerminal::Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  // libvterm keeps the pointer to this table, so it lives in the Emulator, for as long as the
  // screen.
  VTermScreenCallbacks callbacks{};
  bool cursor_visible = true;
  bool alternate_screen = false;
  int bells = 0;
  std::string answers;  // what the terminal sends back (cursor reports)

  static int OnProperty(VTermProp property, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean != 0;
    // Set once and not cleared when the program leaves the alternate screen, so
    // AlternateScreenUsed tells whether it was ever entered.
    if (property == VTERM_PROP_ALTSCREEN && value->boolean) self->alternate_screen = true;
    return 1;
  }
  static int OnBell(void* user) {
    ++static_cast<Emulator*>(user)->bells;
    return 1;
  }
  // Called from inside vterm_input_write, with the mutex held by whoever feeds the emulator. It
  // only collects; Show sends the answers on after it has let go of the mutex.
  static void OnOutput(const char* bytes, std::size_t length, void* user) {
    static_cast<Emulator*>(user)->answers.append(bytes, length);
  }
};

// The callbacks get a raw pointer to the Emulator, which stays valid because the object sits on
// the heap and is not replaced.
PtyTerminal::PtyTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), emulator_(std::make_unique<Emulator>()) {
  Emulator& e = *emulator_;
  e.vt = vterm_new(rows, columns);
  vterm_set_utf8(e.vt, 1);
  vterm_output_set_callback(e.vt, &Emulator::OnOutput, &e);
  e.screen = vterm_obtain_screen(e.vt);
  e.callbacks.settermprop = &Emulator::OnProperty;
  e.callbacks.bell = &Emulator::OnBell;
  vterm_screen_set_callbacks(e.screen, &e.callbacks, &e);
  // libvterm follows a switch to the alternate screen only after this call.
  vterm_screen_enable_altscreen(e.screen, 1);
  vterm_screen_reset(e.screen, 1);
}

// The order matters: kill the program, let the pump reap it, stop and join the pump, and only then
// close the descriptors and free the emulator the pump was using.
PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !Exited()) {
    // The program's process group, with whatever it started; the program
    // alone when its own setsid() has not made the group yet.
    if (kill(-pid_, SIGKILL) != 0) kill(pid_, SIGKILL);
    WaitForExit(std::chrono::milliseconds(5000));
  }
  if (pump_.joinable()) {
    // Ends a pump that is still running, for instance when the wait above ran out. If it has
    // already returned, the byte stays unread.
    WriteAll(wake_[1], "x");
    pump_.join();
  }
  for (int fd : {master_, slave_, wake_[0], wake_[1], kick_[0], kick_[1], pidfd_, report_}) {
    if (fd >= 0) close(fd);
  }
  vterm_free(emulator_->vt);
}

// Draws straight into the emulator, past the pty. Answers are dropped, because no program asked
// and they would otherwise go out with the next Show.
void PtyTerminal::Feed(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  vterm_input_write(emulator_->vt, bytes.data(), bytes.size());
  emulator_->answers.clear();
}

void PtyTerminal::PlaceCursor(int row, int column) {
  Feed("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

// Takes a PC attribute byte and writes it as SGR codes. For 0x1E the foreground 14 becomes 90 + 3
// = 93 and the background 1 becomes 40 + 4 = 44. The cursor returns to its place, but the pen is
// left at the defaults.
void PtyTerminal::Fill(int row, int column, std::string_view utf8, int attribute) {
  int foreground = attribute & 15, background = (attribute >> 4) & 7;
  std::string sgr = "\x1b[0;" + std::string((attribute & 128) ? "5;" : "") +
                    std::to_string((foreground < 8 ? 30 : 90) + kAnsiOfPc[foreground & 7]) + ";" +
                    std::to_string(40 + kAnsiOfPc[background]) + "m";
  int saved_row = CursorRow(), saved_column = CursorColumn();
  PlaceCursor(row, column);
  Feed(sgr);
  Feed(utf8);
  Feed("\x1b[0m");
  PlaceCursor(saved_row, saved_column);
}

// Works once per object: pid_ stays set after the program has ended, so a second call throws.
// Returns when the program's pid is known, which may be before its execve.
void PtyTerminal::Start(const std::string& binary, const StartOptions& options) {
  if (pid_ > 0) throw std::runtime_error("PtyTerminal runs one program");
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + strerror(errno));
  }
  // The program gets the terminal only as descriptors 0 to 2, through dup2, whose copies do not
  // carry the close-on-exec flag.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // A shell's usual mode, in a UTF-8 locale.
  termios mode{};
  tcgetattr(slave_, &mode);
  mode.c_iflag |= IUTF8;
  tcsetattr(slave_, TCSANOW, &mode);
  // Read back from the terminal, so that it holds what the kernel really took.
  tcgetattr(slave_, &mode_before_);
  if (!options.answer_queries) never_answer_ = true;
  if (!options.typed_ahead.empty()) {
    WriteAll(master_, options.typed_ahead);
    // The line discipline takes typed bytes in a moment of its own, and with
    // the mode it finds then; its echo tells that it took them in this one.
    pollfd echo{master_, POLLIN, 0};
    // Waits at most five seconds. The echo is shown on the screen but not added to sent_, since
    // the program did not write it.
    if (poll(&echo, 1, 5000) > 0) {
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }
  if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // kick_ makes the pump work out its timeout again. It is non-blocking because the pump reads it
  // until it is empty; wake_ is never read, only polled.
  if (pipe2(kick_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  output_file_ = options.output_file;
  errors_file_ = options.errors_file;

  // Everything the child needs is made before fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<std::string> argv_strings{binary};
  argv_strings.insert(argv_strings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings themselves, so argv_strings must not grow from here on:
  // moving a short string moves its characters. The same holds for env_strings.
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = ChildEnvironment(options.environment);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const char* input = options.input_file.empty() ? nullptr : options.input_file.c_str();
  const char* output = options.output_file.empty() ? nullptr : options.output_file.c_str();
  const char* errors = options.errors_file.empty() ? nullptr : options.errors_file.c_str();
  const char* directory = options.directory.empty() ? nullptr : options.directory.c_str();

  // Carries two messages from the leader: the program's pid, read below, and later its wait
  // status, read by Reap.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // As under a shell with job control: a session leader holds the terminal
  // and the program runs in a process group of its own in the foreground, so
  // that the terminal's stop signals can stop it.
  session_ = fork();
  if (session_ < 0) throw std::runtime_error(std::string("fork: ") + strerror(errno));
  if (session_ == 0) {
    // Only a session leader without a terminal can take the slave as its controlling terminal, so
    // this comes before the ioctl.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    // SIGUSR1 asks for `fg` (Foreground); held off, as SIGCHLD, so that the
    // leader takes both in turn. SIGTTOU held off lets it hand the terminal
    // over from outside the foreground. The program starts with none held.
    sigset_t leader_signals;
    sigemptyset(&leader_signals);
    sigaddset(&leader_signals, SIGUSR1);
    sigaddset(&leader_signals, SIGCHLD);
    sigaddset(&leader_signals, SIGTTOU);
    sigprocmask(SIG_BLOCK, &leader_signals, nullptr);
    // From here the set is what sigwaitinfo waits for. SIGTTOU stays blocked but is not to be
    // taken.
    sigdelset(&leader_signals, SIGTTOU);
    bool own_session = options.own_session;
    if (own_session) {
      // As `setsid -w`, which the terminal's signal keys would reach.
      struct sigaction ignore {};
      // The leader is in the terminal's foreground group here, so Ctrl-C would otherwise end it
      // before it has reported the status.
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGINT, &ignore, nullptr);
      sigaction(SIGQUIT, &ignore, nullptr);
    }
    pid_t program = fork();
    if (program == 0) {
      if (own_session) {
        setsid();
      } else {
        // Also done by the leader after the fork, so that the group exists whichever of the two
        // runs first.
        setpgid(0, 0);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGTTOU, &ignore, nullptr);
        // A background program stays out of the foreground until Foreground asks the leader to
        // hand the terminal over.
        if (!options.background) tcsetpgrp(slave_, getpid());
      }
      // A null file means the terminal. Failures leave through _exit, which does not flush stdio
      // buffers copied from the test.
      auto redirect = [&](const char* file, int flags, int fd) {
        int opened = file ? open(file, flags, 0644) : slave_;
        if (opened < 0) _exit(126);
        dup2(opened, fd);
      };
      redirect(input, O_RDONLY, 0);
      redirect(output, O_WRONLY | O_CREAT | O_TRUNC, 1);
      redirect(errors, O_WRONLY | O_CREAT | O_TRUNC, 2);
      // Comes after the redirections, so their relative names are taken from the test's directory,
      // where Output and Errors look too. A relative binary is looked up from the new directory.
      if (directory && chdir(directory) != 0) _exit(126);
      // SIGQUIT's core dump would only slow the tests down.
      struct rlimit no_core {};
      setrlimit(RLIMIT_CORE, &no_core);
      struct sigaction default_action {};
      default_action.sa_handler = SIG_DFL;
      // Ignored signals and the signal mask survive execve, so both are reset here. The calls for
      // SIGKILL and SIGSTOP fail, which does no harm.
      for (int s = 1; s < NSIG; ++s) sigaction(s, &default_action, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(binary.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    if (program > 0 && !own_session) setpgid(program, program);
    // The wait status of an exit with code 127, reported when there was no program to wait for.
    int status = 127 << 8;
    if (write(report[1], &program, sizeof program) == sizeof program && program > 0) {
      for (;;) {
        // SIGCHLD is blocked, so an end between this check and sigwaitinfo stays pending and is
        // not missed. A mere stop also raises SIGCHLD; waitpid then returns 0 and the leader waits
        // on.
        pid_t ended = waitpid(program, &status, WNOHANG);
        if (ended == program || (ended < 0 && errno != EINTR)) break;
        int taken = sigwaitinfo(&leader_signals, nullptr);
        if (taken == SIGUSR1 && !own_session) {
          // The terminal is handed over before SIGCONT; a program continued first could read from
          // the background and be stopped again.
          tcsetpgrp(slave_, program);
          kill(-program, SIGCONT);
        }
      }
    }
    if (write(report[1], &status, sizeof status) != sizeof status) _exit(1);
    _exit(0);
  }
  // With the test's own write end closed, a leader that dies early gives end of file instead of a
  // read that hangs.
  close(report[1]);
  report_ = report[0];
  if (read(report_, &pid_, sizeof pid_) != sizeof pid_ || pid_ <= 0) {
    throw std::runtime_error("cannot start " + binary);
  }
  // Watches the leader, not the program: the leader exits only after writing the status, so Reap
  // finds it in the pipe. On failure this is -1 and Pump uses waitid.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, session_, 0));
  pump_ = std::thread([this] { Pump(); });
}

void PtyTerminal::Type(std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    // Once the program has ended nobody pumps the link: the keys go straight
    // to the terminal's queue.
    if (link_delay_.count() > 0 && !exited_) {
      // Queued with the time it is due; the pump may be asleep without a limit, hence the kick.
      held_typed_.emplace_back(std::chrono::steady_clock::now() + link_delay_, bytes);
      WriteAll(kick_[1], "k");
      return;
    }
  }
  WriteAll(master_, bytes);
}

// Splits between bytes, so escape sequences and multi-byte characters arrive in parts.
void PtyTerminal::TypeSlowly(std::string_view bytes, std::chrono::milliseconds gap) {
  for (char c : bytes) {
    Type(std::string_view(&c, 1));
    std::this_thread::sleep_for(gap);
  }
}

void PtyTerminal::TypeSplit(std::string_view bytes, std::size_t first,
                            std::chrono::milliseconds gap) {
  first = std::min(first, bytes.size());
  Type(bytes.substr(0, first));
  std::this_thread::sleep_for(gap);
  Type(bytes.substr(first));
}

// The emulator changes first, so that what the program redraws after the SIGWINCH from the ioctl
// meets the new size.
void PtyTerminal::Resize(int rows, int columns) {
  {
    std::lock_guard lock(mutex_);
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(emulator_->vt, rows, columns);
  }
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::Signal(int signal_number) { kill(pid_, signal_number); }

// Only sends the request; the leader acts on it later, and not at all for a program in its own
// session.
void PtyTerminal::Foreground() { kill(session_, SIGUSR1); }

// The condition runs with mutex_ held and may call getters that lock it again, so the mutex must
// allow that. It is tested before the deadline, so even a zero timeout looks once.
bool PtyTerminal::WaitUntil(const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) {
  // Conditions on the process (stopped, CPU time) change without a word
  // from the screen: they are looked at again every few milliseconds.
  constexpr std::chrono::milliseconds kRecheck{5};
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(mutex_);
  while (!condition()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    changed_.wait_for(lock,
                      std::min<std::chrono::steady_clock::duration>(deadline - now, kRecheck));
  }
  return true;
}

bool PtyTerminal::WaitForText(int row, std::string_view utf8, std::chrono::milliseconds timeout) {
  // What the wait saw: a screen drawn again may lose the text for a moment.
  bool seen = false;
  // Also stops when the program ends. Reap sets exited_ after the last bytes are shown, so text
  // drawn just before the end is still found.
  WaitUntil([&] { return (seen = RowText(row).find(utf8) != std::string::npos) || exited_; },
            timeout);
  return seen;
}

bool PtyTerminal::WaitForScreenText(std::string_view utf8, std::chrono::milliseconds timeout) {
  bool seen = false;
  WaitUntil([&] { return (seen = ScreenText().find(utf8) != std::string::npos) || exited_; },
            timeout);
  return seen;
}

bool PtyTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return exited_; }, timeout);
}

std::string PtyTerminal::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) AppendUtf8(text, At(row, column).character);
  return text;
}

std::string PtyTerminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

// Rows and columns count from 1; a place off the screen gives a default cell. Only the first code
// point of a cell is kept, without combining marks.
ScreenCell PtyTerminal::At(int row, int column) const {
  std::lock_guard lock(mutex_);
  ScreenCell cell;
  VTermScreenCell raw{};
  if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
      !vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &raw)) {
    return cell;
  }
  if (raw.chars[0] != 0) cell.character = raw.chars[0];
  cell.foreground = PcColour(raw.fg, true);
  cell.background = PcColour(raw.bg, false);
  cell.blink = raw.attrs.blink != 0;
  // Kept apart because an explicit 7 on 0 gives the same numbers as the defaults.
  cell.default_colours = VTERM_COLOR_IS_DEFAULT_FG(&raw.fg) && VTERM_COLOR_IS_DEFAULT_BG(&raw.bg);
  return cell;
}

int PtyTerminal::CursorRow() const {
  std::lock_guard lock(mutex_);
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &pos);
  return pos.row + 1;
}

int PtyTerminal::CursorColumn() const {
  std::lock_guard lock(mutex_);
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &pos);
  return pos.col + 1;
}

bool PtyTerminal::CursorVisible() const {
  std::lock_guard lock(mutex_);
  return emulator_->cursor_visible;
}

// Explicit 7 on 0 passes as well as the defaults. Of the other attributes only blink is looked at.
bool PtyTerminal::NormalPen() const {
  std::lock_guard lock(mutex_);
  VTermState* state = vterm_obtain_state(emulator_->vt);
  VTermValue foreground{}, background{}, blink{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &blink);
  return PcColour(foreground.color, true) == 7 && PcColour(background.color, false) == 0 &&
         !blink.boolean;
}

bool PtyTerminal::AlternateScreenUsed() const {
  std::lock_guard lock(mutex_);
  return emulator_->alternate_screen;
}

int PtyTerminal::Bells() const {
  std::lock_guard lock(mutex_);
  return emulator_->bells;
}

bool PtyTerminal::Exited() const {
  std::lock_guard lock(mutex_);
  return exited_;
}

bool PtyTerminal::Stopped() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The state letter follows the name in parentheses, which may itself hold spaces or ')', so the
  // last one is sought: in "12 (a) b) T 1" it leads to T. A process that is gone gives an empty
  // text and false.
  std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() &&
         (stat[end + 2] == 'T' || stat[end + 2] == 't');
}

int PtyTerminal::ExitStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

double PtyTerminal::CpuSeconds() const {
  clockid_t clock{};
  timespec used{};
  if (pid_ <= 0 || clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0)
    return -1;
  return Seconds(used);
}

termios PtyTerminal::ModeNow() const {
  termios mode{};
  tcgetattr(slave_, &mode);
  return mode;
}

termios PtyTerminal::ModeAfter() const {
  std::lock_guard lock(mutex_);
  return mode_after_;
}

std::string PtyTerminal::UnreadInput() {
  std::string unread;
  termios mode{};
  if (slave_ < 0 || tcgetattr(slave_, &mode) != 0) return unread;
  // Outside canonical mode even half a line can be read.
  termios raw = mode;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // TCSANOW keeps the bytes already waiting, where TCSAFLUSH would discard them. With VMIN and
  // VTIME 0 the read returns at once when nothing is left. The bytes read are used up.
  tcsetattr(slave_, TCSANOW, &raw);
  char buffer[256];
  ssize_t n;
  while ((n = read(slave_, buffer, sizeof buffer)) > 0)
    unread.append(buffer, static_cast<std::size_t>(n));
  tcsetattr(slave_, TCSANOW, &mode);
  return unread;
}

std::string PtyTerminal::Output() const { return ReadFile(output_file_); }

std::string PtyTerminal::Errors() const { return ReadFile(errors_file_); }

void PtyTerminal::Process(std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    // Recorded on arrival, so under a link delay SentBytes runs ahead of the screen.
    sent_.append(bytes);
    if (link_delay_.count() > 0) {
      held_output_.emplace_back(std::chrono::steady_clock::now() + link_delay_, bytes);
      return;
    }
  }
  Show(bytes);
}

void PtyTerminal::Show(std::string_view bytes) {
  std::string answers;
  {
    std::lock_guard lock(mutex_);
    vterm_input_write(emulator_->vt, bytes.data(), bytes.size());
    answers.swap(emulator_->answers);
    if (never_answer_) answers.clear();
    // The output has already waited its own link delay before Show. With a link of 50 ms and a
    // report delay of 20 ms the answer leaves 70 ms after this, 120 ms after the program's query.
    auto delay = report_delay_ + link_delay_;
    if (!answers.empty() && delay.count() > 0) {
      held_answers_.emplace_back(std::chrono::steady_clock::now() + delay, answers);
      answers.clear();
    }
  }
  // Written after the lock is released, since the write may wait for room and would hold up every
  // reader of the screen.
  if (!answers.empty()) WriteAll(master_, answers);
  changed_.notify_all();
}

// Sends what is due and returns the milliseconds until the next entry, -1 when nothing is held, or
// 0 after showing output, so that the pump looks again at once.
int PtyTerminal::SendHeld() {
  std::string output, input;
  int wait_ms = -1;
  {
    std::lock_guard lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    auto take = [&](auto& held, std::string& into) {
      while (!held.empty() && held.front().first <= now) {
        into += held.front().second;
        held.erase(held.begin());
      }
      if (!held.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(held.front().first - now);
        // The cast rounds down, so 4.7 ms left would be 4 and poll would wake too early; one more
        // makes it 5.
        int ms = static_cast<int>(left.count()) + 1;
        wait_ms = wait_ms < 0 ? ms : std::min(wait_ms, ms);
      }
    };
    take(held_output_, output);
    take(held_answers_, input);
    take(held_typed_, input);
  }
  if (!input.empty()) WriteAll(master_, input);
  if (output.empty()) return wait_ms;
  // Shown now, the bytes may hold new queries, whose answers are held in turn.
  Show(output);
  return 0;
}

bool PtyTerminal::AnswersHeld() const {
  std::lock_guard lock(mutex_);
  return !held_answers_.empty();
}

std::string PtyTerminal::SentBytes() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

// Each round sends what is due, sleeps until something happens, and handles the stop request
// before output and output before the program's end.
void PtyTerminal::Pump() {
  char buffer[8192];
  for (;;) {
    pollfd fds[4] = {
        {master_, POLLIN, 0}, {wake_[0], POLLIN, 0}, {kick_[0], POLLIN, 0}, {pidfd_, POLLIN, 0}};
    // Without a pidfd the end is looked for every few milliseconds.
    int timeout = pidfd_ >= 0 ? -1 : 5;
    if (int held = SendHeld(); held >= 0) timeout = timeout < 0 ? held : std::min(timeout, held);
    int ready = poll(fds, pidfd_ >= 0 ? 4 : 3, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (fds[2].revents & POLLIN) {
      char kicks[64];
      while (read(kick_[0], kicks, sizeof kicks) > 0) {
      }
    }
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) Process(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    bool ended = false;
    if (pidfd_ >= 0) {
      ended = (fds[3].revents & POLLIN) != 0;
    } else {
      siginfo_t info{};
      // WNOWAIT leaves the leader to be collected by Reap; si_pid stays 0 while it still runs.
      ended = waitid(P_PID, static_cast<id_t>(session_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
              info.si_pid != 0;
    }
    if (ended) {
      Reap();
      return;
    }
  }
}

// Runs on the pump thread as its last act. The test holds the slave open, so the master gives no
// end of file; the end mark shows that the output is complete.
void PtyTerminal::Reap() {
  int status = 127 << 8;
  while (waitpid(session_, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (read(report_, &status, sizeof status) != sizeof status) status = 127 << 8;
  termios after{};
  tcgetattr(slave_, &after);
  // The end mark follows the program's last bytes through the pty.
  int flags = fcntl(slave_, F_GETFL);
  fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
  WriteAll(slave_, kEndMark);
  fcntl(slave_, F_SETFL, flags);
  std::string tail;
  char buffer[8192];
  timespec start{}, now{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Searches all that has come so far, because the mark may be split between two reads. The three
  // seconds are for the whole loop, not for each read.
  while (tail.find(kEndMark) == std::string::npos) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    int left = 3000 - static_cast<int>((Seconds(now) - Seconds(start)) * 1000);
    pollfd p{master_, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    tail.append(buffer, static_cast<std::size_t>(n));
  }
  // If the mark never came, find gives npos and the whole tail is kept.
  tail = tail.substr(0, tail.find(kEndMark));
  {
    std::lock_guard lock(mutex_);
    // What a slow link still held arrives before the rest.
    for (const auto& [due, bytes] : held_output_) {
      vterm_input_write(emulator_->vt, bytes.data(), bytes.size());
    }
    held_output_.clear();
    vterm_input_write(emulator_->vt, tail.data(), tail.size());
    // Keys still on their way reach the terminal's queue, for the shell.
    for (const auto& [due, bytes] : held_typed_) WriteAll(master_, bytes);
    held_typed_.clear();
    sent_.append(tail);
    // The program can no longer read answers; sent now, they would look like keys left unread.
    emulator_->answers.clear();
    mode_after_ = after;
    // As a shell reports it: exit code 3 gives 3, and an end by SIGKILL, signal 9, gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Set under the same lock as the screen, status and mode, so whoever sees it finds those
    // final.
    exited_ = true;
  }
  changed_.notify_all();
}

}  // namespace morvenix::tests

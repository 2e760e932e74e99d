// SPDX-License-Identifier: MIT
// The keyboard on a pipe holding arbitrary bytes, as when standard input is
// no terminal: the keys that PollKey and WaitForKey give are those of the key
// parser over the whole input; lines read after some keys are the rest of the
// input split at LF, a CR before the LF dropped and cut to the asked length;
// the line editor keeps its line within its limit and echoes no raw control
// byte. Nothing waits once the input has ended.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/console.h"
#include "services/terminal/key_parser.h"
#include "services/terminal/line_editor.h"
#include "services/terminal/terminal_keyboard.h"
#include "tests/fuzz/fuzz_input.h"

namespace morvenix {
namespace {

// One read takes at most this much from a pipe; a longer input would arrive in
// parts, and where those parts fall depends on timing.
constexpr std::size_t kLongestInput = 4096;

struct Key {
  int code;
  std::size_t end;  // offset in the input just past the key's bytes
};

// The keys of the whole input by the parser alone, the input's end settling
// what is unfinished.
std::vector<Key> ParsedKeys(const std::string& bytes, bool utf8) {
  KeyParserOptions options;
  options.utf8 = utf8;
  std::vector<Key> keys;
  std::size_t at = 0;
  while (at < bytes.size()) {
    ParsedKey key = ParseKey(std::string_view(bytes).substr(at), false, options);
    FUZZ_CHECK(key.kind != ParsedKey::Kind::kNeedMore && key.length >= 1);
    at += key.length;
    if (key.kind == ParsedKey::Kind::kKey) keys.push_back({key.code, at});
  }
  return keys;
}

// A pipe that holds `bytes` and then ends, read by a keyboard.
class PipeKeyboard {
 public:
  PipeKeyboard(const std::string& bytes, bool utf8) {
    int fds[2];
    FUZZ_CHECK(pipe2(fds, O_CLOEXEC) == 0);
    read_fd_ = fds[0];
    FUZZ_CHECK(write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    keyboard_ = new TerminalKeyboard(read_fd_, false, utf8);
  }
  ~PipeKeyboard() {
    delete keyboard_;
    close(read_fd_);
  }
  TerminalKeyboard& operator*() { return *keyboard_; }
  TerminalKeyboard* operator->() { return keyboard_; }

 private:
  int read_fd_ = -1;
  TerminalKeyboard* keyboard_ = nullptr;
};

void CheckKeys(const std::string& bytes, bool utf8, fuzz::Input& in,
               const std::vector<Key>& expected) {
  PipeKeyboard keyboard(bytes, utf8);
  std::vector<int> got;
  for (std::size_t step = 0; step <= expected.size() + 1; ++step) {
    if (in.Byte() & 1) {
      int key = keyboard->PollKey();
      // The input is all there: a key is waiting exactly while one is left.
      FUZZ_CHECK((key != 0) == (got.size() < expected.size()));
      if (key != 0) got.push_back(key);
      continue;
    }
    bool waiting = keyboard->WaitForKey();
    FUZZ_CHECK(waiting == (got.size() < expected.size()));
    if (!waiting) break;
    int key = keyboard->PollKey();
    FUZZ_CHECK(key != 0);
    got.push_back(key);
  }
  for (int key; (key = keyboard->PollKey()) != 0;) got.push_back(key);
  FUZZ_CHECK(!keyboard->WaitForKey());
  FUZZ_CHECK(keyboard->ended());
  std::vector<int> codes;
  for (const Key& k : expected) codes.push_back(k.code);
  FUZZ_CHECK(got == codes);
}

void CheckRawLines(const std::string& bytes, bool utf8, fuzz::Input& in,
                   const std::vector<Key>& expected) {
  PipeKeyboard keyboard(bytes, utf8);
  // Some keys first; the lines are what follows the last of them.
  std::size_t keys = std::min<std::size_t>(in.Byte() % 4, expected.size());
  for (std::size_t k = 0; k < keys; ++k) FUZZ_CHECK(keyboard->PollKey() == expected[k].code);
  std::size_t at = keys == 0 ? 0 : expected[keys - 1].end;
  for (;;) {
    std::size_t cap = in.Byte();
    TerminalKeyboard::Line line = keyboard->ReadRawLine(cap);
    std::size_t lf = bytes.find('\n', at);
    std::string raw = bytes.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
    FUZZ_CHECK(line.ended_by_line_end == (lf != std::string::npos));
    if (line.ended_by_line_end && !raw.empty() && raw.back() == '\r') raw.pop_back();
    FUZZ_CHECK(line.bytes == raw.substr(0, cap));
    if (lf == std::string::npos) break;
    at = lf + 1;
  }
  FUZZ_CHECK(keyboard->ended());
  TerminalKeyboard::Line after = keyboard->ReadRawLine(80);
  FUZZ_CHECK(after.bytes.empty() && !after.ended_by_line_end);
}

// The line editor over the keys: the line never passes its limit, holds no
// control byte, keeps its cursor inside it, and the echo of every change is
// glyphs, backspaces, carriage returns and cursor moves only.
void CheckLineEditor(fuzz::Input& in, const std::vector<Key>& expected) {
  std::size_t limit = in.Byte() % 16;
  bool moves = (in.Byte() & 1) != 0;
  LineGeometry geometry{1 + in.Byte() % 90, 1 + in.Byte() % 90, moves, true};
  std::vector<LineEditor::Answer> history = {LineEditor::Answer::Of("first"),
                                             LineEditor::Answer::Of(std::string(20, 'w')),
                                             LineEditor::Answer::Of("")};
  LineEditor editor(limit, history, moves);
  Text shown;
  std::size_t shown_cursor = 0;
  for (const Key& key : expected) {
    LineEditor::Outcome outcome = editor.Press(key.code);
    FUZZ_CHECK((outcome == LineEditor::Outcome::kDone) == (key.code == 13 || key.code == 10));
    FUZZ_CHECK(outcome != LineEditor::Outcome::kRefused || editor.text().size() == limit);
    if (outcome == LineEditor::Outcome::kDone || outcome == LineEditor::Outcome::kEnded) break;
    // Recalled answers are cut to the limit, like typed ones.
    FUZZ_CHECK(editor.text().size() <= limit);
    FUZZ_CHECK(editor.cursor() <= editor.text().size());
    // Every character keeps the bytes of its key.
    FUZZ_CHECK(editor.answer().bytes.size() == editor.text().size());
    if (!moves) FUZZ_CHECK(editor.cursor() == editor.text().size());
    for (char c : editor.text()) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32);
    std::string out;
    AppendLineChange(out, shown, shown_cursor, editor.text(), editor.cursor(), geometry);
    for (std::size_t i = 0; i < out.size(); ++i) {
      auto byte = static_cast<unsigned char>(out[i]);
      if (byte >= 32 || byte == '\b' || byte == '\r') continue;
      FUZZ_CHECK(moves && byte == 0x1b && i + 1 < out.size() && out[i + 1] == '[');
    }
    shown = editor.text();
    shown_cursor = editor.cursor();
  }
}

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  fuzz::Input in(data, size);
  std::uint8_t mode = in.Byte();
  bool utf8 = (mode & 4) != 0;
  // Which calls to make, then the input.
  std::string script = in.Text();
  std::string bytes = in.Rest();
  if (bytes.size() > kLongestInput) bytes.resize(kLongestInput);
  fuzz::Input calls(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
  std::vector<Key> expected = ParsedKeys(bytes, utf8);
  switch (mode % 3) {
    case 0:
      CheckKeys(bytes, utf8, calls, expected);
      break;
    case 1:
      CheckRawLines(bytes, utf8, calls, expected);
      break;
    case 2:
      CheckLineEditor(calls, expected);
      break;
  }
  return 0;
}

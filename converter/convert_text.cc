// SPDX-License-Identifier: MIT
#include "converter/convert_text.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "converter/text_kernel.h"
#include "converter/text_map.h"

namespace morvenix {
namespace {
using text_map::Byte;

const Byte* Bytes(std::string_view text) { return reinterpret_cast<const Byte*>(text.data()); }

// The first byte past ASCII in `text`, or its size.
std::size_t FirstPastAscii(std::string_view text, const text_kernel::Kernels& kernels) {
  const Byte* p = Bytes(text);
  const Byte* end = p + text.size();
  if (kernels.ascii != nullptr) p = kernels.ascii(p, end);
  while (p < end && *p < 0x80) ++p;
  return static_cast<std::size_t>(p - Bytes(text));
}

// Valid UTF-8 followed across pieces: the bytes of a character that a piece
// cut off are held for the next.
class Utf8Check {
 public:
  explicit Utf8Check(const text_kernel::Kernels& kernels) : kernels_(kernels) {}

  // False at the first byte that is not valid UTF-8.
  bool Take(std::string_view piece) {
    const Byte* p = Bytes(piece);
    const Byte* end = p + piece.size();
    if (held_size_ > 0) {
      Byte joined[8];
      std::copy(held_, held_ + held_size_, joined);
      std::size_t take = std::min<std::size_t>(piece.size(), 4);
      std::copy(p, p + take, joined + held_size_);
      const Byte* stop = joined + held_size_;
      text_map::ValidRun run = text_map::Utf8ValidRun(joined, stop, stop + take);
      if (run.cut) {
        held_size_ += take;  // still cut: the piece was too short to end it
        std::copy(joined, joined + held_size_, held_);
        return true;
      }
      if (run.stop < stop) return false;
      p += run.stop - stop;
      held_size_ = 0;
    }
    while (p < end) {
      if (kernels_.valid != nullptr) p = kernels_.valid(p, end);
      // The reference for a stretch, then the blocks again.
      const Byte* stretch = std::min<const Byte*>(end, p + 256);
      text_map::ValidRun run = text_map::Utf8ValidRun(p, stretch, end);
      if (run.cut) {
        held_size_ = static_cast<std::size_t>(end - run.stop);
        std::copy(run.stop, end, held_);
        return true;
      }
      if (run.stop < stretch) return false;
      p = run.stop;
    }
    return true;
  }

  // Whether the input ended with a character cut off: no valid UTF-8.
  bool cut() const { return held_size_ > 0; }

 private:
  const text_kernel::Kernels& kernels_;
  Byte held_[4] = {};
  std::size_t held_size_ = 0;
};

// Output buffers filled from a converter and handed to the writer.
class Writer {
 public:
  explicit Writer(OutputFile& output) : output_(output) {}

  // Converts `text` with `converter`. False once a write failed.
  bool Put(TextConverter& converter, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
      std::size_t room = output_.capacity() - used_;
      std::size_t take = std::min(text.size() - done, TextConverter::InputFor(room));
      // Writes stay large: the buffer goes out when the next piece would no
      // longer fit well.
      if (take == 0 || (take < text.size() - done && room < output_.capacity() / 4)) {
        if (!Submit()) return false;
        continue;
      }
      used_ += converter.Convert(text.data() + done, take, output_.buffer() + used_);
      done += take;
    }
    return true;
  }

  // Room for `bytes` more written by hand, and where they go.
  char* Reserve(std::size_t bytes) {
    if (output_.capacity() - used_ < bytes && !Submit()) return nullptr;
    return output_.buffer() + used_;
  }
  void Advance(std::size_t bytes) { used_ += bytes; }

  bool Submit() {
    bool written = output_.Submit(used_);
    used_ = 0;
    return written;
  }

 private:
  OutputFile& output_;
  std::size_t used_ = 0;
};

ConversionResult Failed(ConversionResult::Failure failure, const Text& reason) {
  return ConversionResult{failure, reason};
}

}  // namespace

ConversionResult ConvertText(InputFile& input, OutputFile& output, const TextChoice& choice,
                             bool* not_utf8) {
  using Failure = ConversionResult::Failure;
  const text_kernel::Kernels kernels = choice.vector ? text_kernel::Best() : text_kernel::Kernels{};
  // Until the choice is made, all is ASCII, which the UTF-8 converter writes
  // as the code page 437 one would.
  auto converter = std::make_unique<TextConverter>(choice.encoding.value_or(TextEncoding::kUtf8),
                                                   choice.dos, choice.vector);
  bool decided = choice.encoding.has_value();
  if (choice.encoding == TextEncoding::kCp437 && !output.Reserve(choice.reserve)) {
    return Failed(Failure::kOutput, output.reason());
  }
  Writer writer(output);
  // Whether a byte past the window can still undo the choice of UTF-8.
  bool watch = false;
  if (not_utf8 != nullptr) *not_utf8 = false;
  std::string window;
  const std::size_t window_size = std::max<std::size_t>(choice.window, 1);
  for (;;) {
    std::string_view piece;
    if (!input.Next(piece)) return Failed(Failure::kInput, input.reason());
    if (piece.empty()) break;
    if (!decided) {
      std::size_t first = FirstPastAscii(piece, kernels);
      if (!writer.Put(*converter, piece.substr(0, first))) {
        return Failed(Failure::kOutput, output.reason());
      }
      if (first == piece.size()) {
        if (choice.stream && !writer.Submit()) return Failed(Failure::kOutput, output.reason());
        continue;
      }
      // The window from the first byte past ASCII, read on as far as it
      // reaches; what the last piece holds beyond it follows it.
      window.assign(piece.substr(first, window_size));
      std::string_view rest = piece.substr(first + window.size());
      bool ended = false;
      while (window.size() < window_size && !ended) {
        if (!input.Next(piece)) return Failed(Failure::kInput, input.reason());
        ended = piece.empty();
        std::size_t take = std::min(piece.size(), window_size - window.size());
        window.append(piece.substr(0, take));
        rest = piece.substr(take);
      }
      Utf8Check check(kernels);
      bool utf8 = check.Take(window) && !(ended && check.cut());
      decided = true;
      watch = utf8 && not_utf8 != nullptr;
      if (!utf8) {
        char* out = writer.Reserve(1);
        if (out == nullptr) return Failed(Failure::kOutput, output.reason());
        writer.Advance(converter->EndPendingLine(out));
        converter =
            std::make_unique<TextConverter>(TextEncoding::kCp437, choice.dos, choice.vector);
        if (!output.Reserve(choice.reserve)) return Failed(Failure::kOutput, output.reason());
      }
      if (!writer.Put(*converter, window) || !writer.Put(*converter, rest)) {
        return Failed(Failure::kOutput, output.reason());
      }
      std::string().swap(window);
      if (watch && converter->met_invalid()) break;
      if (ended) break;
      if (choice.stream && !writer.Submit()) return Failed(Failure::kOutput, output.reason());
      continue;
    }
    if (!writer.Put(*converter, piece)) return Failed(Failure::kOutput, output.reason());
    if (watch && converter->met_invalid()) break;
    if (choice.stream && !writer.Submit()) return Failed(Failure::kOutput, output.reason());
  }
  char* out = writer.Reserve(16);
  if (out == nullptr) return Failed(Failure::kOutput, output.reason());
  writer.Advance(converter->Finish(out));
  if (watch && converter->met_invalid()) {
    *not_utf8 = true;
    return ConversionResult{};
  }
  if (!writer.Submit() || !output.Commit()) return Failed(Failure::kOutput, output.reason());
  return ConversionResult{};
}

}  // namespace morvenix

// SPDX-License-Identifier: MIT
#include "converter/command_line_conversion.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "converter/command_line_kernel.h"
#include "converter/command_line_map.h"

namespace morvenix {
namespace {
using command_line_map::Byte;

const Byte* Bytes(std::string_view text) { return reinterpret_cast<const Byte*>(text.data()); }

// The first byte past ASCII in `text`, or its size.
std::size_t FirstPastAscii(std::string_view text, const command_line_kernel::Kernels& kernels) {
  const Byte* p = Bytes(text);
  const Byte* end = p + text.size();
  if (kernels.ascii != nullptr) p = kernels.ascii(p, end);
  while (p < end && *p < 0x80) ++p;
  return static_cast<std::size_t>(p - Bytes(text));
}

// The first bytes of an input from its start, looked at for the marks of
// UTF-16 and UTF-32: a byte-order mark, or many NUL bytes (which text in code
// page 437 or UTF-8 hardly has).
class WideCheck {
 public:
  explicit WideCheck(std::size_t size) : size_(size) {}

  // Looks at the next piece; an empty one ends the input.
  void Take(std::string_view piece) {
    if (piece.empty()) ended_ = true;
    std::size_t take = std::min(piece.size(), size_ - std::min(size_, seen_));
    for (std::size_t k = 0; k < take; ++k) {
      Byte b = static_cast<Byte>(piece[k]);
      std::size_t at = seen_ + k;
      if (at < 4) start_[at] = b;
      if (b == 0) {
        ++nuls_;
        // Two NULs in one aligned pair: U+0000 in UTF-16, common in UTF-32.
        if (at % 2 == 1 && last_nul_ == at - 1) ++nul_pairs_;
        last_nul_ = at;
      }
    }
    seen_ += take;
  }

  // Whether all that is looked at has been seen.
  bool complete() const { return ended_ || seen_ >= size_; }
  // Whether what has been seen could still turn out wide: output waits.
  bool doubtful() const {
    return nuls_ > 0 || (seen_ > 0 && (start_[0] == 0xFF || start_[0] == 0xFE));
  }

  // Once complete: "UTF-16" or "UTF-32" for such an input, else null.
  const char* Wide() const {
    if (seen_ >= 4 &&
        ((start_[0] == 0xFF && start_[1] == 0xFE && start_[2] == 0 && start_[3] == 0) ||
         (start_[0] == 0 && start_[1] == 0 && start_[2] == 0xFE && start_[3] == 0xFF))) {
      return "UTF-32";
    }
    if (seen_ >= 2 &&
        ((start_[0] == 0xFF && start_[1] == 0xFE) || (start_[0] == 0xFE && start_[1] == 0xFF))) {
      return "UTF-16";
    }
    // A few NULs are binary bits in a text; more than 5 in 100 are a wide
    // encoding's zero halves. In UTF-32 most pairs are both zero.
    if (nuls_ < 4 || nuls_ * 20 <= seen_) return nullptr;
    return nul_pairs_ * 4 > seen_ / 2 ? "UTF-32" : "UTF-16";
  }

 private:
  std::size_t size_;
  std::size_t seen_ = 0;
  std::size_t nuls_ = 0;
  std::size_t nul_pairs_ = 0;
  std::size_t last_nul_ = static_cast<std::size_t>(-2);
  Byte start_[4] = {};
  bool ended_ = false;
};

// Whether the window (from the first byte past ASCII) is UTF-8: more valid
// sequences than invalid bytes. A character that the window's end cuts off
// counts as neither, unless the input ends there: then its bytes are invalid.
bool WindowIsUtf8(std::string_view window, bool ended) {
  const Byte* p = Bytes(window);
  const Byte* end = p + window.size();
  command_line_map::Utf8Census census = command_line_map::CountUtf8(p, end, end);
  if (ended) census.invalid += static_cast<std::size_t>(end - census.stop);
  return census.sequences > census.invalid;
}

// Output buffers filled from a converter and handed to the writer.
class Writer {
 public:
  explicit Writer(OutputFile& output) : output_(output) {}

  // Converts `text` with `converter`. The failure once a write failed.
  Status Put(CommandLineConverter& converter, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
      std::size_t room = output_.capacity() - used_;
      std::size_t take = std::min(text.size() - done, CommandLineConverter::InputFor(room));
      // Writes stay large: the buffer goes out when the next piece would no
      // longer fit well.
      if (take == 0 || (take < text.size() - done && room < output_.capacity() / 4)) {
        if (Status written = Submit(); !written.ok()) return written;
        continue;
      }
      used_ += converter.Convert(text.data() + done, take, output_.buffer() + used_);
      done += take;
    }
    return Status();
  }

  // Room for `bytes` more written by hand, and where they go.
  Result<char*> Reserve(std::size_t bytes) {
    if (output_.capacity() - used_ < bytes) {
      if (Status written = Submit(); !written.ok()) return written;
    }
    return output_.buffer() + used_;
  }
  void Advance(std::size_t bytes) { used_ += bytes; }

  Status Submit() {
    Status written = output_.Submit(used_);
    used_ = 0;
    return written;
  }

 private:
  OutputFile& output_;
  std::size_t used_ = 0;
};

ConversionResult Failed(ConversionResult::Failure failure, Status status) {
  return ConversionResult{failure, std::move(status)};
}

// The result of a write: ok, or the output's failure.
ConversionResult Written(const Status& status) {
  if (status.ok()) return ConversionResult{};
  return Failed(ConversionResult::Failure::kOutput, status);
}

}  // namespace

ConversionResult ConvertText(InputFile& input, OutputFile& output, const TextChoice& choice) {
  using Failure = ConversionResult::Failure;
  const command_line_kernel::Kernels kernels =
      choice.vector ? command_line_kernel::Best() : command_line_kernel::Kernels{};
  const std::size_t window_size = std::max<std::size_t>(choice.window, 1);
  // Until the choice is made, all is ASCII, which the UTF-8 converter writes
  // as the code page 437 one would.
  auto converter = std::make_unique<CommandLineConverter>(
      choice.encoding.value_or(TextEncoding::kUtf8), choice.dos, choice.vector, choice.output);
  bool decided = choice.encoding.has_value();
  if (choice.encoding == TextEncoding::kCp437) {
    if (Status reserved = output.Reserve(choice.reserve); !reserved.ok()) {
      return Failed(Failure::kOutput, reserved);
    }
  }
  Writer writer(output);
  // Named code page 437 is taken at its word; anything else is first looked
  // at for the marks of UTF-16 and UTF-32, before any byte goes out.
  WideCheck wide(window_size);
  bool check_wide = choice.encoding != TextEncoding::kCp437;
  auto next = [&](std::string_view& piece) -> ConversionResult {
    if (Status read = input.Next(piece); !read.ok()) return Failed(Failure::kInput, read);
    if (!check_wide) return ConversionResult{};
    wide.Take(piece);
    if (!wide.complete()) return ConversionResult{};
    check_wide = false;
    if (const char* name = wide.Wide()) {
      return Failed(Failure::kInput, Status::Failure(std::string(name) + " text is not supported"));
    }
    return ConversionResult{};
  };
  // Streamed output goes out once nothing seen can still make the input wide.
  auto pass_on = [&]() -> Status {
    if (!choice.stream || (check_wide && wide.doubtful())) return Status();
    return writer.Submit();
  };
  // Bytes converted before the choice, all ASCII.
  std::size_t before = 0;
  for (;;) {
    std::string_view piece;
    if (ConversionResult read = next(piece); !read.ok()) return read;
    if (piece.empty()) break;
    if (!decided) {
      std::size_t first = FirstPastAscii(piece, kernels);
      if (Status put = writer.Put(*converter, piece.substr(0, first)); !put.ok()) {
        return Written(put);
      }
      before += first;
      if (first == piece.size()) {
        if (Status written = pass_on(); !written.ok()) return Written(written);
        continue;
      }
      // The window from the first byte past ASCII, read on as far as it
      // reaches; what the last piece holds beyond it follows it.
      std::string window(piece.substr(first, window_size));
      std::string_view rest = piece.substr(first + window.size());
      bool ended = false;
      while (window.size() < window_size && !ended) {
        if (ConversionResult read = next(piece); !read.ok()) return read;
        ended = piece.empty();
        std::size_t take = std::min(piece.size(), window_size - window.size());
        window.append(piece.substr(0, take));
        rest = piece.substr(take);
      }
      decided = true;
      if (!WindowIsUtf8(window, ended)) {
        Result<char*> out = writer.Reserve(1);
        if (!out.ok()) return Written(out.status());
        writer.Advance(converter->EndPendingLine(out.value()));
        converter = std::make_unique<CommandLineConverter>(
            TextEncoding::kCp437, choice.dos, choice.vector, choice.output, before == 0);
        if (Status reserved = output.Reserve(choice.reserve); !reserved.ok()) {
          return Written(reserved);
        }
      }
      if (Status put = writer.Put(*converter, window); !put.ok()) return Written(put);
      if (Status put = writer.Put(*converter, rest); !put.ok()) return Written(put);
      if (ended) break;
      if (Status written = pass_on(); !written.ok()) return Written(written);
      continue;
    }
    if (Status put = writer.Put(*converter, piece); !put.ok()) return Written(put);
    if (Status written = pass_on(); !written.ok()) return Written(written);
  }
  Result<char*> out = writer.Reserve(16);
  if (!out.ok()) return Written(out.status());
  writer.Advance(converter->Finish(out.value()));
  if (Status written = writer.Submit(); !written.ok()) return Written(written);
  return Written(output.Commit());
}

}  // namespace morvenix

// SPDX-License-Identifier: MIT
#include "converter/command_line_converter.h"

#include <algorithm>

namespace morvenix {
using command_line_map::Byte;
using command_line_map::Out;

CommandLineConverter::CommandLineConverter(TextEncoding encoding, bool dos, bool vector,
                                           std::optional<TextEncoding> output, bool at_start)
    : encoding_(encoding),
      output_(output.value_or(encoding)),
      dos_(dos),
      recode_(output_ != encoding_ && (encoding_ == TextEncoding::kCp437 || dos_)),
      tables_(command_line_map::Tables()),
      dos_cp437_(vector ? DialogueConverter::BestTarget() : DialogueConverter::Target::kScalar) {
  if (vector) kernels_ = command_line_kernel::Best();
  state_.at_start = at_start;
  recode_state_.at_start = at_start;
}

const Byte* CommandLineConverter::RunUtf8(const Byte* p, const Byte* stop, const Byte* end,
                                          Byte*& o) {
  if (dos_) return command_line_map::DosUtf8Run(tables_, p, stop, end, o, state_);
  if (output_ == TextEncoding::kCp437) {
    return command_line_map::Utf8Run<Out::kCp437>(tables_, p, stop, end, o, state_);
  }
  return command_line_map::Utf8Run<Out::kUtf8>(tables_, p, stop, end, o, state_);
}

std::size_t CommandLineConverter::Convert(const char* in, std::size_t size, char* out) {
  if (!recode_) return ConvertInInput(in, size, out);
  scratch_.resize(3 * size + kSlack);
  std::size_t converted = ConvertInInput(in, size, scratch_.data());
  return Recode(scratch_.data(), scratch_.data() + converted, out);
}

std::size_t CommandLineConverter::Recode(const char* begin, const char* end, char* out) {
  const Byte* p = reinterpret_cast<const Byte*>(begin);
  const Byte* stop = reinterpret_cast<const Byte*>(end);
  Byte* const first = reinterpret_cast<Byte*>(out);
  Byte* o = first;
  if (output_ == TextEncoding::kUtf8) {
    command_line_map::Cp437ToUtf8Run(tables_, p, stop, o);
  } else {
    // The dialogue's UTF-8 holds whole characters only.
    command_line_map::Utf8Run<Out::kCp437>(tables_, p, stop, stop, o, recode_state_);
  }
  return static_cast<std::size_t>(o - first);
}

std::size_t CommandLineConverter::ConvertInInput(const char* in, std::size_t size, char* out) {
  if (encoding_ == TextEncoding::kCp437 && dos_) return dos_cp437_.Convert(in, size, out);
  const Byte* p = reinterpret_cast<const Byte*>(in);
  const Byte* end = p + size;
  Byte* const begin = reinterpret_cast<Byte*>(out);
  Byte* o = begin;
  if (encoding_ == TextEncoding::kCp437) {
    if (kernels_.cp437 != nullptr) p = kernels_.cp437(p, end, &o);
    command_line_map::Cp437Run(p, end, o);
    return static_cast<std::size_t>(o - begin);
  }
  if (size == 0) return 0;
  if (state_.pending_lf) {
    *o++ = '\n';
    state_.pending_lf = false;
    p += (*p == '\n');
  }
  if (held_size_ > 0) {
    // The character cut off by the last piece, completed from this one: run
    // over the held bytes and the next few, up to the first character that
    // starts in this piece.
    Byte joined[8];
    std::copy(held_, held_ + held_size_, joined);
    std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(end - p), 4);
    std::copy(p, p + take, joined + held_size_);
    const Byte* stop = joined + held_size_;
    const Byte* joined_end = stop + take;
    const Byte* q = RunUtf8(joined, stop, joined_end, o);
    if (q < stop) {
      // Still cut: this piece was too short to end it.
      held_size_ = static_cast<std::size_t>(joined_end - q);
      std::copy(q, joined_end, held_);
      if (dos_ && o > begin) line_open_ = o[-1] != '\n';
      return static_cast<std::size_t>(o - begin);
    }
    p += q - stop;
    held_size_ = 0;
  }
  const Byte* q = nullptr;
  if (dos_) {
    q = RunUtf8(p, end, end, o);
    if (o > begin) line_open_ = o[-1] != '\n';
  } else {
    // The blocks as far as they go, then the reference for a stretch at
    // least a block long, and the blocks again. The blocks keep characters
    // as UTF-8: into code page 437 the reference does all.
    const command_line_kernel::ConvertFunction blocks =
        output_ == TextEncoding::kUtf8 ? kernels_.utf8 : nullptr;
    for (;;) {
      if (blocks != nullptr) p = blocks(p, end, &o);
      const Byte* stop = blocks != nullptr ? std::min(end, p + 64) : end;
      q = RunUtf8(p, stop, end, o);
      if (q < stop || q >= end) break;
      p = q;
    }
  }
  held_size_ = static_cast<std::size_t>(end - q);
  std::copy(q, end, held_);
  return static_cast<std::size_t>(o - begin);
}

std::size_t CommandLineConverter::EndPendingLine(char* out) {
  if (!state_.pending_lf) return 0;
  state_.pending_lf = false;
  line_open_ = false;
  out[0] = '\n';
  return 1;
}

std::size_t CommandLineConverter::Finish(char* out) {
  if (encoding_ == TextEncoding::kCp437 && dos_) return dos_cp437_.Finish(out);
  Byte* const begin = reinterpret_cast<Byte*>(out);
  Byte* o = begin;
  // A character the input's end cut off is no valid UTF-8: each of its bytes
  // is a code page 437 character.
  Byte cut[16];
  Byte* c = cut;
  for (std::size_t k = 0; k < held_size_; ++k) {
    if (dos_) {
      command_line_map::PutDosCp437(tables_, held_[k], c);
    } else if (output_ == TextEncoding::kCp437) {
      *c++ = command_line_map::kBoxByteMap[held_[k]];
    } else {
      for (int b = 0; b < tables_.utf8_length[held_[k]]; ++b) *c++ = tables_.utf8[held_[k]][b];
    }
  }
  if (recode_) {
    o += Recode(reinterpret_cast<const char*>(cut), reinterpret_cast<const char*>(c), out);
  } else {
    o = std::copy(cut, c, o);
  }
  if (held_size_ > 0) {
    line_open_ = true;
    state_.invalid = true;
  }
  held_size_ = 0;
  if (dos_) {
    if (state_.pending_lf) {
      *o++ = '\n';
    } else if (line_open_) {
      *o++ = '\r';
      *o++ = '\n';
    }
  }
  state_.pending_lf = false;
  line_open_ = false;
  return static_cast<std::size_t>(o - begin);
}

}  // namespace morvenix

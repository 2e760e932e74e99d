// SPDX-License-Identifier: MIT
#include "converter/text_converter.h"

#include <algorithm>

namespace morvenix {
using text_map::Byte;

TextConverter::TextConverter(TextEncoding encoding, bool dos, bool vector)
    : encoding_(encoding),
      dos_(dos),
      tables_(text_map::Tables()),
      dos_cp437_(vector ? LineConverter::BestTarget() : LineConverter::Target::kScalar) {
  if (vector) kernels_ = text_kernel::Best();
}

std::size_t TextConverter::Convert(const char* in, std::size_t size, char* out) {
  if (encoding_ == TextEncoding::kCp437 && dos_) return dos_cp437_.Convert(in, size, out);
  const Byte* p = reinterpret_cast<const Byte*>(in);
  const Byte* end = p + size;
  Byte* const begin = reinterpret_cast<Byte*>(out);
  Byte* o = begin;
  if (encoding_ == TextEncoding::kCp437) {
    if (kernels_.cp437 != nullptr) p = kernels_.cp437(p, end, &o);
    text_map::Cp437Run(p, end, o);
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
    const Byte* q = dos_ ? text_map::Utf8Run<true>(tables_, joined, stop, joined_end, o, state_)
                         : text_map::Utf8Run<false>(tables_, joined, stop, joined_end, o, state_);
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
    q = text_map::Utf8Run<true>(tables_, p, end, end, o, state_);
    if (o > begin) line_open_ = o[-1] != '\n';
  } else {
    // The blocks as far as they go, then the reference for a stretch at
    // least a block long, and the blocks again.
    for (;;) {
      if (kernels_.utf8 != nullptr) p = kernels_.utf8(p, end, &o);
      const Byte* stop = kernels_.utf8 != nullptr ? std::min(end, p + 64) : end;
      q = text_map::Utf8Run<false>(tables_, p, stop, end, o, state_);
      if (q < stop || q >= end) break;
      p = q;
    }
  }
  held_size_ = static_cast<std::size_t>(end - q);
  std::copy(q, end, held_);
  return static_cast<std::size_t>(o - begin);
}

std::size_t TextConverter::EndPendingLine(char* out) {
  if (!state_.pending_lf) return 0;
  state_.pending_lf = false;
  line_open_ = false;
  out[0] = '\n';
  return 1;
}

std::size_t TextConverter::Finish(char* out) {
  if (encoding_ == TextEncoding::kCp437 && dos_) return dos_cp437_.Finish(out);
  Byte* const begin = reinterpret_cast<Byte*>(out);
  Byte* o = begin;
  // A character the input's end cut off is no valid UTF-8: each of its bytes
  // is a code page 437 character.
  for (std::size_t k = 0; k < held_size_; ++k) text_map::PutCp437(tables_, held_[k], o);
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

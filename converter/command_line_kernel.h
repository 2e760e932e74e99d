// SPDX-License-Identifier: MIT
// The command line's vector kernels: one source that Highway compiles for
// each instruction set it targets, the best one this processor runs picked at
// run time, as for the dialogue's kernel (dialogue_kernel.h), by the choice
// of targets they share (kernel_targets.h).
//
// Each works on whole blocks of one vector. A UTF-8 block is taken at once
// when it is valid UTF-8: its box drawings and block elements (U+2500 to
// U+259F) become ASCII, every other character stays. At a block with a byte
// that is not valid UTF-8 a function stops, for the caller to take it
// character by character through the reference (command_line_map.h). Every
// function starts and stops at the start of a character.
#ifndef MORVENIX_CONVERTER_COMMAND_LINE_KERNEL_H_
#define MORVENIX_CONVERTER_COMMAND_LINE_KERNEL_H_

#include <cstdint>

namespace morvenix::command_line_kernel {

using Byte = std::uint8_t;

// Converts from `p` into `*out` while a block it can take and the 3 bytes
// after it lie before `end`, advancing `*out`, and gives where it stopped.
// `*out` needs room for three times the bytes taken and one vector more.
using ConvertFunction = const Byte* (*)(const Byte* p, const Byte* end, Byte** out);
// Gives where a scan from `p` stopped: at the first block, a block and 2
// bytes before `end`, that it cannot pass.
using ScanFunction = const Byte* (*)(const Byte* p, const Byte* end);

struct Kernels {
  ConvertFunction cp437 = nullptr;  // code page 437, lines kept
  ConvertFunction utf8 = nullptr;   // UTF-8, lines kept
  ScanFunction ascii = nullptr;     // passes blocks of ASCII only
  const char* name = "scalar";
};

// The kernels of the best target this processor runs; empty (the reference
// then does everything) where there is none.
Kernels Best();
// The kernels of `target`, one of kernel_targets::Targets().
Kernels For(std::int64_t target);

}  // namespace morvenix::command_line_kernel

#endif  // MORVENIX_CONVERTER_COMMAND_LINE_KERNEL_H_

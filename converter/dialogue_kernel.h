// SPDX-License-Identifier: MIT
// The dialogue's vector kernel: one source that Highway compiles for each
// instruction set it targets on x86 and ARM, the best one this processor runs
// being picked at run time (kernel_targets.h).
//
// A kernel takes whole blocks of one vector. A block whose every CR is
// directly followed by its LF (the next byte may lie just past the block)
// keeps its length: it is the mapped block with the LFs after CRs put back.
// Any other block (one with a lone CR) goes byte by byte; that is rare in text
// with CR LF lines and never happens without CRs. Blocks follow each other
// without a look at what the last one held, so that the next can start
// before the last is done.
#ifndef MORVENIX_CONVERTER_DIALOGUE_KERNEL_H_
#define MORVENIX_CONVERTER_DIALOGUE_KERNEL_H_

#include <cstdint>

namespace morvenix::dialogue_kernel {

// Converts blocks from `p` into `*out` while a block and the byte after it lie
// before `end`, advancing `*out`, and gives where it stopped (at most a block
// and one byte before `end`), never just after a CR whose LF is next. The
// byte before `p` must be readable; a CR there has had its line end written.
// `*out` needs room for twice the bytes taken.
using BlocksFunction = const std::uint8_t* (*)(const std::uint8_t* p, const std::uint8_t* end,
                                               std::uint8_t** out);

// The block function compiled for `target`, one of kernel_targets::Targets().
BlocksFunction BlocksFor(std::int64_t target);

// The target whose code BlocksFor(target) reaches, found through the same
// table: equal to `target` for every one of kernel_targets::Targets(). For
// tests.
std::int64_t CompiledTargetOf(std::int64_t target);

}  // namespace morvenix::dialogue_kernel

#endif  // MORVENIX_CONVERTER_DIALOGUE_KERNEL_H_

#include "converter/line_converter.h"

#include <array>
#include <cstdint>

#include "converter/conversion_table.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVENIX_X86_KERNELS 1
#endif

namespace morvenix {
namespace {

using Byte = std::uint8_t;

// The map as the kernels use it: a CR stays a CR (it is the line end), every
// other code as the table says. A lone LF becomes "^" like any control code;
// a LF that belongs to a line end is put back by the line-end handling.
constexpr std::array<Byte, 256> BuildKernelMap() {
  std::array<Byte, 256> map = kConversionMap;
  map['\r'] = '\r';
  return map;
}
constexpr std::array<Byte, 256> kKernelMap = BuildKernelMap();

// The map split by high nibble for a 16-entry byte shuffle: for each high
// nibble that has any changed code, the XOR that turns each of its 16 codes
// into its replacement (0 where it stays). Nibbles with no change need no
// lookup at all.
struct NibbleTables {
  int count = 0;
  // High nibble << 4 of each, less that of the one before: the kernels step
  // from one to the next, which needs fewer constants than one per nibble.
  std::array<Byte, 16> step{};
  std::array<std::array<Byte, 16>, 16> change{};  // per nibble, by low nibble
};

constexpr NibbleTables BuildNibbleTables() {
  NibbleTables tables;
  int previous = 0;
  for (int high = 0; high < 16; ++high) {
    std::array<Byte, 16> change{};
    bool any = false;
    for (int low = 0; low < 16; ++low) {
      int code = high * 16 + low;
      change[low] = static_cast<Byte>(kKernelMap[code] ^ code);
      any = any || change[low] != 0;
    }
    if (!any) continue;
    tables.step[tables.count] = static_cast<Byte>((high << 4) - previous);
    previous = high << 4;
    tables.change[tables.count] = change;
    ++tables.count;
  }
  return tables;
}
constexpr NibbleTables kNibbles = BuildNibbleTables();

// What a LF that belongs to a line end has become in the kernel map ("^"),
// XOR the LF it must be.
constexpr Byte kLineEndLfFix = static_cast<Byte>(kKernelMap['\n'] ^ '\n');

// Converts [p, stop) byte by byte. A CR at stop - 1 may look at the byte at
// stop and take it when it is its LF; a CR that is the last byte before `end`
// leaves its LF pending for the next piece.
const Byte* ScalarRun(const Byte* p, const Byte* stop, const Byte* end, Byte*& out,
                      bool& pending_lf) {
  Byte* o = out;
  while (p < stop) {
    Byte b = *p++;
    *o++ = kKernelMap[b];
    if (b == '\r') [[unlikely]] {
      if (p == end) {
        pending_lf = true;
        break;
      }
      *o++ = '\n';
      p += (*p == '\n');
    }
  }
  out = o;
  return p;
}

#ifdef MORVENIX_X86_KERNELS

// Both vector kernels take blocks while a block and the byte after it are in
// the piece. A block whose every CR is directly followed by its LF (the next
// byte may lie just past the block) keeps its length: it is the mapped block
// with the LFs after CRs put back. Any other block (a lone CR) goes byte by
// byte; that is rare in text with CR LF lines and never happens without CRs.
// The LF of a CR that ends a block is written and taken without a branch.
// No block starts with the LF of a CR before it: that LF is always taken with
// its CR.

[[gnu::target("avx2")]] const Byte* Avx2Blocks(const Byte* p, const Byte* end, Byte*& out) {
  constexpr int kCount = kNibbles.count;
  __m256i change[kCount];
  for (int k = 0; k < kCount; ++k) {
    change[k] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.change[k].data())));
  }
  const __m256i bias = _mm256_set1_epi8(0x70);
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i fix = _mm256_set1_epi8(static_cast<char>(kLineEndLfFix));
  Byte* o = out;
  bool ignored = false;
  while (end - p >= 33) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i is_cr = _mm256_cmpeq_epi8(v, cr);
    __m256i next_lf =
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), lf);
    unsigned lone_cr = static_cast<unsigned>(_mm256_movemask_epi8(is_cr)) &
                       ~static_cast<unsigned>(_mm256_movemask_epi8(next_lf));
    if (lone_cr != 0) [[unlikely]] {
      p = ScalarRun(p, p + 32, end, o, ignored);
      continue;
    }
    // With the nibble's base taken off, a code of that high nibble lands in
    // 0x70..0x7F after the biased add and gives its entry; every other code
    // lands at 0x80 or past it, where the shuffle gives 0.
    __m256i diff = _mm256_setzero_si256();
    __m256i offset = v;
#pragma GCC unroll 16
    for (int k = 0; k < kCount; ++k) {
      offset = _mm256_sub_epi8(offset, _mm256_set1_epi8(static_cast<char>(kNibbles.step[k])));
      __m256i index = _mm256_adds_epu8(offset, bias);
      diff = _mm256_or_si256(diff, _mm256_shuffle_epi8(change[k], index));
    }
    // The byte before each position is a CR: shift the CR mask up one byte
    // across both lanes.
    __m256i after_cr = _mm256_alignr_epi8(is_cr, _mm256_permute2x128_si256(is_cr, is_cr, 0x08), 15);
    diff = _mm256_xor_si256(diff, _mm256_and_si256(after_cr, fix));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_xor_si256(v, diff));
    o += 32;
    p += 32;
    bool ends_cr = p[-1] == '\r';
    *o = '\n';
    o += ends_cr;
    p += ends_cr;
  }
  out = o;
  return p;
}

[[gnu::target("ssse3")]] const Byte* Ssse3Blocks(const Byte* p, const Byte* end, Byte*& out) {
  constexpr int kCount = kNibbles.count;
  __m128i change[kCount];
  for (int k = 0; k < kCount; ++k) {
    change[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.change[k].data()));
  }
  const __m128i bias = _mm_set1_epi8(0x70);
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i fix = _mm_set1_epi8(static_cast<char>(kLineEndLfFix));
  Byte* o = out;
  bool ignored = false;
  while (end - p >= 17) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i is_cr = _mm_cmpeq_epi8(v, cr);
    __m128i next_lf = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), lf);
    unsigned lone_cr = static_cast<unsigned>(_mm_movemask_epi8(is_cr)) &
                       ~static_cast<unsigned>(_mm_movemask_epi8(next_lf));
    if (lone_cr != 0) [[unlikely]] {
      p = ScalarRun(p, p + 16, end, o, ignored);
      continue;
    }
    __m128i diff = _mm_setzero_si128();
    __m128i offset = v;
#pragma GCC unroll 16
    for (int k = 0; k < kCount; ++k) {
      offset = _mm_sub_epi8(offset, _mm_set1_epi8(static_cast<char>(kNibbles.step[k])));
      __m128i index = _mm_adds_epu8(offset, bias);
      diff = _mm_or_si128(diff, _mm_shuffle_epi8(change[k], index));
    }
    __m128i after_cr = _mm_slli_si128(is_cr, 1);
    diff = _mm_xor_si128(diff, _mm_and_si128(after_cr, fix));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_xor_si128(v, diff));
    o += 16;
    p += 16;
    bool ends_cr = p[-1] == '\r';
    *o = '\n';
    o += ends_cr;
    p += ends_cr;
  }
  out = o;
  return p;
}

#endif  // MORVENIX_X86_KERNELS

}  // namespace

LineConverter::Kernel LineConverter::BestKernel() {
  static const Kernel best = [] {
#ifdef MORVENIX_X86_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Kernel::kAvx2;
    if (__builtin_cpu_supports("ssse3")) return Kernel::kSsse3;
#endif
    return Kernel::kScalar;
  }();
  return best;
}

std::vector<LineConverter::Kernel> LineConverter::SupportedKernels() {
  std::vector<Kernel> kernels{Kernel::kScalar};
  Kernel best = BestKernel();
  if (best == Kernel::kSsse3 || best == Kernel::kAvx2) kernels.push_back(Kernel::kSsse3);
  if (best == Kernel::kAvx2) kernels.push_back(Kernel::kAvx2);
  return kernels;
}

const char* LineConverter::KernelName(Kernel kernel) {
  switch (kernel) {
    case Kernel::kScalar:
      return "scalar";
    case Kernel::kSsse3:
      return "ssse3";
    case Kernel::kAvx2:
      return "avx2";
  }
  return "?";
}

LineConverter::LineConverter(Kernel kernel)
    : kernel_(static_cast<int>(kernel) <= static_cast<int>(BestKernel()) ? kernel : BestKernel()) {}

std::size_t LineConverter::Convert(const char* in, std::size_t size, char* out) {
  if (size == 0) return 0;
  const Byte* p = reinterpret_cast<const Byte*>(in);
  const Byte* end = p + size;
  Byte* o = reinterpret_cast<Byte*>(out);
  if (pending_lf_) {
    *o++ = '\n';
    pending_lf_ = false;
    p += (*p == '\n');
  }
#ifdef MORVENIX_X86_KERNELS
  if (kernel_ == Kernel::kAvx2) {
    p = Avx2Blocks(p, end, o);
  } else if (kernel_ == Kernel::kSsse3) {
    p = Ssse3Blocks(p, end, o);
  }
#endif
  p = ScalarRun(p, end, end, o, pending_lf_);
  std::size_t written = static_cast<std::size_t>(o - reinterpret_cast<Byte*>(out));
  // The only LFs written are those of line ends.
  if (written > 0) line_open_ = o[-1] != '\n';
  return written;
}

std::size_t LineConverter::Finish(char* out) {
  std::size_t written = 0;
  // After a piece ending in CR both flags are set. Testing this one first writes just the missing
  // LF, not a further CR LF.
  if (pending_lf_) {
    out[written++] = '\n';
  } else if (line_open_) {
    out[written++] = '\r';
    out[written++] = '\n';
  }
  pending_lf_ = false;
  line_open_ = false;
  return written;
}

}  // namespace morvenix

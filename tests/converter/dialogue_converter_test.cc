// SPDX-License-Identifier: MIT
#include "converter/dialogue_converter.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "converter/dialogue_kernel.h"
#include "tests/support/reference_conversion.h"

namespace morvenix {
namespace {

using Target = DialogueConverter::Target;

using tests::ReferenceConversion;

// Converts `in` in pieces of `piece` bytes, each into an output buffer of
// exactly the room the contract asks for.
std::string ConvertInPieces(Target kernel, const std::string& in, std::size_t piece) {
  DialogueConverter converter(kernel);
  std::string out;
  for (std::size_t at = 0; at < in.size(); at += piece) {
    std::size_t size = std::min(piece, in.size() - at);
    std::vector<char> room(2 * size + 1);
    std::size_t n = converter.Convert(in.data() + at, size, room.data());
    EXPECT_LE(n, room.size());
    out.append(room.data(), n);
  }
  char end[2];
  out.append(end, converter.Finish(end));
  return out;
}

struct LineCase {
  const char* name;
  std::string in;
  std::string out;
};

const LineCase kLineCases[] = {
    {"empty input gives empty output", "", ""},
    {"CR LF line stays", "AB\r\n", "AB\r\n"},
    {"last line without line end gets one", "AB", "AB\r\n"},
    {"final CR ends the last line", "AB\r", "AB\r\n"},
    {"CR CR LF is a line and an empty line", "AB\r\r\n", "AB\r\n\r\n"},
    {"CR LF then text", "AB\r\nC", "AB\r\nC\r\n"},
    {"lone CR ends a line, next byte starts the next", "AB\rC", "AB\r\nC\r\n"},
    {"lone LF is an ordinary byte", "AB\nC", "AB^C\r\n"},
    {"LF-only lines are one line", "A\nB\nC\n", "A^B^C^\r\n"},
    {"LF before CR is ordinary", "A\n\r\n", "A^\r\n"},
    {"LF CR is ordinary LF then line end", "\n\r", "^\r\n"},
    {"26 is ordinary and the file goes on",
     "A\x1a"
     "B\r\n\x1a",
     "A^B\r\n^\r\n"},
    {"tab becomes ^, form feed and NUL stay", std::string("\t\f\0x", 4),
     std::string("^\f\0x\r\n", 6)},
    {"only a CR", "\r", "\r\n"},
    {"only a LF", "\n", "^\r\n"},
    {"only CR LF", "\r\n", "\r\n"},
    {"two empty lines", "\r\n\r\n", "\r\n\r\n"},
    {"CR LF LF", "\r\n\n", "\r\n^\r\n"},
    {"single box", "\xda\xc4\xbf\r\n\xb3 \xb3\r\n\xc0\xc4\xd9\r\n", "+-+\r\n| |\r\n+-+\r\n"},
    {"double box", "\xc9\xcd\xbb\r\n\xba \xba\r\n\xc8\xcd\xbc\r\n", "+=+\r\n| |\r\n+=+\r\n"},
    {"tees become bars", "\xc1\xc2\xca\xcf", "||||\r\n"},
    {"accents and pound stay", "\x82\x85\xa4\x9c", "\x82\x85\xa4\x9c\r\n"},
    {"80 box characters stay 80", std::string(80, '\xc4') + "\r\n", std::string(80, '-') + "\r\n"},
};

class DialogueConverterTest : public ::testing::TestWithParam<Target> {};

TEST_P(DialogueConverterTest, LineCasesInOnePiece) {
  for (const LineCase& c : kLineCases) {
    EXPECT_EQ(ConvertInPieces(GetParam(), c.in, c.in.size() + 1), c.out) << c.name;
    EXPECT_EQ(ReferenceConversion(c.in), c.out) << c.name << " (reference)";
  }
}

TEST_P(DialogueConverterTest, LineCasesInPiecesOfEverySize) {
  for (const LineCase& c : kLineCases) {
    for (std::size_t piece = 1; piece <= c.in.size(); ++piece) {
      EXPECT_EQ(ConvertInPieces(GetParam(), c.in, piece), c.out)
          << c.name << ", pieces of " << piece;
    }
  }
}

// Line ends at every offset around blocks of 16, 32 and 64 bytes (SSE and
// NEON, AVX2, and the wider SVE vectors), and pieces that end on, before and
// after them: a CR at the end of a block or a piece with its LF at the start
// of the next.
TEST_P(DialogueConverterTest, LineEndsAtEveryOffsetAndPieceBoundary) {
  const std::string ends[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r", "\r\n\r"};
  std::vector<std::size_t> pieces{1, 2, 3, 200, 400};
  for (std::size_t block : {16, 32, 64}) {
    for (std::size_t piece : {block - 1, block, block + 1, block + 2, 2 * block + 1}) {
      pieces.push_back(piece);
    }
  }
  for (const std::string& end : ends) {
    for (std::size_t offset = 0; offset < 134; ++offset) {
      std::string in =
          std::string(offset, '\xcd') + end + std::string(150, 'a') + end + std::string(70, '\xb3');
      std::string expected = ReferenceConversion(in);
      for (std::size_t piece : pieces) {
        ASSERT_EQ(ConvertInPieces(GetParam(), in, piece), expected)
            << "line end " << ::testing::PrintToString(end) << " at " << offset << ", pieces of "
            << piece;
      }
    }
  }
}

// Dense line ends: every block holds several, CR LF pairs split by block and
// piece edges alike, and lone CRs that send a block byte by byte next to
// blocks that are not.
TEST_P(DialogueConverterTest, DenseLineEndsAcrossBlocks) {
  const std::string units[] = {"\r\n", "a\r\n", "\xc4\r", "\r\r", "\n\n\r\n"};
  for (const std::string& unit : units) {
    std::string in;
    while (in.size() < 300) in += unit;
    for (std::size_t start = 0; start < 4; ++start) {
      std::string shifted = in.substr(start);
      std::string expected = ReferenceConversion(shifted);
      for (std::size_t piece : {1, 5, 16, 33, 64, 65, 129, 300}) {
        ASSERT_EQ(ConvertInPieces(GetParam(), shifted, piece), expected)
            << "units " << ::testing::PrintToString(unit) << " from " << start << ", pieces of "
            << piece;
      }
    }
  }
}

// Random texts over the bytes that matter (line ends, converted and
// unchanged codes), against the rules read literally.
TEST_P(DialogueConverterTest, RandomTextsMatchTheRules) {
  const std::string alphabet =
      std::string("\r\n\r\n\r\na \x1a\t\f\xc4\xcd\xb3\xdb\xff\x7f\x82") + std::string(1, '\0');
  std::mt19937 random(20240613);
  for (int round = 0; round < 400; ++round) {
    std::size_t length = random() % 300;
    std::string in;
    for (std::size_t i = 0; i < length; ++i) in += alphabet[random() % alphabet.size()];
    std::string expected = ReferenceConversion(in);
    for (std::size_t piece : {1, 7, 33, 64, 100, 301}) {
      ASSERT_EQ(ConvertInPieces(GetParam(), in, piece), expected)
          << "round " << round << ", pieces of " << piece << ", input "
          << ::testing::PrintToString(in);
    }
  }
}

// Every byte value in a long line keeps its place and its map, at every
// position of a block.
TEST_P(DialogueConverterTest, AllByteValuesInALongLine) {
  std::string codes;
  for (int code = 0; code < 256; ++code) {
    if (code != '\r') codes += static_cast<char>(code);
  }
  for (std::size_t start = 0; start < 64; ++start) {
    std::string in = std::string(start, 'x') + codes + codes + codes;
    ASSERT_EQ(ConvertInPieces(GetParam(), in, in.size()), ReferenceConversion(in))
        << "from " << start;
  }
}

// Every byte value as the byte after a CR, in and across blocks: only a LF
// there belongs to the line end.
TEST_P(DialogueConverterTest, EveryByteAfterACr) {
  for (int code = 0; code < 256; ++code) {
    std::string pair = std::string("\r") + static_cast<char>(code);
    std::string in;
    while (in.size() < 200) in += std::string(13, '\xba') + pair;
    ASSERT_EQ(ConvertInPieces(GetParam(), in, in.size()), ReferenceConversion(in))
        << "code " << code;
    ASSERT_EQ(ConvertInPieces(GetParam(), in, 14), ReferenceConversion(in))
        << "code " << code << ", pieces of 14";
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, DialogueConverterTest,
                         ::testing::ValuesIn(DialogueConverter::SupportedTargets()),
                         [](const ::testing::TestParamInfo<Target>& kernel) {
                           return std::string(DialogueConverter::TargetName(kernel.param));
                         });

TEST(DialogueConverterKernelTest, BestKernelIsSupportedAndLast) {
  std::vector<Target> kernels = DialogueConverter::SupportedTargets();
  EXPECT_EQ(kernels.front(), Target::kScalar);
  EXPECT_EQ(kernels.back(), DialogueConverter::BestTarget());
  EXPECT_EQ(DialogueConverter().target(), DialogueConverter::BestTarget());
}

// Each target's entry in the dispatch table is that target's code, and a
// converter that asks for a target gets it.
TEST(DialogueConverterKernelTest, EachTargetRunsItsOwnCode) {
  for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    if (target == HWY_SCALAR) continue;
    EXPECT_EQ(dialogue_kernel::CompiledTargetOf(target), target) << hwy::TargetName(target);
    EXPECT_EQ(DialogueConverter(static_cast<Target>(target)).target(), static_cast<Target>(target))
        << hwy::TargetName(target);
  }
}

// A kernel this processor does not run is replaced by the best it does.
TEST(DialogueConverterKernelTest, UnsupportedKernelFallsBackToTheBest) {
  std::vector<Target> kernels = DialogueConverter::SupportedTargets();
  for (int bit = 0; bit < 63; ++bit) {
    Target kernel = static_cast<Target>(std::int64_t{1} << bit);
    if (std::find(kernels.begin(), kernels.end(), kernel) != kernels.end()) continue;
    EXPECT_EQ(DialogueConverter(kernel).target(), DialogueConverter::BestTarget()) << "bit " << bit;
  }
}

}  // namespace
}  // namespace morvenix

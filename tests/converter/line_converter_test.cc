/*
 * Checks that LineConverter gives the same bytes with each supported kernel, however the input is
 * cut into pieces. A helper feeds a text to one converter piece by piece, closes it with Finish
 * and returns all the output. The results are compared with a table written by hand, and for
 * generated texts with ReferenceConversion, which is itself checked against that table. The suite
 * is run once for each supported kernel.
 */
#include "converter/line_converter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/converter/reference_conversion.h"

namespace morvenix {
namespace {

using Kernel = LineConverter::Kernel;

using testing::ReferenceConversion;

// Converts `in` in pieces of `piece` bytes, each into an output buffer of
// exactly the room the contract asks for.
std::string ConvertInPieces(Kernel kernel, const std::string& in, std::size_t piece) {
  // One converter serves the whole text, because a CR that ends one piece decides how a LF at the
  // start of the next is read. Another text needs a new one.
  LineConverter converter(kernel);
  std::string out;
  for (std::size_t at = 0; at < in.size(); at += piece) {
    std::size_t size = std::min(piece, in.size() - at);
    // Two bytes for each input byte, because a lone CR comes out as CR LF: the piece "\r\r" gives
    // 4 bytes, within the 5 provided here.
    std::vector<char> room(2 * size + 1);
    std::size_t n = converter.Convert(in.data() + at, size, room.data());
    EXPECT_LE(n, room.size());
    out.append(room.data(), n);
  }
  char end[2];
  // Finish adds the line end a last line still lacks, and nothing for empty input, where the loop
  // above never ran. Its call is complete before append reads the buffer.
  out.append(end, converter.Finish(end));
  return out;
}

// The texts are std::string and not C strings, since some hold NUL bytes.
struct LineCase {
  const char* name;
  std::string in;
  std::string out;
};

// The text with a NUL states its lengths, 4 and 6, or it would be cut at the NUL. "A\x1a" is kept
// apart from "B" because B is a hex digit and would be taken into the escape.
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

class LineConverterTest : public ::testing::TestWithParam<Kernel> {};

TEST_P(LineConverterTest, LineCasesInOnePiece) {
  for (const LineCase& c : kLineCases) {
    // A piece size beyond the end is cut down to what is left, so the text goes in as a whole.
    EXPECT_EQ(ConvertInPieces(GetParam(), c.in, c.in.size() + 1), c.out) << c.name;
    EXPECT_EQ(ReferenceConversion(c.in), c.out) << c.name << " (reference)";
  }
}

TEST_P(LineConverterTest, LineCasesInPiecesOfEverySize) {
  for (const LineCase& c : kLineCases) {
    // For "AB\r\n", size 3 leaves the LF alone in the second piece, where it must complete the
    // line end and not become ^.
    for (std::size_t piece = 1; piece <= c.in.size(); ++piece) {
      EXPECT_EQ(ConvertInPieces(GetParam(), c.in, piece), c.out)
          << c.name << ", pieces of " << piece;
    }
  }
}

// Line ends at every offset around the 16- and 32-byte blocks, and pieces
// that end on, before and after them: a CR at the end of a block or a piece
// with its LF at the start of the next.
TEST_P(LineConverterTest, LineEndsAtEveryOffsetAndPieceBoundary) {
  const std::string ends[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r", "\r\n\r"};
  for (const std::string& end : ends) {
    // At offset 15 a CR LF has its CR last in one 16-byte block and its LF first in the next;
    // offsets up to 69 go past the second 32-byte block too.
    for (std::size_t offset = 0; offset < 70; ++offset) {
      std::string in =
          std::string(offset, '\xcd') + end + std::string(90, 'a') + end + std::string(40, '\xb3');
      std::string expected = ReferenceConversion(in);
      for (std::size_t piece : {1, 2, 15, 16, 17, 31, 32, 33, 34, 48, 64, 65, 66, 200}) {
        ASSERT_EQ(ConvertInPieces(GetParam(), in, piece), expected)
            << "line end " << ::testing::PrintToString(end) << " at " << offset << ", pieces of "
            << piece;
      }
    }
  }
}

// Random texts over the bytes that matter (line ends, converted and
// unchanged codes), against the rules read literally.
TEST_P(LineConverterTest, RandomTextsMatchTheRules) {
  // CR and LF make up 6 of the 19 entries, so line ends come often and in all orders. The NUL is
  // added apart, as the literal would end at it.
  const std::string alphabet =
      std::string("\r\n\r\n\r\na \x1a\t\f\xc4\xcd\xb3\xdb\xff\x7f\x82") + std::string(1, '\0');
  std::mt19937 random(20240613);
  for (int round = 0; round < 400; ++round) {
    // At most 299 bytes, so the piece size 301 below always takes the text whole.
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

// Every byte value in a long line keeps its place and its map.
TEST_P(LineConverterTest, AllByteValuesInALongLine) {
  std::string in;
  for (int repeat = 0; repeat < 3; ++repeat) {
    for (int code = 0; code < 256; ++code) {
      // Leaving out CR keeps everything on one line, in which LF is an ordinary byte. The 255
      // codes of each repeat are one short of a multiple of 16 and 32, so a code falls on another
      // place of its block each time.
      if (code != '\r') in += static_cast<char>(code);
    }
  }
  EXPECT_EQ(ConvertInPieces(GetParam(), in, in.size()), ReferenceConversion(in));
}

INSTANTIATE_TEST_SUITE_P(Kernels, LineConverterTest,
                         ::testing::ValuesIn(LineConverter::SupportedKernels()),
                         [](const ::testing::TestParamInfo<Kernel>& kernel) {
                           // The name becomes part of the test's name, where GoogleTest takes only
                           // letters, digits and underscores, and no name twice.
                           return std::string(LineConverter::KernelName(kernel.param));
                         });

TEST(LineConverterKernelTest, BestKernelIsSupported) {
  std::vector<Kernel> kernels = LineConverter::SupportedKernels();
  // Holds the list to its order, with the best kernel last; back() also needs at least one kernel
  // in it.
  EXPECT_EQ(kernels.back(), LineConverter::BestKernel());
}

}  // namespace
}  // namespace morvenix

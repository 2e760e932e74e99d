// SPDX-License-Identifier: MIT
// The command line's conversion in memory: every character of code page 437
// and every box drawing and block element in UTF-8 against the maps, invalid
// UTF-8, the lines kept or converted by the dialogue's rules, the output in
// the other encoding, pieces of every size, the vector kernels against the
// byte-by-byte reference, auto-detection and the refusal of wide text.
#include "converter/command_line_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "converter/box_map.h"
#include "converter/command_line_conversion.h"
#include "converter/command_line_kernel.h"
#include "converter/command_line_map.h"
#include "converter/dialogue_converter.h"
#include "converter/kernel_targets.h"
#include "services/cp437.h"
#include "services/testing/memory_files.h"
#include "tests/support/reference_conversion.h"

namespace morvenix {
namespace {

using tests::ReferenceConversion;

// Feeds the input to one converter in pieces and joins what the calls return with what Finish
// adds. The single converter matters: a character or line end split between two pieces can only
// come out right through state it carries from call to call.
std::string Convert(const std::string& in, TextEncoding encoding, bool dos, bool vector,
                    std::size_t piece = 0) {
  CommandLineConverter converter(encoding, dos, vector);
  // Zero means the whole input in one call. The added 1 keeps the step above zero for an empty
  // input too.
  if (piece == 0) piece = in.size() + 1;
  std::string out;
  for (std::size_t at = 0; at < in.size(); at += piece) {
    std::size_t size = std::min(piece, in.size() - at);
    // Three output bytes for each input byte cover a stray byte that turns into a three-byte
    // character, as \xf4 turns into ⌠. The rest is room beyond that: a piece of 5 bytes gets 89.
    std::string buffer(3 * size + 74, '\0');
    buffer.resize(converter.Convert(in.data() + at, size, buffer.data()));
    out += buffer;
  }
  // Finish hands over what could not be settled before the end was known, such as the bytes of a
  // cut character ("ab\xe2\x94" ends in Γö) or, under the dialogue's rules, the end of the last
  // line.
  std::string end(16, '\0');
  end.resize(converter.Finish(end.data()));
  return out + end;
}

std::string Utf8(const std::string& in) { return Convert(in, TextEncoding::kUtf8, false, true); }

// A code page 437 character in UTF-8: ASCII as itself, the others as their
// glyph, code 255 as the no-break space it stands for in a text.
std::string AsUtf8(int code) {
  // Control codes go this way too: code 1 gives the byte \x01 and not its glyph ☺, which the test
  // below tries separately.
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  if (code == 255) return "\xC2\xA0";
  return std::string(GlyphUtf8(static_cast<unsigned char>(code)));
}

// These rules close an unfinished last line, so expectations built on this helper carry an added
// CR LF.
std::string Dos(const std::string& in) { return Convert(in, TextEncoding::kUtf8, true, true); }

// Every character of code page 437 in UTF-8 and every code as a byte: only
// the box drawings, shades and blocks (176 to 223) change, by the dialogue's
// table; letters, signs, the glyphs of the control codes and the control
// codes themselves keep their bytes. Under the dialogue's rules the whole
// table holds, as the dialogue has it.
TEST(CommandLineConverterTest, EveryCodePage437CharacterChangesOnlyWhenItIsABoxDrawing) {
  std::string whole_in;
  std::string whole_expected;
  for (int code = 0; code < 256; ++code) {
    std::string in = AsUtf8(code);
    const bool box = code >= 176 && code <= 223;
    // The dialogue's table also changes codes outside 176 to 223, so with lines kept its entry is
    // the expectation for the box codes only; under the dialogue's rules it counts for each code
    // checked.
    const char mapped = static_cast<char>(kConversionMap[code]);
    std::string expected = box ? std::string(1, mapped) : in;
    EXPECT_EQ(Utf8(in), expected) << "code " << code;
    EXPECT_EQ(Convert(std::string(1, static_cast<char>(code)), TextEncoding::kCp437, false, true),
              box ? std::string(1, mapped) : std::string(1, static_cast<char>(code)))
        << "byte " << code;
    whole_in += in;
    whole_expected += expected;
    // Picks the codes below 128 whose glyph is not plain ASCII, such as code 1 with ☺. In UTF-8
    // the glyph and the code are different inputs, so both are tried.
    if (code > 0 && code < 0x80 && GlyphUtf8(static_cast<unsigned char>(code)).size() > 1) {
      std::string glyph(GlyphUtf8(static_cast<unsigned char>(code)));
      EXPECT_EQ(Utf8(glyph), glyph) << "glyph of code " << code;
      if (code != '\n' && code != '\r') {
        // Under the dialogue's rules a glyph follows the table entry of its code: ☺ becomes ^.
        // Where the table leaves the code alone, the glyph keeps its UTF-8 bytes and is not turned
        // into the control code.
        std::string dos_glyph = mapped != static_cast<char>(code) ? std::string(1, mapped) : glyph;
        EXPECT_EQ(Dos(glyph), dos_glyph + "\r\n") << "dos, glyph of code " << code;
      }
      whole_in += glyph;
      whole_expected += glyph;
    }
    // A CR ends its line by itself, so "mapped character plus CR LF" would not describe its
    // output; codes 10 and 0 are left out of this check as well.
    if (code != '\n' && code != '\r' && code != 0) {
      std::string dos_expected = mapped != static_cast<char>(code) ? std::string(1, mapped) : in;
      EXPECT_EQ(Dos(in), dos_expected + "\r\n") << "dos, code " << code;
    }
  }
  // The same characters in one text. Pieces of 1 and 2 split every three-byte glyph between calls,
  // so a started character must be carried over; the vector path and the reference must both
  // manage it.
  for (std::size_t piece : {0, 1, 2, 3, 5, 64, 100}) {
    EXPECT_EQ(Convert(whole_in, TextEncoding::kUtf8, false, true, piece), whole_expected)
        << "pieces of " << piece;
    EXPECT_EQ(Convert(whole_in, TextEncoding::kUtf8, false, false, piece), whole_expected)
        << "reference, pieces of " << piece;
  }
}

// Every code point of Box Drawing and Block Elements, and their neighbours,
// against the map; where code page 437 has the character, the map is the
// dialogue's.
TEST(CommandLineConverterTest, EveryBoxDrawingAndBlockElementFollowsTheMap) {
  // Sixteen code points on either side catch a range check that is off by one: the neighbours
  // share their lead byte with the boxes but must stay as they are.
  for (char32_t c = kBoxMapFirst - 16; c <= kBoxMapLast + 16; ++c) {
    // The three-byte form of UTF-8, which is enough for this range. U+2550 (═) gives 0xE0 | 2 =
    // E2, 0x80 | 0x15 = 95 and 0x80 | 0x10 = 90.
    char utf8[3] = {static_cast<char>(0xE0 | (c >> 12)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
    std::string in(utf8, 3);
    const char replacement = BoxReplacement(c);
    const bool in_blocks = c >= kBoxMapFirst && c <= kBoxMapLast;
    // A NUL from the map means "no replacement", so this also proves that the map has no gap
    // inside the two blocks.
    EXPECT_EQ(replacement != '\0', in_blocks) << std::hex << "U+" << static_cast<std::uint32_t>(c);
    std::string expected = in_blocks ? std::string(1, replacement) : in;
    EXPECT_EQ(Utf8(in), expected) << std::hex << "U+" << static_cast<std::uint32_t>(c);
    EXPECT_EQ(Convert(in, TextEncoding::kUtf8, false, false), expected)
        << std::hex << "U+" << static_cast<std::uint32_t>(c);
    // In a block of the kernels, between ASCII and more of the same.
    std::string run = "ab" + in + in + "cd" + in + std::string(70, 'x') + in;
    // The last character has 2 + 3 + 3 + 2 + 3 + 70 = 83 bytes before it, so it lies past the
    // first 64 bytes, while the others stand near the start.
    std::string run_expected =
        "ab" + expected + expected + "cd" + expected + std::string(70, 'x') + expected;
    EXPECT_EQ(Utf8(run), run_expected) << std::hex << "U+" << static_cast<std::uint32_t>(c);
  }
  for (int code = 1; code < 256; ++code) {
    char32_t c = kCp437Glyphs[code];
    // Letters, signs and the like have no entry to compare. ■, code 254, is U+25A0, one past the
    // end of Block Elements, and is skipped too.
    if (c < kBoxMapFirst || c > kBoxMapLast) continue;
    EXPECT_EQ(static_cast<unsigned char>(BoxReplacement(c)), kConversionMap[code])
        << "code " << code;
  }
}

TEST(CommandLineConverterTest, Utf8Cases) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // In the invalid cases each byte that cannot be part of a whole character is taken alone and
  // then mapped like any code page 437 byte. In "\xe2\x94\x41\xe2\x94\x80" the 41 breaks the first
  // sequence, so E2 and 94 become Γ and ö, A stays, and the whole sequence after it becomes "-".
  // In "\xc0\xaf" the C0 is a box corner and gives "+".
  const Case cases[] = {
      {"a box", "╔═╗\n║x║\n╚═╝\n", "+=+\n|x|\n+=+\n"},
      {"tree", "├── a\n│   └── b\n", "|-- a\n|   +-- b\n"},
      {"rounded, heavy and dashed lines", "╭─╮┏━┓┃┄┆╌╎", "+-++-+|-|-|"},
      {"lower and upper blocks", "▁▂▃▄▅▆▇▀▔", "_______~~"},
      {"Greek, mathematics, arrows and signs stay", "Γειά σου ≤ π → • ☺ ½ é ß ∞",
       "Γειά σου ≤ π → • ☺ ½ é ß ∞"},
      {"other characters stay", "✓ € 😀 ■ □ ◘ ©", "✓ € 😀 ■ □ ◘ ©"},
      {"line ends and TAB kept", "a\r\nb\rc\nd\te", "a\r\nb\rc\nd\te"},
      {"controls stay", std::string("x\x1b[1m\b\a\x0c\x7f\0z", 10),
       std::string("x\x1b[1m\b\a\x0c\x7f\0z", 10)},
      {"a byte-order mark stays", "\xef\xbb\xbf╔═", "\xef\xbb\xbf+="},
      // Bytes that are not valid UTF-8 are code page 437 characters.
      {"lone box bytes", "\xc9\xcd\xcd\xc9", "+==+"},
      {"a stray byte after a box", "┌─┐\xff\n", "+-+\xc2\xa0\n"},
      // C D BB is U+037B: a whole character, kept.
      {"box bytes that happen to be UTF-8", "\xcd\xbb", "\xcd\xbb"},
      {"lone accented", "\x82\x9c\xe1", "é£ß"},
      {"cut at the end", "ab\xe2\x94", "abΓö"},
      {"surrogate", "\xed\xa0\x80", "φáÇ"},
      {"overlong", "\xc0\xaf", "+»"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "⌠ÉÇÇ"},
      {"broken then whole", "\xe2\x94\x41\xe2\x94\x80", "ΓöA-"},
  };
  for (const Case& c : cases) {
    // Neither the path nor the cuts may show in the output: with pieces of 1, ═ arrives as E2, 95
    // and 90 in three calls and still gives a single "=".
    for (bool vector : {true, false}) {
      for (std::size_t piece : {0, 1, 2, 3}) {
        EXPECT_EQ(Convert(c.in, TextEncoding::kUtf8, false, vector, piece), c.out)
            << c.name << (vector ? "" : ", reference") << ", pieces of " << piece;
      }
    }
  }
}

// The output in another encoding than the input's.
TEST(CommandLineConverterTest, IntoTheOtherEncoding) {
  struct Case {
    const char* name;
    std::string in;
    TextEncoding from;
    TextEncoding to;
    bool dos;
    std::string out;
  };
  // The mapping comes first and the change of encoding second: \xe3 is π with lines kept but a
  // space under the dialogue's rules. Into code page 437, a character it lacks gives one "?"
  // whatever its length, so the 12 bytes of "✓€😀ĳ" give four. Only a leading byte-order mark is
  // dropped; a later one becomes "?".
  const Case cases[] = {
      {"code page 437 into UTF-8", "\xc9\xcd\xbb \x82\xe1\x9c\xe3\xfb\xff\r\n",
       TextEncoding::kCp437, TextEncoding::kUtf8, false, "+=+ éß£π√\xc2\xa0\r\n"},
      {"control codes stay bytes", std::string("\x01\x1b\x7f\t\0", 5), TextEncoding::kCp437,
       TextEncoding::kUtf8, false, std::string("\x01\x1b\x7f\t\0", 5)},
      {"the dialogue's rules, then UTF-8", "\xc9\xcd\xbb\x82\xe3\n", TextEncoding::kCp437,
       TextEncoding::kUtf8, true, "+=+é ^\r\n"},
      {"UTF-8 into code page 437", "╔═╗ é ß ½ π ╭\n", TextEncoding::kUtf8, TextEncoding::kCp437,
       false, "+=+ \x82 \xe1 \xab \xe3 +\n"},
      {"what code page 437 lacks is ?", "✓€😀ĳ", TextEncoding::kUtf8, TextEncoding::kCp437, false,
       "????"},
      {"a control code's glyph is no control code", "☺←•", TextEncoding::kUtf8,
       TextEncoding::kCp437, false, "???"},
      {"a stray byte is its own code", "═\x82\xba", TextEncoding::kUtf8, TextEncoding::kCp437,
       false, "=\x82|"},
      {"the byte-order mark goes", "\xef\xbb\xbfé\xef\xbb\xbf", TextEncoding::kUtf8,
       TextEncoding::kCp437, false, "\x82?"},
      {"the dialogue's rules, then code page 437", "\xef\xbb\xbf═é☺\tx", TextEncoding::kUtf8,
       TextEncoding::kCp437, true, "=\x82^^x\r\n"},
  };
  for (const Case& c : cases) {
    for (bool vector : {true, false}) {
      for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        // The loop of the Convert helper is repeated here because that helper does not pass an
        // output encoding.
        CommandLineConverter converter(c.from, c.dos, vector, c.to);
        std::string out;
        const std::size_t step = piece == 0 ? c.in.size() + 1 : piece;
        for (std::size_t at = 0; at < c.in.size(); at += step) {
          std::size_t size = std::min(step, c.in.size() - at);
          std::string buffer(3 * size + 74, '\0');
          buffer.resize(converter.Convert(c.in.data() + at, size, buffer.data()));
          out += buffer;
        }
        std::string end(16, '\0');
        end.resize(converter.Finish(end.data()));
        EXPECT_EQ(out + end, c.out) << c.name << ", pieces of " << piece;
      }
    }
  }
}

// Under these rules CR, alone or with an LF after it, ends a line, and a lone LF is an ordinary
// character that becomes ^, as TAB does. An unfinished line is closed with CR LF at the end, but
// an empty input gives nothing at all.
TEST(CommandLineConverterTest, DialogueLineRules) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"LF lines become one", "═\n═\n", "=^=^\r\n"},
      {"TAB", "a\tb", "a^b\r\n"},
      {"CR LF and lone CR", "a\r\nb\rc", "a\r\nb\r\nc\r\n"},
      {"CR at the end", "a\r", "a\r\n"},
      {"empty", "", ""},
      {"cut at the end", "\xe2\x94", " ö\r\n"},
  };
  for (const Case& c : cases) {
    // Pieces of 1 put the CR and the LF of one line end into different calls; the converter must
    // remember the CR, or the LF would come out as ^.
    for (std::size_t piece : {0, 1, 2}) {
      EXPECT_EQ(Convert(c.in, TextEncoding::kUtf8, true, true, piece), c.out)
          << c.name << ", pieces of " << piece;
    }
  }
}

// Text of every kind, with pieces long enough for the vector blocks.
std::string MixedText(std::uint32_t seed, bool utf8) {
  // Whole characters stand beside broken ones, and where two runs meet they can join: "\xe2\x94"
  // followed by "\x82" is a valid │. "\xe2\x96\xbf" (U+25BF) shares its first two bytes with Block
  // Elements but lies outside, so a kernel that looked at two bytes only would replace it wrongly.
  const std::vector<std::string> pieces =
      utf8 ? std::vector<std::string>{"═══",
                                      "║",
                                      "╔",
                                      "┼──",
                                      "├",
                                      "▓▒░█",
                                      "■",
                                      "━━",
                                      "╭─╮",
                                      "▁▂▟",
                                      "é",
                                      "😀",
                                      "α",
                                      "☺",
                                      "\r\n",
                                      "\n",
                                      "\r",
                                      "\t",
                                      "abc  ",
                                      "plain text of a line",
                                      "\xe2\x94",
                                      "\xc9",
                                      "\xf0\x9f",
                                      "\xe2\x96\xbf",
                                      "\xe2\x97\x8b",
                                      "\x82"}
           : std::vector<std::string>{"\xc9\xcd\xbb", "\xba", "\xc4\xc4", "\r\n", "\n",
                                      "\r",           "\t",   "text ",    "\x82", "\xdb\xb0"};
  // The C++ standard fixes the numbers this generator gives for a seed, and taking remainders
  // avoids the library's distributions, which may differ. A seed named in a failure therefore
  // gives the same text again.
  std::mt19937 random(seed);
  std::string text;
  // The last run is not trimmed, so the text has at least 5000 bytes and can be up to 799 longer:
  // 4999 bytes plus 40 times the 20-byte piece.
  while (text.size() < 5000) {
    std::size_t k = random() % pieces.size();
    // Long runs of one kind, as real text has, and a mixture of all.
    int repeat = static_cast<int>(random() % 40) + 1;
    for (int r = 0; r < repeat; ++r) text += pieces[k];
  }
  return text;
}

TEST(CommandLineConverterTest, VectorKernelsAndPiecesGiveTheReferenceBytes) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    for (TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp437}) {
      std::string in = MixedText(seed, encoding == TextEncoding::kUtf8);
      for (bool dos : {false, true}) {
        // The byte-by-byte path over the whole text in one call is the yardstick; the vector path
        // must match it at each piece size.
        std::string reference = Convert(in, encoding, dos, false);
        // 63, 64 and 65 lie just below, at and just above 64 bytes; 1 and 7 leave only very short
        // pieces, and 1000 leaves long ones with a remainder.
        for (std::size_t piece : {0, 1, 7, 63, 64, 65, 1000}) {
          EXPECT_EQ(Convert(in, encoding, dos, true, piece), reference)
              << "seed " << seed << (dos ? ", dos" : "") << ", pieces of " << piece;
        }
      }
    }
  }
}

// Each target's kernels, as far as they go, followed by the reference, give
// the reference's bytes; the scans stop only where the reference agrees.
TEST(CommandLineConverterTest, EveryTargetsKernelsMatchTheReference) {
  using command_line_map::Byte;
  const command_line_map::UnicodeTables& tables = command_line_map::Tables();
  std::vector<std::int64_t> targets = kernel_targets::Targets();
  // With no targets the loop below would not run and the test would pass without checking
  // anything.
  ASSERT_FALSE(targets.empty());
  for (std::int64_t target : targets) {
    const command_line_kernel::Kernels kernels = command_line_kernel::For(target);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      for (bool utf8 : {true, false}) {
        std::string in = MixedText(seed, utf8);
        const Byte* begin = reinterpret_cast<const Byte*>(in.data());
        const Byte* end = begin + in.size();
        std::vector<Byte> expected(3 * in.size() + 80);
        std::vector<Byte> got(3 * in.size() + 80);
        // The runs and kernels move e and o past what they write, so at the end the distance from
        // the start of each vector is the length of its output.
        Byte* e = expected.data();
        Byte* o = got.data();
        command_line_map::RunState lines;
        if (utf8) {
          command_line_map::Utf8Run<command_line_map::Out::kUtf8>(tables, begin, end, end, e,
                                                                  lines);
          // The kernel as far as it goes, then one stretch of the
          // reference, as the converter takes them.
          for (const Byte* p = begin; p < end;) {
            // The kernel may stop before the end, and it returns the place where it did. The
            // reference then takes over from there, so each round moves on even when the kernel
            // does nothing.
            p = kernels.utf8(p, end, &o);
            const Byte* stop = std::min(end, p + 64);
            // It gets two limits: a character must start before stop but may read on up to end. So
            // q can lie past stop when a character crosses it, and the next round has to begin at
            // q, not at stop.
            const Byte* q = command_line_map::Utf8Run<command_line_map::Out::kUtf8>(tables, p, stop,
                                                                                    end, o, lines);
            if (q < stop) break;  // a character cut by the end
            p = q;
          }
        } else {
          command_line_map::Cp437Run(begin, end, e);
          // In code page 437 each byte is a character of its own, so there is nothing to resume
          // across: one kernel call and the reference for the remainder are enough.
          const Byte* p = kernels.cp437(begin, end, &o);
          command_line_map::Cp437Run(p, end, o);
        }
        ASSERT_EQ(std::string(got.data(), o), std::string(expected.data(), e))
            << kernels.name << ", seed " << seed << (utf8 ? ", UTF-8" : ", code page 437");
        // The scans, from every start of a character of the text's first part.
        for (const Byte* start = begin; start < begin + 300; ++start) {
          const Byte* ascii = kernels.ascii(start, end);
          // A scan may stop early but must never pass a byte of 0x80 or more, since the bytes it
          // passes count as plain ASCII.
          ASSERT_TRUE(std::all_of(start, ascii, [](Byte b) { return b < 0x80; }));
        }
      }
    }
  }
}

// Characters across the edge between two blocks, at every offset, give the
// reference's bytes with every target's kernel: kept, replaced, cut short or
// invalid.
TEST(CommandLineConverterTest, KernelsAtTheEdgeOfABlock) {
  using command_line_map::Byte;
  const command_line_map::UnicodeTables& tables = command_line_map::Tables();
  // Beside the ordinary characters: ▟ is the last of Block Elements and ○ lies just beyond them,
  // and the byte strings are cut sequences, a surrogate, overlong forms and a value past U+10FFFF.
  const std::vector<std::string> pieces = {"│",
                                           "║",
                                           "▟",
                                           "é",
                                           "😀",
                                           "○",
                                           "━",
                                           "a",
                                           "\n",
                                           "\xe2\x94",
                                           "\xc9",
                                           "\xf0\x9f\x98",
                                           "\xed\xa0\x80",
                                           "\xe0\x80\x80",
                                           "\xf4\x90\x80\x80",
                                           "\xc0\xaf"};
  // Converts with the kernel and the reference by turns. Given an empty Kernels, whose utf8 is
  // null, it takes the same strides with the reference alone, so one function yields both sides of
  // the comparison.
  const auto run = [&](const std::string& in, const command_line_kernel::Kernels& kernels) {
    const Byte* p = reinterpret_cast<const Byte*>(in.data());
    const Byte* end = p + in.size();
    std::vector<Byte> out(3 * in.size() + 80);
    Byte* o = out.data();
    command_line_map::RunState state;
    while (p < end) {
      if (kernels.utf8 != nullptr) p = kernels.utf8(p, end, &o);
      const Byte* stop = std::min(end, p + 64);
      const Byte* q =
          command_line_map::Utf8Run<command_line_map::Out::kUtf8>(tables, p, stop, end, o, state);
      if (q < stop) break;
      p = q;
    }
    return std::string(out.data(), o);
  };
  for (std::int64_t target : kernel_targets::Targets()) {
    const command_line_kernel::Kernels kernels = command_line_kernel::For(target);
    for (const std::string& first : pieces) {
      for (const std::string& second : pieces) {
        // Slides the three pieces over offset 64. With a three-byte first piece, 60 bytes before
        // it put the middle │ at 63 to 65, across the edge; with 63 before, the first piece itself
        // crosses.
        for (std::size_t before = 0; before < 68; ++before) {
          // The 70 bytes at the end keep more than 64 bytes after the pieces, so the edge is not
          // also the end of the text.
          std::string in = std::string(before, 'x') + first + "│" + second + std::string(70, 'y');
          ASSERT_EQ(run(in, kernels), run(in, command_line_kernel::Kernels{}))
              << kernels.name << ", " << before << " bytes before";
        }
      }
    }
  }
}

TEST(CommandLineConverterTest, Cp437UnderTheDialogueRulesIsTheDialogue) {
  // The added box byte and CR make the input end on a CR with no LF to follow, which only the end
  // of the input can settle.
  std::string in = MixedText(3, false) + "\xc4\r";
  EXPECT_EQ(Convert(in, TextEncoding::kCp437, true, true), ReferenceConversion(in));
}

TEST(CommandLineConverterTest, Cp437WithLinesKeptKeepsEveryLength) {
  std::string in = MixedText(4, false);
  std::string out = Convert(in, TextEncoding::kCp437, false, true);
  // With lines kept, each byte gives exactly one byte, line ends included. This must hold before
  // the loop, which compares by index.
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    char expected = static_cast<char>(command_line_map::kBoxByteMap[b]);
    ASSERT_EQ(out[i], expected) << "at " << i;
  }
}

// ConvertText over memory files with small buffers.
struct Converted {
  std::string out;
  ConversionResult result;
};

// Runs ConvertText from one memory file to another; buffer is the size given for the input, while
// the output keeps 200.
Converted ConvertThrough(const std::string& in, const TextChoice& choice, std::size_t buffer) {
  MemoryFileSystem files;
  files.AddFile("in", in);
  auto input = files.OpenPath("in", buffer).value();
  auto output = files.CreatePath("out", 200).value();
  Converted run;
  run.result = ConvertText(*input, *output, choice);
  // The output object goes before the file is looked at, so the contents are those left once it is
  // closed.
  output.reset();
  // A missing file reads as "(none)", so it cannot be mistaken for an empty output.
  run.out = files.Contents("out").value_or("(none)");
  return run;
}

// One rule for a stream and a file alike: the window after the first byte
// past ASCII decides, by more valid UTF-8 sequences than invalid bytes, and
// the choice holds to the end.
TEST(ConvertTextTest, AutoDecidesOnceOnTheWindowAfterTheFirstByte) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Far longer than the window of 16, so a window counted from the start of the input would see
  // nothing but ASCII and could not tell the encodings apart.
  const std::string ascii(300, 'a');
  // A tie goes to code page 437: in "\xc9\xcd\xbb" C9 is invalid and CD BB is valid, one against
  // one, so all three are box bytes. "══\xe2\x95" has two valid sequences and two bad bytes, and
  // its bytes stay as they are; one more ═ makes it three to two, and the text is UTF-8.
  const Case cases[] = {
      {"ASCII only", "a\tb\r\n", "a\tb\r\n"},
      {"UTF-8 after ASCII", ascii + "═║", ascii + "=|"},
      {"code page 437 after ASCII", ascii + "\xba\xcd", ascii + "|="},
      // The window is 16 bytes here.
      {"a bad byte late", "═══════\x82", "=======é"},
      {"a bad byte in the window among more UTF-8", "═══\x82═══", "===é==="},
      {"as many valid sequences as bad bytes", "\xc9\xcd\xbb", "+=+"},
      {"code page 437 whose late bytes look like UTF-8",
       "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb" + std::string(20, 'x') + "═",
       "+======+" + std::string(20, 'x') + "\xe2\x95\x90"},
      {"a character cut at the input's end is invalid", "══\xe2\x95", "══\xe2\x95"},
      {"more UTF-8 than the cut character", "═══\xe2\x95", "===Γò"},
      {"cut at the end of the window", "═════\xe2\x95\x90", "======"},
  };
  for (const Case& c : cases) {
    for (bool stream : {false, true}) {
      // Buffers smaller than the window force it to be gathered over several reads, 16 of them at
      // one byte each, without changing the decision.
      for (std::size_t buffer : {1, 3, 7, 4096}) {
        TextChoice choice;
        choice.window = 16;
        choice.stream = stream;
        Converted run = ConvertThrough(c.in, choice, buffer);
        EXPECT_TRUE(run.result.ok()) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name << (stream ? ", stream" : "") << ", buffers of "
                                  << buffer;
      }
    }
  }
}

// UTF-16 and UTF-32 are refused before anything is written, unless the
// input is named code page 437; a few NULs in a text are only bytes.
TEST(ConvertTextTest, WideTextIsRefused) {
  struct Case {
    const char* name;
    std::string in;
    std::optional<TextEncoding> from;
    std::string refused;  // empty: converted
  };
  // The lengths are given because a plain literal would end at its first NUL: six characters of
  // two bytes here, three of four bytes below.
  const std::string utf16le("h\0e\0l\0l\0o\0\n\0", 12);
  const std::string utf32be("\0\0\0h\0\0\0i\0\0\0\n", 12);
  // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one, so the longer has to be
  // recognised first. In the late case the first NUL is at offset 41, past the window of 32 set
  // below.
  const Case cases[] = {
      {"UTF-16 little-endian mark", "\xff\xfeh\0", std::nullopt, "UTF-16"},
      {"UTF-16 big-endian mark", "\xfe\xff\0h", std::nullopt, "UTF-16"},
      {"UTF-32 little-endian mark", std::string("\xff\xfe\0\0h\0\0\0", 8), std::nullopt, "UTF-32"},
      {"UTF-32 big-endian mark", std::string("\0\0\xfe\xff\0\0\0h", 8), std::nullopt, "UTF-32"},
      {"UTF-16 without a mark", utf16le, std::nullopt, "UTF-16"},
      {"UTF-32 without a mark", utf32be, std::nullopt, "UTF-32"},
      {"UTF-16 named UTF-8", utf16le, TextEncoding::kUtf8, "UTF-16"},
      {"UTF-16 named code page 437", utf16le, TextEncoding::kCp437, ""},
      {"NULs late, past the first bytes looked at", std::string(40, 'x') + utf16le, std::nullopt,
       ""},
      {"a few NULs", std::string("a\0b\0c and more text", 19), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    for (bool stream : {false, true}) {
      for (std::size_t buffer : {1, 4096}) {
        MemoryFileSystem files;
        files.AddFile("in", c.in);
        auto input = files.OpenPath("in", buffer).value();
        auto output = files.CreatePath("out", 200).value();
        TextChoice choice;
        choice.window = 32;
        choice.encoding = c.from;
        choice.stream = stream;
        ConversionResult result = ConvertText(*input, *output, choice);
        output.reset();
        if (c.refused.empty()) {
          EXPECT_TRUE(result.ok()) << c.name;
          // The length is enough here: the converted inputs hold only ASCII and NUL bytes, and
          // each of those gives one byte.
          EXPECT_EQ(files.Contents("out").value_or("(none)").size(), c.in.size()) << c.name;
          continue;
        }
        EXPECT_EQ(result.failure, ConversionResult::Failure::kInput) << c.name;
        EXPECT_EQ(result.status.words(), c.refused + " text is not supported") << c.name;
        // Refusal must leave no file at all, not even an empty one.
        EXPECT_EQ(files.Contents("out"), std::nullopt) << c.name << ", buffers of " << buffer;
      }
    }
  }
}

TEST(ConvertTextTest, ReadAndWriteFailuresLeaveNoOutput) {
  MemoryFileSystem files;
  files.AddFile("in", std::string(1000, 'x'));
  // An existing output shows that a failed conversion keeps the earlier contents, not merely that
  // it leaves no partial file.
  files.AddFile("out", "old");
  // The failure comes halfway through 1000 bytes, after several reads of 100 have succeeded, so
  // the conversion is already under way.
  files.FailReadAfter("in", 500);
  auto input = files.OpenPath("in", 100).value();
  auto output = files.CreatePath("out", 200).value();
  ConversionResult result = ConvertText(*input, *output, TextChoice{});
  output.reset();
  EXPECT_EQ(result.failure, ConversionResult::Failure::kInput);
  EXPECT_EQ(result.status.words(), "Input/output error");
  EXPECT_EQ(files.Contents("out"), "old");

  // Now the writing side fails: 1000 bytes are to go out but there is room for 300. The failure
  // must be laid to the output, and the old contents must survive again.
  files.FullAfter(300);
  files.AddFile("in2", std::string(1000, 'y'));
  input = files.OpenPath("in2", 100).value();
  output = files.CreatePath("out", 200).value();
  result = ConvertText(*input, *output, TextChoice{});
  output.reset();
  EXPECT_EQ(result.failure, ConversionResult::Failure::kOutput);
  EXPECT_EQ(files.Contents("out"), "old");
}

}  // namespace
}  // namespace morvenix

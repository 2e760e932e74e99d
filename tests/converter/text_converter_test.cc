// SPDX-License-Identifier: MIT
// The command line's conversion in memory: every character of code page 437
// in UTF-8 against the table, invalid UTF-8, the lines kept or converted by
// the dialogue's rules, pieces of every size, the vector kernels against the
// byte-by-byte reference, and auto-detection on a stream.
#include "converter/text_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "converter/convert_text.h"
#include "converter/line_converter.h"
#include "converter/line_kernel.h"
#include "converter/text_kernel.h"
#include "converter/text_map.h"
#include "services/cp437.h"
#include "services/testing/memory_files.h"
#include "tests/converter/reference_conversion.h"

namespace morvenix {
namespace {

using tests::ReferenceConversion;

// Feeds `in` to one converter in pieces of `piece` bytes, then calls Finish, and joins what both
// give. A piece of 0 means the whole text at once. As the converter lives across the pieces, a
// character or a CR LF cut between two of them has to be put together from its own state.
std::string Convert(const std::string& in, TextEncoding encoding, bool dos, bool vector,
                    std::size_t piece = 0) {
  TextConverter converter(encoding, dos, vector);
  // One more than the size, so that the first round takes the whole text and the loop's step is
  // above zero for an empty text too.
  if (piece == 0) piece = in.size() + 1;
  std::string out;
  for (std::size_t at = 0; at < in.size(); at += piece) {
    std::size_t size = std::min(piece, in.size() - at);
    // A new buffer for this piece, so the converter cannot lean on what it wrote before. The room
    // is three bytes for one, since a stray byte can come out as a character of several bytes in
    // UTF-8; the returned count then cuts the buffer to what was written.
    std::string buffer(3 * size + 74, '\0');
    buffer.resize(converter.Convert(in.data() + at, size, buffer.data()));
    out += buffer;
  }
  std::string end(16, '\0');
  // Finish gives what could not be settled without knowing that the input is over: a cut
  // character, as in "ab\xe2\x94", and under the dialogue's rules the CR LF of a last line that
  // had none.
  end.resize(converter.Finish(end.data()));
  return out + end;
}

std::string Utf8(const std::string& in) { return Convert(in, TextEncoding::kUtf8, false, true); }

// A code page 437 character in UTF-8: ASCII as itself, the others as their
// glyph, code 255 as the no-break space it stands for in a text.
std::string AsUtf8(int code) {
  // Control codes go in as their own byte here, not as their picture; the test below tries the
  // pictures separately.
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  if (code == 255) return "\xC2\xA0";
  return std::string(GlyphUtf8(static_cast<unsigned char>(code)));
}

// Works out what each code should become from kConversionMap alone, so that the vector kernels and
// the reference are both held to the table and not just to each other.
TEST(TextConverterTest, EveryCodePage437CharacterInUtf8FollowsTheTable) {
  std::string whole_in;
  std::string whole_expected;
  for (int code = 0; code < 256; ++code) {
    std::string in = AsUtf8(code);
    char mapped = static_cast<char>(kConversionMap[code]);
    // The line ends and TAB stay on the command line.
    bool kept = code == '\t' || code == '\n' || code == '\r';
    // A code that the table maps to itself keeps its UTF-8 form: 205 (═) becomes the single byte
    // '=', but 130 (é) stays the two bytes C3 A9 and does not turn into the byte 0x82. Both sides
    // are cast to char, so codes above 127 compare alike whether char is signed or not.
    std::string expected = kept                                ? in
                           : mapped != static_cast<char>(code) ? std::string(1, mapped)
                                                               : in;
    EXPECT_EQ(Utf8(in), expected) << "code " << code;
    whole_in += in;
    whole_expected += expected;
    // The glyphs of the control codes and of 127 are characters like any
    // other: the table's replacement, never a line end.
    if (code > 0 && code < 0x80 && GlyphUtf8(static_cast<unsigned char>(code)).size() > 1) {
      // The byte and its glyph can differ in outcome: byte 13 is a line end and is kept, while its
      // glyph ♪ is an ordinary character and becomes '^'.
      std::string glyph(GlyphUtf8(static_cast<unsigned char>(code)));
      std::string glyph_expected =
          mapped != static_cast<char>(code) ? std::string(1, mapped) : glyph;
      EXPECT_EQ(Utf8(glyph), glyph_expected) << "glyph of code " << code;
      whole_in += glyph;
      whole_expected += glyph_expected;
    }
  }
  // The joined text puts the characters side by side, and the small pieces cut the longer ones in
  // the middle, so state left over from one character would show in the next.
  for (std::size_t piece : {0, 1, 2, 3, 5, 64, 100}) {
    EXPECT_EQ(Convert(whole_in, TextEncoding::kUtf8, false, true, piece), whole_expected)
        << "pieces of " << piece;
    EXPECT_EQ(Convert(whole_in, TextEncoding::kUtf8, false, false, piece), whole_expected)
        << "reference, pieces of " << piece;
  }
}

TEST(TextConverterTest, Utf8Cases) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Invalid sequences are taken byte by byte through the table, and what it leaves is written as
  // UTF-8. In ED A0 80, ED (237) becomes a space, A0 stays as á and 80 as Ç. The row of controls
  // gives its length, 5, since its last byte is a NUL that would end a plain literal.
  const Case cases[] = {
      {"a box", "╔═╗\n║x║\n╚═╝\n", "+=+\n|x|\n+=+\n"},
      {"tree", "├── a\n│   └── b\n", "|-- a\n|   +-- b\n"},
      {"kept: cp437 lacks it", "━┃ ✓ € 😀", "━┃ ✓ € 😀"},
      {"kept: the table leaves it", "é ü £ ¥ ƒ", "é ü £ ¥ ƒ"},
      {"blank, star, caret", "α÷° ☺♪", "  * ^^"},
      {"line ends kept", "a\r\nb\rc\nd", "a\r\nb\rc\nd"},
      {"controls", std::string("\x01\x0c\x1b\x7f\0", 5), std::string("^\x0c^ \0", 5)},
      // Bytes that are not valid UTF-8 are code page 437 characters.
      {"lone box bytes", "\xc9\xcd\xcd\xc9", "+==+"},
      // C D BB is U+037B: a whole character, kept.
      {"box bytes that happen to be UTF-8", "\xcd\xbb", "\xcd\xbb"},
      {"lone accented", "\x82\x9c", "é£"},
      {"cut at the end", "ab\xe2\x94", "ab ö"},
      {"surrogate", "\xed\xa0\x80", " áÇ"},
      {"overlong", "\xc0\xaf", "+»"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", " ÉÇÇ"},
      {"broken then whole", "\xe2\x94\x41\xe2\x94\x80", " öA-"},
  };
  for (const Case& c : cases) {
    for (bool vector : {true, false}) {
      for (std::size_t piece : {0, 1, 2, 3}) {
        EXPECT_EQ(Convert(c.in, TextEncoding::kUtf8, false, vector, piece), c.out)
            << c.name << (vector ? "" : ", reference") << ", pieces of " << piece;
      }
    }
  }
}

TEST(TextConverterTest, DialogueLineRules) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Here a LF with no CR before it is a character like others and becomes '^', so "═\n═\n" is one
  // line, "=^=^", with CR LF added at the end. A CR at the very end closes its line and opens no
  // new one, and an empty input gives no line at all.
  const Case cases[] = {
      {"LF lines become one", "═\n═\n", "=^=^\r\n"},
      {"TAB", "a\tb", "a^b\r\n"},
      {"CR LF and lone CR", "a\r\nb\rc", "a\r\nb\r\nc\r\n"},
      {"CR at the end", "a\r", "a\r\n"},
      {"empty", "", ""},
      {"cut at the end", "\xe2\x94", " ö\r\n"},
  };
  for (const Case& c : cases) {
    // Pieces of 2 cut "a\r\nb\rc" into "a\r", "\nb" and "\rc": the LF arrives apart from its CR
    // and must still be dropped as part of the same line end.
    for (std::size_t piece : {0, 1, 2}) {
      EXPECT_EQ(Convert(c.in, TextEncoding::kUtf8, true, true, piece), c.out)
          << c.name << ", pieces of " << piece;
    }
  }
}

// Text of every kind, with pieces long enough for the vector blocks.
std::string MixedText(std::uint32_t seed, bool utf8) {
  // The broken sequences can join with what follows them: E2 94 and then 82 is a whole │, while E2
  // 94 before a letter is two stray bytes. The code page 437 list holds single-byte characters,
  // for the path that does no decoding.
  const std::vector<std::string> pieces =
      utf8 ? std::vector<std::string>{"═══",
                                      "║",
                                      "╔",
                                      "┼──",
                                      "├",
                                      "▓▒░█",
                                      "■",
                                      "━━",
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
  // The standard fixes this generator's sequence, so the seed named in a failure message builds
  // the same text again.
  std::mt19937 random(seed);
  std::string text;
  // The last run is added whole, so the text has at least 5000 bytes and may be somewhat longer.
  while (text.size() < 5000) {
    std::size_t k = random() % pieces.size();
    // Long runs of one kind, as real text has, and a mixture of all.
    int repeat = static_cast<int>(random() % 40) + 1;
    for (int r = 0; r < repeat; ++r) text += pieces[k];
  }
  return text;
}

TEST(TextConverterTest, VectorKernelsAndPiecesGiveTheReferenceBytes) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    for (TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp437}) {
      std::string in = MixedText(seed, encoding == TextEncoding::kUtf8);
      for (bool dos : {false, true}) {
        // The measure is the byte-by-byte path on the whole text in one piece. The sizes 63, 64
        // and 65 below let the piece ends drift against 64-byte steps, and 1 leaves no run of
        // bytes to work on.
        std::string reference = Convert(in, encoding, dos, false);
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
TEST(TextConverterTest, EveryTargetsKernelsMatchTheReference) {
  using text_map::Byte;
  const text_map::UnicodeTables& tables = text_map::Tables();
  std::vector<std::int64_t> targets = line_kernel::Targets();
  // With no targets the loop below would check nothing and still pass.
  ASSERT_FALSE(targets.empty());
  for (std::int64_t target : targets) {
    const text_kernel::Kernels kernels = text_kernel::For(target);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      for (bool utf8 : {true, false}) {
        std::string in = MixedText(seed, utf8);
        const Byte* begin = reinterpret_cast<const Byte*>(in.data());
        const Byte* end = begin + in.size();
        std::vector<Byte> expected(3 * in.size() + 80);
        std::vector<Byte> got(3 * in.size() + 80);
        Byte* e = expected.data();
        Byte* o = got.data();
        text_map::RunState lines;
        if (utf8) {
          text_map::Utf8Run<false>(tables, begin, end, end, e, lines);
          // The kernel as far as it goes, then one stretch of the
          // reference, as the converter takes them.
          for (const Byte* p = begin; p < end;) {
            // A kernel may stop early, even at once. The reference then takes up to 64 bytes,
            // which moves `p` on and gets past whatever the kernel left to it.
            p = kernels.utf8(p, end, &o);
            const Byte* stop = std::min(end, p + 64);
            // The reference may read up to `end`, not just to `stop`, so it can finish a character
            // that starts before `stop` and reaches over it. It therefore returns at or after
            // `stop`, unless the input itself ends inside a character; `expected` lacks that
            // character as well.
            const Byte* q = text_map::Utf8Run<false>(tables, p, stop, end, o, lines);
            if (q < stop) break;  // a character cut by the end
            p = q;
          }
        } else {
          text_map::Cp437Run(begin, end, e);
          // One kernel call and then the reference for the rest are enough here: a character is
          // one byte, so the kernel cannot stop inside one.
          const Byte* p = kernels.cp437(begin, end, &o);
          text_map::Cp437Run(p, end, o);
        }
        ASSERT_EQ(std::string(got.data(), o), std::string(expected.data(), e))
            << kernels.name << ", seed " << seed << (utf8 ? ", UTF-8" : ", code page 437");
        // The scans, from every start of a character of the text's first part.
        for (const Byte* start = begin; start < begin + 300; ++start) {
          // The scan may stop before the first byte above 0x7F; what is checked is that it passes
          // over none.
          const Byte* ascii = kernels.ascii(start, end);
          ASSERT_TRUE(std::all_of(start, ascii, [](Byte b) { return b < 0x80; }));
          if (!utf8) continue;
          // Goes on only if the text from its beginning to `start` is whole, valid characters. In
          // a text that opens with ═, the starts 1 and 2 lie inside that character and are passed
          // over.
          if (text_map::Utf8ValidRun(begin, start, end).stop != start) continue;
          const Byte* valid = kernels.valid(start, end);
          // The reference must walk from `start` to exactly where the kernel stopped, with no
          // character cut there. That catches a kernel that accepts invalid bytes or stops inside
          // a character, and lets one stop early.
          text_map::ValidRun run = text_map::Utf8ValidRun(start, valid, end);
          ASSERT_TRUE(run.stop == valid && !run.cut)
              << kernels.name << ", seed " << seed << ", from " << (start - begin);
        }
      }
    }
  }
}

TEST(TextConverterTest, Cp437UnderTheDialogueRulesIsTheDialogue) {
  // The added bytes make the text end in a CR, where a converter that ends its last line twice
  // would give one CR LF too many.
  std::string in = MixedText(3, false) + "\xc4\r";
  EXPECT_EQ(Convert(in, TextEncoding::kCp437, true, true), ReferenceConversion(in));
}

TEST(TextConverterTest, Cp437WithLinesKeptKeepsEveryLength) {
  std::string in = MixedText(4, false);
  std::string out = Convert(in, TextEncoding::kCp437, false, true);
  // Must hold before the loop, which reads `out` at the positions of `in`: one byte in, one byte
  // out, with a lone CR or LF not widened to CR LF.
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    char expected =
        b == '\r' || b == '\n' || b == '\t' ? in[i] : static_cast<char>(kConversionMap[b]);
    ASSERT_EQ(out[i], expected) << "at " << i;
  }
}

// ConvertText over memory files with small buffers.
struct Converted {
  std::string out;
  ConversionResult result;
};

// Runs ConvertText from one memory file to another and gives the result with what the output file
// then holds. The output object is destroyed before the contents are read, so they are those after
// it has closed. "(none)" tells a file that was not made from an empty one.
Converted ConvertThrough(const std::string& in, const TextChoice& choice, std::size_t buffer) {
  MemoryFileSystem files;
  files.AddFile("in", in);
  Text reason;
  auto input = files.OpenPath("in", buffer, reason);
  auto output = files.CreatePath("out", 200, reason);
  Converted run;
  run.result = ConvertText(*input, *output, choice);
  output.reset();
  run.out = files.Contents("out").value_or("(none)");
  return run;
}

TEST(ConvertTextTest, AutoOnAStreamDecidesOnTheWindowAfterTheFirstByte) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Far longer than the window of 16, so the encoding is found only if the window is counted from
  // the first byte that is not ASCII.
  const std::string ascii(300, 'a');
  // The bad byte after seven ═ is at offset 21, past the window, so the text stays UTF-8; after
  // three it is at offset 9, and each ═ (E2 95 90) is read as three code page 437 characters. With
  // five ═ the sixth starts at offset 15 and is cut by the window's edge, which does not count
  // against UTF-8; a cut by the input's end does.
  const Case cases[] = {
      {"ASCII only", "a\tb\r\n", "a\tb\r\n"},
      {"UTF-8 after ASCII", ascii + "═║", ascii + "=|"},
      {"code page 437 after ASCII", ascii + "\xba\xcd", ascii + "|="},
      // The window is 16 bytes here: a bad byte past it is a code page 437
      // character in UTF-8 text.
      {"a bad byte late", "═══════\x82", "=======é"},
      {"a bad byte in the window", "═══\x82═══",
       "\x20\x95\x90\x20\x95\x90\x20\x95\x90\x82 \x95\x90 \x95\x90 \x95\x90"},
      {"cut at the end of the input", "═\xe2\x95", "\x20\x95\x90\x20\x95"},
      {"cut at the end of the window", "═════\xe2\x95\x90", "======"},
  };
  for (const Case& c : cases) {
    // Buffers smaller than the window make it fill up over several reads, and the decision must
    // not depend on that.
    for (std::size_t buffer : {1, 3, 7, 4096}) {
      TextChoice choice;
      choice.window = 16;
      Converted run = ConvertThrough(c.in, choice, buffer);
      EXPECT_TRUE(run.result.ok()) << c.name;
      EXPECT_EQ(run.out, c.out) << c.name << ", buffers of " << buffer;
    }
  }
}

// With the whole input to go by, a byte past the window that is not valid
// UTF-8 stops the conversion with nothing committed.
TEST(ConvertTextTest, AutoOnAWholeInputStopsAtALateInvalidByte) {
  struct Case {
    const char* name;
    std::string in;
    bool not_utf8;
  };
  // The flag concerns text that the window has taken for UTF-8. Bytes that are code page 437
  // within the window settle the matter there, so that row is converted and reports false.
  const Case cases[] = {
      {"UTF-8 throughout", "═══════════════════════", false},
      {"a bad byte late", "═══════════════════════\x82", true},
      {"cut at the end", "═══════════════════════\xe2\x95", true},
      {"code page 437 in the window", "\xcd\xcd\xcd", false},
      {"ASCII", "abc", false},
  };
  for (const Case& c : cases) {
    for (std::size_t buffer : {1, 5, 4096}) {
      MemoryFileSystem files;
      files.AddFile("in", c.in);
      files.AddFile("out", "old");
      Text reason;
      auto input = files.OpenPath("in", buffer, reason);
      auto output = files.CreatePath("out", 200, reason);
      TextChoice choice;
      choice.window = 16;
      // Starts as the opposite of the expected answer, so the check below passes only if
      // ConvertText sets it, to true as well as to false.
      bool not_utf8 = !c.not_utf8;
      // Stopping at a late bad byte is not a failure: the result is still ok, and the flag alone
      // tells the caller that nothing was converted.
      EXPECT_TRUE(ConvertText(*input, *output, choice, &not_utf8).ok()) << c.name;
      output.reset();
      EXPECT_EQ(not_utf8, c.not_utf8) << c.name << ", buffers of " << buffer;
      if (c.not_utf8) {
        EXPECT_EQ(files.Contents("out"), "old") << c.name;
      }
    }
  }
}

TEST(ConvertTextTest, ReadAndWriteFailuresLeaveNoOutput) {
  MemoryFileSystem files;
  files.AddFile("in", std::string(1000, 'x'));
  files.AddFile("out", "old");
  // The read fails halfway through the 1000 bytes, after several buffers of 100 have been read, so
  // the old output must outlast a conversion already under way.
  files.FailReadAfter("in", 500);
  Text reason;
  auto input = files.OpenPath("in", 100, reason);
  auto output = files.CreatePath("out", 200, reason);
  ConversionResult result = ConvertText(*input, *output, TextChoice{});
  output.reset();
  EXPECT_EQ(result.failure, ConversionResult::Failure::kInput);
  EXPECT_EQ(result.reason, "Input/output error");
  EXPECT_EQ(files.Contents("out"), "old");

  // Room for 300 of the 1000 bytes, so the failure comes from the output side. A second input is
  // needed because "in" is still set to fail after 500 bytes.
  files.FullAfter(300);
  files.AddFile("in2", std::string(1000, 'y'));
  input = files.OpenPath("in2", 100, reason);
  output = files.CreatePath("out", 200, reason);
  result = ConvertText(*input, *output, TextChoice{});
  output.reset();
  EXPECT_EQ(result.failure, ConversionResult::Failure::kOutput);
  EXPECT_EQ(files.Contents("out"), "old");
}

}  // namespace
}  // namespace morvenix

// SPDX-License-Identifier: MIT
// The conversion on arbitrary bytes: the dialogue's converter fed in pieces cut
// anywhere, with every kernel this processor runs, and ConvertFile on a
// scratch file with small buffers, all give the bytes of a plain reference
// (lines split at CR, a LF right after a CR dropped, each byte mapped by the
// table written out from the code ranges, CR LF after every line, nothing for
// an empty input), so every line keeps its length and every byte maps by the
// table.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "converter/conversion_table.h"
#include "converter/dialogue_conversion.h"
#include "converter/dialogue_converter.h"
#include "services/host/posix_files.h"
#include "tests/fuzz/fuzz_input.h"

namespace morvenix {
namespace {

FileSystem& HostFiles() {
  static const std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  return *files;
}

// The table by code ranges, as the converter's documentation lists it.
std::array<std::uint8_t, 256> ReferenceMap() {
  struct Range {
    int first, last;
    int to;  // -1: unchanged
  };
  static constexpr Range kRanges[] = {
      {0, 0, -1},      {1, 11, '^'},    {12, 12, -1},    {13, 31, '^'},   {32, 126, -1},
      {127, 127, ' '}, {128, 175, -1},  {176, 178, 'X'}, {179, 182, '|'}, {183, 184, '+'},
      {185, 186, '|'}, {187, 192, '+'}, {193, 195, '|'}, {196, 196, '-'}, {197, 199, '|'},
      {200, 201, '+'}, {202, 204, '|'}, {205, 205, '='}, {206, 210, '|'}, {211, 214, '+'},
      {215, 216, '|'}, {217, 218, '+'}, {219, 219, 'X'}, {220, 220, '_'}, {221, 222, ' '},
      {223, 223, '~'}, {224, 247, ' '}, {248, 254, '*'}, {255, 255, ' '},
  };
  std::array<std::uint8_t, 256> map{};
  std::array<bool, 256> set{};
  for (const Range& r : kRanges) {
    for (int code = r.first; code <= r.last; ++code) {
      FUZZ_CHECK(!set[code]);
      set[code] = true;
      map[code] = static_cast<std::uint8_t>(r.to < 0 ? code : r.to);
    }
  }
  for (bool s : set) FUZZ_CHECK(s);
  return map;
}

const std::array<std::uint8_t, 256>& Map() {
  static const std::array<std::uint8_t, 256> map = [] {
    std::array<std::uint8_t, 256> m = ReferenceMap();
    for (int code = 0; code < 256; ++code) {
      FUZZ_CHECK(kConversionMap[code] == m[code]);
      Text r = Replacement(code);
      FUZZ_CHECK(r.size() <= 1);
      FUZZ_CHECK(static_cast<std::uint8_t>(r.empty() ? code : r[0]) == m[code]);
      FUZZ_CHECK(r.empty() || m[code] != code);
    }
    return m;
  }();
  return map;
}

std::vector<std::string> InputLines(const std::string& in) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t cr = in.find('\r', i);
    if (cr == std::string::npos) {
      lines.push_back(in.substr(i));
      break;
    }
    lines.push_back(in.substr(i, cr - i));
    i = cr + 1;
    if (i < in.size() && in[i] == '\n') ++i;
  }
  return lines;
}

std::string Reference(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    for (char c : line) out += static_cast<char>(Map()[static_cast<std::uint8_t>(c)]);
    out += "\r\n";
  }
  return out;
}

// Checks the output line by line against the input lines, so that a failure
// says which property broke rather than only that the bytes differ.
void CheckLines(const std::string& out, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    FUZZ_CHECK(out.size() >= at + line.size() + 2);
    for (std::size_t k = 0; k < line.size(); ++k) {
      FUZZ_CHECK(static_cast<std::uint8_t>(out[at + k]) ==
                 Map()[static_cast<std::uint8_t>(line[k])]);
    }
    FUZZ_CHECK(out.compare(at + line.size(), 2, "\r\n") == 0);
    at += line.size() + 2;
  }
  FUZZ_CHECK(at == out.size());
}

std::string ConvertInPieces(DialogueConverter::Target kernel, const std::string& in,
                            const std::vector<std::size_t>& pieces) {
  DialogueConverter converter(kernel);
  std::string out;
  std::size_t done = 0;
  for (std::size_t k = 0; done < in.size(); ++k) {
    std::size_t take = std::min(in.size() - done, pieces[k % pieces.size()]);
    // Exactly the room the contract asks for, so that ASan sees any write past it.
    std::vector<char> buffer(2 * take + 1);
    std::size_t written = converter.Convert(in.data() + done, take, buffer.data());
    FUZZ_CHECK(written <= buffer.size());
    out.append(buffer.data(), written);
    done += take;
  }
  std::vector<char> end(2);
  std::size_t written = converter.Finish(end.data());
  FUZZ_CHECK(written <= 2);
  out.append(end.data(), written);
  return out;
}

// A directory of this process for ConvertFile's files, made once and removed
// at exit (kept in a buffer that outlives every destructor). In memory where
// the system has a memory file system: a disk's journal makes each run many
// times slower.
char scratch_dir[64];

void RemoveScratch() {
  std::string dir = scratch_dir;
  std::remove((dir + "/in").c_str());
  std::remove((dir + "/out").c_str());
  rmdir(dir.c_str());
}

std::string Scratch() {
  static const bool made = [] {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::snprintf(scratch_dir, sizeof scratch_dir, "%s/dialogue_conversion_fuzz.XXXXXX", base);
      if (mkdtemp(scratch_dir) != nullptr) break;
      scratch_dir[0] = '\0';
    }
    FUZZ_CHECK(scratch_dir[0] != '\0');
    std::atexit(RemoveScratch);
    return true;
  }();
  (void)made;
  return scratch_dir;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  FUZZ_CHECK(f.good());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  fuzz::Input in(data, size);
  // Piece sizes, used in turn; a zero piece is an empty call.
  std::vector<std::size_t> pieces;
  std::size_t count = 1 + in.Byte() % 8;
  bool any = false;
  for (std::size_t k = 0; k < count; ++k) {
    pieces.push_back(in.Byte());
    any = any || pieces.back() != 0;
  }
  if (!any) pieces.push_back(1);
  ConversionBuffers buffers;
  buffers.input = 1 + in.Byte() % 80;
  buffers.output = 4 + in.Byte() % 80;
  std::vector<DialogueConverter::Target> kernels = DialogueConverter::SupportedTargets();
  DialogueConverter::Target file_kernel = kernels[in.Byte() % kernels.size()];
  std::string input = in.Rest();

  std::vector<std::string> lines = InputLines(input);
  std::string expected = Reference(lines);
  CheckLines(expected, lines);

  for (DialogueConverter::Target kernel : kernels) {
    std::string out = ConvertInPieces(kernel, input, pieces);
    CheckLines(out, lines);
    FUZZ_CHECK(out == expected);
    // One piece for the whole input as well.
    FUZZ_CHECK(ConvertInPieces(kernel, input, {input.size() + 1}) == expected);
  }

  const std::string in_path = Scratch() + "/in";
  const std::string out_path = Scratch() + "/out";
  {
    std::ofstream f(in_path, std::ios::binary | std::ios::trunc);
    f.write(input.data(), static_cast<std::streamsize>(input.size()));
    FUZZ_CHECK(f.good());
  }
  ConversionResult result = ConvertFile(HostFiles(), FileName::FromHostPath(in_path),
                                        FileName::FromHostPath(out_path), buffers, file_kernel);
  FUZZ_CHECK(result.ok());
  std::string out = ReadWhole(out_path);
  CheckLines(out, lines);
  FUZZ_CHECK(out == expected);
  // The input is left as it was.
  FUZZ_CHECK(ReadWhole(in_path) == input);
  return 0;
}

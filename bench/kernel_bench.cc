// SPDX-License-Identifier: MIT
// Times each kernel of the dialogue's converter on in-memory text, so that the
// speed of the map itself shows apart from the file system's: a piece of code
// page 437 text with CR LF lines and one without any line end, each converted
// over and over, the best of several rounds printed in GB/s of input. Then
// the command line's kernels: UTF-8 box drawings with LF lines, UTF-8 prose
// that is mostly ASCII, and code page 437 with the lines kept.
//   kernel_bench [MiB per round]     (default 256)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "converter/command_line_kernel.h"
#include "converter/command_line_map.h"
#include "converter/dialogue_converter.h"
#include "converter/kernel_targets.h"

namespace {

using morvenix::DialogueConverter;

// Lines of 0 to 119 characters drawn from letters, digits, spaces, accented
// letters, box drawings, blocks and the odd control code, each with CR LF; or
// the same characters with no line end at all.
std::string MakeText(std::size_t size, bool lines) {
  std::string pool;
  for (int i = 0; i < 6; ++i) pool += "abcdefghijklmnopqrstuvwxyz";
  pool += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  pool += std::string(12, ' ');
  for (int code = 128; code < 255; ++code) pool += static_cast<char>(code);
  pool += "\t\f\x1a\x7f";
  std::mt19937 random(437);
  std::string text;
  text.reserve(size + 128);
  while (text.size() < size) {
    std::size_t length = random() % 120;
    for (std::size_t i = 0; i < length; ++i) text += pool[random() % pool.size()];
    if (lines) text += "\r\n";
  }
  text.resize(size);
  if (lines) text.replace(size - 2, 2, "\r\n");
  return text;
}

// Seconds to convert `total` bytes as pieces of `piece`, piece after piece
// through one converter.
double TimeKernel(DialogueConverter::Target kernel, const std::string& piece, std::size_t total,
                  std::vector<char>& out) {
  DialogueConverter converter(kernel);
  auto start = std::chrono::steady_clock::now();
  std::size_t written = 0;
  for (std::size_t done = 0; done < total; done += piece.size()) {
    written += converter.Convert(piece.data(), piece.size(), out.data());
  }
  written += converter.Finish(out.data());
  auto stop = std::chrono::steady_clock::now();
  // Keeps the conversion from being optimised away.
  if (written == 0) std::abort();
  return std::chrono::duration<double>(stop - start).count();
}

// Lines of 0 to 79 characters, seven in ten of them box drawings, shades and
// blocks in UTF-8, the rest letters and blanks, each with LF.
std::string MakeUtf8Text(std::size_t size) {
  const char* const box[] = {"═", "║", "╔", "╗", "╚", "╝", "─", "│", "┌", "┐", "└",
                             "┘", "├", "┤", "┬", "┴", "┼", "░", "▒", "▓", "█"};
  const std::string letters = "abcdefghijklmnopqrstuvwxyz   ";
  std::mt19937 random(2500);
  std::string text;
  while (text.size() < size) {
    std::size_t length = random() % 80;
    for (std::size_t i = 0; i < length; ++i) {
      if (random() % 10 < 7) {
        text += box[random() % (sizeof box / sizeof box[0])];
      } else {
        text += letters[random() % letters.size()];
      }
    }
    text += '\n';
  }
  // Whole characters only: cut at the last line end.
  text.resize(text.rfind('\n', size - 1) + 1);
  return text;
}

// Prose that is mostly ASCII: words of letters, one in fifty an accented
// letter or a sign past ASCII, lines of up to 79 characters with LF.
std::string MakeProse(std::size_t size) {
  const char* const rare[] = {"é", "ü", "ß", "—", "’", "€", "½", "→"};
  const std::string letters = "etaoinshrdlucmfwypvbgkjqxz      ,.";
  std::mt19937 random(1970);
  std::string text;
  while (text.size() < size) {
    std::size_t length = random() % 80;
    for (std::size_t i = 0; i < length; ++i) {
      if (random() % 50 == 0) {
        text += rare[random() % (sizeof rare / sizeof rare[0])];
      } else {
        text += letters[random() % letters.size()];
      }
    }
    text += '\n';
  }
  text.resize(text.rfind('\n', size - 1) + 1);
  return text;
}

using morvenix::command_line_map::Byte;

// Seconds for `total` bytes of `piece` through one of the command line's
// kernels (none: the reference), taken as the converter takes them: the
// blocks as far as they go, then a stretch of the reference.
enum class Work { kUtf8, kCp437 };
double TimeText(const morvenix::command_line_kernel::Kernels& kernels, Work work,
                const std::string& piece, std::size_t total, std::vector<char>& out) {
  namespace command_line_map = morvenix::command_line_map;
  const command_line_map::UnicodeTables& tables = command_line_map::Tables();
  const Byte* begin = reinterpret_cast<const Byte*>(piece.data());
  const Byte* end = begin + piece.size();
  auto start = std::chrono::steady_clock::now();
  std::size_t written = 0;
  for (std::size_t done = 0; done < total; done += piece.size()) {
    Byte* o = reinterpret_cast<Byte*>(out.data());
    command_line_map::RunState state;
    const Byte* p = begin;
    while (p < end) {
      switch (work) {
        case Work::kUtf8:
          if (kernels.utf8 != nullptr) p = kernels.utf8(p, end, &o);
          p = command_line_map::Utf8Run<command_line_map::Out::kUtf8>(
              tables, p, std::min(end, p + 64), end, o, state);
          break;
        case Work::kCp437:
          if (kernels.cp437 != nullptr) p = kernels.cp437(p, end, &o);
          command_line_map::Cp437Run(p, end, o);
          p = end;
          break;
      }
    }
    written += static_cast<std::size_t>(o - reinterpret_cast<Byte*>(out.data()));
  }
  auto stop = std::chrono::steady_clock::now();
  if (written == 0) std::abort();
  return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  if (mib == 0) {
    std::fprintf(stderr, "usage: kernel_bench [MiB per round]\n");
    return 2;
  }
  // One piece as pex reads it, small enough to stay in the caches.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t total = mib << 20;
  const std::string text = MakeText(kPiece, true);
  const std::string line = MakeText(kPiece, false);
  std::vector<char> out(2 * kPiece + 1);

  std::printf("dialogue kernels: %zu MiB per round in pieces of 1 MiB, best of 5, GB/s of input\n",
              mib);
  std::printf("%-10s %9s %9s\n", "kernel", "CR LF", "one line");
  for (DialogueConverter::Target kernel : DialogueConverter::SupportedTargets()) {
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 5; ++round) {
      best[0] = std::min(best[0], TimeKernel(kernel, text, total, out));
      best[1] = std::min(best[1], TimeKernel(kernel, line, total, out));
    }
    const double gb = static_cast<double>(total) / 1e9;
    std::printf("%-10s %9.2f %9.2f%s\n", DialogueConverter::TargetName(kernel), gb / best[0],
                gb / best[1], kernel == DialogueConverter::BestTarget() ? "  (chosen)" : "");
  }

  const std::string utf8 = MakeUtf8Text(kPiece);
  const std::string prose = MakeProse(kPiece);
  std::vector<char> text_out(3 * kPiece + 80);
  std::vector<morvenix::command_line_kernel::Kernels> all{morvenix::command_line_kernel::Kernels{}};
  for (std::int64_t target : morvenix::kernel_targets::Targets()) {
    all.push_back(morvenix::command_line_kernel::For(target));
  }
  std::printf("\ncommand-line kernels: GB/s of input, best of 5\n");
  std::printf("%-10s %9s %9s %9s\n", "kernel", "UTF-8 box", "UTF-8 prose", "cp437");
  for (const morvenix::command_line_kernel::Kernels& kernels : all) {
    double best[3] = {1e9, 1e9, 1e9};
    for (int round = 0; round < 5; ++round) {
      best[0] = std::min(best[0], TimeText(kernels, Work::kUtf8, utf8, total, text_out));
      best[1] = std::min(best[1], TimeText(kernels, Work::kUtf8, prose, total, text_out));
      best[2] = std::min(best[2], TimeText(kernels, Work::kCp437, text, total, text_out));
    }
    const double gb = static_cast<double>(total) / 1e9;
    std::printf("%-10s %9.2f %9.2f %9.2f%s\n", kernels.name, gb / best[0], gb / best[1],
                gb / best[2],
                kernels.name == morvenix::command_line_kernel::Best().name ? "  (chosen)" : "");
  }
  return 0;
}

// SPDX-License-Identifier: MIT
#include "library/bleep.h"

#include <array>
#include <cstddef>

#include "library/constants.h"
#include "services/text.h"

namespace morvenix {
namespace {

// Octave 6 in hertz, from C flat (written on C, one below C) to B sharp (one
// above B); the other octaves halve these.
constexpr std::array<int, 14> kOctaveSix = {
    3952,  // C flat
    4186,  // C
    4434,  // C sharp
    4698,  // D
    4978,  // D sharp
    5274,  // E
    5588,  // F
    5920,  // F sharp
    6272,  // G
    6644,  // G sharp
    7040,  // A
    7458,  // A sharp
    7902,  // B
    8372,  // B sharp
};
// Semitones of the note letters A to G above C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

constexpr int kTopOctave = Six;
constexpr int kLowestTempo = 32;
constexpr int kLongestLength = 64;
// Units of a whole note at tempo 1 quarter note a minute, over 8 eighths of
// articulation.
constexpr int kWholeNoteUnits = 30720;
constexpr int kFullArticulation = Eight;
// Numbers stop growing here: every larger value is refused or acts alike.
constexpr int kNumberCeiling = 1000000;

constexpr char kChime[] = "MBt75MLL64O5ef#";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal number at `at`, if any, moving past all its digits.
// Absent gives -1; very long numbers stay at the ceiling.
int ReadNumber(std::string_view tune, std::size_t& at) {
  if (at >= tune.size() || !IsDigit(tune[at])) return -One;
  int n = Zero;
  while (at < tune.size() && IsDigit(tune[at])) {
    if (n < kNumberCeiling) n = n * 10 + (tune[at] - '0');
    ++at;
  }
  return n;
}

}  // namespace

void TunePlayer::PlayTune(std::string_view tune) {
  std::size_t at = 0;
  while (at < tune.size()) {
    char command = UpperChar(tune[at++]);
    if (command >= 'A' && command <= 'G') {
      int semitone = kLetterSemitone[command - 'A'];
      if (at < tune.size() && (tune[at] == '#' || tune[at] == '+')) {
        ++semitone;
        ++at;
      } else if (at < tune.size() && tune[at] == '-') {
        --semitone;
        ++at;
      }
      int hertz = kOctaveSix[semitone + One] >> (kTopOctave - octave_);
      int units = kWholeNoteUnits / tempo_ * Eight / length_;
      int sounding = units * articulation_ / kFullArticulation;
      tone_.StartTone(hertz);
      tone_.WaitUnits(sounding);
      if (units - sounding != Zero) {
        tone_.StopTone();
        tone_.WaitUnits(units - sounding);
      }
      continue;
    }
    switch (command) {
      case 'T': {
        int n = ReadNumber(tune, at);
        if (n >= kLowestTempo) tempo_ = n;
        break;
      }
      case 'L': {
        int n = ReadNumber(tune, at);
        if (n >= One && n <= kLongestLength) length_ = n;
        break;
      }
      case 'O': {
        int n = ReadNumber(tune, at);
        if (n >= Zero && n <= kTopOctave) octave_ = n;
        break;
      }
      case 'M':
        // The manner letter belongs to the M, whatever it is: "MB" is no note.
        if (at < tune.size() && IsAsciiLetter(tune[at])) {
          char manner = UpperChar(tune[at++]);
          if (manner == 'L') articulation_ = kFullArticulation;
          if (manner == 'N') articulation_ = Seven;
          if (manner == 'S') articulation_ = Six;
        }
        break;
      default:
        // Blanks, control characters and the commands no tune here uses are
        // passed over, a number after them included.
        ReadNumber(tune, at);
        break;
    }
  }
  tone_.StopTone();
}

void Bleep(TunePlayer& player) { player.PlayTune(kChime); }

}  // namespace morvenix

// SPDX-License-Identifier: MIT
// BLEEP: the short rising chirp, and the tune player under it.
#ifndef MORVENIX_LIBRARY_BLEEP_H_
#define MORVENIX_LIBRARY_BLEEP_H_

#include <string_view>

#include "services/tone.h"

namespace morvenix {

// Plays tunes in the PC music-macro notation (T tempo, L length, O octave,
// M manner, notes A to G with # + -). Its settings carry from one tune to the
// next, starting at tempo 120, length 4, octave 4, articulation 7.
class TunePlayer {
 public:
  explicit TunePlayer(ToneOutput& tone) : tone_(tone) {}
  // Returns when the tune's last note has ended; the tone is then stopped.
  void PlayTune(std::string_view tune);

  int tempo() const { return tempo_; }
  int length() const { return length_; }
  int octave() const { return octave_; }
  int articulation() const { return articulation_; }

 private:
  ToneOutput& tone_;
  int tempo_ = 120;
  int length_ = 4;
  int octave_ = 4;
  int articulation_ = 7;
};

// The chirp "MBt75MLL64O5ef#": 2637 Hz then 2960 Hz, 51 units each.
void Bleep(TunePlayer& player);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_BLEEP_H_

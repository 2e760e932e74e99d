// SPDX-License-Identifier: MIT
#include "library/bleep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/testing/tone_recorder.h"

namespace morvenix {
namespace {

using Event = ToneRecorder::Event;

// The three builders give expected events the same form the recorder stores. A stop has no number
// of its own, so it carries 0, and Show leaves that value out.
Event Start(int hertz) { return {Event::kStart, hertz}; }
Event Wait(int units) { return {Event::kWait, units}; }
Event Stop() { return {Event::kStop, 0}; }

// At tempo 75 a whole note's division gives floor(30720 / 75) = 409, and a 64th note lasts
// floor(409 * 8 / 64) = 51 units. Legato leaves no silent rest after either note, so the second
// start follows the first wait directly and the one stop comes at the very end.
const std::vector<Event> kChirp = {Start(2637), Wait(51), Start(2960), Wait(51), Stop()};

// Joins the events into one line so that a failed comparison prints both whole sequences in
// readable form. kChirp becomes "start 2637 wait 51 start 2960 wait 51 stop", and an empty list
// gives an empty string.
std::string Show(const std::vector<Event>& events) {
  std::string s;
  for (const Event& e : events) {
    // Every kind of event adds some text, so an empty string here means this is the first event,
    // and no blank leads or trails the line.
    if (!s.empty()) s += ' ';
    switch (e.kind) {
      case Event::kStart:
        s += "start " + std::to_string(e.value);
        break;
      case Event::kWait:
        s += "wait " + std::to_string(e.value);
        break;
      case Event::kStop:
        s += "stop";
        break;
    }
  }
  return s;
}

// One row of the table. The name becomes part of the test's name, so GoogleTest needs it to be
// unique and made of letters and digits.
struct TuneCase {
  const char* name;
  const char* tune;  // played by a fresh player
  std::vector<Event> events;
};

class PlayTuneTest : public ::testing::TestWithParam<TuneCase> {};

// Each row gets its own recorder and player, so the expected events can count on the starting
// settings and no row depends on another. The recorder is declared first and so outlives the
// player that drives it.
TEST_P(PlayTuneTest, DrivesTheToneOutput) {
  const TuneCase& c = GetParam();
  ToneRecorder recorder;
  TunePlayer player(recorder);
  player.PlayTune(c.tune);
  EXPECT_EQ(Show(recorder.events()), Show(c.events));
}

// At the start: tempo 120, length 4, octave 4, articulation 7, so a quarter
// note lasts floor(floor(30720 / 120) * 8 / 4) = 512 units, 448 of them sounding.
INSTANTIATE_TEST_SUITE_P(
    Tunes, PlayTuneTest,
    ::testing::Values(
        TuneCase{"Chirp", "MBt75MLL64O5ef#", kChirp}, TuneCase{"EmptyTuneStillStops", "", {Stop()}},
        TuneCase{"StartingSettings", "A", {Start(1760), Wait(448), Stop(), Wait(64), Stop()}},
        TuneCase{"StaccatoSixEighths", "MSC", {Start(1046), Wait(384), Stop(), Wait(128), Stop()}},
        TuneCase{"NormalAfterLegato", "MLMNC", {Start(1046), Wait(448), Stop(), Wait(64), Stop()}},
        TuneCase{"LegatoNotesFollowWithoutBreak",
                 "MLL8CD",
                 {Start(1046), Wait(256), Start(1174), Wait(256), Stop()}},
        TuneCase{"SharpPlusAndFlat",
                 "MLL64O6C#D+E-",
                 {Start(4434), Wait(32), Start(4978), Wait(32), Start(4978), Wait(32), Stop()}},
        TuneCase{"BSharpAndCFlatOctaveSix",
                 "MLL64O6B#C-",
                 {Start(8372), Wait(32), Start(3952), Wait(32), Stop()}},
        // Each halving drops its fraction: 5274 / 2 / 2 / 2 = 659 (not 659.25).
        TuneCase{"HalvingDropsFractions",
                 "MLL64O3EO0EO0C-",
                 {Start(659), Wait(32), Start(82), Wait(32), Start(61), Wait(32), Stop()}},
        TuneCase{"LowerCaseCommands", "ml l64 o6 c", {Start(4186), Wait(32), Stop()}},
        TuneCase{
            "BlanksAndControlsSkipped", " \tMl\rL64\n O6 \x01 C ", {Start(4186), Wait(32), Stop()}},
        // 409 * 8 / 3 = 1090.67: each division drops its fraction.
        TuneCase{"LengthDividesAfterTempo", "MLT75L3C", {Start(1046), Wait(1090), Stop()}},
        TuneCase{"TempoBelowThirtyTwoIgnored", "MLT31L64C", {Start(1046), Wait(32), Stop()}},
        TuneCase{"TempoThirtyTwoTaken", "MLT32L64C", {Start(1046), Wait(120), Stop()}},
        TuneCase{"LengthOutOfRangeIgnored", "MLL0L65C", {Start(1046), Wait(512), Stop()}},
        TuneCase{"LengthOneWholeNote", "MLL1C", {Start(1046), Wait(2048), Stop()}},
        TuneCase{"OctaveOutOfRangeIgnored", "MLL64O7C", {Start(1046), Wait(32), Stop()}},
        TuneCase{"OctaveZero", "MLL64O0B", {Start(123), Wait(32), Stop()}},
        // "MB" is a manner letter, not the note B; "MX" likewise.
        TuneCase{"OtherMannerLetterSwallowed", "MBMXL64MLC", {Start(1046), Wait(32), Stop()}},
        TuneCase{"HugeNumbersDoNotOverflow",
                 "MLL99999999999999999999C T99999999999999999999 D",
                 {Start(1046), Wait(512), Start(1174), Wait(0), Stop()}},
        TuneCase{"CommandWithoutNumberChangesNothing", "MLTLOC", {Start(1046), Wait(512), Stop()}},
        // Commands of the notation that no tune here uses pass by with their
        // numbers: pause, note number, octave steps, dots, lengths after notes.
        TuneCase{"UnusedCommandsSkipped", "MLL64P4N12><C8.", {Start(1046), Wait(32), Stop()}},
        TuneCase{"HighBytesSkipped",
                 "MLL64\xc4\xff"
                 "C",
                 {Start(1046), Wait(32), Stop()}}),
    [](const ::testing::TestParamInfo<TuneCase>& row) { return std::string(row.param.name); });

// The first tune holds only settings: staccato sets an articulation of 6, so a note sounds for 6/8
// of its length. The second tune names no setting at all, so its one note shows whether the four
// values were kept.
TEST(TunePlayerTest, SettingsCarryFromOneTuneToTheNext) {
  ToneRecorder recorder;
  TunePlayer player(recorder);
  player.PlayTune("T60L8O2MS");
  EXPECT_EQ(player.tempo(), 60);
  EXPECT_EQ(player.length(), 8);
  EXPECT_EQ(player.octave(), 2);
  EXPECT_EQ(player.articulation(), 6);
  // The recorder still holds the first tune, which played no note but ended with a stop. That is
  // why the expected events begin with a stop ahead of the G.
  player.PlayTune("G");
  // floor(floor(30720 / 60) * 8 / 8) = 512 units, 384 sounding.
  EXPECT_EQ(Show(recorder.events()),
            Show({Stop(), Start(392), Wait(384), Stop(), Wait(128), Stop()}));
}

// Both chirps must match kChirp exactly, so neither the settings left by the earlier tune nor
// those left by the first chirp may change the pitch or the length of a note.
TEST(BleepTest, TwoChirpsSoundTheSame) {
  ToneRecorder recorder;
  TunePlayer player(recorder);
  // A tune before the chirps leaves other settings behind.
  player.PlayTune("T200L2O1MS");
  // Taken after the setup tune, so that the stop this tune ends with stays out of the compared
  // slice.
  std::size_t before = recorder.events().size();
  Bleep(player);
  Bleep(player);
  // The index is cast because iterator offsets are signed. The two ends come from separate calls
  // of events(), so the range holds only while both calls refer to the same vector.
  std::vector<Event> chirps(recorder.events().begin() + static_cast<long>(before),
                            recorder.events().end());
  std::vector<Event> expected = kChirp;
  // The second copy is read from kChirp and not from expected itself, since inserting a vector's
  // own range into it is not allowed: the insertion may move the elements being read.
  expected.insert(expected.end(), kChirp.begin(), kChirp.end());
  EXPECT_EQ(Show(chirps), Show(expected));
}

}  // namespace
}  // namespace morvenix

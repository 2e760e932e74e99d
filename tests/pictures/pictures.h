// SPDX-License-Identifier: MIT
// The README's pictures of the programs: each one a scene played on the
// end-to-end harness's terminal with the real binaries, at a fixed instant,
// and the screen it leaves written out as SVG.
#ifndef MORVENIX_TESTS_PICTURES_PICTURES_H_
#define MORVENIX_TESTS_PICTURES_PICTURES_H_

#include <string>
#include <vector>

#include "tests/pictures/svg_screen.h"

namespace morvenix::tests {

// The instant the scenes run at, local time in UTC, for the stamped texts.
inline constexpr const char* kPictureInstant = "1992-03-05 14:07:09";

struct Scene {
  std::string name;   // the picture's file is `name`.svg
  std::string title;  // what the picture shows, as its SVG title
  ScreenPicture (*play)();
};

// colors-chart, vor-help and vor-placed, in that order.
const std::vector<Scene>& Scenes();

// Plays every scene and writes `name`.svg for each into `directory`, which
// must exist. Throws std::runtime_error when a program does not draw what the
// scene waits for in time, ends with another status than 0, or a file cannot
// be written.
void WritePictures(const std::string& directory);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_PICTURES_PICTURES_H_

// SPDX-License-Identifier: MIT
// Writes the README's pictures: make_pictures DIRECTORY (tools/pictures gives
// docs/pictures).
#include <exception>
#include <iostream>

#include "tests/pictures/pictures.h"

// Returns 2 for a wrong argument count, 1 when a scene or a file fails, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_pictures DIRECTORY\n";
    return 2;
  }
  try {
    morvenix::tests::WritePictures(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "make_pictures: " << e.what() << "\n";
    return 1;
  }
  // Runs only after WritePictures has returned, so the paths are listed once every picture is
  // written.
  for (const morvenix::tests::Scene& scene : morvenix::tests::Scenes()) {
    std::cout << argv[1] << "/" << scene.name << ".svg\n";
  }
  return 0;
}

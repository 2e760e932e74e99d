// SPDX-License-Identifier: MIT
// Escape sequences longer than any key. However they arrive (all at once, or
// a byte at a time as a terminal gives them, when the start is dropped before
// the end has come), they are dropped whole: none of their bytes becomes a
// key (a final "Y" would otherwise answer a question).
#ifndef MORVENIX_TESTS_SERVICES_TERMINAL_LONG_SEQUENCES_H_
#define MORVENIX_TESTS_SERVICES_TERMINAL_LONG_SEQUENCES_H_

#include <string>
#include <vector>

namespace morvenix::tests {

struct LongSequence {
  const char* name;
  std::string sequence;
};

inline std::vector<LongSequence> LongSequences() {
  return {
      {"digits, then a letter", "\x1b[" + std::string(40, '1') + "Y"},
      {"digits, then a tilde", "\x1b[" + std::string(60, '2') + "~"},
      {"parameters and intermediates", "\x1b[1;2" + std::string(40, '/') + "Y"},
      {"intermediates, then a parameter byte", "\x1b[" + std::string(40, ' ') + "5"},
      {"SS3 with parameters", "\x1bO" + std::string(35, ';') + "P"},
      {"several times the longest", "\x1b[" + std::string(200, '9') + "A"},
  };
}

// The keys of "a", the sequence and "b": a "5" after an intermediate is a key
// of its own, as it is when all the bytes are there at once.
inline std::vector<int> KeysAround(const LongSequence& c) {
  std::vector<int> keys = {'a'};
  if (c.sequence.back() == '5') keys.push_back('5');
  keys.push_back('b');
  return keys;
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SERVICES_TERMINAL_LONG_SEQUENCES_H_

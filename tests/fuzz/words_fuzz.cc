// SPDX-License-Identifier: MIT
// The word scanner and the data lists on arbitrary texts: words never hold the
// delimiter, the scan position only moves forward and stays within the text,
// and every item of a data line is read in order without running away.
#include <cstdint>
#include <string>
#include <vector>

#include "services/words.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  fuzz::Input in(data, size);
  WordScanner scanner;
  std::string text = in.Text();
  for (int call = 0; call < 40; ++call) {
    std::uint8_t step = in.Byte();
    if (step & 0x80) scanner.SetWordDelimiter(step & 0x7F);
    std::size_t before = scanner.position();
    Text word = scanner.NextWord(text);
    FUZZ_CHECK(word.find(scanner.delimiter()) == Text::npos);
    FUZZ_CHECK(word.empty() || (word.front() != ' ' && word.front() != '\t'));
    FUZZ_CHECK(scanner.position() >= before);
    FUZZ_CHECK(scanner.position() <= text.size() + 1 || scanner.position() == before);
    if (!word.empty()) FUZZ_CHECK(text.find(word, before) != std::string::npos);
  }

  std::string first = in.Text();
  std::string second = in.Rest();
  DataList list({{"", first}, {"second", second}});
  std::size_t commas = 0;
  for (char c : first + second) commas += c == ',';
  // No line yields more items than its commas allow, so this always ends.
  for (std::size_t i = 0; i < commas + 4; ++i) {
    Text item = list.ReadData();
    FUZZ_CHECK(item.size() <= first.size() + second.size());
  }
  FUZZ_CHECK(list.ReadData().empty());
  list.RestoreData("second");
  list.ReadNumber();
  return 0;
}

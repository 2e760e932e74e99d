// SPDX-License-Identifier: MIT
#include "services/terminal/line_completion.h"

#include <algorithm>
#include <string_view>

#include "services/cp437.h"
#include "services/utf8.h"

namespace morvenix {

CompletionStep CompleteLine(const std::string& typed, const std::vector<std::string>& choices,
                            bool again) {
  CompletionStep step;
  if (choices.empty()) {
    step.bell = true;
    return step;
  }
  std::string shared = choices.front();
  for (const std::string& choice : choices) {
    std::size_t n = 0;
    while (n < shared.size() && n < choice.size() && shared[n] == choice[n]) ++n;
    shared.resize(n);
  }
  // The shared part after what is typed, character by character: a valid
  // UTF-8 character is one key (its code page 437 code, or "?"), any other
  // byte one key of its own.
  std::size_t at = std::min(typed.size(), shared.size());
  while (at < shared.size()) {
    auto lead = static_cast<unsigned char>(shared[at]);
    std::size_t length = lead < 0x80 ? 1 : Utf8Length(lead);
    const bool valid = lead < 0x80 || Utf8SequenceLength(std::string_view(shared).substr(at)) > 0;
    if (!valid && length > 1 && at + length > shared.size() && choices.size() > 1) break;
    if (!valid) length = 1;
    std::string bytes = shared.substr(at, length);
    std::string code = Utf8ToCp437(bytes);
    auto key = static_cast<unsigned char>(code.size() == 1 ? code[0] : lead);
    if (key < 32 || key == 127) break;  // a control character is no key to type
    step.keys.emplace_back(key, bytes);
    at += length;
  }
  if (!step.keys.empty() || choices.size() == 1) return step;
  if (!again) {
    step.bell = true;
    return step;
  }
  std::size_t from = typed.rfind('/');
  from = from == std::string::npos ? 0 : from + 1;
  for (const std::string& choice : choices) step.listed.push_back(Utf8ToCp437(choice.substr(from)));
  return step;
}

std::vector<Text> CompletionRows(const std::vector<Text>& choices, int width) {
  std::vector<Text> rows;
  if (choices.empty()) return rows;
  std::size_t longest = 0;
  for (const Text& choice : choices) longest = std::max(longest, choice.size());
  const std::size_t column_width = longest + 2;
  // The last column needs no blanks after it.
  const std::size_t columns =
      std::max<std::size_t>(1, (static_cast<std::size_t>(std::max(width, 1)) + 2) / column_width);
  const std::size_t count = (choices.size() + columns - 1) / columns;
  for (std::size_t row = 0; row < count; ++row) {
    Text line;
    for (std::size_t column = 0; column < columns; ++column) {
      std::size_t at = column * count + row;
      if (at >= choices.size()) break;
      if (!line.empty()) line.resize(column * column_width, ' ');
      line += choices[at];
    }
    rows.push_back(line);
  }
  return rows;
}

}  // namespace morvenix

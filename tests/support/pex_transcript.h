// SPDX-License-Identifier: MIT
// What the converter's dialogue writes to standard output, piece by piece,
// written out from its texts for the dialogue tests to compare byte for byte.
#ifndef MORVENIX_TESTS_SUPPORT_PEX_TRANSCRIPT_H_
#define MORVENIX_TESTS_SUPPORT_PEX_TRANSCRIPT_H_

#include <string>

#include "services/maker.h"

namespace morvenix::tests::pex {

inline const std::string kCrLf = "\r\n";

inline std::string BannerLine() {
  const std::string date = std::string("08") + '\xFA' + "05" + '\xFA' + "91";
  return " PEX      1.0d " + date + std::string(maker::kNoticeLeadIn) + "1991" +
         std::string(maker::kNoticeClose);
}

inline std::string Title() {
  return kCrLf + BannerLine() + kCrLf + " " + std::string(maker::kContactLine) + kCrLf + kCrLf +
         " Converts ASCII Graphics to Text 'Graphics'.  Press <Enter> for a file to abort" + kCrLf +
         kCrLf;
}

// A prompt and the line end written after the name typed at it.
inline std::string AskInput() { return " File to Convert [or /T]: " + kCrLf; }
inline std::string AskOutput() { return " File to Save to: " + kCrLf; }

inline std::string Missing(const std::string& input) {
  return kCrLf + " > Input File (" + input + ") cannot be found.  Try again." + kCrLf + kCrLf;
}

// The overwrite question with the answer written after it.
inline std::string Exists(const std::string& output, const std::string& answer) {
  return kCrLf + " > Output File (" + output +
         ") already exists. (O)verwrite, (T)ry again? : " + answer + kCrLf +
         (answer == "T" ? kCrLf : "");
}

inline std::string Working() { return kCrLf + " > Working"; }

inline std::string CannotRead(const std::string& input, const std::string& reason) {
  return kCrLf + " > Input File (" + input + ") cannot be read: " + reason + ".  Try again." +
         kCrLf + kCrLf;
}
inline std::string CannotWrite(const std::string& output, const std::string& reason) {
  return kCrLf + " > Output File (" + output + ") cannot be written: " + reason + ".  Try again." +
         kCrLf + kCrLf;
}

// The table screen's lines between its heading and its prompt.
inline const char* const kTableBody[] = {
    "",
    " Graphics Character(s)                   Ascii Equivalent",
    nullptr,  // the rule line
    "  12, 32 TO 126, 128 TO 175 ............ None, Standard text",
    " 127,221,222,224 TO 247,255 ............  32 ( ) Space",
    " 196 ...................................  45 (-) Hyphen",
    " 205 ...................................     (=) Equal sign",
    " 176 TO 178, 219 .......................     (X)",
    " 179,180,181,182,185,186,193,194,195,",
    " 197,198,199,202,203,204,206,207,208,",
    " 209,210,215,216 ....................... 124 (|) Pipe Symbol",
    " 183,184,187,188,189,190,191,192,193,",
    " 200,201,211,212,213,214,217,218 .......  43 (+) Plus sign",
    " 220 ...................................  95 (_) Underline",
    " 223 ................................... 126 (~) Tilde",
    " 248,249,250,251,252,253,254 ...........  42 (*) Asterisk",
    "   1  TO  31 ...........................  94 (^) Carrot Symbol",
    nullptr,  // the rule line
};

inline std::string RuleLine() { return " " + std::string(78, '\xC4'); }

// The table screen as written, up to the space bar prompt (no line end).
inline std::string TableHeading() {
  return std::string(22, ' ') + " Ascii TO Graphics Conversion Table ";
}
inline std::string TablePrompt() { return std::string(32, ' ') + " Press <SpaceBar> "; }
inline std::string Table() {
  std::string table = TableHeading() + kCrLf;
  for (const char* line : kTableBody) table += (line ? std::string(line) : RuleLine()) + kCrLf;
  return table + TablePrompt();
}

}  // namespace morvenix::tests::pex

#endif  // MORVENIX_TESTS_SUPPORT_PEX_TRANSCRIPT_H_

// SPDX-License-Identifier: MIT
#include "converter/command_line.h"

#include <memory>
#include <optional>

#include "converter/command_line_conversion.h"
#include "services/exit_status.h"
#include "services/text.h"

#ifndef MORVENIX_VERSION
// Must be a string literal, as VersionText joins it to its neighbours by literal concatenation.
#define MORVENIX_VERSION "unknown"
#endif

namespace morvenix {
namespace {

// Standard input and output by their own calls (FileSystem::OpenStandardInput,
// CreateStandardOutput), written directly, never replaced.
constexpr std::string_view kStandardName = "-";

enum class Option { kFrom, kTo, kDos, kHelp, kVersion };

// With takes_value the value is required, after "=" or as the next argument; without it an "=" is
// refused.
struct LongOption {
  std::string_view name;
  Option option;
  bool takes_value;
};

// The names start with five different letters, so one letter is enough: "--f" is --from. A new
// name that shares a first letter makes that short form ambiguous and Parse then refuses it.
constexpr LongOption kLongOptions[] = {
    {"from", Option::kFrom, true},        {"to", Option::kTo, true},
    {"dos", Option::kDos, false},         {"help", Option::kHelp, false},
    {"version", Option::kVersion, false},
};

struct EncodingName {
  std::string_view name;
  std::optional<TextEncoding> encoding;  // none: auto
};

// Names are in lower case because Parse lowers the value before it compares. The rows without an
// encoding are valid for --from alone.
constexpr EncodingName kEncodingNames[] = {
    {"auto", std::nullopt},
    {"cp437", TextEncoding::kCp437},
    {"utf-8", TextEncoding::kUtf8},
    {"utf8", TextEncoding::kUtf8},
};

// An empty `encoding` leaves the choice to detection, the same as --from=auto; an empty `output`
// keeps the input's encoding. Once Parse succeeds there are one or two operands, unless help or
// version is set, when the number is unchecked.
struct Request {
  std::optional<TextEncoding> encoding;
  std::optional<TextEncoding> output;
  bool dos = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> operands;
};

// Parses the arguments; a failure whose words are the problem for a wrong
// command line.
Result<Request> Parse(const std::vector<std::string>& arguments) {
  Request request;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Operands and options may be mixed in any order until "--", after which even "--dos" is a
    // file name. The test for an empty argument has to come before the look at its first
    // character.
    if (options_end || argument == kStandardName || argument.empty() || argument[0] != '-') {
      request.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    // A lone "-" was taken as an operand above, so there is a second character to read. No short
    // options exist: "-dos" fails and the message names just "d".
    if (argument[1] != '-') {
      return Status::Failure("invalid option -- '" + std::string(1, argument[1]) + "'");
    }
    // Views into `argument`, with nothing copied. For "--from=cp437" the body is "from=cp437",
    // `equals` is 4 and the name "from"; with no "=" the npos makes the name the whole body.
    std::string_view body = std::string_view(argument).substr(2);
    std::size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    // An exact name, else the one whose name the text abbreviates.
    const LongOption* found = nullptr;
    int matches = 0;
    for (const LongOption& option : kLongOptions) {
      // An exact name wins over abbreviations counted before it, so a name that begins another one
      // could still be given in full.
      if (option.name == name) {
        found = &option;
        matches = 1;
        break;
      }
      // An empty name, as in "--=x", would otherwise be the start of each option and count as
      // ambiguous; this way it is unrecognized.
      if (!name.empty() && option.name.substr(0, name.size()) == name) {
        found = &option;
        ++matches;
      }
    }
    // Past this check `found` points to exactly one option.
    if (matches != 1) {
      return Status::Failure(std::string(matches == 0 ? "unrecognized" : "ambiguous") +
                             " option '--" + std::string(name) + "'");
    }
    std::optional<std::string> value;
    // "--from=" yields an empty value, which fails below as an invalid argument; it doesn't fall
    // through to the next argument.
    if (equals != std::string_view::npos) {
      if (!found->takes_value) {
        return Status::Failure("option '--" + std::string(found->name) +
                               "' doesn't allow an argument");
      }
      value = std::string(body.substr(equals + 1));
    } else if (found->takes_value) {
      if (i + 1 == arguments.size()) {
        return Status::Failure("option '--" + std::string(found->name) + "' requires an argument");
      }
      // The next argument is consumed whatever it looks like: in "--from --dos" the value is
      // "--dos", which is then refused as an encoding.
      value = arguments[++i];
    }
    switch (found->option) {
      case Option::kFrom:
      case Option::kTo: {
        // Both options have takes_value set, so `value` is filled by now. When one is repeated the
        // last wins, and --from=auto after --from=cp437 goes back to detection.
        const bool from = found->option == Option::kFrom;
        std::string wanted = Lower(*value);
        const EncodingName* known = nullptr;
        for (const EncodingName& encoding : kEncodingNames) {
          if (encoding.name == wanted && (from || encoding.encoding.has_value())) known = &encoding;
        }
        if (known == nullptr) {
          // The valid names are written out by hand here, so a new row in kEncodingNames needs
          // this text changed too. The value is quoted as typed, not lowered.
          return Status::Failure("invalid argument '" + *value + "' for '--" +
                                 std::string(found->name) + "' (valid arguments are " +
                                 (from ? "'auto', 'cp437' and 'utf-8')" : "'cp437' and 'utf-8')"));
        }
        (from ? request.encoding : request.output) = known->encoding;
        break;
      }
      case Option::kDos:
        request.dos = true;
        break;
      case Option::kHelp:
        request.help = true;
        break;
      case Option::kVersion:
        request.version = true;
        break;
    }
  }
  // Help and version need no operands, but the whole command line has been parsed by now, so a
  // wrong option beside --help still fails.
  if (request.help || request.version) return request;
  if (request.operands.empty()) {
    return Status::Failure("missing input file operand");
  }
  if (request.operands.size() > 2) {
    return Status::Failure("extra operand '" + request.operands[2] + "'");
  }
  return request;
}

std::string Usage(const std::string& program) {
  return "Usage: " + program + " [OPTION]... INPUT [OUTPUT]";
}

// This text is not built from kLongOptions or kEncodingNames; a new option or encoding has to be
// added here as well.
std::string HelpText(const std::string& program) {
  return Usage(program) +
         "\n"
         "Replace the box drawings, shades and blocks in INPUT, UTF-8 or code page 437\n"
         "text, by plain ASCII look-alikes, one character for one, and write the result\n"
         "to OUTPUT, or to standard output when OUTPUT is missing; every other character\n"
         "and control byte stays as it is.  An INPUT or OUTPUT of - is standard input\n"
         "or output.  An existing OUTPUT is replaced only once the whole conversion has\n"
         "succeeded; it may be INPUT itself.\n"
         "\n"
         "      --from=ENCODING  read INPUT as ENCODING: auto (the default), cp437 or\n"
         "                         utf-8; auto takes INPUT as UTF-8 when its first\n"
         "                         64 KiB past ASCII hold more UTF-8 characters than\n"
         "                         bytes that are not UTF-8, else as code page 437\n"
         "      --to=ENCODING    write OUTPUT as ENCODING, cp437 or utf-8; without it\n"
         "                         OUTPUT keeps the encoding of INPUT\n"
         "      --dos            convert as the dialogue does: its whole table, CR LF\n"
         "                         after every line, a lone LF and TAB as ^; without\n"
         "                         it lines end as they do in INPUT\n"
         "      --help           display this help and exit\n"
         "      --version        output version information and exit\n"
         "\n"
         "In UTF-8 a byte that is not valid UTF-8 is taken as a code page 437\n"
         "character.  UTF-16 and UTF-32 text is refused.  With no arguments at all, " +
         program +
         "\n"
         "asks for the files in its dialogue.\n"
         "\n"
         "Exit status is 0 if the conversion succeeded, 1 if INPUT could not be read or\n"
         "OUTPUT could not be written (OUTPUT is then left as it was), and 2 for a wrong\n"
         "command line.\n"
         "\n"
         "Examples:\n"
         "  tree | " +
         program +
         " - -                a directory tree drawn in ASCII\n"
         "  " +
         program +
         " --dos menu.txt menu.asc   a DOS file converted as the dialogue does it\n"
         "  " +
         program +
         " --to=utf-8 MENU.TXT menu.txt   a DOS file made a Linux file\n"
         "\n"
         "Full documentation: man " +
         program + "\n";
}

std::string VersionText(const std::string& program) {
  return program + " (Morvenix console utilities) " MORVENIX_VERSION
                   "\n"
                   "Copyright (C) 2026 The Morvenix console utilities authors.\n"
                   "License MIT: <https://opensource.org/licenses/MIT>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The file a failure names: the operand as given. Standard output that
// cannot be written ends the run as it ends every program.
int FileFailure(CommandLineHost& host, const std::string& name, const Status& failure,
                bool standard_output = false) {
  const Text& reason = failure.words();
  // Tested first, so that a reader who has gone away ends the run with its own status and no
  // message, whichever file the failure names.
  if (failure.IsReaderLeft()) return kReaderLeftStatus;
  if (standard_output) {
    host.report(host.program + ": cannot write standard output: " + reason);
    return kOutputFailedStatus;
  }
  host.report(host.program + ": " + name + ": " + reason);
  return 1;
}

}  // namespace

// Arguments are checked before a file is touched, so status 2 means that nothing was opened or
// created.
int PexCommandLine(const std::vector<std::string>& arguments, CommandLineHost& host) {
  Result<Request> parsed = Parse(arguments);
  if (!parsed.ok()) {
    host.report(host.program + ": " + parsed.status().words());
    host.report(Usage(host.program));
    host.report("Try '" + host.program + " --help' for more information.");
    return 2;
  }
  const Request& request = parsed.value();
  // Help wins when both are given.
  if (request.help || request.version) {
    Status printed = host.print(request.help ? HelpText(host.program) : VersionText(host.program));
    return printed.ok() ? 0 : FileFailure(host, std::string(kStandardName), printed, true);
  }
  const std::string& input_name = request.operands[0];
  const std::string output_name =
      request.operands.size() > 1 ? request.operands[1] : std::string(kStandardName);
  // The name alone decides, so "-" means standard input even after "--"; a file of that name has
  // to be given as "./-".
  const bool input_is_standard = input_name == kStandardName;
  Result<std::unique_ptr<InputFile>> opened =
      input_is_standard ? host.files.OpenStandardInput(kStreamBufferSize)
                        : host.files.OpenPath(input_name, kStreamBufferSize);
  // Returning here, before the output is created, keeps an unreadable input from affecting OUTPUT.
  if (!opened.ok()) return FileFailure(host, input_name, opened.status());
  std::unique_ptr<InputFile> input = std::move(opened).value();

  TextChoice choice;
  choice.encoding = request.encoding;
  choice.output = request.output;
  choice.dos = request.dos;
  choice.reserve = input->size();
  // A size of 0 counts as a stream, and `reserve` is then 0 too.
  choice.stream = input->size() == 0;
  Result<std::unique_ptr<OutputFile>> created =
      output_name == kStandardName ? host.files.CreateStandardOutput(kStreamBufferSize)
                                   : host.files.CreatePath(output_name, kStreamBufferSize);
  if (!created.ok()) {
    return FileFailure(host, output_name, created.status(), output_name == kStandardName);
  }
  std::unique_ptr<OutputFile> output = std::move(created).value();
  ConversionResult result = ConvertText(*input, *output, choice);
  if (!result.ok()) {
    // The result tells which side failed, and the message names that file; whatever is not an
    // input failure is put down to the output.
    bool input_failed = result.failure == ConversionResult::Failure::kInput;
    if (input_failed) return FileFailure(host, input_name, result.status);
    return FileFailure(host, output_name, result.status, output_name == kStandardName);
  }
  return 0;
}

}  // namespace morvenix

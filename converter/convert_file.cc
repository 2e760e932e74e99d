// SPDX-License-Identifier: MIT
#include "converter/convert_file.h"

#include <algorithm>
#include <memory>

namespace morvenix {
namespace {

ConversionResult Failed(ConversionResult::Failure failure, const std::string& reason) {
  return ConversionResult{failure, reason};
}

}  // namespace

ConversionResult ConvertFile(FileSystem& files, const FileName& input_name,
                             const FileName& output_name, const ConversionBuffers& buffers,
                             LineConverter::Target kernel, const ConversionProgress& progress) {
  using Failure = ConversionResult::Failure;
  Text reason;
  std::unique_ptr<InputFile> opened = files.OpenInput(input_name, buffers.input, reason);
  if (!opened) return Failed(Failure::kInput, reason);
  InputFile& input = *opened;
  std::unique_ptr<OutputFile> created =
      files.CreateOutput(output_name, std::max<std::size_t>(buffers.output, 4), reason);
  if (!created) return Failed(Failure::kOutput, reason);
  OutputFile& output = *created;
  // The output is never shorter than the input, so its space can be set
  // aside at once; that also finds a full disk before anything is converted.
  if (!output.Reserve(input.size())) return Failed(Failure::kOutput, output.reason());
  LineConverter converter(kernel);

  // Bytes in the current output buffer. It is handed to the writer when the
  // next piece would no longer fit well, so that writes stay large.
  std::size_t used = 0;
  auto submit = [&] {
    bool written = output.Submit(used);
    used = 0;
    return written;
  };
  std::uint64_t read = 0;
  for (;;) {
    std::string_view piece;
    if (!input.Next(piece)) return Failed(Failure::kInput, input.reason());
    if (piece.empty()) break;
    read += piece.size();
    if (progress) progress(read, input.size());
    std::size_t size = piece.size();
    std::size_t done = 0;
    while (done < size) {
      std::size_t room = output.capacity() - used;
      std::size_t take = std::min(size - done, LineConverter::InputFor(room));
      if (take == 0 || (take < size - done && room < output.capacity() / 4)) {
        if (!submit()) return Failed(Failure::kOutput, output.reason());
        continue;
      }
      used += converter.Convert(piece.data() + done, take, output.buffer() + used);
      done += take;
    }
  }
  if (output.capacity() - used < 2 && !submit()) {
    return Failed(Failure::kOutput, output.reason());
  }
  used += converter.Finish(output.buffer() + used);
  if (!submit() || !output.Commit()) return Failed(Failure::kOutput, output.reason());
  return ConversionResult{};
}

}  // namespace morvenix

// SPDX-License-Identifier: MIT
#include "converter/dialogue_conversion.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace morvenix {
namespace {

ConversionResult Failed(ConversionResult::Failure failure, Status status) {
  return ConversionResult{failure, std::move(status)};
}

}  // namespace

ConversionResult ConvertFile(FileSystem& files, const FileName& input_name,
                             const FileName& output_name, const ConversionBuffers& buffers,
                             DialogueConverter::Target kernel, const ConversionProgress& progress) {
  using Failure = ConversionResult::Failure;
  Result<std::unique_ptr<InputFile>> opened = files.OpenInput(input_name, buffers.input);
  if (!opened.ok()) return Failed(Failure::kInput, opened.status());
  InputFile& input = *opened.value();
  Result<std::unique_ptr<OutputFile>> created =
      files.CreateOutput(output_name, std::max<std::size_t>(buffers.output, 4));
  if (!created.ok()) return Failed(Failure::kOutput, created.status());
  OutputFile& output = *created.value();
  // The output is never shorter than the input, so its space can be set
  // aside at once; that also finds a full disk before anything is converted.
  if (Status reserved = output.Reserve(input.size()); !reserved.ok()) {
    return Failed(Failure::kOutput, reserved);
  }
  DialogueConverter converter(kernel);

  // Bytes in the current output buffer. It is handed to the writer when the
  // next piece would no longer fit well, so that writes stay large.
  std::size_t used = 0;
  auto submit = [&] {
    Status written = output.Submit(used);
    used = 0;
    return written;
  };
  std::uint64_t read = 0;
  for (;;) {
    std::string_view piece;
    if (Status next = input.Next(piece); !next.ok()) return Failed(Failure::kInput, next);
    if (piece.empty()) break;
    read += piece.size();
    if (progress) progress(read, input.size());
    std::size_t size = piece.size();
    std::size_t done = 0;
    while (done < size) {
      std::size_t room = output.capacity() - used;
      std::size_t take = std::min(size - done, DialogueConverter::InputFor(room));
      if (take == 0 || (take < size - done && room < output.capacity() / 4)) {
        if (Status written = submit(); !written.ok()) return Failed(Failure::kOutput, written);
        continue;
      }
      used += converter.Convert(piece.data() + done, take, output.buffer() + used);
      done += take;
    }
  }
  if (output.capacity() - used < 2) {
    if (Status written = submit(); !written.ok()) return Failed(Failure::kOutput, written);
  }
  used += converter.Finish(output.buffer() + used);
  if (Status written = submit(); !written.ok()) return Failed(Failure::kOutput, written);
  if (Status committed = output.Commit(); !committed.ok()) {
    return Failed(Failure::kOutput, committed);
  }
  return ConversionResult{};
}

}  // namespace morvenix

/*
 * Sends reporter lines to the output stream and failures to the error stream, each ended by a
 * newline and flushed at once.
 */
#include "renovo/core/console_reporter.h"

namespace renovo {
namespace {

void PutLine(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

void ConsoleReporter::Line(const std::string& text) { PutLine(out_, text); }

void ConsoleReporter::Failure(const std::string& text) { PutLine(err_, text); }

}  // namespace renovo

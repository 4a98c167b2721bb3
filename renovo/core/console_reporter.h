#pragma once

#include <cstdio>

#include "renovo/core/reporter.h"

namespace renovo {

// Renovo without a display: lines on |out|, the failure on |err|, each
// flushed at once.
class ConsoleReporter final : public Reporter {
 public:
  ConsoleReporter(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void Line(const std::string& text) override;
  void Failure(const std::string& text) override;

 private:
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace renovo

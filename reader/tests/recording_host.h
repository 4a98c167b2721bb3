/*
 * A RunHost that shows nothing and records every request in public fields. Lines go to the front,
 * so they read newest first. Boxes keep their caption, their text and whether they asked a
 * question, and AskYesNo answers with answerYes. Each override takes the mutex, so worker threads
 * may call it, and tests read the fields once the run is over.
 */
#pragma once

// A RunHost that records every request, for tests of the core.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "reader/core/run_host.h"

namespace funnex {

class RecordingHost : public RunHost {
 public:
  struct Box {
    std::string caption;
    std::string text;
    bool question = false;
    // Defaulted equality lets tests compare whole lists of boxes.
    bool operator==(const Box&) const = default;
  };

  void InsertLine(const std::string& line) override {
    std::lock_guard lock(mutex_);
    lines.insert(lines.begin(), line);
  }
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::lock_guard lock(mutex_);
    boxes.push_back({caption, text, false});
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    std::lock_guard lock(mutex_);
    boxes.push_back({caption, text, true});
    // answerYes defaults to false, so questions answer No unless a test sets it.
    return answerYes;
  }
  void OpenDocument(const std::string& fileName) override {
    std::lock_guard lock(mutex_);
    opened.push_back(fileName);
  }
  void StartProgram(const std::string& fileName) override {
    std::lock_guard lock(mutex_);
    started.push_back(fileName);
  }

  // The message list as shown, newest line first.
  std::vector<std::string> lines;
  std::vector<Box> boxes;
  std::vector<std::string> opened;
  std::vector<std::string> started;
  bool answerYes = false;

 private:
  std::mutex mutex_;
};

}  // namespace funnex

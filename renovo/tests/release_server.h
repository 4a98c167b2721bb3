#pragma once

// An update server for tests: a throw-away signing key, a data release
// published by scripts/publish_data.sh, and its tree served from memory by
// the loopback server, which the programs reach as their HTTP proxy.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "loopback_server.h"
#include "tests/temp_dir.h"

namespace renovo::testing {

// The output of the shell command |command|; a failing command fails the test.
inline std::string Shell(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, got);
  const int status = pclose(pipe.release());
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

inline std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A directory of its own under the system's temporary directory, never the
// current one, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("renovo_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// An Ed25519 key pair made for one test, kept outside the repository.
class TestKey {
 public:
  TestKey() {
    Shell("openssl genpkey -algorithm ED25519 -out '" + file().string() + "' 2>&1");
    publicHex_ = Trimmed(Shell("'" PUBLISH_SCRIPTS "/make_update_key.sh' '" + file().string() + "'"));
  }
  std::filesystem::path file() const { return folder_.path() / "key.pem"; }
  const std::string& publicHex() const { return publicHex_; }

  // The signature file's content for |bytes|, as the publishing scripts write it.
  std::string Sign(const std::string& bytes) const {
    const std::filesystem::path message = folder_.path() / "message";
    comics::testing::WriteBytes(message, bytes);
    Shell("'" PUBLISH_SCRIPTS "/sign_updater.sh' '" + message.string() + "' '" + file().string() +
          "'");
    return comics::testing::ReadBytes(message.string() + ".sig");
  }

 private:
  TempFolder folder_;
  std::string publicHex_;
};

// The server's files by path ("/Software/..."), as publish_data.sh made them.
using ServerTree = std::map<std::string, std::string>;

// Publishes |dataDir| as release |number| into |outDir| with |key|.
inline void Publish(const std::filesystem::path& dataDir, int number,
                    const std::filesystem::path& outDir, const TestKey& key) {
  Shell("COMICS_UPDATE_KEY_FILE='" + key.file().string() + "' '" PUBLISH_SCRIPTS
        "/publish_data.sh' '" + dataDir.string() + "' " + std::to_string(number) + " '" +
        outDir.string() + "' 2>&1");
}

inline ServerTree LoadTree(const std::filesystem::path& outDir) {
  ServerTree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(outDir)) {
    if (!entry.is_regular_file()) continue;
    tree["/" + std::filesystem::relative(entry.path(), outDir).generic_string()] =
        comics::testing::ReadBytes(entry.path());
  }
  return tree;
}

inline void Serve(funnex::testing::LoopbackServer& server, const ServerTree& tree) {
  for (const auto& [path, body] : tree) server.Set(path, {200, body});
}

}  // namespace renovo::testing

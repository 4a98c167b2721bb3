// The whole of ApplyRules on a page and comics.ini built from fuzzed pieces,
// with every web page answered by a fuzzed body. Tokens are framed by \x01
// and \x02, which no other piece holds and escaping never yields, so a token
// can't be made from other text: every token must be gone from the page
// afterwards. Nor can any "<", ">", '"' or "'" come from a web page.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "reader/core/apply_rules.h"
#include "reader/core/run_context.h"
#include "reader/core/run_rules.h"
#include "reader/tests/fake_http_client.h"
#include "reader/tests/recording_host.h"

using comics::fuzz::Check;

namespace {

constexpr char kMarkup[] = "<>\"'";
constexpr std::time_t kTuesday = 1797336000;  // 2026-12-15 12:00 UTC

// |text| without the bytes of |banned|.
std::string Without(std::string text, const std::string& banned) {
  std::erase_if(text, [&](char c) { return banned.find(c) != std::string::npos; });
  return text;
}

// A piece of text with none of the frame, markup or comics.ini delimiters.
std::string Piece(FuzzedDataProvider& input, size_t longest) {
  return Without(input.ConsumeRandomLengthString(longest),
                 std::string("\x01\x02|\r\n", 5) + kMarkup + std::string(1, '\0'));
}

// Like Piece, but never empty, so no rule ends the rules early.
std::string Field(FuzzedDataProvider& input, size_t longest) {
  std::string field = Piece(input, longest);
  return field.empty() ? "x" : field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool utc = setenv("TZ", "UTC", 1) == 0;
  Check(utc, "TZ set");
  comics::fuzz::EnterScratchDirectory();
  FuzzedDataProvider input(data, size);
  const size_t inFlight = input.ConsumeIntegralInRange<size_t>(1, 4);
  const size_t perHost = input.ConsumeIntegralInRange<size_t>(1, 2);

  std::string rules;
  for (int dateRules = input.ConsumeIntegralInRange(0, 4); dateRules > 0; --dateRules) {
    const std::string name = Field(input, 12);
    rules += (name == "URL" ? "D" + name : name) + "|" +
             std::to_string(input.ConsumeIntegralInRange(-400, 400)) + "|" + Field(input, 24) +
             "\r\n";
  }
  rules += "URL|\r\n";
  auto shared = std::make_shared<funnex::FakeHttpClient::Shared>();
  std::vector<std::string> tokens;
  for (int urlRules = input.ConsumeIntegralInRange(0, 4); urlRules > 0; --urlRules) {
    // Markup stays out of tokens too: a date rule may change a token's inside
    // so that no rule replaces it any more.
    tokens.push_back("\x01" + Without(input.ConsumeRandomLengthString(8), "\x01\x02<>\"'") +
                     "\x02");
    const std::string path = "/" + std::to_string(tokens.size());
    const std::string marker = Field(input, 8);
    // The token itself may break the line format; its rule is then cut short.
    if (Without(tokens.back(), std::string("|\r\n", 3) + '\0') != tokens.back()) {
      tokens.pop_back();
      continue;
    }
    rules += tokens.back() + "|site.example|" + path + "|" + marker + "\r\n";
    shared->pages["site.example" + path] = input.ConsumeRandomLengthString(200);
  }
  comics::fuzz::WriteFile(funnex::kRuleFile, rules);

  std::string page;
  while (input.remaining_bytes() > 0) {
    page += Piece(input, 40);
    if (!tokens.empty()) page += tokens[input.ConsumeIntegralInRange<size_t>(0, tokens.size() - 1)];
  }

  funnex::RecordingHost host;
  funnex::ReaderSettings settings;
  // From one fetch at a time, on the walk's own thread, to several side by side.
  settings.maxFetchesInFlight = inFlight;
  settings.maxFetchesPerHost = perHost;
  funnex::CRunContext context(host, std::make_unique<funnex::FakeHttpClient>(shared), settings);
  ApplyRules(page, kTuesday, context.access());

  for (const std::string& token : tokens) {
    Check(page.find(token) == std::string::npos, "every token of a used rule is gone");
  }
  Check(page.find_first_of(kMarkup) == std::string::npos, "no identifier adds markup");
  return 0;
}

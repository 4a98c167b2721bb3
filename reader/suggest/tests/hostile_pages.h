#pragma once

// Pages of shapes that once took a page reader minutes and gigabytes, and
// ordinary pages of a given size: for the benchmark, and for the test that
// each still gives an answer.

#include <string>
#include <utility>
#include <vector>

namespace funnex::suggest::testing {

// The head every page shares: a title and an og:image, so each has a
// candidate whatever its body does to a parser.
inline std::string Head() {
  return "<!DOCTYPE html><html><head><title>Hostile Strip</title>"
         "<meta property=\"og:image\" content=\"https://a.example/comics/20261215.png\">"
         "</head><body>";
}

inline std::string Repeat(std::string_view part, size_t times) {
  std::string out;
  out.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) out += part;
  return out;
}

inline std::string ManyAttributes(size_t bytes) {
  std::string tag = "<img src=\"/comics/strip.png\"";
  for (size_t i = 0; tag.size() < bytes; ++i) tag += " a" + std::to_string(i) + "=\"x\"";
  return tag + ">";
}

// Ordinary markup: posts with headings, text, links and an image each,
// the way a blog or comic archive page repeats them, up to |bytes|.
inline std::string OrdinaryPage(size_t bytes) {
  std::string page = Head() +
                     "<header><nav><a href=\"/\"><img src=\"/logo.png\" alt=\"logo\">"
                     "</a></nav></header><main>";
  for (size_t i = 0; page.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    page +=
        "<article class=\"post\" id=\"post-" + n + "\"><h2><a href=\"/" + n + "/\">Episode " + n +
        "</a></h2><div class=\"entry\"><p>Some words about the day's strip, and a "
        "<a href=\"/tag/" +
        n +
        "\">link</a> or two, with <b>bold</b> text.</p>"
        "<img src=\"/uploads/2026/12/strip-" +
        n + ".png\" width=\"800\" height=\"300\" alt=\"Strip " + n + "\"></div><script>var post" +
        n + " = {\"id\": " + n + ", \"thumb\": \"/uploads/t" + n + ".jpg\"};</script></article>\n";
  }
  return page + "</main></body></html>";
}

// Each hostile shape, by name.
inline std::vector<std::pair<std::string, std::string>> HostilePages() {
  return {
      {"nested_tables_70000", Head() + Repeat("<table><tr><td>", 70000)},
      {"unclosed_divs_40000", Head() + Repeat("<div>", 40000)},
      {"divs_then_stray_end_tags", Head() + Repeat("<div>", 20000) + Repeat("</span>", 2'000'000)},
      {"img_with_1_4_mb_of_attributes", Head() + ManyAttributes(1'400'000)},
      {"repeated_img_20000", Head() + Repeat("<img src=\"/comics/strip.png\" alt=\"x\">", 20000)},
      {"unclosed_comment_16_mb", Head() + "<!--" + Repeat("<img src=a.png>", 1'000'000)},
      {"script_of_quotes_16_mb", Head() + "<script>" + Repeat("'a.png',\"/b.jpg\",", 1'000'000)},
      {"deep_json_ld",
       Head() + "<script type=\"application/ld+json\">" + Repeat("[", 1'000'000) + "</script>"},
  };
}

}  // namespace funnex::suggest::testing

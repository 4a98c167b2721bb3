#pragma once

// The names of the files and folders in the comics directory, the current
// directory of every program. Funnex, Pikora and Renovo each read some of
// what another writes, so each name is spelled here alone.

namespace comics {

// The page the user picks strips on (Pikora writes it, Funnex reads it) and
// the day's page Funnex makes from it.
inline constexpr char kTemplatePage[] = "comic_in.htm";
inline constexpr char kOutputPage[] = "comic_out.htm";
// funnex --check --html's report.
inline constexpr char kCheckPage[] = "comic_check.htm";

// The strips' rules, which Renovo installs and Pikora adds to.
inline constexpr char kRuleFile[] = "comics.ini";
// Pikora's catalogue, and the catalogue update that Renovo installs and
// Pikora merges into it.
inline constexpr char kCatalogueFile[] = "Pikora.ini";
inline constexpr char kCatalogueUpdate[] = "update.txt";
// The data number of the installed rules.
inline constexpr char kVersionFile[] = "version.txt";

// Funnex's own: its settings, the strips it has shown, and its fetch cache.
inline constexpr char kSettingsFile[] = "funnex.ini";
inline constexpr char kStripHistoryFile[] = "strip_history.txt";
inline constexpr char kFetchCacheFolder[] = "fetch_cache";

// What stands in the day's page for a strip whose page gave no identifier;
// the file of that name in the comics directory is the card shown in its place.
inline constexpr char kNotFound[] = "NotFound";

}  // namespace comics

/*
 * Trims spaces and tabs from both ends, then reads what is left as plain decimal digits, giving -1
 * for anything else.
 */
#include "web/retry_after.h"

namespace funnex {

long ParseRetryAfter(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // Nine digits at most, so even 999999999 fits any long.
  if (value.empty() || value.size() > 9) return -1;
  long seconds = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds;
}

}  // namespace funnex

/*
 * Reads a typed date in one of two shapes: eight bare digits cut at fixed places, or three parts
 * split at "/", "-" or ".". The digit count of each part is checked first, then the calendar check
 * is done by std::chrono.
 */
#include "text/typed_date.h"

#include <chrono>
#include <vector>

namespace money {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '-' || c == '.'; }

std::optional<int> DigitsValue(std::string_view text, size_t shortest, size_t longest) {
  // The length is checked before the digits are read. At most four digits are ever accepted, so
  // the int cannot overflow.
  if (text.size() < shortest || text.size() > longest) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<TypedDate> CalendarDate(std::optional<int> year, std::optional<int> month, std::optional<int> day) {
  // Year 0 is refused here. year_month_day::ok() then rejects impossible days such as month 13 or
  // 2023.02.29.
  if (!year || !month || !day || *year < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return std::nullopt;
  return TypedDate{*year, *month, *day};
}

}  // namespace

std::optional<TypedDate> ReadTypedDate(std::string_view text) {
  text = WithoutBlanks(text);
  // "20230715" is cut into 2023, 07 and 15. Any other eight-digit text is not split at separators.
  if (text.size() == 8 && DigitsValue(text, 8, 8)) {
    return CalendarDate(DigitsValue(text.substr(0, 4), 4, 4), DigitsValue(text.substr(4, 2), 2, 2),
                        DigitsValue(text.substr(6, 2), 2, 2));
  }
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The separators may be mixed, so "2023/7-15" reads. "2023//15" gives an empty part, which
  // DigitsValue refuses.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsSeparator(text[i])) continue;
    parts.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  parts.push_back(text.substr(start));
  if (parts.size() != 3) return std::nullopt;
  return CalendarDate(DigitsValue(parts[0], 4, 4), DigitsValue(parts[1], 1, 2), DigitsValue(parts[2], 1, 2));
}

}  // namespace money

#pragma once

#include <optional>
#include <string_view>

namespace money {

struct TypedDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A date as a Chinese user types it, read whole: "2023/07/15", "2023-7-15", "2023.07.15" (a four-digit
// year, then month and day of one or two digits, the parts split by "/", "-" or "."), or "20230715".
// Blanks around it are ignored. Nothing when the text is no such date or no day of the calendar.
std::optional<TypedDate> ReadTypedDate(std::string_view text);

}  // namespace money

/*
 * Cuts a date text down to its leading characters, counting UTF-8 characters rather than bytes, so
 * a multi-byte character is never split in half.
 */
#include "text/date_parts.h"

namespace money {

namespace {

// The first `count` characters of a UTF-8 text.
std::string LeadingCharacters(std::string_view text, size_t count) {
  size_t end = 0;
  // Each step passes one lead byte and then every continuation byte (10xxxxxx). For example,
  // "2023年" with count 5 stops after the three bytes of the last character, at end 7.
  for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(text.substr(0, end));
}

}  // namespace

std::string YearMonthOfDate(std::string_view date_text) { return LeadingCharacters(date_text, 7); }

std::string YearOfDate(std::string_view date_text) { return LeadingCharacters(date_text, 4); }

}  // namespace money

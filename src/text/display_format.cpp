/*
 * Renders a double by a display format in four steps. SplitSections cuts the format at ";", and
 * ParseSection reads each section's literal prefix, digit pattern and suffix. RoundedDigits turns
 * the magnitude into rounded integer and decimal digit texts, and Write pads and trims them to the
 * section and wraps them in its text. FormatNumber picks the section from the sign and from
 * whether the value rounds to zero, and falls back to SqlNumber when the format is empty.
 */
#include "text/display_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "storage/sql_text.h"

namespace money {

namespace {

// std::to_chars is asked for one digit before the point and 14 after it, so the mantissa always
// holds 15 digits.
constexpr int kSignificantDigits = 15;

// One section of a display format: literal text around one number pattern.
struct Section {
  std::string prefix;
  std::string suffix;
  bool has_number = false;
  size_t integer_zeros = 0;   // integer digits always written
  size_t decimal_zeros = 0;   // decimals always written
  size_t decimal_places = 0;  // decimals at most
};

bool IsPatternChar(char c) { return c == '0' || c == '#' || c == '.'; }

// Only the first run of pattern characters forms the number; a later "0", "#" or "." stays in the
// suffix as literal text. A "#" before the point adds nothing. decimal_zeros ends at the last "0"
// after the point, so "0.0#" gives integer_zeros 1, decimal_places 2 and decimal_zeros 1.
Section ParseSection(std::string_view text) {
  Section section;
  size_t i = 0;
  while (i < text.size() && !IsPatternChar(text[i])) section.prefix += text[i++];
  section.has_number = i < text.size();
  bool after_point = false;
  for (; i < text.size() && IsPatternChar(text[i]); ++i) {
    if (text[i] == '.') {
      after_point = true;
    } else if (after_point) {
      ++section.decimal_places;
      if (text[i] == '0') section.decimal_zeros = section.decimal_places;
    } else if (text[i] == '0') {
      ++section.integer_zeros;
    }
  }
  section.suffix = std::string(text.substr(i));
  return section;
}

std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  // A format without ";" yields one section, and "0;;0" yields three, the middle one empty.
  // FormatNumber treats an empty section as absent.
  for (size_t semicolon = format.find(';'); semicolon != std::string_view::npos; semicolon = format.find(';', start)) {
    sections.push_back(format.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  sections.push_back(format.substr(start));
  return sections;
}

// The magnitude as integer and decimal digit texts, rounded half away from zero to the given decimals
// from its 15 significant digits. The integer text is empty for a magnitude below one.
struct Digits {
  std::string integer;
  std::string decimals;
  bool IsZero() const { return integer.empty() && decimals.find_first_not_of('0') == std::string::npos; }
};

Digits RoundedDigits(double magnitude, size_t decimal_places) {
  // 15 significant digits and the exponent after rounding, "." as decimal point in every locale.
  char buffer[40] = {};  // the last place stays the terminating null
  // For example, 1234.5 is written as "1.23450000000000e+03", which gives the mantissa
  // "123450000000000" and the exponent 3.
  std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view scientific(buffer);
  const size_t e = scientific.find('e');
  std::string mantissa;
  mantissa += scientific[0];
  // The decimal point at index 1 is skipped, so the mantissa is the 15 digits alone.
  mantissa += scientific.substr(2, e - 2);
  const long exponent = std::atol(buffer + e + 1);

  // All digits in one text with the decimal point after `integer_length` of them.
  std::string all;
  size_t integer_length = 0;
  if (exponent >= 0) {
    integer_length = static_cast<size_t>(exponent) + 1;
    all = mantissa;
    if (all.size() < integer_length) all.append(integer_length - all.size(), '0');
  } else {
    // Below one, the point sits before every digit. For 0.05 the exponent is -2, so one "0" goes
    // in front of the mantissa and integer_length stays 0.
    all = std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  const size_t kept = integer_length + decimal_places;
  if (all.size() > kept) {
    // Rounding looks at the first dropped digit only. For 1234.5 with no decimals, kept is 4 and
    // all[4] is "5", so "1234" becomes "1235".
    const bool round_up = all[kept] >= '5';
    all.resize(kept);
    if (round_up) {
      size_t i = kept;
      while (i > 0 && all[i - 1] == '9') all[--i] = '0';
      // A carry through all nines adds a new leading digit. For 9.99 to one decimal, "99" carries
      // to "00", a "1" is put in front and integer_length grows to 2. The digits are then integer
      // "10" and decimals "0".
      if (i == 0) {
        all.insert(all.begin(), '1');
        ++integer_length;
      } else {
        ++all[i - 1];
      }
    }
  }
  // Pads with zeros when more decimals are asked for than the digits supply, and leaves the text
  // unchanged otherwise.
  all.resize(integer_length + decimal_places, '0');

  Digits digits{all.substr(0, integer_length), all.substr(integer_length)};
  const size_t first_significant = digits.integer.find_first_not_of('0');
  // Leading zeros are stripped, so a magnitude below one has an empty integer text. Any "0" before
  // the point then comes only from integer_zeros in Write.
  digits.integer.erase(0, first_significant == std::string::npos ? digits.integer.size() : first_significant);
  return digits;
}

std::string Write(const Section& section, Digits digits, std::string_view sign = "") {
  std::string text = section.prefix;
  if (section.has_number) {
    text += sign;
    // The padding from integer_zeros is why "0.##" writes 0.5 as "0.5" while "#.##" writes it as
    // ".5".
    if (digits.integer.size() < section.integer_zeros) {
      digits.integer.insert(0, section.integer_zeros - digits.integer.size(), '0');
    }
    // Trailing zeros beyond decimal_zeros are dropped, so "0.0#" writes 1.50 as "1.5" and 1.00 as
    // "1.0". With nothing left, the point is left out as well.
    while (digits.decimals.size() > section.decimal_zeros && digits.decimals.back() == '0') {
      digits.decimals.pop_back();
    }
    text += digits.integer;
    if (!digits.decimals.empty()) text += "." + digits.decimals;
  }
  return text + section.suffix;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
  // NaN and infinities are answered before any format is read, so no section ever sees them.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (format.empty()) return SqlNumber(value);

  const std::vector<std::string_view> texts = SplitSections(format);
  const Section positive = ParseSection(texts[0]);
  const bool negative_section = texts.size() > 1 && !texts[1].empty();
  const bool zero_section = texts.size() > 2 && !texts[2].empty();
  const bool negative = value < 0;

  // The section is chosen before rounding, because rounding uses that section's decimal places.
  const Section section = negative && negative_section ? ParseSection(texts[1]) : positive;
  const Digits digits = RoundedDigits(std::fabs(value), section.decimal_places);
  // The zero test runs after rounding. With "0.00;-0.00;zero", -0.004 rounds to zero and takes the
  // zero section with no sign. Without a zero section it takes the positive one, also with no
  // sign.
  if (digits.IsZero()) {
    if (zero_section) {
      const Section zero = ParseSection(texts[2]);
      // The digits are recomputed for the zero section's own decimals, because they may differ
      // from those of the section used to round.
      return Write(zero, RoundedDigits(0, zero.decimal_places));
    }
    return Write(positive, RoundedDigits(0, positive.decimal_places));
  }
  // The "-" is written after the section's prefix and before the digits.
  if (negative && !negative_section) return Write(section, digits, "-");
  return Write(section, digits);
}

}  // namespace money

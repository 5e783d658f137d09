/*
 * Builds the text of a group row. Each summary total is formatted by its own display format, the
 * results are joined by the separator, and they are appended after the caption and value.
 */
#include "text/group_text.h"

#include <stdexcept>

#include "text/display_format.h"

namespace money {

std::string SummaryText(const std::vector<double>& totals, const std::vector<std::string>& formats) {
  // A size mismatch throws rather than pairing a total with the wrong format.
  if (totals.size() != formats.size()) throw std::invalid_argument("one format per summary total");
  std::string text;
  for (size_t i = 0; i < totals.size(); ++i) {
    if (i > 0) text += kSummarySeparator;
    text += FormatNumber(totals[i], formats[i]);
  }
  return text;
}

std::string GroupRowText(std::string_view caption, std::string_view value, std::string_view summary_text) {
  std::string text = std::string(caption) + " : " + std::string(value);
  if (!summary_text.empty()) text += "  " + std::string(summary_text);
  return text;
}

}  // namespace money

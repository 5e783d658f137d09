/*
 * Builds an export file name: each refused byte becomes "-", and the extension is appended unless
 * the name already ends with it.
 */
#include "text/file_names.h"

#include "storage/query_dataset.h"

namespace money {

namespace {

constexpr std::string_view kRefused = "\\/:*?\"<>|";
constexpr char kReplacement = '-';

// Bytes of 0x80 and above pass, so multi-byte UTF-8 characters come through unchanged.
bool Refused(char c) { return static_cast<unsigned char>(c) < 0x20 || kRefused.find(c) != std::string_view::npos; }

}  // namespace

std::string ProposedExportName(std::string_view name, std::string_view extension) {
  std::string proposed;
  proposed.reserve(name.size() + extension.size() + 1);
  for (const char c : name) proposed += Refused(c) ? kReplacement : c;
  const std::string ending = "." + std::string(extension);
  const bool ends_so = proposed.size() >= ending.size() &&
                       EqualsIgnoringCase(std::string_view(proposed).substr(proposed.size() - ending.size()), ending);
  // With an empty extension nothing is appended, not even the ".".
  if (!extension.empty() && !ends_so) proposed += ending;
  return proposed;
}

}  // namespace money

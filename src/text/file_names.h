#pragma once

#include <string>
#include <string_view>

namespace money {

// The file name an export proposes for a caption or long name: every character that FAT, exFAT or a
// Windows share refuses in a name (\ / : * ? " < > | and control characters) becomes "-", and the name
// ends in "." + extension (added unless it already ends so, letter case ignored), so that the file
// opens on the next computer whatever full stops the caption holds. Text in UTF-8.
std::string ProposedExportName(std::string_view name, std::string_view extension);

}  // namespace money

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace money {

// The text of a bill file as UTF-8: a UTF-8 file as it is (without its byte-order mark), anything else
// read as GB18030 (which covers GBK), as the Alipay exports are written. Nothing when the bytes are
// neither (a wrong encoding or a binary file).
std::optional<std::string> DecodeBillText(std::string_view bytes);

// The first `characters` characters of a UTF-8 text (the whole text when shorter).
std::string CutToCharacters(std::string_view utf8, size_t characters);

}  // namespace money

#include "import/bill_text.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace money {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Owns one iconv conversion.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv lacks ") + from);
  }
  ~Conversion() { iconv_close(handle_); }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // Nothing when the input holds a sequence that does not convert; a character cut by the end of the
  // input (a truncated file) is left out, so the line it cuts reads as incomplete.
  std::optional<std::string> Convert(std::string_view input) const {
    std::string output;
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    while (in_left > 0) {
      char* out = buffer;
      size_t out_left = sizeof buffer;
      const size_t done = iconv(handle_, &in, &in_left, &out, &out_left);
      output.append(buffer, out - buffer);
      if (done == static_cast<size_t>(-1) && errno == EINVAL) break;
      if (done == static_cast<size_t>(-1) && errno != E2BIG) return std::nullopt;
    }
    return output;
  }

 private:
  iconv_t handle_;
};

// A continuation byte of a UTF-8 sequence.
bool Continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    if (length == 0 || at + length > text.size()) return false;
    for (size_t next = at + 1; next < at + length; ++next) {
      if (!Continues(static_cast<unsigned char>(text[next]))) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

std::optional<std::string> DecodeBillText(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // A NUL byte is in no text bill (an UTF-16 file or a binary one).
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  if (IsUtf8(bytes)) return std::string(bytes);
  return Conversion("UTF-8", "GB18030").Convert(bytes);
}

std::string CutToCharacters(std::string_view utf8, size_t characters) {
  size_t at = 0;
  for (size_t counted = 0; at < utf8.size() && counted < characters; ++counted) {
    ++at;
    while (at < utf8.size() && Continues(static_cast<unsigned char>(utf8[at]))) ++at;
  }
  return std::string(utf8.substr(0, at));
}

}  // namespace money

#pragma once

#include <string>
#include <string_view>

namespace money {

// A compound file (OLE2 structured storage, version 3, 512-byte sectors) holding one stream under its
// root storage, as the spreadsheet programs read a workbook. A stream shorter than 4096 bytes is padded
// with zeros to that size, so that it lives in ordinary sectors and the file needs no mini stream.
//
// The file around a stream of a given size, which the caller writes itself (a workbook streams its
// rows): the file is `before`, then the stream's bytes, then `after` (which begins with the stream's
// padding). Throws std::length_error for a stream the format cannot hold (2 GiB or more).
struct CompoundFrame {
  std::string before;
  std::string after;
};
CompoundFrame CompoundFileFrame(std::u16string_view stream_name, size_t stream_size);

}  // namespace money

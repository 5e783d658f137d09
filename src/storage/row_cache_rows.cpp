/*
 * Stores rows as bytes: for each field a kind byte, then a zigzag varint for an integer, eight raw
 * bytes for a real, a varint length and the bytes for a text, or a varint number into a table of
 * short texts. RowWriter builds one row's bytes, and Add copies them to the end of the last block
 * and records block and offset in rows_. A row ends where the next row in the same block starts,
 * or at the block's used end. A field is found by skipping the fields before it. The text table
 * sits behind a shared_ptr, so rows made by SharingTextsOf can take rows byte for byte.
 */
#include "storage/row_cache_rows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace money {

namespace {

enum Kind : unsigned char { kNull = 0, kInteger = 1, kReal = 2, kText = 3, kTableText = 4 };

constexpr size_t kFirstBlock = 4096;
constexpr size_t kLargestBlock = size_t{1} << 20;
// Texts kept in the table: short ones, and not more than this many (a list of all different memos
// keeps its memos in the rows).
constexpr size_t kTableTextBytes = 48;
constexpr size_t kTableTexts = size_t{1} << 16;

// Seven bits per byte, low bits first, with the high bit set on every byte but the last. Example:
// 300 is written as 0xAC, 0x02.
void PutVarint(std::string& bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<char>(value));
}

// Leaves at just past the last byte it read.
std::uint64_t GetVarint(const char*& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

// Integers near zero, negative ones too, take few bytes.
std::uint64_t ZigZag(long long value) {
  // Maps 0, -1, 1, -2 to 0, 1, 2, 3: the sign goes to the lowest bit, and a negative value has its
  // other bits inverted.
  const auto bits = static_cast<std::uint64_t>(value);
  return (bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
}

long long UnZigZag(std::uint64_t value) {
  // ~(value & 1) + 1 is all ones when the low bit is set, so 3 becomes 1 xor all ones, which is
  // -2.
  return static_cast<long long>((value >> 1) ^ (~(value & 1) + 1));
}

// Returns the start of the next field; a null has only its kind byte, which the default case steps
// over.
const char* SkipField(const char* at) {
  switch (static_cast<unsigned char>(*at++)) {
    case kInteger:
      GetVarint(at);
      return at;
    case kReal:
      return at + sizeof(double);
    case kText: {
      const std::uint64_t size = GetVarint(at);
      return at + size;
    }
    case kTableText:
      GetVarint(at);
      return at;
    default:
      return at;
  }
}

}  // namespace

void PackedRows::RowWriter::Null() { bytes_.push_back(static_cast<char>(kNull)); }

void PackedRows::RowWriter::Integer(long long value) {
  bytes_.push_back(static_cast<char>(kInteger));
  PutVarint(bytes_, ZigZag(value));
}

void PackedRows::RowWriter::Real(double value) {
  bytes_.push_back(static_cast<char>(kReal));
  char raw[sizeof(double)];
  // Copied in the machine's own byte order and possibly unaligned, which is why Value reads it
  // back with memcpy too.
  std::memcpy(raw, &value, sizeof raw);
  bytes_.append(raw, sizeof raw);
}

void PackedRows::RowWriter::Text(std::string_view text) {
  // A short text is written as its table number, so equal short texts share one copy; a long text,
  // or any new one once the table is full, goes into the row whole.
  if (const std::optional<std::uint32_t> number = rows_->TextNumber(text)) {
    bytes_.push_back(static_cast<char>(kTableText));
    PutVarint(bytes_, *number);
    return;
  }
  bytes_.push_back(static_cast<char>(kText));
  PutVarint(bytes_, text.size());
  bytes_.append(text);
}

void PackedRows::RowWriter::Value(const FieldValue& value) {
  if (const auto* integer = std::get_if<long long>(&value)) {
    Integer(*integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    Real(*real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    Text(*text);
  } else {
    Null();
  }
}

PackedRows::PackedRows() : texts_(std::make_shared<Texts>()) {}

PackedRows PackedRows::SharingTextsOf(const PackedRows& other) {
  PackedRows rows;
  rows.texts_ = other.texts_;
  return rows;
}

std::optional<std::uint32_t> PackedRows::TextNumber(std::string_view text) {
  if (text.size() > kTableTextBytes) return std::nullopt;
  // The transparent hash and equal_to<> let find take the string_view without building a string.
  if (const auto found = texts_->index.find(text); found != texts_->index.end()) return found->second;
  if (texts_->texts.size() >= kTableTexts) return std::nullopt;
  const auto number = static_cast<std::uint32_t>(texts_->texts.size());
  texts_->texts.emplace_back(text);
  // The map's key is a string of its own, so it stays valid when texts reallocates.
  texts_->index.emplace(texts_->texts.back(), number);
  return number;
}

void PackedRows::Clear() {
  blocks_.clear();
  rows_.clear();
  // Frees the row places, not only empties them.
  rows_.shrink_to_fit();
  // A new table, not a cleared one, so rows that share the old table keep the texts their numbers
  // refer to.
  texts_ = std::make_shared<Texts>();
}

void PackedRows::Add(RowWriter& row) {
  AddBytes(row.bytes_);
  row.bytes_.clear();
}

// Rows with another table of texts are written again, field by field.
void PackedRows::AddRowOf(const PackedRows& other, size_t row) {
  const std::string_view bytes = other.RowBytes(row);
  // With the same table, numbers mean the same here, and the bytes copy as they are.
  if (other.texts_ == texts_) {
    AddBytes(bytes);
    return;
  }
  RowWriter writer(*this);
  const char* at = bytes.data();
  const char* const end = bytes.data() + bytes.size();
  while (at < end) {
    const char* const field = at;
    at = SkipField(at);
    if (static_cast<unsigned char>(*field) == kTableText) {
      const char* number = field + 1;
      // The number is looked up in the other table and the text written again, so it gets this
      // table's number or goes into the row whole.
      writer.Text(other.texts_->texts[static_cast<size_t>(GetVarint(number))]);
    } else if (static_cast<unsigned char>(*field) == kText) {
      const char* size_at = field + 1;
      const auto size = static_cast<size_t>(GetVarint(size_at));
      // An inline text is written again too, so a short one may now join this table.
      writer.Text(std::string_view(size_at, size));
    } else {
      // Nulls, integers and reals copy as their bytes.
      writer.bytes_.append(field, static_cast<size_t>(at - field));
    }
  }
  Add(writer);
}

std::string_view PackedRows::RowBytes(size_t row) const {
  const Place place = rows_.at(row);
  const Block& block = blocks_[place.block];
  // Relies on rows being added in order and never spanning blocks. Example: rows at offsets 0 and
  // 40 in block 0 with 95 bytes used make row 0 40 bytes long and row 1 55.
  const size_t end = row + 1 < rows_.size() && rows_[row + 1].block == place.block ? rows_[row + 1].offset : block.used;
  return std::string_view(block.bytes.get() + place.offset, end - place.offset);
}

// A row never spans two blocks; a row larger than a block gets one of its own.
void PackedRows::AddBytes(std::string_view bytes) {
  // Space left in a block that was too small is never used later; a new block is started.
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < bytes.size()) {
    // Blocks grow 4096, 8192, 16384 and so on, up to 1 MiB each; a 5000-byte row that would get a
    // 4096-byte block gets one of 5000.
    const size_t grown = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().capacity * 2, kLargestBlock);
    const size_t capacity = std::max(grown, bytes.size());
    // Place holds block and offset as 32-bit numbers, so neither a block's size nor the number of
    // blocks may pass that.
    if (capacity > std::numeric_limits<std::uint32_t>::max() ||
        blocks_.size() >= std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("row too large");
    }
    blocks_.push_back({std::make_unique<char[]>(capacity), capacity, 0});
  }
  Block& block = blocks_.back();
  std::memcpy(block.bytes.get() + block.used, bytes.data(), bytes.size());
  rows_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.used)});
  block.used += bytes.size();
}

const char* PackedRows::FieldStart(size_t row, size_t field) const {
  const Place place = rows_.at(row);
  const char* at = blocks_[place.block].bytes.get() + place.offset;
  // Each field before the one asked for is skipped, so field 5 costs five skips.
  for (size_t i = 0; i < field; ++i) at = SkipField(at);
  return at;
}

FieldValue PackedRows::Value(size_t row, size_t field) const {
  const char* at = FieldStart(row, field);
  switch (static_cast<unsigned char>(*at++)) {
    case kInteger:
      return UnZigZag(GetVarint(at));
    case kReal: {
      double value = 0;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case kText: {
      const auto size = static_cast<size_t>(GetVarint(at));
      return std::string(at, size);
    }
    case kTableText:
      return texts_->texts[static_cast<size_t>(GetVarint(at))];
    default:
      return std::monostate{};
  }
}

bool PackedRows::IsNumber(size_t row, size_t field) const {
  const auto kind = static_cast<unsigned char>(*FieldStart(row, field));
  return kind == kInteger || kind == kReal;
}

size_t PackedRows::Footprint() const {
  size_t bytes = rows_.capacity() * sizeof(Place);
  for (const Block& block : blocks_) bytes += block.capacity;
  // An estimate: each table text counts its string object, its capacity and 32 bytes more.
  for (const std::string& text : texts_->texts) bytes += sizeof(std::string) + text.capacity() + 32;
  return bytes;
}

}  // namespace money

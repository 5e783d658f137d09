#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/field_value.h"

namespace money {

// Rows of a list held compactly: each row's fields one after another in a few bytes each (a kind byte,
// then an integer in as few bytes as it needs, a real's eight bytes, or a text's length and bytes), in
// blocks that never move, so that growing copies nothing and the rows of a long journal take a fraction
// of what one value object per field would.
class PackedRows {
 public:
  // Encodes the fields of one row, then adds it.
  class RowWriter {
   public:
    void Null();
    void Integer(long long value);
    void Real(double value);
    void Text(std::string_view text);
    void Value(const FieldValue& value);

   private:
    friend class PackedRows;
    std::string bytes_;
  };

  size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  void Clear();

  // Adds the row written, and makes the writer ready for the next one.
  void Add(RowWriter& row);
  // Adds a row of another list of the same fields.
  void AddRowOf(const PackedRows& other, size_t row);

  FieldValue Value(size_t row, size_t field) const;
  bool IsNumber(size_t row, size_t field) const;
  // Memory held, in bytes.
  size_t Footprint() const;

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    size_t used = 0;
  };
  struct Place {
    std::uint32_t block;
    std::uint32_t offset;
  };
  void AddBytes(std::string_view bytes);
  const char* FieldStart(size_t row, size_t field) const;

  std::vector<Block> blocks_;
  std::vector<Place> rows_;
};

}  // namespace money

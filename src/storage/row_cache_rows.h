#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/field_value.h"

namespace money {

// Rows of a list held compactly: each row's fields one after another in a few bytes each (a kind byte,
// then an integer in as few bytes as it needs, a real's eight bytes, or a text: short texts met again and
// again, such as dates, codes, names and memos, as the number of the text in a table of texts kept once,
// others as their length and bytes), in blocks that never move, so that growing copies nothing and the
// rows of a long journal take a fraction of what one value object per field would.
class PackedRows {
 public:
  // Encodes the fields of one row for a list of rows, then adds it there.
  class RowWriter {
   public:
    explicit RowWriter(PackedRows& rows) : rows_(&rows) {}
    void Null();
    void Integer(long long value);
    void Real(double value);
    void Text(std::string_view text);
    void Value(const FieldValue& value);

   private:
    friend class PackedRows;
    PackedRows* rows_;
    std::string bytes_;
  };

  PackedRows();
  // Empty rows that share the other's table of texts: rows copy between the two byte for byte. Only
  // for rows used by one thread.
  static PackedRows SharingTextsOf(const PackedRows& other);

  size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  void Clear();

  // Adds the row written (by a writer of these rows), and makes the writer ready for the next one.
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
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Texts {
    std::vector<std::string> texts;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> index;
  };
  void AddBytes(std::string_view bytes);
  std::string_view RowBytes(size_t row) const;
  const char* FieldStart(size_t row, size_t field) const;
  // The number of a text in the table; none when the text is too long or the table full.
  std::optional<std::uint32_t> TextNumber(std::string_view text);

  std::vector<Block> blocks_;
  std::vector<Place> rows_;
  std::shared_ptr<Texts> texts_;
};

}  // namespace money

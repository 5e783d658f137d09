#pragma once

#include <QCollator>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace money {

// A column's values over the rows of a list, made once and kept while the rows stay, so that sorting,
// grouping and filtering compare keys instead of making every cell's text again: each row's number (a
// column of numbers), or its text as an index into the column's distinct texts, ranked by the collation
// of the default locale (texts equal under it: by their bytes).
class GridColumnKeys {
 public:
  static constexpr size_t kNewRow = static_cast<size_t>(-1);

  explicit GridColumnKeys(bool numeric);

  bool Numeric() const { return numeric_; }
  size_t Rows() const { return numeric_ ? numbers_.size() : text_of_row_.size(); }
  void AddNumber(double number) { numbers_.push_back(number); }
  void AddText(std::string_view text) { text_of_row_.push_back(TextIndex(text)); }
  // The rows in a new order: row i is the row `from[i]` of before, or, where that is kNewRow, a row whose
  // value is set next by SetNumber or SetText.
  void Reorder(const std::vector<size_t>& from);
  void SetNumber(size_t row, double number) { numbers_[row] = number; }
  void SetText(size_t row, std::string_view text) { text_of_row_[row] = TextIndex(text); }

  // Compare rows; texts are ranked first.
  void Rank();
  double Key(size_t row) const { return numeric_ ? numbers_[row] : rank_[text_of_row_[row]]; }
  // A text row's text.
  const std::string& Text(size_t row) const { return texts_[text_of_row_[row]]; }
  // The distinct texts in their order.
  std::vector<std::string> RankedTexts();

 private:
  std::uint32_t TextIndex(std::string_view text);

  bool numeric_;
  QCollator collator_;
  std::vector<double> numbers_;
  std::vector<std::uint32_t> text_of_row_;
  std::vector<std::string> texts_;
  std::vector<QCollatorSortKey> sort_keys_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<double> rank_;
};

}  // namespace money

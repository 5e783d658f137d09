/*
 * Keeps one key per row for a grid column: numbers directly, texts as indexes into a table of
 * distinct texts with their collation keys. Rank turns the indexes into positions in collation
 * order, and Key reads those positions. A new distinct text from AddText or SetText grows the
 * table, so the next Rank sorts again.
 */
#include "ui/grid_column_keys.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>

namespace money {

GridColumnKeys::GridColumnKeys(bool numeric) : numeric_(numeric), collator_(QLocale()) {}

// Each distinct text's collation key is made once, when the text is first met.
std::uint32_t GridColumnKeys::TextIndex(std::string_view text) {
  const auto found = index_.find(std::string(text));
  if (found != index_.end()) return found->second;
  const auto index = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  sort_keys_.push_back(collator_.sortKey(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
  index_.emplace(texts_.back(), index);
  return index;
}

void GridColumnKeys::Reorder(const std::vector<size_t>& from) {
  if (numeric_) {
    std::vector<double> numbers(from.size());
    // A new row holds 0 only as a placeholder until SetNumber or SetText fills it.
    for (size_t row = 0; row < from.size(); ++row) numbers[row] = from[row] == kNewRow ? 0 : numbers_[from[row]];
    numbers_ = std::move(numbers);
    return;
  }
  std::vector<std::uint32_t> texts(from.size());
  for (size_t row = 0; row < from.size(); ++row) texts[row] = from[row] == kNewRow ? 0 : text_of_row_[from[row]];
  text_of_row_ = std::move(texts);
}

void GridColumnKeys::Rank() {
  // Equal sizes mean no distinct text came since the last sort, so the ranks still hold.
  if (numeric_ || rank_.size() == texts_.size()) return;
  std::vector<std::uint32_t> ranked(texts_.size());
  std::iota(ranked.begin(), ranked.end(), std::uint32_t{0});
  std::sort(ranked.begin(), ranked.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int compared = sort_keys_[a].compare(sort_keys_[b]);
    // Texts the collator finds equal are ordered by their bytes, so no two texts share a rank.
    return compared != 0 ? compared < 0 : texts_[a] < texts_[b];
  });
  rank_.assign(texts_.size(), 0);
  for (size_t i = 0; i < ranked.size(); ++i) rank_[ranked[i]] = static_cast<double>(i);
}

std::vector<std::string> GridColumnKeys::RankedTexts() {
  Rank();
  std::vector<std::string> texts(texts_.size());
  // Each text goes to the slot of its rank, so the list comes out in collation order.
  for (size_t i = 0; i < texts_.size(); ++i) texts[static_cast<size_t>(rank_[i])] = texts_[i];
  return texts;
}

}  // namespace money

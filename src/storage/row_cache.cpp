#include "storage/row_cache.h"

#include <stdexcept>

#include "storage/ledger_database.h"
#include "storage/query_dataset.h"

namespace money {

namespace {

// Rows of one read while the whole list is loaded: each read is short, and a save waits for one at most.
constexpr size_t kLoadAllReadRows = 20000;

}  // namespace

RowBatch ReadOnward(ListReader& reader, const ReadPosition& from) {
  if (reader.KeyIndex() < 0 || !reader.Query().rest.empty()) return reader.ReadRest(from);
  return reader.Read(from, kLoadAllReadRows);
}

RowCache::RowCache(LedgerDatabase& database, ListQuery query, size_t batch_size)
    : ledger_(database.File()),
      batch_size_(batch_size == 0 ? 1 : batch_size),
      reader_(std::make_unique<ListReader>(database, std::move(query))) {}

RowCache::RowCache(LedgerDatabase& database, std::string select_text, size_t batch_size)
    : RowCache(database, ListByPosition(std::move(select_text)), batch_size) {}

RowCache::RowCache(RowCache&&) noexcept = default;
RowCache& RowCache::operator=(RowCache&&) noexcept = default;
RowCache::~RowCache() = default;

void RowCache::Refresh() {
  cells_.clear();
  texts_.clear();
  position_ = {};
  ended_ = false;
}

int RowCache::FieldIndex(std::string_view name) const { return IndexOfField(FieldNames(), name); }

size_t RowCache::FetchMore() { return Read(batch_size_); }

size_t RowCache::LoadAll() {
  const size_t rows = position_.rows;
  while (!ended_) Append(ReadOnward(*reader_, position_));
  return position_.rows - rows;
}

size_t RowCache::Read(size_t limit) {
  if (ended_) return 0;
  const size_t rows = position_.rows;
  Append(reader_->Read(position_, limit));
  return position_.rows - rows;
}

bool RowCache::Append(RowBatch batch) {
  if (ended_ || batch.after.rows - batch.rows != position_.rows) return false;
  const size_t text_start = texts_.size();
  texts_ += batch.texts;
  cells_.reserve(cells_.size() + batch.cells.size());
  for (StoredCell cell : batch.cells) {
    if (cell.kind == StoredCell::Kind::kText) cell.offset += text_start;
    cells_.push_back(cell);
  }
  position_ = std::move(batch.after);
  ended_ = batch.ended;
  return true;
}

const StoredCell& RowCache::At(size_t row, int field) const {
  const size_t fields = FieldNames().size();
  if (field < 0 || static_cast<size_t>(field) >= fields || row >= LoadedCount()) {
    throw std::out_of_range("no such row or field in the row cache");
  }
  return cells_[row * fields + static_cast<size_t>(field)];
}

FieldValue RowCache::Value(size_t row, int field) const {
  const StoredCell& cell = At(row, field);
  switch (cell.kind) {
    case StoredCell::Kind::kInteger:
      return cell.integer;
    case StoredCell::Kind::kReal:
      return cell.real;
    case StoredCell::Kind::kText:
      return texts_.substr(cell.offset, cell.size);
    case StoredCell::Kind::kNull:
      break;
  }
  return std::monostate{};
}

std::string RowCache::Text(size_t row, int field) const { return FieldText(Value(row, field)); }

double RowCache::Number(size_t row, int field) const { return FieldNumber(Value(row, field)); }

bool RowCache::IsNumber(size_t row, int field) const {
  const StoredCell::Kind kind = At(row, field).kind;
  return kind == StoredCell::Kind::kInteger || kind == StoredCell::Kind::kReal;
}

}  // namespace money

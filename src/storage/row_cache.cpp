/*
 * Implements RowCache on top of a ListReader. Rows read from the front go into front_, and
 * position_ records where the next read starts; ReadEnd may first fetch the list's last rows into
 * end_. FetchMore and LoadAll extend the front through Append. When a batch reaches end_'s first
 * key, Join puts the two parts together. Holder maps a row number onto the front, the last rows or
 * the unread gap between them.
 */
#include "storage/row_cache.h"

#include <algorithm>
#include <stdexcept>

#include "storage/ledger_database.h"
#include "storage/query_dataset.h"

namespace money {

namespace {

// Rows of one read while the whole list is loaded: each read is short, and a save waits for one at most.
constexpr size_t kLoadAllReadRows = 20000;

}  // namespace

void ReadOnward(ListReader& reader, const ReadPosition& from, const std::function<void(RowBatch)>& hand) {
  // Without a key column, or with a separate query for the rest, ReadRest delivers the remaining
  // rows in parts; otherwise a single read of up to 20000 rows is handed over, and LoadAll calls
  // again.
  if (reader.KeyIndex() < 0 || !reader.Query().rest.empty()) {
    reader.ReadRest(from, kLoadAllReadRows, hand);
    return;
  }
  hand(reader.Read(from, kLoadAllReadRows));
}

// A batch size of zero becomes 1, so FetchMore never asks for zero rows.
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
  front_.Clear();
  end_.reset();
  position_ = {};
  ended_ = false;
}

int RowCache::FieldIndex(std::string_view name) const { return IndexOfField(FieldNames(), name); }

size_t RowCache::FetchMore() { return Read(batch_size_); }

size_t RowCache::LoadAll() {
  // Loops until Append takes a batch marked ended. The count returned includes any last rows
  // joined in, since Join sets position_.rows to the whole front.
  const size_t rows = position_.rows;
  while (!ended_) ReadOnward(*reader_, position_, [this](RowBatch part) { Append(std::move(part)); });
  return position_.rows - rows;
}

bool RowCache::ReadEnd(size_t limit) {
  if (!CanReadEnd()) return false;
  const size_t count = reader_->CountRows();
  // When no more than twice the limit lies past the front, all the rest is read. For example, with
  // 50 rows read and a limit of 100, a count of 240 loads all, and a count of 260 reads the last
  // 100.
  if (count <= position_.rows + 2 * limit) {
    LoadAll();
    return false;
  }
  RowBatch last = reader_->ReadEnd(limit);
  if (last.ended || last.rows == 0) {
    // Most rows went meanwhile: the rest is short.
    LoadAll();
    return false;
  }
  // The count is at least the front plus these rows, so the last rows never start before the front
  // ends.
  End end{std::move(last.packed), std::move(last.after.last_key), std::max(count, position_.rows + last.rows)};
  end_.emplace(std::move(end));
  return true;
}

std::optional<std::vector<size_t>> RowCache::Update(const FieldValue& key) {
  const int key_field = reader_->KeyIndex();
  if (!ended_ || end_ || key_field < 0 || front_.Size() == 0) return std::nullopt;
  const auto field = static_cast<size_t>(key_field);
  const ListQuery& query = reader_->Query();
  const bool descending = query.descending;
  // The rows before the first one held: keys past it the other way.
  const RowBatch newer = reader_->ReadWithKey(RowsPastKey(query.select_text, query.key_field, !descending),
                                              front_.Value(0, field));
  const bool keyed = !std::holds_alternative<std::monostate>(key);
  RowBatch changed;
  // These are the key's rows as they are now, none when they were deleted. A NULL key reads
  // nothing, and its rows count as placed already.
  if (keyed) changed = reader_->ReadWithKey("select * from (" + query.select_text + ") where " + query.key_field + "=?", key);

  PackedRows rows = PackedRows::SharingTextsOf(front_);
  std::vector<size_t> from;
  bool placed = !keyed;
  // If a newer row carries the key, the key's rows are taken as placed among the newer rows and
  // are not added a second time.
  for (size_t row = 0; row < newer.rows; ++row) {
    rows.AddRowOf(newer.packed, row);
    from.push_back(kNewRow);
    if (newer.Value(row, field) == key) placed = true;
  }
  const auto place = [&] {
    for (size_t row = 0; row < changed.rows; ++row) {
      rows.AddRowOf(changed.packed, row);
      from.push_back(kNewRow);
    }
    placed = true;
  };
  for (size_t row = 0; row < front_.Size(); ++row) {
    const FieldValue value = front_.Value(row, field);
    // The changed rows go before the first old row whose key is at or past theirs in the list's
    // order, and the old rows of that key are dropped.
    if (!placed && KeyAtOrPast(value, key, descending)) place();
    if (keyed && value == key) continue;
    rows.AddRowOf(front_, row);
    from.push_back(row);
  }
  if (!placed) place();
  front_ = std::move(rows);
  position_.rows = front_.Size();
  return from;
}

size_t RowCache::Read(size_t limit) {
  if (ended_) return 0;
  const size_t rows = position_.rows;
  Append(reader_->Read(position_, limit));
  return position_.rows - rows;
}

bool RowCache::Append(RowBatch batch) {
  // A batch is taken only if it starts where the front ends. For example, with 200 rows held, a
  // 100-row batch must have after.rows equal to 300.
  if (ended_ || batch.after.rows - batch.rows != position_.rows) return false;
  if (end_) {
    const int key = reader_->KeyIndex();
    const bool descending = reader_->Query().descending;
    for (size_t row = 0; row < batch.rows; ++row) {
      if (KeyAtOrPast(batch.Value(row, static_cast<size_t>(key)), end_->first_key, descending)) {
        Join(batch, row);
        return true;
      }
    }
  }
  for (size_t row = 0; row < batch.rows; ++row) front_.AddRowOf(batch.packed, row);
  position_ = std::move(batch.after);
  ended_ = batch.ended;
  // The front read to its end without meeting the last rows (they went meanwhile): they are let go.
  if (ended_) end_.reset();
  return true;
}

// The rows of the batch before the last rows' first key, then the last rows: the list is read.
void RowCache::Join(const RowBatch& batch, size_t from) {
  for (size_t row = 0; row < from; ++row) front_.AddRowOf(batch.packed, row);
  for (size_t row = 0; row < end_->rows.Size(); ++row) front_.AddRowOf(end_->rows, row);
  position_.rows = front_.Size();
  position_.last_key = {};
  ended_ = true;
  end_.reset();
}

const PackedRows* RowCache::Holder(size_t row, int field, size_t& at) const {
  const size_t fields = FieldNames().size();
  if (field < 0 || static_cast<size_t>(field) >= fields || row >= LoadedCount()) {
    throw std::out_of_range("no such row or field in the row cache");
  }
  if (row < position_.rows) {
    at = row;
    return &front_;
  }
  // This is reached only with end_ set: without it, LoadedCount is the front, and a row past the
  // front has already thrown.
  const size_t end_start = end_->count - end_->rows.Size();
  if (row < end_start) return nullptr;
  at = row - end_start;
  return &end_->rows;
}

FieldValue RowCache::Value(size_t row, int field) const {
  size_t at = 0;
  const PackedRows* rows = Holder(row, field, at);
  // An unread row reads as NULL, which Text shows as "" and Number as 0.
  return rows ? rows->Value(at, static_cast<size_t>(field)) : FieldValue{};
}

std::string RowCache::Text(size_t row, int field) const { return FieldText(Value(row, field)); }

double RowCache::Number(size_t row, int field) const { return FieldNumber(Value(row, field)); }

bool RowCache::IsNumber(size_t row, int field) const {
  size_t at = 0;
  const PackedRows* rows = Holder(row, field, at);
  return rows && rows->IsNumber(at, static_cast<size_t>(field));
}

}  // namespace money

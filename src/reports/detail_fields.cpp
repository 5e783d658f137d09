#include "reports/detail_fields.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "storage/database_error.h"
#include "storage/query_dataset.h"
#include "subjects/chart_queries.h"

namespace money {

namespace {

constexpr const char* kKindTexts[] = {"收入", "支出", "转帐"};
// More than a screen of lines many times over, little memory even for long memos.
constexpr size_t kKeptEntries = 8192;

// A serial number that is not a whole number names no entry.
std::optional<long long> SerialOf(std::string_view serial) {
  long long key = 0;
  const auto [end, error] = std::from_chars(serial.data(), serial.data() + serial.size(), key);
  if (serial.empty() || error != std::errc() || end != serial.data() + serial.size()) return std::nullopt;
  return key;
}

}  // namespace

std::string KindText(const FieldValue& kind) {
  const double number = FieldNumber(kind);
  for (int k = 1; k <= 3; ++k) {
    if (number == k) return kKindTexts[k - 1];
  }
  return {};
}

void DetailLookups::Open(LedgerDatabase& database) {
  Close();
  try {
    entries_.emplace(database, "B_SZ", "lsh", std::vector<std::string>{"zy", "UNAME"}, kKeptEntries);
    chart_.emplace(database, kChartQuery, "id");
  } catch (...) {
    Close();
    throw;
  }
}

void DetailLookups::Close() {
  entries_.reset();
  chart_.reset();
}

std::string DetailLookups::SubjectName(std::string_view code) const {
  return chart_ ? chart_->Text(code, "lmc") : std::string();
}

std::string DetailLookups::Memo(std::string_view serial) const { return EntryText(serial, "zy"); }

std::string DetailLookups::OperatorName(std::string_view serial) const { return EntryText(serial, "UNAME"); }

std::string DetailLookups::Memo(const RowView& line) const { return EntryText(line, "zy"); }

std::string DetailLookups::OperatorName(const RowView& line) const { return EntryText(line, "UNAME"); }

std::string DetailLookups::EntryText(std::string_view serial, std::string_view field) const {
  const std::optional<long long> key = SerialOf(serial);
  if (!entries_ || !key) return {};
  return Guarded([&] { return entries_->Text(*key, field); });
}

// The entries of the lines of the line's batch are read with it.
std::string DetailLookups::EntryText(const RowView& line, std::string_view field) const {
  const std::optional<long long> key = SerialOf(line.Text("lsh"));
  if (!entries_ || !key) return {};
  return Guarded([&] {
    if (!entries_->Holds(*key)) {
      const RowCache& rows = line.Rows();
      const int serial_field = rows.FieldIndex("lsh");
      const size_t begin = line.Row() - line.Row() % RowsByKey::kKeysPerRead;
      const size_t end = std::min(begin + RowsByKey::kKeysPerRead, rows.LoadedCount());
      std::vector<long long> keys{*key};
      for (size_t row = begin; row < end; ++row) {
        if (!rows.IsRead(row)) continue;
        if (const std::optional<long long> other = SerialOf(rows.Text(row, serial_field))) keys.push_back(*other);
      }
      entries_->Read(keys);
    }
    return entries_->Text(*key, field);
  });
}

template <typename Read>
std::string DetailLookups::Guarded(Read read) const {
  try {
    return read();
  } catch (const DatabaseError&) {
    // Shown once: the lines painted after it look up "" until the next opening, instead of one error
    // box for every cell repainted.
    entries_.reset();
    throw;
  }
}

}  // namespace money

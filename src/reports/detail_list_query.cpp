#include "reports/detail_list_query.h"

#include <string_view>

#include "storage/ledger_database.h"

namespace money {

namespace {

constexpr std::string_view kLinesPrefix = "select * from B_MX where ";
constexpr std::string_view kNewestFirst = "  order by lsh desc";
constexpr const char* kWalkPrefix = "select * from B_MX indexed by B_MX_lsh where ";
// Lines of one entry (one serial number) in the order the statement's sort gives them: its index order.
constexpr const char* kWalkOrder = "  order by lsh desc,kmbh,je";
constexpr const char* kBelowKey = " and lsh<?";
// The walk's rows in the opposite order, from the oldest line, and their number.
constexpr const char* kWalkBack = "  order by lsh,kmbh desc,je desc";
constexpr const char* kCountPrefix = "select count(*) from B_MX where ";
constexpr const char* kLineCount = "select max(rowid) from B_MX";
// Up to this many lines the statement's sort costs little: each batch is read by it, past the last serial
// number read.
constexpr long long kFewLines = 5000;

ListQuery Whole(const std::string& detail_query) { return {detail_query, "", "", true, ""}; }

}  // namespace

ListQuery DetailListQuery(LedgerDatabase& database, const std::string& detail_query, long long line_count,
                          size_t batch_size) {
  if (line_count <= kFewLines) return ListByKey(detail_query, "lsh", true);
  // The walk visits about batch × all lines / listed lines index entries for a batch; the sort reads
  // every listed line once. Walk when that is fewer.
  QueryDataset lines = database.OpenQuery(kLineCount, {});
  const auto all_lines = static_cast<double>(lines.Integer(lines.FieldNames().front()));
  if (static_cast<double>(batch_size) * all_lines > static_cast<double>(line_count) * static_cast<double>(line_count)) {
    return Whole(detail_query);
  }
  return DetailWalkQuery(detail_query);
}

ListQuery DetailWalkQuery(const std::string& detail_query) {
  const std::string_view text = detail_query;
  if (!text.starts_with(kLinesPrefix) || !text.ends_with(kNewestFirst)) return Whole(detail_query);
  const std::string condition(text.substr(kLinesPrefix.size(), text.size() - kLinesPrefix.size() - kNewestFirst.size()));
  ListQuery query{kWalkPrefix + condition + kWalkOrder, "lsh", kWalkPrefix + condition + kBelowKey + kWalkOrder,
                  false, RowsPastKey(detail_query, "lsh", true)};
  query.reverse = kWalkPrefix + condition + kWalkBack;
  query.count = kCountPrefix + condition;
  query.descending = true;
  return query;
}

}  // namespace money

/*
 * Reads the count ct and amount sum sumje from a totals query, and formats the detail ledger's
 * footer texts: the prefixed count, and the sum with two decimals.
 */
#include "reports/detail_totals.h"

#include "reports/detail_messages.h"
#include "text/display_format.h"
#include "storage/ledger_database.h"

namespace money {

namespace {

constexpr const char* kSumFormat = "0.00";

}  // namespace

DetailTotals ReadDetailTotals(LedgerDatabase& database, const std::string& totals_query) {
  QueryDataset totals = database.OpenQuery(totals_query);
  // When the query returns no row, the totals are the default DetailTotals.
  if (totals.Eof()) return {};
  return {totals.Integer("ct"), totals.Double("sumje")};
}

std::string CountFooterText(long long count) { return kDetailCountPrefix + std::to_string(count); }

std::string SumFooterText(double sum) { return FormatNumber(sum, kSumFormat); }

}  // namespace money

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/period_queries.h"
#include "storage/field_value.h"
#include "transactions/entry_kind.h"

namespace money {

// What the operator looks for among all entries. Every part left empty matches every entry.
struct EntrySearch {
  std::string memo = {};                // a piece of the memo, anywhere in it (ASCII letters in either case)
  std::optional<DateRange> dates = {};  // both ends inclusive
  std::optional<EntryKind> kind = {};
  std::string subject = {};             // the source or the destination is this subject or one below it
  std::optional<double> amount_from = {};  // amounts as stored (with their sign), to the cent
  std::optional<double> amount_to = {};
  std::string operator_code = {};       // who last saved the entry
};

// A statement of our own with the values its "?" marks take, in order.
struct BoundQuery {
  std::string text;
  std::vector<FieldValue> parameters;
};

// The matching journal rows (every B_SZ column), newest first.
BoundQuery EntrySearchList(const EntrySearch& search);
// One row: `ct`, the number of matching entries.
BoundQuery EntrySearchCount(const EntrySearch& search);

}  // namespace money

#include "insight/entry_search.h"

namespace money {
namespace {

// Amounts are shown and typed to the cent: a bound takes in what rounds to it.
constexpr double kHalfCent = 0.005;

// " where ..." with the conditions of the search and their values; empty when it has none.
BoundQuery Conditions(const EntrySearch& search) {
  BoundQuery where;
  const auto add = [&where](const char* condition, std::vector<FieldValue> values) {
    where.text += where.text.empty() ? " where " : " and ";
    where.text += condition;
    where.parameters.insert(where.parameters.end(), values.begin(), values.end());
  };
  // instr, not like: the typed text's "%" and "_" are looked for as themselves.
  if (!search.memo.empty()) add("instr(lower(zy),lower(?))>0", {search.memo});
  if (search.dates) add("ymd>=? and ymd<=?", {search.dates->start, search.dates->end});
  if (search.kind) add("lb=?", {static_cast<long long>(KindNumber(*search.kind))});
  if (!search.subject.empty()) {
    const auto length = static_cast<long long>(search.subject.size());
    add("(substr(kmbhs,1,?)=? or substr(kmbhd,1,?)=?)", {length, search.subject, length, search.subject});
  }
  if (search.amount_from) add("je>=?", {*search.amount_from - kHalfCent});
  if (search.amount_to) add("je<?", {*search.amount_to + kHalfCent});
  if (!search.operator_code.empty()) add("UID=?", {search.operator_code});
  return where;
}

}  // namespace

BoundQuery EntrySearchList(const EntrySearch& search) {
  BoundQuery where = Conditions(search);
  return {"select * from B_SZ" + where.text + " order by lsh desc", std::move(where.parameters)};
}

BoundQuery EntrySearchCount(const EntrySearch& search) {
  BoundQuery where = Conditions(search);
  return {"select count(*) as ct from B_SZ" + where.text, std::move(where.parameters)};
}

}  // namespace money

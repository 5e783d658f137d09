/*
 * Turns a text of rules into an ordered list of (field, text, subject code) and applies that list
 * to bill rows. ReadRulesFile reads the file as raw bytes, decodes it with DecodeBillText and
 * hands the text to ReadRules, which keeps each malformed line as a numbered problem.
 * CounterSubject and WalletSubject both walk the rules in file order and return the first code
 * that fits. The first finds the counterpart subject and passes over wallet-naming rules; the
 * second finds the savings subject, trying 收/付款方式 rules before 钱包 rules.
 */
#include "import/import_rules.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "import/bill_text.h"
#include "import/import_messages.h"
#include "storage/text_helpers.h"
#include "subjects/subject_codes.h"

namespace money {
namespace {

struct FieldName {
  const char* name;
  RuleField field;
};

// Two spellings can give one field: 交易类型 reads the same row field as 交易分类, and 支付方式 the same as
// 收/付款方式.
constexpr FieldName kFieldNames[] = {
    {"交易分类", RuleField::kCategory}, {"交易类型", RuleField::kCategory},    {"交易对方", RuleField::kCounterparty},
    {"商品", RuleField::kGoods},        {"收/付款方式", RuleField::kMethod}, {"支付方式", RuleField::kMethod},
    {"钱包", RuleField::kWallet},
};

std::optional<RuleField> FieldNamed(std::string_view name) {
  for (const FieldName& entry : kFieldNames) {
    if (name == entry.name) return entry.field;
  }
  return std::nullopt;
}

// The field ends at the first ':' and the code begins after the last '=', so the text itself may
// hold both signs: "交易对方:a=b=2001" gives the text "a=b" and the code "2001". A line such as
// "x=1:y" is rejected because its '=' comes before its ':'.
std::optional<ImportRule> RuleOf(std::string_view line) {
  const size_t colon = line.find(':');
  const size_t equals = line.rfind('=');
  if (colon == std::string_view::npos || equals == std::string_view::npos || equals < colon) return std::nullopt;
  const std::optional<RuleField> field = FieldNamed(Trimmed(line.substr(0, colon)));
  const std::string code = Trimmed(line.substr(equals + 1));
  if (!field || !IsWellFormedCode(code)) return std::nullopt;
  // The line number is left at 0 here; ReadRules sets it.
  return ImportRule{0, *field, Trimmed(line.substr(colon + 1, equals - colon - 1)), code};
}

// kWallet falls through to row.method only so the switch has a result. CounterSubject skips wallet
// rules, and WalletSubject matches them against WalletName instead.
const std::string& FieldOf(const BillRow& row, RuleField field) {
  switch (field) {
    case RuleField::kCategory:
      return row.category;
    case RuleField::kCounterparty:
      return row.counterparty;
    case RuleField::kGoods:
      return row.goods;
    case RuleField::kMethod:
    case RuleField::kWallet:
      break;
  }
  return row.method;
}

bool Fits(const ImportRule& rule, std::string_view value, char wanted_class) {
  // This is a plain substring test, so a rule with empty text fits every value of its class.
  return ClassOfCode(rule.code) == wanted_class && value.find(rule.text) != std::string_view::npos;
}

}  // namespace

ImportRules ReadRules(std::string_view text) {
  ImportRules rules;
  int number = 0;
  // The test `<=` also handles a last line with no newline. A trailing newline yields a final
  // empty segment, which is skipped as blank. Empty input yields no rules and no problems.
  for (size_t start = 0; start <= text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.starts_with('#')) continue;
    std::optional<ImportRule> rule = RuleOf(line);
    if (!rule) {
      // Reported numbers count from 1, blank and '#' lines included, so they match what an editor
      // shows.
      rules.problems.push_back({number + 1, FillPattern(kBadRule, {std::to_string(number + 1)})});
      continue;
    }
    rule->line = number + 1;
    rules.rules.push_back(std::move(*rule));
  }
  return rules;
}

ImportRules ReadRulesFile(const std::filesystem::path& file) {
  std::error_code ignored;
  // If the existence check itself fails, the file is treated as missing: no rules and no problem.
  if (!std::filesystem::exists(file, ignored)) return {};
  std::ifstream stream(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  const std::optional<std::string> text = stream ? DecodeBillText(bytes) : std::nullopt;
  if (!text) return ImportRules{{}, {{0, FillPattern(kRulesUnreadable, {file.string()})}}};
  return ReadRules(*text);
}

std::string CounterSubject(const ImportRules& rules, const BillRow& row, char wanted_class) {
  for (const ImportRule& rule : rules.rules) {
    // Savings subjects named for a wallet or a means of payment are the line's wallet, not its counterpart.
    if (rule.field == RuleField::kWallet || (rule.field == RuleField::kMethod && ClassOfCode(rule.code) == '3')) continue;
    // Because Fits also checks the code's class, one text can serve two classes. The starter rules
    // "交易类型:红包=2007" and "交易类型:红包=1004" send expense lines to 2007 and income lines to 1004.
    if (Fits(rule, FieldOf(row, rule.field), wanted_class)) return rule.code;
  }
  return {};
}

// The two passes let any method rule win over any wallet rule, whatever their order in the file.
// Method rules with empty text are left out because they would fit every line.
std::string WalletSubject(const ImportRules& rules, const BillRow& row, BillSource source) {
  const char savings = static_cast<char>(SubjectClass::kSavings);
  for (const ImportRule& rule : rules.rules) {
    if (rule.field == RuleField::kMethod && !rule.text.empty() && Fits(rule, row.method, savings)) return rule.code;
  }
  for (const ImportRule& rule : rules.rules) {
    // A wallet rule fits when its text occurs in WalletName of the bill's source.
    if (rule.field == RuleField::kWallet && Fits(rule, WalletName(source), savings)) return rule.code;
  }
  return {};
}

}  // namespace money

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "import/bill_reader.h"

namespace money {

// The file of the household's rules, in the program folder beside the settings file.
inline constexpr const char* kRulesFileName = "BillRules.txt";

// Which field of a bill line a rule looks at; kWallet names the savings subject of a whole wallet.
enum class RuleField { kCategory, kCounterparty, kGoods, kMethod, kWallet };

// "字段:文本=科目编号": lines whose field contains the text go to that subject.
struct ImportRule {
  int line = 0;
  RuleField field = RuleField::kCategory;
  std::string text;
  std::string code;
};

struct ImportRules {
  std::vector<ImportRule> rules;
  std::vector<LineProblem> problems;  // lines of the file that are no rule (left out)
};

// One rule a line, in the household's order; blank lines and lines starting with "#" are notes. Field
// names: 交易分类 or 交易类型, 交易对方, 商品, 收/付款方式 or 支付方式, 钱包 (with 支付宝 or 微信).
ImportRules ReadRules(std::string_view text);
// A missing file has no rules; one that cannot be read gives a problem.
ImportRules ReadRulesFile(const std::filesystem::path& file);

// The subject of the wanted class ('1', '2', '3') the first fitting rule gives the line: a rule fits when
// its field contains its text and its code is of that class. Wallet rules and savings rules on 收/付款方式
// name the wallet (WalletSubject) and are passed over. Empty when none fits.
std::string CounterSubject(const ImportRules& rules, const BillRow& row, char wanted_class);
// The savings subject the money of the line leaves or enters: a rule on 收/付款方式 first, then the
// wallet's own rule. Empty when none fits.
std::string WalletSubject(const ImportRules& rules, const BillRow& row, BillSource source);

}  // namespace money

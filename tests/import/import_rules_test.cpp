/*
 * Tests ReadRules, which turns field:text=code lines into rules and names the lines it cannot
 * read. It also tests CounterSubject and WalletSubject, which pick a subject code for a bill row
 * from those rules. One rule text covers both: it mixes valid rules, three bad lines, a comment
 * and a blank line.
 */
#include "import/import_rules.h"

#include <gtest/gtest.h>

#include "import/import_messages.h"
#include "storage/text_helpers.h"

namespace money {
namespace {

constexpr const char* kRules =
    "# 家里的规则\n"
    "钱包:支付宝=3003\n"
    "钱包:微信=3004\n"
    "收/付款方式:招商银行=3002\n"
    "交易对方:滴滴=2002\n"
    "交易分类:餐饮=2001\n"
    "商品:红包=1004\n"
    "交易类型 餐饮=2001\n"   // no colon
    "交易对方:星巴克=20x1\n"  // no code
    "摘要:咖啡=2001\n"        // no such field
    "\n"
    "交易分类:=2009\n";       // an empty text fits every line

// Sets only the four row fields these tests vary; the rest keep their defaults.
BillRow Row(std::string category, std::string counterparty, std::string goods, std::string method) {
  BillRow row;
  row.category = std::move(category);
  row.counterparty = std::move(counterparty);
  row.goods = std::move(goods);
  row.method = std::move(method);
  return row;
}

TEST(ImportRulesTest, ReadsRulesAndNamesTheLinesThatAreNone) {
  const ImportRules rules = ReadRules(kRules);
  ASSERT_EQ(rules.rules.size(), 7u);
  EXPECT_EQ(rules.rules[3].field, RuleField::kCounterparty);
  EXPECT_EQ(rules.rules[3].text, "滴滴");
  EXPECT_EQ(rules.rules[3].code, "2002");
  // The last rule keeps its file line, 12, which counts the comment and the blank line.
  EXPECT_EQ(rules.rules[6].line, 12);
  ASSERT_EQ(rules.problems.size(), 3u);
  for (size_t at = 0; at < 3; ++at) {
    EXPECT_EQ(rules.problems[at].message, FillPattern(kBadRule, {std::to_string(8 + at)}));
  }
}

TEST(ImportRulesTest, FirstFittingRuleOfTheWantedClassGivesTheSubject) {
  const ImportRules rules = ReadRules(kRules);
  // The counterpart rule comes before the category rule.
  EXPECT_EQ(CounterSubject(rules, Row("餐饮美食", "滴滴出行", "", ""), '2'), "2002");
  // 面馆 fits no counterparty rule, so the category rule 餐饮 applies, since 餐饮美食 contains it. In the
  // next call 其他 fits neither, so the empty-text rule gives 2009.
  EXPECT_EQ(CounterSubject(rules, Row("餐饮美食", "面馆", "", ""), '2'), "2001");
  EXPECT_EQ(CounterSubject(rules, Row("其他", "面馆", "", ""), '2'), "2009");
  // The class character limits the choice to codes starting with it: 微信红包 contains 红包 and gets
  // 1004. 转账 fits no income rule, and the empty-text rule is of class 2, so it gives "".
  EXPECT_EQ(CounterSubject(rules, Row("其他", "小明", "微信红包", ""), '1'), "1004");
  EXPECT_EQ(CounterSubject(rules, Row("其他", "小明", "转账", ""), '1'), "");
  // Savings rules on the means of payment name the wallet, never the counterpart of a transfer.
  EXPECT_EQ(CounterSubject(rules, Row("", "", "", "招商银行(1234)"), '3'), "");

  // A card's method fits the 招商银行 rule. 零钱 and 花呗 fit no method rule, so the wallet rule for the
  // bill's source applies: 3004 for WeChat, 3003 for Alipay. With no rules at all the result is
  // empty.
  EXPECT_EQ(WalletSubject(rules, Row("", "", "", "招商银行储蓄卡(1234)"), BillSource::kWeChat), "3002");
  EXPECT_EQ(WalletSubject(rules, Row("", "", "", "零钱"), BillSource::kWeChat), "3004");
  EXPECT_EQ(WalletSubject(rules, Row("", "", "", "花呗"), BillSource::kAlipay), "3003");
  EXPECT_EQ(WalletSubject(ReadRules(""), Row("", "", "", "花呗"), BillSource::kAlipay), "");
}

}  // namespace
}  // namespace money

/*
 * Tests the bill importer's readers for dates and amounts, then how ProposeEntries turns bill rows
 * into proposals under a rule set. Row builds a successful 餐饮美食 payment whose order key is "O"
 * plus its line number, and each test varies one field. rules_ maps the wallet 支付宝 to 3003, the 餐饮
 * category to 2001, goods 余额宝 to 3002 and counterparty 公司 to 1001; the constructor lays the
 * starter chart first. Each outcome is checked by state and by reason text, filled from the import
 * message patterns with the line number and the offending value.
 */
#include "import/bill_proposals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "import/import_messages.h"
#include "import/starter_chart.h"
#include "storage/text_helpers.h"
#include "support/ledger_fixture.h"

namespace money {
namespace {

// The separators -, / and ., 年月日 and surrounding blanks are accepted. So is a spreadsheet day
// number such as 45356, even with a fraction of a day. February 30, February 29 of 2023, month 13,
// trailing text, words, empty text and "0" give no date.
TEST(BillDateTest, ReadsTheWalletsDateFormsAndRefusesDaysThatDoNotExist) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"2024-03-05 12:30:00", "2024.03.05"}, {"2024/3/5 9:01", "2024.03.05"},  {"2024.03.05", "2024.03.05"},
      {"2024年3月5日 10:00", "2024.03.05"},  {" 2024-02-29\t", "2024.02.29"},  {"45356", "2024.03.05"},
      {"45356.75", "2024.03.05"},            {"2024-02-30 10:00:00", {}},      {"2023-02-29", {}},
      {"2024-13-01", {}},                    {"2024-03-05x", {}},              {"昨天", {}},
      {"", {}},                              {"0", {}},
  };
  for (const auto& [time, date] : cases) EXPECT_EQ(BillDate(time), date) << time;
}

// The signs ¥ and ￥, thousands commas and blanks are dropped, and eleven integer digits still
// read. A minus sign, two points, letters, empty text or a bare sign give no amount.
TEST(BillAmountTest, ReadsSignsAndSeparatorsAndRefusesWhatIsNoAmount) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"25.00", 25.0},     {"¥25.00", 25.0},  {"￥1,234.50", 1234.5}, {" 0.00 ", 0.0},
      {"99999999999.99", 99999999999.99},     {"abc", {}},            {"-5.00", {}},
      {"12.3.4", {}},      {"", {}},          {"¥", {}},
  };
  for (const auto& [text, amount] : cases) EXPECT_EQ(BillAmount(text), amount) << text;
}

class BillProposalsTest : public test::LedgerFixture {
 protected:
  BillProposalsTest() { LayStarterChart(db_); }

  static BillRow Row(int line, std::string direction, std::string amount, std::string status = "交易成功") {
    BillRow row;
    row.line = line;
    row.time = "2024-03-05 12:30:00";
    row.category = "餐饮美食";
    row.counterparty = "老王面馆";
    row.goods = "牛肉面";
    row.direction = std::move(direction);
    row.amount = std::move(amount);
    row.method = "花呗";
    row.status = std::move(status);
    row.order = "O" + std::to_string(line);
    return row;
  }

  std::vector<Proposal> Propose(const std::vector<BillRow>& rows, ImportOptions options = {}) {
    Bill bill;
    bill.rows = rows;
    return ProposeEntries(db_, bill, rules_, options);
  }

  // One rule per line in the form field:text=subject.
  ImportRules rules_ = ReadRules("钱包:支付宝=3003\n交易分类:餐饮=2001\n商品:余额宝=3002\n交易对方:公司=1001\n");
};

TEST_F(BillProposalsTest, EachLineBecomesAnEntryOrAReason) {
  BillRow income = Row(2, "收入", "¥8,000.00");
  income.counterparty = "公司";
  income.category = "其他";
  BillRow unmatched = Row(3, "支出", "12.00");
  unmatched.category = "数码";
  BillRow bad_date = Row(7, "支出", "1.00");
  bad_date.time = "2024-02-30 10:00:00";
  // Eight rows, one for each outcome, in line order.
  const std::vector<Proposal> proposals =
      Propose({Row(1, "支出", "25.00"), income, unmatched, Row(4, "不计收支", "100.00"), Row(5, "支出", "25", "交易关闭"),
               Row(6, "支出", "0.00"), bad_date, Row(8, "支出", "二十")});
  ASSERT_EQ(proposals.size(), 8u);

  // An expense goes from the wallet subject 3003 to the category subject 2001; its memo joins the
  // counterparty and goods with a space, and its key is the order.
  EXPECT_EQ(proposals[0].state, ProposalState::kReady);
  EXPECT_EQ(proposals[0].kind, EntryKind::Expense);
  EXPECT_EQ(proposals[0].date, "2024.03.05");
  EXPECT_EQ(proposals[0].source, "3003");
  EXPECT_EQ(proposals[0].destination, "2001");
  EXPECT_EQ(proposals[0].amount, 25.0);
  EXPECT_EQ(proposals[0].memo, "老王面馆 牛肉面");
  EXPECT_EQ(proposals[0].key, "O1");

  // Income reverses the direction: the counterparty subject 1001 is the source and the wallet 3003
  // the destination.
  EXPECT_EQ(proposals[1].kind, EntryKind::Income);
  EXPECT_EQ(proposals[1].source, "1001");
  EXPECT_EQ(proposals[1].destination, "3003");
  EXPECT_EQ(proposals[1].amount, 8000.0);

  const std::pair<ProposalState, std::string> reasons[] = {
      {ProposalState::kNeedsSubject, FillPattern(kMissingSubject, {"3"})},
      {ProposalState::kSkipped, FillPattern(kSkippedNeutral, {"4"})},
      {ProposalState::kSkipped, FillPattern(kSkippedStatus, {"5", "交易关闭"})},
      {ProposalState::kSkipped, FillPattern(kSkippedZero, {"6"})},
      {ProposalState::kRefused, FillPattern(kBadDate, {"7", "2024-02-30 10:00:00"})},
      {ProposalState::kRefused, FillPattern(kBadAmount, {"8", "二十"})},
  };
  // A line that does not read proposes no date.
  EXPECT_EQ(proposals[7].date, "");
  for (size_t at = 0; at < std::size(reasons); ++at) {
    EXPECT_EQ(proposals[2 + at].state, reasons[at].first) << at;
    EXPECT_EQ(proposals[2 + at].reason, reasons[at].second) << at;
  }
  // The subject found so far stays for the user to complete.
  EXPECT_EQ(proposals[2].source, "3003");
  EXPECT_EQ(proposals[2].destination, "");
}

TEST_F(BillProposalsTest, NotCountedLinesBecomeTransfersWhenChosen) {
  BillRow to_fund = Row(1, "不计收支", "500.00");
  to_fund.goods = "余额宝-自动转入";
  // With transfers on, a 不计收支 row whose goods match the 余额宝 rule becomes a transfer from 3003 to
  // 3002, while a row with direction "/" still needs a subject.
  const std::vector<Proposal> proposals = Propose({to_fund, Row(2, "/", "20.00")}, ImportOptions{.transfers = true});
  EXPECT_EQ(proposals[0].state, ProposalState::kReady);
  EXPECT_EQ(proposals[0].kind, EntryKind::Transfer);
  EXPECT_EQ(proposals[0].source, "3003");
  EXPECT_EQ(proposals[0].destination, "3002");
  EXPECT_EQ(proposals[1].state, ProposalState::kNeedsSubject);
}

// Closed, failed and refunded trades are left out unless asked for; asked for, they become entries that
// name their status. A zero amount stays out either way.
TEST_F(BillProposalsTest, ClosedTradesAreProposedOnlyWhenAskedFor) {
  BillRow failed_income = Row(3, "收入", "50.00", "失败");
  failed_income.counterparty = "公司";
  const std::vector<BillRow> rows = {Row(1, "支出", "25.00", "交易关闭"), Row(2, "支出", "30.00", "已全额退款"),
                                     failed_income, Row(4, "支出", "0.00", "交易关闭"), Row(5, "支出", "9.00")};
  const std::vector<Proposal> by_default = Propose(rows);
  const std::vector<Proposal> asked = Propose(rows, ImportOptions{.include_closed = true});
  struct Case {
    ProposalState by_default;
    std::string default_reason;
    ProposalState asked;
    std::string asked_reason;
  };
  const Case cases[] = {
      {ProposalState::kSkipped, FillPattern(kSkippedStatus, {"1", "交易关闭"}), ProposalState::kReady,
       FillPattern(kIncludedStatus, {"1", "交易关闭"})},
      {ProposalState::kSkipped, FillPattern(kSkippedStatus, {"2", "已全额退款"}), ProposalState::kReady,
       FillPattern(kIncludedStatus, {"2", "已全额退款"})},
      {ProposalState::kSkipped, FillPattern(kSkippedStatus, {"3", "失败"}), ProposalState::kReady,
       FillPattern(kIncludedStatus, {"3", "失败"})},
      {ProposalState::kSkipped, FillPattern(kSkippedStatus, {"4", "交易关闭"}), ProposalState::kSkipped,
       FillPattern(kSkippedZero, {"4"})},
      {ProposalState::kReady, "", ProposalState::kReady, ""},
  };
  ASSERT_EQ(asked.size(), std::size(cases));
  for (size_t at = 0; at < std::size(cases); ++at) {
    EXPECT_EQ(by_default[at].state, cases[at].by_default) << at;
    EXPECT_EQ(by_default[at].reason, cases[at].default_reason) << at;
    EXPECT_EQ(asked[at].state, cases[at].asked) << at;
    EXPECT_EQ(asked[at].reason, cases[at].asked_reason) << at;
  }
  // A refunded trade, when included, keeps its full amount as an expense.
  EXPECT_EQ(asked[1].kind, EntryKind::Expense);
  EXPECT_EQ(asked[1].amount, 30.0);
  EXPECT_EQ(asked[1].destination, "2001");
  EXPECT_EQ(asked[2].kind, EntryKind::Income);
  EXPECT_EQ(asked[2].source, "1001");
  EXPECT_EQ(asked[2].destination, "3003");
}

TEST_F(BillProposalsTest, MemoIsCutToItsWidthAndRepeatedOrdersAreDuplicates) {
  BillRow long_goods = Row(1, "支出", "5.00");
  long_goods.goods = "a\nb\tc" + std::string(300, 'x');
  BillRow again = Row(2, "支出", "5.00");
  again.order = "O1";
  BillRow skipped_again = Row(3, "支出", "5.00", "交易关闭");
  skipped_again.order = "O1";
  const std::vector<Proposal> proposals = Propose({long_goods, again, skipped_again});
  // Newline and tab become spaces, and the memo is cut to 200 characters: 4 for 老王面馆, 1 space, 5
  // for "a b c" and 190 x.
  EXPECT_EQ(proposals[0].memo, "老王面馆 a b c" + std::string(190, 'x'));
  EXPECT_EQ(proposals[1].state, ProposalState::kDuplicate);
  EXPECT_EQ(proposals[1].reason, FillPattern(kDuplicateOrder, {"2", "O1"}));
  EXPECT_EQ(proposals[2].state, ProposalState::kSkipped);
}

}  // namespace
}  // namespace money

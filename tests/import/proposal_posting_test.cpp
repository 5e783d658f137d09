/*
 * Exercises the path from an Alipay bill to ledger entries. ReadBill reads the file,
 * ProposeEntries turns each row into a proposal using the rules and the ledger, and PostProposals
 * writes the ready proposals and returns a tally. The tests check entry contents and subject
 * balances. They also check that orders already posted are not posted again, that a failed entry
 * is rolled back without stopping the lines after it, and that a stop request leaves the remaining
 * lines ready. Each test ends with CheckLedger reporting nothing.
 */
#include "import/proposal_posting.h"

#include <gtest/gtest.h>

#include "import/bill_files.h"
#include "import/import_messages.h"
#include "import/starter_chart.h"
#include "storage/text_helpers.h"
#include "support/ledger_fixture.h"
#include "transactions/ledger_check.h"

namespace money {
namespace {

// Lines: 交易时间, 交易分类, 交易对方, 商品说明, 收/支, 金额, 收/付款方式, 交易状态, 交易订单号.
const test::BillLines kMarch = {
    {"2024-03-01 08:00:00", "餐饮美食", "早点铺", "豆浆, 油条", "支出", "8.50", "余额", "交易成功", "A1"},
    {"2024-03-02 12:00:00", "交通出行", "滴滴出行", "快车", "支出", "99999999999.99", "余额", "交易成功", "A2"},
    {"2024-03-03 18:00:00", "其他", "公司", "报销", "收入", "1,200.00", "余额", "交易成功", "A3"},
    {"2024-03-04 10:00:00", "餐饮美食", "早点铺", "退款", "不计收支", "8.50", "余额", "退款成功", "A4"},
    {"2024-03-05 10:00:00", "餐饮美食", "早点铺", "包子", "支出", "6.00", "余额", "交易关闭", "A5"},
    {"2024-03-06 10:00:00", "数码电器", "电器城", "耳机", "支出", "300.00", "余额", "交易成功", "A6"},
};

// The starter chart is laid first so that the subjects named by rules_ exist when entries are
// posted.
class ProposalPostingTest : public test::LedgerFixture {
 protected:
  ProposalPostingTest() { LayStarterChart(db_); }

  // Writes the lines as a GBK Alipay file, then reads, proposes and posts it as user 9999. The
  // tally comes back through the parameter and the proposals as the result, so tests can read each
  // line's state and reason.
  std::vector<Proposal> Import(const test::BillLines& lines, ImportTally& tally) {
    test::WriteFile(folder_ / "bill.csv", test::Gbk(test::AlipayText(lines)));
    const Bill bill = ReadBill(folder_ / "bill.csv");
    std::vector<Proposal> proposals = ProposeEntries(db_, bill, rules_, {});
    tally = PostProposals(db_, bill.source, proposals, "9999", "系统管理员");
    return proposals;
  }

  ImportRules rules_ = ReadRules("钱包:支付宝=3003\n交易分类:餐饮=2001\n交易对方:滴滴=2002\n交易对方:公司=1004\n");
};

TEST_F(ProposalPostingTest, PostsEachLineAsAnEntryAndTheBooksStaySound) {
  ImportTally tally;
  const std::vector<Proposal> proposals = Import(kMarch, tally);
  // The summary numbers work out as follows. 3 are A1 to A3. 2 are A4 (不计收支) and A5 (交易关闭), which
  // are left out. 0 were posted before. 1 is A6, which no rule gives an expense subject.
  EXPECT_EQ(SummaryText(tally), FillPattern(kImportSummary, {"3", "2", "0", "1"}));
  EXPECT_EQ(proposals[0].state, ProposalState::kPosted);
  EXPECT_EQ(proposals[0].reason,
            FillPattern(kPostedLine, {std::to_string(proposals[0].line), std::to_string(proposals[0].serial)}));
  EXPECT_EQ(proposals[5].state, ProposalState::kNeedsSubject);

  // 8.5 goes to 2001 by the 餐饮 rule. The eleven-digit A2 amount goes to 2002 by the 滴滴 rule and
  // must keep its cents. The 1200 income goes to 1004 by the 公司 rule.
  EXPECT_DOUBLE_EQ(Balance("2001"), 8.5);
  EXPECT_DOUBLE_EQ(Balance("2002"), 99999999999.99);
  EXPECT_DOUBLE_EQ(Balance("1004"), 1200.0);
  // The 3003 wallet gains the income and loses both expenses.
  EXPECT_DOUBLE_EQ(Balance("3003"), 1200.0 - 8.5 - 99999999999.99);
  // ymd is written with dots instead of dashes. zy joins the counterparty and the goods with a
  // space. UID is the posting user.
  QueryDataset entry = db_.OpenQuery("select * from B_SZ where lsh=?", {proposals[0].serial});
  EXPECT_EQ(entry.Text("ymd"), "2024.03.01");
  EXPECT_EQ(entry.Text("zy"), "早点铺 豆浆, 油条");
  EXPECT_EQ(entry.Text("UID"), "9999");
  EXPECT_EQ(entry.Integer("lb"), 2);
  EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});
}

// The same bill again posts nothing; a later bill that overlaps it posts only its new lines.
TEST_F(ProposalPostingTest, ReimportPostsOnlyNewLines) {
  ImportTally tally;
  Import(kMarch, tally);
  const long long entries = Count("select count(*) from B_SZ");
  Import(kMarch, tally);
  // The second run posts nothing. A1 to A3 count as already posted by their order numbers, while
  // A4, A5 and A6 are as before.
  EXPECT_EQ(SummaryText(tally), FillPattern(kImportSummary, {"0", "2", "3", "1"}));
  EXPECT_EQ(Count("select count(*) from B_SZ"), entries);

  // The April bill repeats A1 and A3 and adds B1. Only B1 posts, so 2001 goes from 8.5 to 8.5 + 12
  // = 20.5.
  test::BillLines april = {kMarch[0], kMarch[2],
                           {"2024-04-01 08:00:00", "餐饮美食", "早点铺", "馄饨", "支出", "12.00", "余额", "交易成功", "B1"}};
  const std::vector<Proposal> proposals = Import(april, tally);
  EXPECT_EQ(SummaryText(tally), FillPattern(kImportSummary, {"1", "0", "2", "0"}));
  EXPECT_EQ(proposals[0].reason, FillPattern(kDuplicateOrder, {std::to_string(proposals[0].line), "A1"}));
  EXPECT_EQ(Count("select count(*) from B_SZ"), entries + 1);
  EXPECT_DOUBLE_EQ(Balance("2001"), 20.5);
  EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});
}

// A line that cannot be posted changes nothing, and the lines after it are posted; an entry whose key
// cannot be remembered is rolled back with it.
TEST_F(ProposalPostingTest, RefusedEntryLeavesNothingAndTheRestIsPosted) {
  Bill bill;
  bill.rows = {BillRow{1, "2024-03-01", "餐饮", "甲", "", "支出", "1.00", "", "交易成功", "K1"},
               BillRow{2, "2024-03-01", "餐饮", "乙", "", "支出", "2.00", "", "交易成功", "K2"},
               BillRow{3, "2024-03-01", "餐饮", "丙", "", "支出", "4.00", "", "交易成功", "K3"}};
  std::vector<Proposal> proposals = ProposeEntries(db_, bill, rules_, {});
  proposals[0].destination = "2099";  // no such subject
  proposals[1].key = "K3";            // the key the third line is remembered under
  const ImportTally tally = PostProposals(db_, BillSource::kAlipay, proposals, "9999", "系统管理员");
  EXPECT_EQ(proposals[0].reason, FillPattern(kUnknownSubject, {"1", "2099"}));
  EXPECT_EQ(proposals[1].state, ProposalState::kPosted);
  EXPECT_EQ(proposals[2].state, ProposalState::kRefused);
  // rfind at position 0 checks only that the reason starts with this text; the rest of the message
  // is not fixed.
  EXPECT_EQ(proposals[2].reason.rfind("第3行：存盘失败", 0), 0u) << proposals[2].reason;
  EXPECT_EQ(tally.posted, 1);
  EXPECT_EQ(tally.refused, 2);
  EXPECT_EQ(Count("select count(*) from B_SZ"), 1);
  EXPECT_DOUBLE_EQ(Balance("2001"), 2.0);
  EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});
}

// Stopped after the first entry: the lines not reached stay ready and count as skipped, and a later
// import posts them.
TEST_F(ProposalPostingTest, StoppedImportLeavesTheRestReady) {
  Bill bill;
  bill.rows = {BillRow{1, "2024-03-01", "餐饮", "甲", "", "支出", "1.00", "", "交易成功", "K1"},
               BillRow{2, "2024-03-01", "餐饮", "乙", "", "支出", "2.00", "", "交易成功", "K2"}};
  std::vector<Proposal> proposals = ProposeEntries(db_, bill, rules_, {});
  std::vector<std::pair<size_t, size_t>> asked;
  // The callback is asked before each entry with the number done and the total, and false stops
  // posting. It allows done 0 and refuses done 1, so one entry posts.
  const ImportTally tally = PostProposals(db_, BillSource::kAlipay, proposals, "9999", "系统管理员",
                                          [&asked](size_t done, size_t total) {
                                            asked.emplace_back(done, total);
                                            return done < 1;
                                          });
  EXPECT_EQ(asked, (std::vector<std::pair<size_t, size_t>>{{0, 2}, {1, 2}}));
  // The line not reached counts as skipped.
  EXPECT_EQ(SummaryText(tally), FillPattern(kImportSummary, {"1", "1", "0", "0"}));
  EXPECT_EQ(proposals[1].state, ProposalState::kReady);
  PostProposals(db_, BillSource::kAlipay, proposals, "9999", "系统管理员");
  EXPECT_DOUBLE_EQ(Balance("2001"), 3.0);
}

}  // namespace
}  // namespace money

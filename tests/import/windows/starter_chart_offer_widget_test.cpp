/*
 * Tests the one-time offer of a starter chart to a ledger that holds only the class roots. A
 * decline is stored in the settings file and stops later offers. An acceptance lays the chart and
 * a rules file that reads without problems, and runs the callback once. A ledger with subjects of
 * its own is never asked, and a failed laying is told and leaves only the roots.
 */
#include "import/windows/starter_chart_offer.h"

#include <gtest/gtest.h>

#include "import/import_rules.h"
#include "import/starter_chart.h"
#include "storage/settings_file.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"

namespace money {
namespace {

class StarterChartOfferTest : public test::LedgerFixture {
 protected:
  // Each call passes the fixture's settings and rules paths, and the last argument counts in laid_
  // how often a chart was laid.
  void Offer() { OfferStarterChart(db_, messages_, nullptr, settings_, rules_, [this] { ++laid_; }); }

  test::MessageRecorder messages_;
  std::filesystem::path settings_ = folder_ / "money.INI";
  std::filesystem::path rules_ = folder_ / kRulesFileName;
  int laid_ = 0;
};

TEST_F(StarterChartOfferTest, DeclinedOnceIsNeverOfferedAgain) {
  Offer();
  EXPECT_EQ(messages_.asked, QStringList{QString::fromUtf8(kStarterChartQuestion)});
  EXPECT_TRUE(HasOnlyClassRoots(db_));
  // The decline is kept as 1 under the starter chart section; the default 0 reads as never
  // declined.
  EXPECT_EQ(SettingsFile(settings_).ReadInteger(kStarterChartSection, kStarterChartDeclinedKey, 0), 1);
  Offer();
  EXPECT_EQ(messages_.asked.size(), 1);
  EXPECT_FALSE(std::filesystem::exists(rules_));
  EXPECT_EQ(laid_, 0);
}

TEST_F(StarterChartOfferTest, AcceptedLaysTheChartAndItsRules) {
  messages_.answers = {Answer::kYes};
  Offer();
  EXPECT_FALSE(HasOnlyClassRoots(db_));
  EXPECT_EQ(Chart().at("3003").name, "支付宝");
  EXPECT_TRUE(ReadRulesFile(rules_).problems.empty());
  EXPECT_FALSE(ReadRulesFile(rules_).rules.empty());
  EXPECT_EQ(laid_, 1);
  // A chart of its own now: no more offers, and nothing remembered as declined.
  Offer();
  EXPECT_EQ(messages_.asked.size(), 1);
  EXPECT_EQ(laid_, 1);
  EXPECT_EQ(SettingsFile(settings_).ReadInteger(kStarterChartSection, kStarterChartDeclinedKey, 0), 0);
}

TEST_F(StarterChartOfferTest, NoOfferOverAChartOfTheHouseholdsOwn) {
  AddSubject("2001", "伙食");
  Offer();
  EXPECT_TRUE(messages_.asked.isEmpty());
}

TEST_F(StarterChartOfferTest, FailedLayingIsToldAndLeavesTheRoots) {
  // The trigger makes the insert of subject 3004 fail, so the chart cannot be laid whole;
  // afterwards the roots must still be the only subjects.
  db_.ExecuteOwn("create trigger refuse before insert on B_KM when new.id='3004' begin select raise(abort, 'refused'); end",
                 {});
  messages_.answers = {Answer::kYes};
  Offer();
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kStarterChartFailed)});
  EXPECT_TRUE(HasOnlyClassRoots(db_));
  EXPECT_FALSE(std::filesystem::exists(rules_));
  EXPECT_EQ(laid_, 0);
}

}  // namespace
}  // namespace money

#include "shell/ledger_indexing.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/ledger_indexes.h"
#include "support/ledger_fixture.h"

namespace money {
namespace {

class LedgerIndexingTest : public test::LedgerFixture {};

// The index is made on its thread while the window thread waits; the ledger then opens with it.
TEST_F(LedgerIndexingTest, AnOlderLedgerHasItsIndexBeforeItIsOpened) {
  const std::filesystem::path ledger = db_.File();
  db_.ExecuteOwn(std::string("drop index ") + kSubjectPeriodIndex, {});
  db_.Close();
  ASSERT_TRUE(LacksIndexes(ledger));
  AddIndexesWithNote(ledger);
  EXPECT_FALSE(LacksIndexes(ledger));
  AddIndexesWithNote(ledger);
  EXPECT_FALSE(LacksIndexes(ledger));
}

}  // namespace
}  // namespace money

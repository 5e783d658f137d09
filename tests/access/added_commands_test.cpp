#include "access/added_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ledger_fixture.h"

namespace money {
namespace {

class AddedCommandsTest : public test::LedgerFixture {
 protected:
  // A ledger as an earlier build made it: without the added commands' rows.
  void RemoveAddedCommands() {
    for (const AddedCommand& command : kAddedCommands) {
      db_.ExecuteOwn("delete from B_USRGN where gnbh=?", {std::string(command.code)});
      db_.ExecuteOwn("delete from B_GN where gncode=?", {std::string(command.code)});
    }
  }
  long long CatalogueRows(const AddedCommand& command) {
    return db_.OpenQuery("select count(*) as n from B_GN where gncode=? and gnname=? and btName=? and is9999=0",
                         {std::string(command.code), std::string(command.name), std::string(command.button_name)})
        .Integer("n");
  }
  std::string Grants(const AddedCommand& command) {
    std::string grants;
    QueryDataset rows = db_.OpenQuery("select usrbh, istrue from B_USRGN where gnbh=? order by usrbh",
                                      {std::string(command.code)});
    for (; !rows.Eof(); rows.Next()) grants += rows.Text("usrbh") + "=" + std::to_string(rows.Integer("istrue")) + ";";
    return grants;
  }
};

// The new ledger's seed rows and the table agree, so a new and an upgraded ledger have the same catalogue.
TEST_F(AddedCommandsTest, NewLedgerHasEveryAddedCommandGrantedToTheAdministrator) {
  for (const AddedCommand& command : kAddedCommands) {
    EXPECT_EQ(CatalogueRows(command), 1) << command.code;
    EXPECT_EQ(Grants(command), "9999=1;") << command.code;
  }
}

TEST_F(AddedCommandsTest, AddsMissingRowsGrantedToTheAdministratorOnly) {
  db_.ExecuteOwn("insert into B_USER (UID, UNAME, UPSW) values ('0001', '记账员', '')", {});
  RemoveAddedCommands();
  const long long catalogue = Count("select count(*) from B_GN");
  AddMissingCommands(db_);
  for (const AddedCommand& command : kAddedCommands) {
    EXPECT_EQ(CatalogueRows(command), 1) << command.code;
    EXPECT_EQ(Grants(command), "9999=1;") << command.code;
  }
  EXPECT_EQ(Count("select count(*) from B_GN"), catalogue + std::size(kAddedCommands));
}

// A row present is the household's: its grants (here a refusal) stay, and nothing is written at all.
TEST_F(AddedCommandsTest, LeavesPresentRowsAndTheirGrantsAlone) {
  const AddedCommand& command = kAddedCommands[0];
  db_.ExecuteOwn("update B_USRGN set istrue=0 where gnbh=?", {std::string(command.code)});
  Record();
  AddMissingCommands(db_);
  AddMissingCommands(db_);
  EXPECT_EQ(Grants(command), "9999=0;");
  for (const std::string& statement : recorded_) EXPECT_EQ(statement.rfind("select", 0), 0u) << statement;
}

}  // namespace
}  // namespace money

/*
 * Tests the operator store: adding an operator or renaming one that exists, checking a typed code
 * and name, deleting an operator together with its grant rows, and clearing a password. The
 * helpers insert operators and grant rows directly and count an operator's rows in B_USRGN. A
 * stored password is the PasswordDigest of the code followed by the password. Several tests add a
 * trigger that aborts one statement partway through a change of several rows, then check that the
 * change left no trace and no open transaction. CheckLogin is used to prove that a stored digest
 * really logs in.
 */
#include "access/operator_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/login_check.h"
#include "access/password_digest.h"
#include "support/ledger_fixture.h"

namespace money {
namespace {

// The delivered catalogue lists eleven grantable commands; "0402" (用户管理) is reserved to the administrator.
constexpr long long kGrantableCommands = 11;

class OperatorStoreTest : public test::LedgerFixture {
 protected:
  void AddOperator(const std::string& code, const std::string& name, const std::string& password) {
    // The digest covers the code followed by the password. For example, "0001" with "secret" is
    // stored as PasswordDigest("0001secret"), and an empty password gives the digest of the code
    // alone.
    db_.ExecuteOwn("insert into B_USER (UID, UNAME, UPSW, bmbh) values (?, ?, ?, '')",
                   {code, name, PasswordDigest(code + password)});
  }
  void Grant(const std::string& operator_code, const std::string& command_code, bool granted) {
    db_.ExecuteOwn("insert or replace into B_USRGN (usrbh, gnbh, istrue) values (?, ?, ?)",
                   {operator_code, command_code, static_cast<long long>(granted)});
  }
  long long GrantRows(const std::string& operator_code) {
    // This counts every grant row of the operator, whether granted or refused.
    return Count("select count(*) from B_USRGN where usrbh='" + operator_code + "'");
  }
  long long GrantedRows(const std::string& operator_code) {
    return Count("select count(*) from B_USRGN where istrue=1 and usrbh='" + operator_code + "'");
  }
  // A constraint of the ledger that refuses one statement halfway through a change of several rows.
  void RefuseWith(const std::string& trigger) {
    // raise(abort) fails the statement that fires the trigger. The store must then undo the whole
    // change it was making.
    db_.Execute("create trigger refuse " + trigger + " begin select raise(abort, 'refused'); end");
  }
};

TEST_F(OperatorStoreTest, NewOperatorIsListedInCodeOrderRefusedEverythingAndLogsInWithAnEmptyPassword) {
  EXPECT_EQ(AddOrRenameOperator(db_, "0005", "李四"), OperatorSaved::kAdded);

  const std::vector<OperatorRow> operators = ReadOperators(db_);
  ASSERT_EQ(operators.size(), 2u);
  // Operators are listed in code order, so 0005 comes before 9999. A new operator's digest is the
  // digest of its code alone, which is the digest of an empty password, so the login with "" below
  // is accepted.
  EXPECT_EQ(operators[0], (OperatorRow{"0005", "李四", PasswordDigest("0005")}));
  EXPECT_EQ(operators[1].code, "9999");

  // A new operator gets one refusing row for each grantable command and none for the reserved
  // 0402.
  EXPECT_EQ(GrantRows("0005"), kGrantableCommands);
  EXPECT_EQ(GrantedRows("0005"), 0);
  EXPECT_EQ(Count("select count(*) from B_USRGN where usrbh='0005' and gnbh='0402'"), 0);

  const LoginResult login = CheckLogin(db_, "0005", "");
  EXPECT_EQ(login.outcome, LoginOutcome::kAccepted);
  EXPECT_EQ(login.operator_name, "李四");
}

TEST_F(OperatorStoreTest, ExistingCodeRenamesKeepingPasswordAndGrants) {
  AddOperator("0001", "张三", "secret");
  Grant("0001", "0101", true);
  // A rename changes only the name. The stored digest and the granted row stay as they were.
  EXPECT_EQ(AddOrRenameOperator(db_, "0001", "张三丰"), OperatorSaved::kRenamed);
  EXPECT_EQ(FindOperator(db_, "0001"), (OperatorRow{"0001", "张三丰", PasswordDigest("0001secret")}));
  EXPECT_EQ(GrantRows("0001"), 1);
  EXPECT_EQ(GrantedRows("0001"), 1);
}

// Rows under a code that no operator holds would collide with the new operator's refusals.
TEST_F(OperatorStoreTest, NewOperatorReplacesGrantRowsLeftUnderItsCode) {
  // The rows left under 0007 are one granted row and one for the reserved 0402. Afterwards there
  // are eleven rows and none is granted, so both leftovers were replaced or removed.
  Grant("0007", "0101", true);
  Grant("0007", "0402", true);
  EXPECT_EQ(AddOrRenameOperator(db_, "0007", "王五"), OperatorSaved::kAdded);
  EXPECT_EQ(GrantRows("0007"), kGrantableCommands);
  EXPECT_EQ(GrantedRows("0007"), 0);
}

TEST_F(OperatorStoreTest, RefusedGrantRowLeavesNoTraceOfTheNewOperator) {
  // The abort comes at the 0403 grant row, after the operator row and possibly some other grant
  // rows were inserted.
  RefuseWith("before insert on B_USRGN when new.gnbh='0403'");
  EXPECT_THROW(AddOrRenameOperator(db_, "0005", "李四"), DatabaseError);
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_FALSE(FindOperator(db_, "0005"));
  EXPECT_EQ(GrantRows("0005"), 0);
}

TEST_F(OperatorStoreTest, InputChecks) {
  // A blank code counts as missing, so codes are trimmed. Codes of two and five characters are
  // rejected, and so is a four-character code containing a blank. A name of one blank passes, so
  // names are not trimmed the way codes are.
  const struct {
    const char* code;
    const char* name;
    OperatorInputProblem problem;
  } cases[] = {
      {"", "李四", OperatorInputProblem::kMissing},
      {"    ", "李四", OperatorInputProblem::kMissing},
      {"0005", "", OperatorInputProblem::kMissing},
      {"12", "", OperatorInputProblem::kMissing},  // the missing name is told first
      {"12", "李四", OperatorInputProblem::kInvalidCode},
      {"1 34", "李四", OperatorInputProblem::kInvalidCode},
      {"12345", "李四", OperatorInputProblem::kInvalidCode},
      {"0005", " ", OperatorInputProblem::kNone},
      {"0005", "李四", OperatorInputProblem::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckOperatorInput(c.code, c.name), c.problem) << "'" << c.code << "' '" << c.name << "'";
  }
}

TEST_F(OperatorStoreTest, DeleteRemovesTheOperatorAndAllItsGrantsButNeverTheAdministrator) {
  ASSERT_EQ(AddOrRenameOperator(db_, "0005", "李四"), OperatorSaved::kAdded);
  const long long administrator_grants = GrantRows("9999");

  // The administrator's code gets a result of its own, and neither its operator row nor its grant
  // rows change.
  EXPECT_EQ(DeleteOperator(db_, "9999"), OperatorDeleted::kAdministrator);
  EXPECT_TRUE(FindOperator(db_, "9999"));
  EXPECT_EQ(GrantRows("9999"), administrator_grants);

  // The statements are recorded so the test can check that the grant rows are deleted by a
  // statement that quotes the code as given.
  Record();
  EXPECT_EQ(DeleteOperator(db_, "0005"), OperatorDeleted::kDeleted);
  EXPECT_NE(std::find(recorded_.begin(), recorded_.end(), "Delete from B_USRGN where usrbh = '0005'"),
            recorded_.end());
  EXPECT_FALSE(FindOperator(db_, "0005"));
  EXPECT_EQ(GrantRows("0005"), 0);
  EXPECT_EQ(GrantRows("9999"), administrator_grants);

  // Deleting the same code again reports kNotFound and leaves no transaction open.
  EXPECT_EQ(DeleteOperator(db_, "0005"), OperatorDeleted::kNotFound);
  EXPECT_FALSE(db_.InTransaction());
}

// The books keep what a deleted operator entered, with the code and name it was entered under.
TEST_F(OperatorStoreTest, DeletedOperatorsEntriesStay) {
  ASSERT_EQ(AddOrRenameOperator(db_, "0005", "李四"), OperatorSaved::kAdded);
  AddSubject("1001", "工资");
  AddSubject("3001", "现金");
  // The entry keeps the code and name it was posted under, and B_MX keeps the four detail rows
  // this post made. Deleting the operator must touch neither.
  const long long serial = PostAs(EntryKind::Income, "2005.03.07", "1001", "3001", 10, "", "0005", "李四");
  ASSERT_EQ(DeleteOperator(db_, "0005"), OperatorDeleted::kDeleted);
  EXPECT_EQ(Count("select count(*) from B_SZ where UID='0005' and UNAME='李四' and lsh=" + std::to_string(serial)),
            1);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=" + std::to_string(serial)), 4);
}

TEST_F(OperatorStoreTest, RefusedGrantDeleteKeepsTheOperator) {
  ASSERT_EQ(AddOrRenameOperator(db_, "0005", "李四"), OperatorSaved::kAdded);
  // Every delete on B_USRGN is refused. Whichever order the store deletes in, the operator row
  // must survive with all eleven grant rows.
  RefuseWith("before delete on B_USRGN");
  EXPECT_THROW(DeleteOperator(db_, "0005"), DatabaseError);
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_TRUE(FindOperator(db_, "0005"));
  EXPECT_EQ(GrantRows("0005"), kGrantableCommands);
}

TEST_F(OperatorStoreTest, ClearedPasswordLogsInEmpty) {
  AddOperator("0001", "张三", "secret");
  ASSERT_EQ(CheckLogin(db_, "0001", "secret").outcome, LoginOutcome::kAccepted);
  // Clearing stores the digest of the code alone, so an empty password logs in and the old
  // password is refused.
  EXPECT_TRUE(ClearPassword(db_, "0001"));
  EXPECT_EQ(FindOperator(db_, "0001")->digest, PasswordDigest("0001"));
  EXPECT_EQ(CheckLogin(db_, "0001", "").outcome, LoginOutcome::kAccepted);
  EXPECT_EQ(CheckLogin(db_, "0001", "secret").outcome, LoginOutcome::kWrongPassword);

  EXPECT_TRUE(ClearPassword(db_, "9999"));  // allowed for the administrator too
  EXPECT_EQ(CheckLogin(db_, "9999", "").outcome, LoginOutcome::kAccepted);
  // No operator 0002 exists, so nothing is cleared and the call returns false.
  EXPECT_FALSE(ClearPassword(db_, "0002"));
}

}  // namespace
}  // namespace money

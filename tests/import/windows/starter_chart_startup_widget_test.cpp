#include <gtest/gtest.h>

#include <filesystem>

#include "import/import_rules.h"
#include "import/windows/starter_chart_offer.h"
#include "shell/startup_windows.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "storage/settings_file.h"
#include "subjects/windows/subject_picker.h"
#include "support/message_recorder.h"
#include "support/save_file_recorder.h"
#include "support/temp_folder.h"
#include "ui/tree_list.h"

namespace money {
namespace {

// The pickers are made at start-up, before the login that offers the starter chart: once it is laid as
// the program lays it, the three pickers list it (they are the look-ups of typed codes, and the import
// window picks through them).
TEST(StarterChartStartupTest, PickersListTheChartLaidAfterStartUp) {
  test::TempFolder folder;
  CreateLedger(LedgerPath(folder.Path()));
  LedgerDatabase database;
  database.Open(LedgerPath(folder.Path()));
  test::MessageRecorder messages;
  messages.answers = {Answer::kYes};
  test::SaveFileRecorder save_files;
  const std::filesystem::path executable = folder / "money";
  const StartupWindows windows(database, messages, save_files, executable);
  const auto listed = [&windows](SubjectClass subject_class, const char* code) {
    return windows.Picker(subject_class).findChild<TreeList*>()->FindRow(code).has_value();
  };
  EXPECT_FALSE(listed(SubjectClass::kExpense, "2001"));

  OfferStarterChart(database, messages, nullptr, SettingsFilePath(executable), folder / kRulesFileName,
                    [&windows] { windows.ReadSubjectLists(); });
  const std::pair<SubjectClass, const char*> chart[] = {
      {SubjectClass::kIncome, "1001"}, {SubjectClass::kExpense, "2003002"}, {SubjectClass::kSavings, "3004"}};
  for (const auto& [subject_class, code] : chart) EXPECT_TRUE(listed(subject_class, code)) << code;
}

}  // namespace
}  // namespace money

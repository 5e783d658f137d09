/*
 * Builds the program's long-lived windows in a fixed order and wires them to the main window. The
 * main window comes first, then the ledger connection, the login dialog, the modal dialogs,
 * pickers and detail ledgers. Child windows are made on demand by factories registered with the
 * main window's child-window registry. Dialogs reach one another through callbacks into this
 * object (Picker, Entry, Edit), so a dialog can be built before the window it opens. Counters give
 * each date-range and chart window a numbered key of its own. The destructor stores the placements
 * of the long-lived dialogs, each write under its own guard.
 */
#include "shell/startup_windows.h"

#include <QAction>

#include <exception>

#include "access/added_commands.h"
#include "access/windows/change_password_window.h"
#include "access/windows/login_dialog.h"
#include "access/windows/operator_window.h"
#include "import/import_rules.h"
#include "import/windows/import_bill_window.h"
#include "insight/windows/chart_services.h"
#include "insight/windows/entry_search_window.h"
#include "insight/windows/month_chart_window.h"
#include "insight/windows/subject_chart_window.h"
#include "insight/windows/tree_chart_request.h"
#include "shell/bar_manager.h"
#include "reports/balance_queries.h"
#include "reports/windows/date_range_dialog.h"
#include "reports/windows/detail_ledger_window.h"
#include "reports/period_queries.h"
#include "reports/subject_tree_query_kinds.h"
#include "reports/windows/subject_tree_query_window.h"
#include "reports/windows/tree_query_services.h"
#include "shell/about_box.h"
#include "shell/child_window_registry.h"
#include "shell/ledger_indexing.h"
#include "shell/main_window.h"
#include "shell/wait_cursor.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "storage/settings_file.h"
#include "subjects/windows/add_subject_dialog.h"
#include "subjects/windows/modify_subject_dialog.h"
#include "subjects/windows/subject_picker.h"
#include "subjects/windows/subject_window.h"
#include "transactions/windows/edit_dialog.h"
#include "transactions/windows/entry_dialog.h"
#include "transactions/entry_services.h"
#include "transactions/windows/journal_window.h"
#include "transactions/journal_window_kinds.h"
#include "ui/error_guard.h"
#include "ui/message_service.h"

namespace money {
namespace {

// An older ledger gets its indexes first, with a note while that takes. A missing or damaged ledger is
// reported once; the program goes on without a connection, and every
// later use of the ledger reports its own error. A ledger made by an earlier build gets the catalogue rows
// of the commands added since; one that refuses the write (a read-only copy) is used as it is.
// A ledger that cannot be opened is said with what the database gave as the reason (missing, damaged,
// not readable).
void OpenLedger(LedgerDatabase& database, const std::filesystem::path& program_folder, MessageService& messages) {
  try {
    // Any earlier connection is dropped before the index build touches the file, and the ledger is
    // then opened afresh.
    if (database.Connected()) database.Close();
    AddIndexesWithNote(LedgerPath(program_folder));
    database.Open(LedgerPath(program_folder));
  } catch (const std::exception& error) {
    // The text is the fixed message, a line break, then the exception's own reason.
    messages.Inform(nullptr, QString::fromUtf8(kConnectionFailedMessage) + QStringLiteral("\n") +
                                 QString::fromUtf8(error.what()));
    // Without a connection there is nothing to add commands to, so the second step is skipped.
    return;
  }
  try {
    // Any failure is dropped: the connection stays open and the ledger is used without the added
    // rows.
    AddMissingCommands(database);
  } catch (const std::exception&) {
  }
}

}  // namespace

StartupWindows::StartupWindows(LedgerDatabase& database, MessageService& messages, SaveFileService& save_files,
                               const std::filesystem::path& executable)
    : messages_(messages),
      settings_failures_([&messages](const std::string& message) {
        // Settings write failures of the run are reported through this callback, as errors with no
        // parent window.
        messages.ShowError(nullptr, QString::fromStdString(message));
      }) {
  const std::filesystem::path settings_file = SettingsFilePath(executable);
  // Made before everything else and declared first among the owned windows, so it is destroyed
  // last. The dialogs that hold its Login() reference or its commands go before it.
  main_window_ = std::make_unique<MainWindow>(database, messages, executable);
  // Installed before OpenLedger, the first use of the database in this constructor.
  database.SetBusyWaitObserver(WaitCursorWhileBusy());
  OpenLedger(database, main_window_->ProgramFolder(), messages);
  // The main window is handed over as the login's target; the dialog needs the ledger already
  // opened above.
  login_dialog_ = std::make_unique<LoginDialog>(database, messages, settings_file, *main_window_);
  about_box_ = std::make_unique<AboutBox>();
  // The about box runs modally each time command N33 fires.
  QObject::connect(main_window_->Command(QStringLiteral("N33")), &QAction::triggered, about_box_.get(),
                   &QDialog::exec);

  // 5.
  add_subject_dialog_ = std::make_unique<AddSubjectDialog>(database, messages);
  modify_subject_dialog_ = std::make_unique<ModifySubjectDialog>(database, messages);
  // The main window's child-command table opens this with N107. The factory captures this so it
  // can pass the two subject dialogs, which live for the whole run, by reference.
  main_window_->ChildWindows().RegisterFactory(
      QStringLiteral("TForm6"), [this, &database, &messages, settings_file]() -> QWidget* {
        return new SubjectMaintenanceWindow(database, messages, *add_subject_dialog_, *modify_subject_dialog_,
                                            settings_file);
      });

  main_window_->ChildWindows().RegisterFactory(QStringLiteral("TForm10"), [&database, &messages]() -> QWidget* {
    return new OperatorWindow(database, messages);
  });
  // Login() is read when the window is made, that is after the login, not at registration.
  main_window_->ChildWindows().RegisterFactory(QStringLiteral("TForm17"), [this, &database, &messages]() -> QWidget* {
    return new ChangePasswordWindow(database, messages, main_window_->Login());
  });
  // The bill import, with the household's rules beside the settings file; it picks subjects through the
  // pickers made below.
  main_window_->ChildWindows().RegisterFactory(
      QStringLiteral("ImportBillWindow"), [this, &database, &messages, settings_file]() -> QWidget* {
        // The rules file sits in the settings file's folder. Subject choice goes through Picker,
        // which resolves to one of the three pickers only when called.
        return new ImportBillWindow(database, messages, main_window_->Login(),
                                    settings_file.parent_path() / kRulesFileName, AskForBill,
                                    [this](SubjectClass subject_class) { return Picker(subject_class).Choose(); });
      });

  // The entry and edit dialogs pick through the pickers made below them, post as the logged-in operator
  // and re-read the journal window of their kind when it is open.
  const EntryServices entry_services{
      database,
      messages,
      loaded_subjects_,
      picker_callers_,
      [this](SubjectClass subject_class, std::string_view tag) {
        // The caller tag is set before exec so the picker knows which dialog it is serving; the
        // picker is looked up only at call time.
        SubjectPicker& picker = Picker(subject_class);
        picker.SetCallerTag(std::string(tag));
        picker.exec();
      },
      main_window_->Login(),
      settings_file,
      [this](EntryKind kind) {
        // With no such journal window open, Find yields no widget, qobject_cast yields null and
        // nothing is re-read.
        QWidget* open = main_window_->ChildWindows().Find(QString::fromUtf8(JournalWindowOf(kind).form_name));
        if (auto* journal = qobject_cast<JournalWindow*>(open)) journal->ReloadEntries();
      }};

  // 6.
  income_entry_dialog_ = std::make_unique<EntryDialog>(EntryKind::Income, entry_services);
  // The pickers share loaded_subjects_ and picker_callers_. Those members are declared before
  // every dialog pointer, so they outlive all the dialogs and pickers that hold them.
  savings_picker_ = std::make_unique<SubjectPicker>(SubjectClass::kSavings, database, messages, loaded_subjects_,
                                                    picker_callers_, settings_file);
  income_picker_ = std::make_unique<SubjectPicker>(SubjectClass::kIncome, database, messages, loaded_subjects_,
                                                   picker_callers_, settings_file);
  income_edit_dialog_ = std::make_unique<EditDialog>(EntryKind::Income, entry_services);
  period_detail_ = std::make_unique<DetailLedgerWindow>(DetailLedgerKind::kPeriod, database, messages, save_files,
                                                        settings_file, main_window_->ProgramFolder(), ExecModal);

  // 7.
  expense_entry_dialog_ = std::make_unique<EntryDialog>(EntryKind::Expense, entry_services);
  expense_edit_dialog_ = std::make_unique<EditDialog>(EntryKind::Expense, entry_services);
  expense_picker_ = std::make_unique<SubjectPicker>(SubjectClass::kExpense, database, messages, loaded_subjects_,
                                                    picker_callers_, settings_file);
  transfer_entry_dialog_ = std::make_unique<EntryDialog>(EntryKind::Transfer, entry_services);
  transfer_edit_dialog_ = std::make_unique<EditDialog>(EntryKind::Transfer, entry_services);
  // One factory per journal kind; kind is captured by value, and Entry(kind) and Edit(kind) are
  // resolved when the window is made.
  for (const JournalWindowKind& journal : kJournalWindowKinds) {
    const EntryKind kind = journal.kind;
    main_window_->ChildWindows().RegisterFactory(
        QString::fromUtf8(journal.form_name), [this, &database, &messages, settings_file, kind]() -> QWidget* {
          return new JournalWindow(kind, database, messages, Entry(kind), Edit(kind), settings_file,
                                   [](QDialog& dialog) { dialog.exec(); });
        });
  }

  // 8.
  CreateQueryWindows(database, messages, save_files, settings_file);

  // The search over all entries opens an entry in the edit dialog of its kind.
  main_window_->ChildWindows().RegisterFactory(
      QStringLiteral("EntrySearchWindow"), [this, &database, &messages, settings_file]() -> QWidget* {
        // The row is filled before exec, so the edit dialog opens already showing the chosen
        // entry.
        return new EntrySearchWindow({database, messages, main_window_->Login(),
                                      [this](EntryKind kind, const JournalRow& row) {
                                        Edit(kind).Fill(row);
                                        Edit(kind).exec();
                                      },
                                      settings_file});
      });
}

// The subject detail ledger and the date-range dialog, and the factories of the two query windows, whose
// 查看明细 shows the detail ledgers.
void StartupWindows::CreateQueryWindows(LedgerDatabase& database, MessageService& messages, SaveFileService& save_files,
                                        const std::filesystem::path& settings_file) {
  // Made here, after the period detail ledger, as step 8 of the start-up order.
  subject_detail_ = std::make_unique<DetailLedgerWindow>(DetailLedgerKind::kSubject, database, messages, save_files,
                                                         settings_file, main_window_->ProgramFolder(), ExecModal);
  // The charts: "月度图表", and "图表" of the two query windows, each of whose charts opens a window of its own.
  const ChartServices charts{database,
                             messages,
                             save_files,
                             main_window_->ProgramFolder(),
                             main_window_->Login(),
                             [this](const DetailRequest& request) { period_detail_->Show(request); },
                             ExecModal,
                             [this] { return static_cast<int>(main_window_->Bars().Look()); },
                             settings_file};
  // charts is a local, so the factory keeps its own copy.
  main_window_->ChildWindows().RegisterFactory(QStringLiteral("MonthChartWindow"),
                                               [charts]() -> QWidget* { return new MonthChartWindow(charts); });
  // chart_of(range) returns a chart callback bound to that range. Balance queries use no range;
  // each period window uses its own confirmed range.
  const auto chart_of = [this, charts](std::optional<DateRange> range) {
    return [this, charts, range](const TreeList& tree, std::string_view key_field) {
      const SubjectChartRequest request = ChartRequestOfTree(tree, key_field, range);
      // The pre-increment gives keys SubjectChartWindow#1, #2, and so on, so every chart request
      // opens a new window rather than bringing back an earlier one.
      main_window_->ChildWindows().Open(QStringLiteral("SubjectChartWindow#%1").arg(++chart_windows_opened_),
                                        [&request, &charts] { return new SubjectChartWindow(request, charts); });
    };
  };
  // Detail from the balance query shows in the subject detail ledger; its charts carry no date
  // range.
  const TreeQueryServices balance_services{
      database,      messages,
      save_files,    main_window_->ProgramFolder(),
      settings_file, [this](const DetailRequest& request) { subject_detail_->Show(request); },
      ExecModal,     chart_of(std::nullopt)};
  // balance_services is copied into the factory because the local ends with this call.
  main_window_->ChildWindows().RegisterFactory(QStringLiteral("TForm13"), [balance_services]() -> QWidget* {
    return new SubjectTreeQueryWindow(kBalanceQueryKind, BalanceQueryTexts(), balance_services);
  });
  // No chart callback yet; each confirmed range adds its own below.
  const TreeQueryServices period_services{
      database,      messages,
      save_files,    main_window_->ProgramFolder(),
      settings_file, [this](const DetailRequest& request) { period_detail_->Show(request); },
      ExecModal};
  date_range_dialog_ = std::make_unique<DateRangeDialog>(
      main_window_->Login(), messages, [this, period_services, chart_of](const money::DateRange& range) {
        // For example, the third confirmed range opens TForm15#3, beside any earlier period
        // windows still open.
        const QString key = QStringLiteral("TForm15#%1").arg(++period_windows_opened_);
        // The shared services are copied, so one range's chart callback never leaks into another
        // window.
        TreeQueryServices services = period_services;
        services.show_chart = chart_of(range);
        main_window_->ChildWindows().Open(key, [&range, &services]() -> QWidget* {
          return new SubjectTreeQueryWindow(kPeriodQueryKind, PeriodQueryTexts(services.database, range), services);
        });
      });
  // Command m0301 opens the date-range dialog modally; confirming it is what opens the period
  // windows.
  QObject::connect(main_window_->Command(QStringLiteral("m0301")), &QAction::triggered, date_range_dialog_.get(),
                   &QDialog::exec);
}

// Program end: the windows that live for the whole run write their positions; a write the settings file
// refuses is said once for the whole run, and the others still write theirs.
StartupWindows::~StartupWindows() {
  // Each write has its own guard, so one refused write neither stops the others nor escapes the
  // destructor.
  for (const SubjectPicker* picker : {savings_picker_.get(), income_picker_.get(), expense_picker_.get()}) {
    RunGuarded(messages_, nullptr, [picker] { picker->StorePosition(); });
  }
  for (const EntryKind kind : {EntryKind::Income, EntryKind::Expense, EntryKind::Transfer}) {
    RunGuarded(messages_, nullptr, [this, kind] { Entry(kind).StorePosition(); });
    RunGuarded(messages_, nullptr, [this, kind] { Edit(kind).StorePosition(); });
  }
  for (const DetailLedgerWindow* detail : {period_detail_.get(), subject_detail_.get()}) {
    RunGuarded(messages_, nullptr, [detail] { detail->StorePlacement(); });
  }
}

// kSavings, and any value other than income or expense, falls through to the savings picker.
SubjectPicker& StartupWindows::Picker(SubjectClass subject_class) const {
  switch (subject_class) {
    case SubjectClass::kIncome:
      return *income_picker_;
    case SubjectClass::kExpense:
      return *expense_picker_;
    case SubjectClass::kSavings:
      break;
  }
  return *savings_picker_;
}

void StartupWindows::ReadSubjectLists() const {
  // All three pickers reload, whichever class changed.
  for (SubjectPicker* picker : {savings_picker_.get(), income_picker_.get(), expense_picker_.get()}) picker->ReadList();
}

// Transfer, and any value other than income or expense, falls through to the transfer dialog.
EntryDialog& StartupWindows::Entry(EntryKind kind) const {
  switch (kind) {
    case EntryKind::Income:
      return *income_entry_dialog_;
    case EntryKind::Expense:
      return *expense_entry_dialog_;
    case EntryKind::Transfer:
      break;
  }
  return *transfer_entry_dialog_;
}

// The same fall-through as Entry: anything other than income or expense gets the transfer edit
// dialog.
EditDialog& StartupWindows::Edit(EntryKind kind) const {
  switch (kind) {
    case EntryKind::Income:
      return *income_edit_dialog_;
    case EntryKind::Expense:
      return *expense_edit_dialog_;
    case EntryKind::Transfer:
      break;
  }
  return *transfer_edit_dialog_;
}

}  // namespace money

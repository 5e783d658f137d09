// money-ledger: the command-line companion of the household ledger. It makes new and sample ledgers,
// verifies the books, posts, changes and deletes an entry as the entry dialogs and journals would, backs up
// and restores a ledger, and gives an operator a way back in.
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/operator_store.h"
#include "import/bill_proposals.h"
#include "import/bill_reader.h"
#include "import/import_rules.h"
#include "import/proposal_posting.h"
#include "import/starter_chart.h"
#include "storage/ledger_backup.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "storage/ledger_use.h"
#include "storage/sql_text.h"
#include "storage/text_helpers.h"
#include "transactions/entry_input.h"
#include "transactions/entry_kind.h"
#include "transactions/ledger_check.h"
#include "transactions/posting_engine.h"
#include "transactions/sample_ledger.h"

namespace money {
namespace {

// Exit statuses: 0 for success, 1 for a refused operation, a failed check or a thrown error, and 2
// for a wrong command line.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr const char* kProgram = "money-ledger";
constexpr const char* kHelpOption = "--help";
constexpr const char* kTraceOption = "--trace";
constexpr const char* kEntriesOption = "--entries";
constexpr const char* kHouseholdChartOption = "--household-chart";
constexpr const char* kRulesOption = "--rules";
constexpr const char* kDryRunOption = "--dry-run";
constexpr const char* kTransfersOption = "--transfers";
constexpr const char* kIncludeClosedOption = "--include-closed";
// Imported entries are posted as the administrator.
constexpr const char* kImportOperator = "9999";
// The upper bound for sample, which EntryCount enforces together with its nine-digit limit.
constexpr long long kMostSampleEntries = 100'000'000;

// Printed by a bare "--help", and after a missing or unknown command.
constexpr const char* kUsage =
    "usage: money-ledger [--trace] COMMAND ARGUMENTS\n"
    "  money-ledger new FILE [--household-chart]\n"
    "  money-ledger check FILE\n"
    "  money-ledger [--trace] post FILE KIND DATE SOURCE DESTINATION AMOUNT MEMO OPERATOR"
    "   (KIND: income|expense|transfer)\n"
    "  money-ledger [--trace] modify FILE SERIAL DATE SOURCE DESTINATION AMOUNT MEMO OPERATOR\n"
    "  money-ledger [--trace] delete FILE SERIAL\n"
    "  money-ledger reset-password FILE CODE\n"
    "  money-ledger sample FILE --entries N\n"
    "  money-ledger import FILE BILL --rules RULES [--dry-run] [--transfers] [--include-closed]\n"
    "  money-ledger backup FILE DEST\n"
    "  money-ledger restore BACKUP FILE\n"
    "--trace prints every statement run on the ledger, one per line, in order.\n"
    "'money-ledger COMMAND --help' describes one command.\n";

constexpr const char* kNewHelp =
    "usage: money-ledger new FILE [--household-chart]\n"
    "Creates a new ledger with its tables, seed rows and indexes. An existing FILE is never overwritten.\n"
    "--household-chart also lays down a starter chart for a family (incomes, expenses, savings with the two\n"
    "wallets) and writes the bill rules that go with it beside FILE, unless a rules file is there already.\n";
constexpr const char* kCheckHelp =
    "usage: money-ledger check FILE\n"
    "Verifies the books: balances against their posting lines, the lines of every entry, the serial number\n"
    "counter, the codes, parents, levels and long names of the chart, and the database file itself. Prints\n"
    "every problem found and exits with status 1 if there is any.\n";
constexpr const char* kPostHelp =
    "usage: money-ledger [--trace] post FILE KIND DATE SOURCE DESTINATION AMOUNT MEMO OPERATOR\n"
    "Posts one entry as the entry dialogs do. KIND is income, expense or transfer; DATE is yyyy.MM.dd;\n"
    "SOURCE and DESTINATION are subject codes of the classes the kind takes (no class root); AMOUNT is a\n"
    "non-zero number below 100000000000 in magnitude; OPERATOR is the code of an operator. A refused entry writes nothing.\n";
constexpr const char* kModifyHelp =
    "usage: money-ledger [--trace] modify FILE SERIAL DATE SOURCE DESTINATION AMOUNT MEMO OPERATOR\n"
    "Changes the entry with the serial number SERIAL as the change dialogs do: it keeps its kind and number\n"
    "and takes the new values, checked as 'post' checks them. A refused change writes nothing.\n";
constexpr const char* kDeleteHelp =
    "usage: money-ledger [--trace] delete FILE SERIAL\n"
    "Deletes the entry with the serial number SERIAL as the journals do, taking its amount back out of every\n"
    "balance it was posted to.\n";
constexpr const char* kResetPasswordHelp =
    "usage: money-ledger reset-password FILE CODE\n"
    "Gives the operator CODE an empty password, for a household that has forgotten it.\n";
constexpr const char* kSampleHelp =
    "usage: money-ledger sample FILE --entries N\n"
    "Creates a new ledger at FILE with a household chart of subjects and N entries of all kinds, posted\n"
    "through the posting engine. An existing FILE is refused.\n";

constexpr const char* kImportHelp =
    "usage: money-ledger import FILE BILL --rules RULES [--dry-run] [--transfers] [--include-closed]\n"
    "Imports an Alipay or WeChat Pay bill (a CSV export in GBK or UTF-8, or an .xlsx workbook) into the\n"
    "ledger FILE: every bill line becomes an entry posted as the administrator 9999, one transaction each,\n"
    "with subjects from the rules file RULES (one rule a line: 字段:文本=科目编号). Lines imported before,\n"
    "closed or refunded trades, zero amounts and \"不计收支\" lines are left out; lines that do not read\n"
    "or that no rule gives a subject are refused, each named with its line. --dry-run prints what would be\n"
    "posted and posts nothing; --transfers posts \"不计收支\" lines as transfers between savings subjects;\n"
    "--include-closed posts the lines of closed, failed or refunded trades too, each named with its status.\n"
    "Exits with status 1 when the bill is refused or any line is.\n";
constexpr const char* kBackupHelp =
    "usage: money-ledger backup FILE DEST\n"
    "Copies the ledger FILE to the new file DEST as it is at one moment, also while the program has it open\n"
    "and saves, then checks the copy as 'check' does. An existing DEST is never overwritten.\n";
constexpr const char* kRestoreHelp =
    "usage: money-ledger restore BACKUP FILE\n"
    "Checks BACKUP as 'check' does and, when it is sound, puts it in place of the ledger FILE, keeping the\n"
    "replaced ledger as FILE.before-restore. Refused while a program has FILE open.\n";

// Message patterns whose %1, %2 and %3 places are filled through FillPattern with the listed
// texts.
constexpr const char* kUnknownCommand = "unknown command '%1'";
constexpr const char* kMissingCommand = "no command given";
constexpr const char* kWrongArgumentCount = "'%1' takes %2 argument(s)";
constexpr const char* kWrongArgumentRange = "'%1' takes %2 to %3 arguments";
constexpr const char* kUnknownOption = "unknown option '%1'";
constexpr const char* kMissingRulesOption = "'import' expects --rules RULES after BILL";
constexpr const char* kMissingEntriesOption = "'sample' expects --entries N after FILE";
constexpr const char* kUnknownKind = "unknown entry kind '%1' (use income, expense or transfer)";
constexpr const char* kBadEntryCount = "the number of entries must be a whole number from 0 to 100000000, not '%1'";
constexpr const char* kCreated = "created the ledger %1";
constexpr const char* kChartLaid = "laid down the starter household chart";
constexpr const char* kRulesWritten = "wrote the bill rules %1";
constexpr const char* kWouldPost = "would post line %1: %2";
constexpr const char* kPostedLine = "posted line %1 as entry %2: %3";
constexpr const char* kSound = "the books are sound: %1 subjects, %2 entries, %3 posting lines";
constexpr const char* kRefused = "the entry was refused: %1";
constexpr const char* kCounterFailed = "the entry was not saved, the serial number counter could not be used: %1";
// Used when posting failed after a serial number was drawn. The number is reported because it
// cannot be handed out again.
constexpr const char* kSaveFailed =
    "the entry was not saved (%1): nothing of it was kept, but its serial number %2 is used up and will not be "
    "given again";
constexpr const char* kPosted = "posted entry %1";
constexpr const char* kBadSerial = "the serial number must be a whole number from 1 on, not '%1'";
constexpr const char* kNoSuchEntry = "no entry has the serial number %1";
constexpr const char* kNotChanged = "the entry was not changed (%1): it is as it was";
constexpr const char* kNotDeleted = "the entry was not deleted (%1): it is as it was";
constexpr const char* kChanged = "changed entry %1";
constexpr const char* kDeleted = "deleted entry %1";
constexpr const char* kUnknownOperator = "no operator has the code '%1'";
constexpr const char* kPasswordReset = "operator %1 now has an empty password";
constexpr const char* kFileExists = "%1 exists already; a sample is always a new ledger";
constexpr const char* kBackedUp = "backed up %1 to %2: %3 entries";
constexpr const char* kBackupNotSound = "the copy %1 does not pass the check:";
constexpr const char* kRestoreRefusedInUse = "%1 is in use by a running program; close it first";
constexpr const char* kRestoreRefusedNotSound = "the backup %1 does not pass the check, nothing was restored:";
constexpr const char* kRestored = "restored %1 from %2; the replaced ledger is kept as %3";
constexpr const char* kBeforeRestoreSuffix = ".before-restore";
constexpr const char* kSampleMade = "made the sample ledger %1 with %2 entries in %3 s";

// Writes the message to standard error, prefixed with the program name, and gives status 1.
int Fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
  return kFailure;
}

// Writes the message followed by the help text passed in, either one command's help or the whole
// usage, and gives status 2.
int UsageError(const std::string& message, const char* usage) {
  std::cerr << kProgram << ": " << message << '\n' << usage;
  return kUsageError;
}

using Arguments = std::vector<std::string>;

// The observer behind --trace.
void PrintStatement(std::string_view statement) { std::cout << statement << '\n'; }

// Opens an existing ledger; with tracing on, every statement run from then on is printed.
void OpenLedger(LedgerDatabase& database, const std::string& file, bool trace) {
  // The observer is set only after Open has returned, so only statements run after opening are
  // printed.
  database.Open(file);
  if (trace) database.SetStatementObserver(PrintStatement);
}

long long CountOf(LedgerDatabase& database, const std::string& table) {
  // The table name is pasted into the statement; every caller passes a fixed table name.
  return database.OpenQuery("select count(*) as n from " + table, {}).Integer("n");
}

int RunNew(const Arguments& arguments, bool trace) {
  // The command table allows one or two arguments, so a second argument can only be the chart
  // option.
  const bool household_chart = arguments.size() == 2;
  if (household_chart && arguments[1] != kHouseholdChartOption) {
    return UsageError(FillPattern(kUnknownOption, {arguments[1]}), kNewHelp);
  }
  // The chart is laid while the ledger is still under its temporary name: a run stopped on the way leaves
  // no ledger without its chart.
  LedgerFiller lay_chart;
  // Without the option, lay_chart stays empty and CreateLedger receives it as it is.
  if (household_chart) {
    // The lambda opens its own database on the path CreateLedger hands it, with tracing as the
    // command line asked.
    lay_chart = [trace](const std::filesystem::path& built) {
      LedgerDatabase database;
      OpenLedger(database, built.string(), trace);
      LayStarterChart(database);
    };
  }
  CreateLedger(arguments[0], lay_chart);
  std::cout << FillPattern(kCreated, {arguments[0]}) << '\n';
  if (!household_chart) return kSuccess;
  std::cout << kChartLaid << '\n';
  // The rules file goes into the ledger file's directory, and the message is printed only when
  // WriteStarterRules reports true.
  const std::filesystem::path rules = std::filesystem::path(arguments[0]).parent_path() / kRulesFileName;
  if (WriteStarterRules(rules)) std::cout << FillPattern(kRulesWritten, {rules.string()}) << '\n';
  return kSuccess;
}

int RunCheck(const Arguments& arguments, bool trace) {
  LedgerDatabase database;
  OpenLedger(database, arguments[0], trace);
  // Problems go to standard output, one per line, and any problem makes the status 1.
  const std::vector<std::string> violations = CheckLedger(database);
  for (const std::string& violation : violations) std::cout << violation << '\n';
  if (!violations.empty()) return kFailure;
  // The row counts of B_KM, B_SZ and B_MX fill the three places of kSound, in that order.
  std::cout << FillPattern(kSound,
                           {std::to_string(CountOf(database, "B_KM")), std::to_string(CountOf(database, "B_SZ")),
                            std::to_string(CountOf(database, "B_MX"))})
            << '\n';
  return kSuccess;
}

int RunPost(const Arguments& arguments, bool trace) {
  // The kind is read before the ledger is opened, so a mistyped kind is a usage error and the file
  // is never touched.
  const std::optional<EntryKind> kind = ParseEntryKind(arguments[1]);
  if (!kind) return UsageError(FillPattern(kUnknownKind, {arguments[1]}), kPostHelp);
  LedgerDatabase database;
  OpenLedger(database, arguments[0], trace);
  // arguments[2] to arguments[7] are DATE, SOURCE, DESTINATION, AMOUNT, MEMO and OPERATOR, in the
  // order the usage gives them.
  const CheckedEntry checked = CheckEntryInput(
      database, EntryInput{*kind, arguments[2], arguments[3], arguments[4], arguments[5], arguments[6], arguments[7]});
  if (!checked.entry) return Fail(FillPattern(kRefused, {checked.problem}));
  const PostingResult result = PostEntry(database, *checked.entry);
  // A serial of 0 means no number was drawn. Any other serial on failure was drawn and is reported
  // as used up.
  if (!result.ok && result.serial == 0) return Fail(FillPattern(kCounterFailed, {result.detail}));
  if (!result.ok) return Fail(FillPattern(kSaveFailed, {result.detail, std::to_string(result.serial)}));
  std::cout << FillPattern(kPosted, {std::to_string(result.serial)}) << '\n';
  return kSuccess;
}

std::optional<long long> SerialNumber(const std::string& text) {
  // At most 18 digits keep std::stoll within long long. "0" passes the digit test but is refused
  // as below 1.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return {};
  const long long serial = std::stoll(text);
  if (serial < 1) return {};
  return serial;
}

// Opens the ledger FILE and hands its entry SERIAL (the first two arguments) to `change`, which 'modify'
// and 'delete' make; returns what `change` returns.
int WithStoredEntry(const Arguments& arguments, bool trace, const char* help,
                    const std::function<int(LedgerDatabase&, const StoredEntry&)>& change) {
  // The serial is checked before the ledger is opened, so a bad serial never opens the file.
  const std::optional<long long> serial = SerialNumber(arguments[1]);
  if (!serial) return UsageError(FillPattern(kBadSerial, {arguments[1]}), help);
  LedgerDatabase database;
  OpenLedger(database, arguments[0], trace);
  // Nothing is changed when no entry has the serial; the failure names the serial as it was typed.
  const std::optional<StoredEntry> stored = ReadStoredEntry(database, *serial);
  if (!stored) return Fail(FillPattern(kNoSuchEntry, {arguments[1]}));
  return change(database, *stored);
}

int RunModify(const Arguments& arguments, bool trace) {
  // The kind comes from the stored entry, not the command line, so a change keeps the entry's
  // kind.
  const auto modify = [&arguments](LedgerDatabase& database, const StoredEntry& stored) {
    const CheckedEntry checked = CheckEntryInput(
        database,
        EntryInput{stored.kind, arguments[2], arguments[3], arguments[4], arguments[5], arguments[6], arguments[7]});
    if (!checked.entry) return Fail(FillPattern(kRefused, {checked.problem}));
    const NewEntry& entry = *checked.entry;
    // Only the checked values reach ModifyEntry, so whatever CheckEntryInput refuses never gets
    // this far.
    const PostingResult result =
        ModifyEntry(database, stored,
                    EntryChange{entry.date, entry.source.code, entry.destination.code, entry.amount, entry.memo,
                                entry.operator_code, entry.operator_name});
    if (!result.ok) return Fail(FillPattern(kNotChanged, {result.detail}));
    std::cout << FillPattern(kChanged, {arguments[1]}) << '\n';
    return kSuccess;
  };
  return WithStoredEntry(arguments, trace, kModifyHelp, modify);
}

int RunDelete(const Arguments& arguments, bool trace) {
  const auto remove = [&arguments](LedgerDatabase& database, const StoredEntry& stored) {
    // The stored entry read by WithStoredEntry is handed on whole to DeleteEntry.
    const PostingResult result = DeleteEntry(database, stored);
    if (!result.ok) return Fail(FillPattern(kNotDeleted, {result.detail}));
    std::cout << FillPattern(kDeleted, {arguments[1]}) << '\n';
    return kSuccess;
  };
  return WithStoredEntry(arguments, trace, kDeleteHelp, remove);
}

int RunResetPassword(const Arguments& arguments, bool trace) {
  LedgerDatabase database;
  OpenLedger(database, arguments[0], trace);
  const std::string& code = arguments[1];
  // As the operator window clears a password: the operator found ignoring letter case.
  if (!ClearPassword(database, code)) return Fail(FillPattern(kUnknownOperator, {code}));
  std::cout << FillPattern(kPasswordReset, {code}) << '\n';
  return kSuccess;
}

// One proposed entry as a line of text: date, kind (as 'post' takes it), source -> destination, amount, memo.
std::string EntryText(const Proposal& proposal) {
  // The word is looked up as KindNumber(kind) - 1, so the order of these words is the order of
  // KindNumber from 1.
  static constexpr const char* kKindWords[] = {"income", "expense", "transfer"};
  return proposal.date + " " + kKindWords[KindNumber(proposal.kind) - 1] + " " + proposal.source + " -> " +
         proposal.destination + " " + SqlNumber(proposal.amount) + " " + proposal.memo;
}

int RunImport(const Arguments& arguments, bool trace) {
  // The third argument must be the rules option and the fourth the rules file. Options start at
  // the fifth argument, and the command table allows at most three of them; a repeated option is
  // accepted.
  if (arguments[2] != kRulesOption) return UsageError(kMissingRulesOption, kImportHelp);
  ImportOptions options;
  bool dry_run = false;
  for (size_t at = 4; at < arguments.size(); ++at) {
    if (arguments[at] == kDryRunOption) {
      dry_run = true;
    } else if (arguments[at] == kTransfersOption) {
      options.transfers = true;
    } else if (arguments[at] == kIncludeClosedOption) {
      options.include_closed = true;
    } else {
      return UsageError(FillPattern(kUnknownOption, {arguments[at]}), kImportHelp);
    }
  }
  // The bill is read and can be refused before the ledger is opened.
  const Bill bill = ReadBill(arguments[1]);
  if (!bill.refusal.empty()) return Fail(bill.refusal);
  const ImportRules rules = ReadRulesFile(arguments[3]);
  // Problems in the rules file are printed but do not stop the import.
  for (const LineProblem& problem : rules.problems) std::cout << problem.message << '\n';
  LedgerDatabase database;
  OpenLedger(database, arguments[0], trace);
  std::vector<Proposal> proposals = ProposeEntries(database, bill, rules, options);
  // What the proposals say of the lines that will be posted, before posting replaces it.
  std::vector<std::string> notes;
  // Lines not ready get an empty note, so the notes stay aligned by index with the proposals.
  for (const Proposal& proposal : proposals) notes.push_back(proposal.state == ProposalState::kReady ? proposal.reason : "");
  if (!dry_run) {
    // The administrator's name is looked up by code. A ledger without that operator fails before
    // anything is posted.
    QueryDataset user = database.OpenQuery("select UNAME from B_USER where UID=?", {std::string(kImportOperator)});
    if (user.Eof()) return Fail(FillPattern(kUnknownOperator, {kImportOperator}));
    PostProposals(database, bill.source, proposals, kImportOperator, user.Text("UNAME"));
  }
  for (size_t at = 0; at < proposals.size(); ++at) {
    const Proposal& proposal = proposals[at];
    const std::string line = std::to_string(proposal.line);
    // After a dry run, ready lines still read kReady and print as "would post"; posted lines print
    // with their serial number. Every other state prints its reason alone.
    if (proposal.state == ProposalState::kReady || proposal.state == ProposalState::kPosted) {
      std::cout << (proposal.state == ProposalState::kReady
                        ? FillPattern(kWouldPost, {line, EntryText(proposal)})
                        : FillPattern(kPostedLine, {line, std::to_string(proposal.serial), EntryText(proposal)}))
                << '\n';
      // A line of a closed or refunded trade says so.
      if (!notes[at].empty()) std::cout << notes[at] << '\n';
    } else {
      std::cout << proposal.reason << '\n';
    }
  }
  const ImportTally tally = TallyOf(proposals);
  std::cout << SummaryText(tally) << '\n';
  // Any refused line gives status 1, even when other lines were posted.
  return tally.refused == 0 ? kSuccess : kFailure;
}

std::optional<long long> EntryCount(const std::string& text) {
  // Nine digits at most keep std::stoll from overflowing. 0 is accepted, and 100000000 is the
  // largest count allowed.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return {};
  const long long count = std::stoll(text);
  if (count > kMostSampleEntries) return {};
  return count;
}

int RunSample(const Arguments& arguments, bool trace) {
  if (arguments[1] != kEntriesOption) return UsageError(kMissingEntriesOption, kSampleHelp);
  const std::optional<long long> entries = EntryCount(arguments[2]);
  if (!entries) return UsageError(FillPattern(kBadEntryCount, {arguments[2]}), kSampleHelp);
  // With an error_code, exists gives false when the path cannot be examined, so the command then
  // goes on to MakeSampleLedger.
  std::error_code ignored;
  if (std::filesystem::exists(arguments[0], ignored)) return Fail(FillPattern(kFileExists, {arguments[0]}));

  SampleOptions options;
  options.entries = *entries;
  if (trace) options.observer = PrintStatement;
  const auto start = std::chrono::steady_clock::now();
  MakeSampleLedger(arguments[0], options);
  // duration<double> counts seconds, so the time is printed as fractional seconds.
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout << FillPattern(kSampleMade, {arguments[0], std::to_string(*entries), std::to_string(took.count())}) << '\n';
  return kSuccess;
}

// Prints the problems the check finds in the ledger `file` under the heading; true when there are none.
bool CheckedSound(const std::string& file, const std::string& heading) {
  // The ledger is opened without the trace observer, so the check's statements are never printed.
  LedgerDatabase database;
  database.Open(file);
  const std::vector<std::string> problems = CheckLedger(database);
  if (problems.empty()) return true;
  std::cerr << kProgram << ": " << heading << '\n';
  for (const std::string& problem : problems) std::cerr << problem << '\n';
  return false;
}

int RunBackup(const Arguments& arguments, bool) {
  // An existing DEST is refused. The copy is then checked and reopened separately to count its
  // entries.
  CopyLedger(arguments[0], arguments[1], ExistingFile::kRefuse);
  if (!CheckedSound(arguments[1], FillPattern(kBackupNotSound, {arguments[1]}))) return kFailure;
  LedgerDatabase copy;
  copy.Open(arguments[1]);
  std::cout << FillPattern(kBackedUp, {arguments[0], arguments[1], std::to_string(CountOf(copy, "B_SZ"))}) << '\n';
  return kSuccess;
}

int RunRestore(const Arguments& arguments, bool) {
  const std::string& backup = arguments[0];
  const std::string& file = arguments[1];
  // Refused when the ledger is marked in use or when LedgerIdle reports it is not idle; either one
  // suffices.
  if (LedgerMarkedInUse(file) || !LedgerIdle(file)) return Fail(FillPattern(kRestoreRefusedInUse, {file}));
  if (!CheckedSound(backup, FillPattern(kRestoreRefusedNotSound, {backup}))) return kFailure;
  const std::string before = file + kBeforeRestoreSuffix;
  // create_hard_link fails when its target exists, so any earlier .before-restore file is removed
  // first.
  std::filesystem::remove(before);
  std::filesystem::create_hard_link(file, before);
  CopyLedger(backup, file, ExistingFile::kReplace);
  std::cout << FillPattern(kRestored, {file, backup, before}) << '\n';
  return kSuccess;
}

// The argument bounds count only what follows the command name.
struct Command {
  const char* name;
  size_t least_arguments;
  size_t most_arguments;
  const char* help;
  int (*run)(const Arguments&, bool trace);
};

// Looked up in this order by exact name. help is printed for "COMMAND --help" and after a wrong
// argument count.
constexpr Command kCommands[] = {
    {"new", 1, 2, kNewHelp, RunNew},
    {"check", 1, 1, kCheckHelp, RunCheck},
    {"post", 8, 8, kPostHelp, RunPost},
    {"modify", 8, 8, kModifyHelp, RunModify},
    {"delete", 2, 2, kDeleteHelp, RunDelete},
    {"reset-password", 2, 2, kResetPasswordHelp, RunResetPassword},
    {"sample", 3, 3, kSampleHelp, RunSample},
    {"import", 4, 7, kImportHelp, RunImport},
    {"backup", 2, 2, kBackupHelp, RunBackup},
    {"restore", 2, 2, kRestoreHelp, RunRestore},
};

int Run(Arguments arguments) {
  bool trace = false;
  // --trace is recognised only as the very first argument.
  if (!arguments.empty() && arguments.front() == kTraceOption) {
    trace = true;
    arguments.erase(arguments.begin());
  }
  if (arguments.empty()) return UsageError(kMissingCommand, kUsage);
  if (arguments.front() == kHelpOption) {
    std::cout << kUsage;
    return kSuccess;
  }
  for (const Command& command : kCommands) {
    if (arguments.front() != command.name) continue;
    const Arguments rest(arguments.begin() + 1, arguments.end());
    // "--help" is tested before the argument count, so "post --help" works although post needs
    // eight arguments.
    if (!rest.empty() && rest.front() == kHelpOption) {
      std::cout << command.help;
      return kSuccess;
    }
    if (rest.size() < command.least_arguments || rest.size() > command.most_arguments) {
      const std::string least = std::to_string(command.least_arguments);
      const std::string most = std::to_string(command.most_arguments);
      // Commands with a fixed count name that count; the others name their range.
      return UsageError(command.least_arguments == command.most_arguments
                            ? FillPattern(kWrongArgumentCount, {command.name, least})
                            : FillPattern(kWrongArgumentRange, {command.name, least, most}),
                        command.help);
    }
    // Any std::exception thrown by a command becomes a status 1 failure carrying its message.
    try {
      return command.run(rest, trace);
    } catch (const std::exception& error) {
      return Fail(error.what());
    }
  }
  // Reached only when no command name matched.
  return UsageError(FillPattern(kUnknownCommand, {arguments.front()}), kUsage);
}

}  // namespace
}  // namespace money

// The program name in argv[0] is dropped, so Run sees the arguments alone.
int main(int argc, char** argv) { return money::Run(money::Arguments(argv + 1, argv + argc)); }

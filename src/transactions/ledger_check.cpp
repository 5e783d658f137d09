/*
 * Checks a whole ledger database for inconsistencies and returns them as lines of text, an empty
 * list when nothing is found. CheckLedger holds one read snapshot and asks SQLite for the file's
 * integrity. It then reads the chart of subjects from B_KM and checks its codes, parents, levels
 * and long names. Next it walks the journal entries of B_SZ and the posting lines of B_MX together
 * in serial-number order, with EntryChecker comparing each entry with its own lines while every
 * line's amount is summed per subject. After the walk, those sums are compared with the stored
 * balances and the greatest entry serial with the B_LSH counter, and Findings keeps the first
 * twenty findings of each kind and reports the rest as a count.
 */
#include "transactions/ledger_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "storage/ledger_database.h"
#include "storage/sql_text.h"
#include "storage/text_helpers.h"
#include "subjects/subject_codes.h"
#include "transactions/entry_input.h"
#include "transactions/entry_kind.h"

namespace money {

namespace {

// A broken ledger can break the same rule millions of times; the first few of each kind say enough.
constexpr size_t kShownPerKind = 20;

// Balances are running sums of doubles, so they differ from an exact sum of their lines by rounding: a
// few units in the last place of the largest balance on the way (3.7e-10 after posting and deleting
// 5000000.01). A tenth of a cent is far above that and far below the smallest real difference, a cent;
// the relative term only widens it for subjects whose lines move hundreds of billions.
constexpr double kFixedTolerance = 1e-3;
// For example, a subject whose lines move 1e12 in all gets 1e-3 + 1e-14 * 1e12 = 0.011 of
// tolerance; below 1e11 of movement the fixed term is the larger one.
constexpr double kRelativeTolerance = 1e-14;

// The order of these kinds is the order of the report, because Lines walks the groups by this
// index: database problems come first and the counter last.
enum class Finding {
  kDatabase,
  kSubject,
  kBalance,
  kEntry,
  kOrphanLines,
  kLineFields,
  kDetailLines,
  kAncestorLines,
  kLineAmounts,
  kCounter,
  kCount
};

// One name per Finding, in the enum's order; used only in the "... and N more" line.
constexpr std::array<const char*, static_cast<size_t>(Finding::kCount)> kFindingNames = {
    "database",    "subject",     "balance",       "entry",       "orphan line", "line field",
    "detail line", "ancestor line", "line amount", "counter"};

constexpr const char* kDatabaseDamaged = "the database file is damaged: %1";
// %1 is the count not shown and %2 a name from kFindingNames.
constexpr const char* kMoreFindings = "... and %1 more %2 problems";
constexpr const char* kMalformedCode =
    "subject '%1': the code is not 3n-2 digits (n from 1 to 7) beginning with 1, 2 or 3";
constexpr const char* kRootWithParent = "subject '%1': a class root names the parent '%2'";
constexpr const char* kWrongParent = "subject '%1': its parent code is '%2', expected '%3'";
constexpr const char* kMissingParent = "subject '%1': its parent '%2' is not in the chart";
constexpr const char* kWrongLevel = "subject '%1': its level is %2, expected %3";
constexpr const char* kWrongLongName = "subject '%1': its long name is '%2', expected '%3'";
constexpr const char* kMissingRoot = "class root '%1' is missing from the chart";
constexpr const char* kEmptyParent = "subject '%1': a class root names the parent '' instead of none (NULL)";
constexpr const char* kInfiniteBalance = "subject '%1' (%2): its balance %3 is not a finite number";
constexpr const char* kWrongBalance = "subject '%1' (%2): balance %3, but its posting lines sum to %4";
constexpr const char* kUnknownLineSubject = "posting lines name the subject '%1', which is not in the chart";
constexpr const char* kBadKind = "entry %1: its kind is %2, not 1, 2 or 3";
constexpr const char* kBadDate = "entry %1: its date '%2' is not a calendar date written yyyy.MM.dd";
constexpr const char* kBadSubject = "entry %1: its %2 subject '%3' %4";
constexpr const char* kNotInChart = "is not in the chart";
constexpr const char* kClassRoot = "is a class root";
constexpr const char* kWrongClass = "is not of the class its kind takes";
constexpr const char* kNoLines = "entry %1 has no posting lines";
constexpr const char* kOrphanLines = "%2 posting line(s) with serial number %1 have no journal entry";
constexpr const char* kLineFieldsDiffer =
    "entry %1: the line of subject '%2' has date/operator/kind %3, the entry has %4";
constexpr const char* kLineParentDiffers = "entry %1: the line of subject '%2' names the parent '%3', expected '%4'";
constexpr const char* kLineEmptyParent =
    "entry %1: the line of class root '%2' names the parent '' instead of none (NULL)";
constexpr const char* kDetailLinesDiffer = "entry %1: its detail lines (mx=1) are on [%2], expected on [%3]";
constexpr const char* kAncestorLinesDiffer = "entry %1: its ancestor lines (mx=0) are on [%2], expected on [%3]";
constexpr const char* kLineAmountDiffers = "entry %1 (amount %2): the line of subject '%3' carries %4, expected %5";
constexpr const char* kMissingCounter = "the serial number counter row (B_LSH id 1) is missing";
constexpr const char* kCounterTooLow = "the serial number counter is %1, below the greatest serial number %2";

// An aggregate: one row whatever the table holds.
constexpr const char* kSnapshotHolder = "select count(*) from B_LSH";

constexpr const char* kSourceRole = "source";
constexpr const char* kDestinationRole = "destination";

// Finite values are written in SqlNumber form; infinities and NaN go through std::to_string, which
// writes "inf" or "nan".
std::string Amount(double value) { return std::isfinite(value) ? SqlNumber(value) : std::to_string(value); }

class Findings {
 public:
  // Every finding is counted, but only the first kShownPerKind of its kind are formatted and kept.
  // For example, 25 balance findings keep 20 lines, and Lines then adds "... and 5 more balance
  // problems".
  void Add(Finding finding, std::string_view pattern, const std::vector<std::string>& values) {
    Group& group = groups_[static_cast<size_t>(finding)];
    if (group.shown.size() < kShownPerKind) group.shown.push_back(FillPattern(pattern, values));
    ++group.total;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (size_t i = 0; i < groups_.size(); ++i) {
      const Group& group = groups_[i];
      lines.insert(lines.end(), group.shown.begin(), group.shown.end());
      if (group.total > group.shown.size()) {
        lines.push_back(
            FillPattern(kMoreFindings, {std::to_string(group.total - group.shown.size()), kFindingNames[i]}));
      }
    }
    return lines;
  }

 private:
  struct Group {
    std::vector<std::string> shown;
    size_t total = 0;
  };
  std::array<Group, static_cast<size_t>(Finding::kCount)> groups_;
};

// Keeps the connection in one read transaction while it lives. SQLite holds a connection's read lock as
// long as any of its statements stands on a row, and every statement run meanwhile reads the same books:
// so the chart, the journal and the counter are read as of one moment; another process that saves
// meanwhile waits until the check is over.
class ReadSnapshot {
 public:
  // Stepping once puts the statement on the aggregate's single row, where it stays until the
  // snapshot is destroyed.
  explicit ReadSnapshot(LedgerDatabase& database) : holder_(database.PrepareRead(kSnapshotHolder, true)) {
    holder_.Step();
  }

 private:
  Statement holder_;
};

// A row of B_KM, found by its code.
struct ChartRow {
  std::string parent_code;
  // Set from the query's "parentid is null" column, so a NULL parent and an empty-text parent can
  // be told apart.
  bool parent_null = true;
  std::string name;
  long long level = 0;
  double balance = 0;
  std::string long_name;
};

using Chart = std::map<std::string, ChartRow>;

// A running sum that keeps the low-order bits a plain double sum loses (Neumaier's summation).
struct LineTotal {
  double sum = 0;
  double compensation = 0;
  // The sum of the absolute values added so far; CheckBalances uses it to widen the tolerance.
  double magnitude = 0;

  // Adding 1e17, then 1, then -1e17: the plain sum loses the 1 when 1e17 + 1 rounds back to 1e17
  // and ends at 0, while compensation keeps (1e17 - 1e17) + 1 = 1, so Value is 1.
  void Add(double value) {
    const double next = sum + value;
    // The smaller of the two terms is the one whose low bits the addition drops, and this
    // difference recovers them.
    compensation += std::fabs(sum) >= std::fabs(value) ? (sum - next) + value : (value - next) + sum;
    sum = next;
    magnitude += std::fabs(value);
  }
  double Value() const { return sum + compensation; }
};

// A row of B_SZ.
struct Entry {
  long long serial = 0;
  std::string date;
  std::string source;
  std::string destination;
  double amount = 0;
  std::string operator_code;
  long long kind = 0;
};

// A row of B_MX but its serial number.
struct Line {
  std::string date;
  std::string subject;
  std::string parent_code;
  bool parent_null = true;
  double amount = 0;
  std::string operator_code;
  long long kind = 0;
  long long detail = 0;  // 1 for the line of an entry's own subject, 0 for an ancestor's
};

// (subject code, detail mark, signed amount): what one line must be.
using LineShape = std::tuple<std::string, long long, double>;

// Rows are read in id order but keyed by code in a std::map, so later checks run in code order; a
// repeated id keeps the last row read.
Chart ReadChart(LedgerDatabase& database) {
  Chart chart;
  Statement rows =
      database.PrepareRead("select id,parentid,parentid is null,mc,js,ye,lmc from B_KM order by id", true);
  while (rows.Step()) {
    chart[rows.Text(0)] =
        ChartRow{rows.Text(1), rows.Integer(2) != 0, rows.Text(3), rows.Integer(4), rows.Double(5), rows.Text(6)};
  }
  return chart;
}

void CheckChart(const Chart& chart, Findings& findings) {
  // Each of the three class roots must be present, whatever else the chart holds.
  for (const char* root : {"1", "2", "3"}) {
    if (!chart.contains(root)) findings.Add(Finding::kSubject, kMissingRoot, {root});
  }
  for (const auto& [code, row] : chart) {
    if (!IsWellFormedCode(code)) {
      findings.Add(Finding::kSubject, kMalformedCode, {code});
      // A malformed code skips the remaining checks, since no level or parent can be worked out
      // from it.
      continue;
    }
    const std::string level = std::to_string(LevelOfCode(code));
    if (row.level != LevelOfCode(code))
      findings.Add(Finding::kSubject, kWrongLevel, {code, std::to_string(row.level), level});
    if (LevelOfCode(code) == 1) {
      // The period query groups lines by parent: '' would stand as a parent of its own beside NULL.
      if (!row.parent_code.empty()) {
        findings.Add(Finding::kSubject, kRootWithParent, {code, row.parent_code});
      } else if (!row.parent_null) {
        findings.Add(Finding::kSubject, kEmptyParent, {code});
      }
      continue;
    }
    const std::string parent_code = ParentCode(code);
    if (row.parent_code != parent_code) {
      findings.Add(Finding::kSubject, kWrongParent, {code, row.parent_code, parent_code});
    }
    const auto parent = chart.find(parent_code);
    if (parent == chart.end()) {
      findings.Add(Finding::kSubject, kMissingParent, {code, parent_code});
      // Without the parent there is no long name to build on, so the checks of this subject end
      // here.
      continue;
    }
    // Built from the parent's stored long name, so a parent with a wrong long name is reported
    // once, at the parent, and its children are checked against what is stored.
    const std::string long_name = ChildLongName(parent->second.long_name, row.name);
    if (row.long_name != long_name) findings.Add(Finding::kSubject, kWrongLongName, {code, row.long_name, long_name});
  }
}

void CheckBalances(const Chart& chart, const std::unordered_map<std::string, LineTotal>& totals, Findings& findings) {
  for (const auto& [code, row] : chart) {
    const auto total = totals.find(code);
    // A subject with no lines is compared with a zero total.
    const LineTotal lines = total == totals.end() ? LineTotal{} : total->second;
    if (!std::isfinite(row.balance)) {
      findings.Add(Finding::kBalance, kInfiniteBalance, {code, row.name, Amount(row.balance)});
      // A non-finite balance is reported as such and not compared.
      continue;
    }
    const double tolerance = kFixedTolerance + kRelativeTolerance * lines.magnitude;
    // Written as a negation so that a NaN total counts as a mismatch instead of passing.
    if (!(std::fabs(row.balance - lines.Value()) <= tolerance)) {
      findings.Add(Finding::kBalance, kWrongBalance, {code, row.name, Amount(row.balance), Amount(lines.Value())});
    }
  }
  // Each line subject missing from the chart is reported once, in the unordered map's iteration
  // order.
  for (const auto& [code, total] : totals) {
    if (!chart.contains(code)) findings.Add(Finding::kBalance, kUnknownLineSubject, {code});
  }
}

std::string Joined(const std::vector<std::string>& codes) {
  std::string text;
  for (const std::string& code : codes) text += (text.empty() ? "" : ", ") + code;
  return text;
}

std::string FieldsOf(const std::string& date, const std::string& operator_code, long long kind) {
  return date + "/" + operator_code + "/" + std::to_string(kind);
}

// Checks one entry against the lines that carry its serial number.
class EntryChecker {
 public:
  EntryChecker(const Chart& chart, Findings& findings) : chart_(chart), findings_(findings) {}

  void Check(const Entry& entry, const std::vector<Line>& lines) {
    const std::string serial = std::to_string(entry.serial);
    // An out-of-range kind stops this entry's checks, because the subject classes and the sign of
    // the source depend on it.
    if (entry.kind < 1 || entry.kind > 3) {
      findings_.Add(Finding::kEntry, kBadKind, {serial, std::to_string(entry.kind)});
      return;
    }
    const auto kind = static_cast<EntryKind>(entry.kind);
    // A bad date is reported, but the other checks still run.
    if (!IsDateText(entry.date)) findings_.Add(Finding::kEntry, kBadDate, {serial, entry.date});
    const bool source_ok = CheckSubject(serial, kSourceRole, entry.source, SourceClass(kind));
    const bool destination_ok = CheckSubject(serial, kDestinationRole, entry.destination, DestinationClass(kind));
    // With no lines there is nothing to compare, though the subjects have already been checked
    // above.
    if (lines.empty()) {
      findings_.Add(Finding::kEntry, kNoLines, {serial});
      return;
    }
    CheckLineFields(entry, serial, lines);
    // Line shapes need both codes well formed to build their ancestor chains. A subject reported
    // as a class root or of the wrong class still has its lines compared.
    if (source_ok && destination_ok) CheckLineShapes(entry, kind, serial, lines);
  }

 private:
  // Whether the code is usable for working out the entry's lines; reports what is wrong with it.
  bool CheckSubject(const std::string& serial, const char* role, const std::string& code, char wanted_class) {
    // A well-formed code missing from the chart still returns true, so its lines are compared with
    // what that code would produce; a malformed one returns false.
    if (!IsWellFormedCode(code) || !chart_.contains(code)) {
      findings_.Add(Finding::kEntry, kBadSubject, {serial, role, code, kNotInChart});
      return IsWellFormedCode(code);
    }
    if (LevelOfCode(code) == 1) findings_.Add(Finding::kEntry, kBadSubject, {serial, role, code, kClassRoot});
    if (ClassOfCode(code) != wanted_class) {
      findings_.Add(Finding::kEntry, kBadSubject, {serial, role, code, kWrongClass});
    }
    return true;
  }

  void CheckLineFields(const Entry& entry, const std::string& serial, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
      if (line.date != entry.date || line.operator_code != entry.operator_code || line.kind != entry.kind) {
        findings_.Add(Finding::kLineFields, kLineFieldsDiffer,
                      {serial, line.subject, FieldsOf(line.date, line.operator_code, line.kind),
                       FieldsOf(entry.date, entry.operator_code, entry.kind)});
        // At most one field finding per entry: the first line that differs in date, operator or
        // kind stands for the rest.
        break;
      }
    }
    for (const Line& line : lines) {
      const std::string parent_code = ParentCode(line.subject);
      if (line.parent_code != parent_code) {
        findings_.Add(Finding::kLineFields, kLineParentDiffers, {serial, line.subject, line.parent_code, parent_code});
        break;
      }
      // A class root's line must carry a NULL parent, not '', just as in the chart.
      if (parent_code.empty() && !line.parent_null) {
        findings_.Add(Finding::kLineFields, kLineEmptyParent, {serial, line.subject});
        break;
      }
    }
  }

  // Each side expects one detail line (mark 1) on the code itself and one ancestor line (mark 0)
  // on each code above it, all carrying the same signed change.
  void AddSide(const std::string& code, double change) {
    const std::vector<std::string> chain = AncestorChain(code);
    expected_detail_.push_back(chain.front());
    expected_shapes_.emplace_back(chain.front(), 1, change);
    for (size_t i = 1; i < chain.size(); ++i) {
      expected_ancestors_.push_back(chain[i]);
      expected_shapes_.emplace_back(chain[i], 0, change);
    }
  }

  void CheckLineShapes(const Entry& entry, EntryKind kind, const std::string& serial, const std::vector<Line>& lines) {
    expected_detail_.clear();
    expected_ancestors_.clear();
    expected_shapes_.clear();
    // The destination always gains the amount, while the source gains or loses it as
    // SourceIncreases says for the kind.
    AddSide(entry.source, SourceIncreases(kind) ? entry.amount : -entry.amount);
    AddSide(entry.destination, entry.amount);

    // These are members cleared here rather than locals, so their storage is reused from entry to
    // entry.
    detail_.clear();
    ancestors_.clear();
    shapes_.clear();
    for (const Line& line : lines) {
      (line.detail == 1 ? detail_ : ancestors_).push_back(line.subject);
      shapes_.emplace_back(line.subject, line.detail, line.amount);
    }
    for (auto* codes : {&expected_detail_, &expected_ancestors_, &detail_, &ancestors_}) {
      std::sort(codes->begin(), codes->end());
    }
    // The code lists are compared first, so the amounts below are only compared when every
    // expected line exists and both shape lists have the same length for std::mismatch.
    if (detail_ != expected_detail_) {
      findings_.Add(Finding::kDetailLines, kDetailLinesDiffer, {serial, Joined(detail_), Joined(expected_detail_)});
      return;
    }
    if (ancestors_ != expected_ancestors_) {
      findings_.Add(Finding::kAncestorLines, kAncestorLinesDiffer,
                    {serial, Joined(ancestors_), Joined(expected_ancestors_)});
      return;
    }
    // Tuples sort by code, then mark, then amount, so the lines of one code line up with their
    // expected twins. Amounts must match exactly, and only the first differing line is reported.
    std::sort(expected_shapes_.begin(), expected_shapes_.end());
    std::sort(shapes_.begin(), shapes_.end());
    const auto [found, expected] = std::mismatch(shapes_.begin(), shapes_.end(), expected_shapes_.begin());
    if (found != shapes_.end()) {
      findings_.Add(Finding::kLineAmounts, kLineAmountDiffers,
                    {serial, Amount(entry.amount), std::get<0>(*found), Amount(std::get<2>(*found)),
                     Amount(std::get<2>(*expected))});
    }
  }

  const Chart& chart_;
  Findings& findings_;
  std::vector<std::string> expected_detail_, expected_ancestors_, detail_, ancestors_;
  std::vector<LineShape> expected_shapes_, shapes_;
};

// Walks the entries and the lines side by side in serial-number order: two ordered scans, whatever
// the size of the books, instead of one look-up per entry.
class JournalWalk {
 public:
  explicit JournalWalk(LedgerDatabase& database)
      : entries_(database.PrepareRead("select lsh,ymd,kmbhs,kmbhd,je,UID,lb from B_SZ order by lsh", true)),
        lines_(database.PrepareRead("select lsh,ymd,kmbh,parentid,parentid is null,je,UID,lb,mx from B_MX order by lsh", true)) {
    // Each statement starts on its first row; has_entry_ and has_line_ say whether a current row
    // remains.
    has_entry_ = entries_.Step();
    has_line_ = lines_.Step();
  }

  // Moves to the next serial number that has an entry, lines or both; false when both are exhausted.
  bool Next() {
    if (!has_entry_ && !has_line_) return false;
    const long long entry_serial = has_entry_ ? entries_.Integer(0) : 0;
    const long long line_serial = has_line_ ? lines_.Integer(0) : 0;
    // The smaller of the two current serials comes next, so a serial present on one side only
    // still gets a turn, with no entry or with no lines.
    serial_ = !has_line_ ? entry_serial : !has_entry_ ? line_serial : std::min(entry_serial, line_serial);

    entry_.reset();
    // Only one entry row is taken per call: a second B_SZ row with the same serial comes out on
    // the next call, with no lines left for it.
    if (has_entry_ && entry_serial == serial_) {
      entry_ = Entry{serial_,          entries_.Text(1),   entries_.Text(2), entries_.Text(3), entries_.Double(4),
                     entries_.Text(5), entries_.Integer(6)};
      // Only entry serials count toward the counter check; the serials of orphan lines do not.
      max_serial_ = std::max(max_serial_, serial_);
      has_entry_ = entries_.Step();
    }
    lines_of_serial_.clear();
    // Takes every line of this serial; the query sorts by serial, so they are contiguous.
    while (has_line_ && lines_.Integer(0) == serial_) {
      lines_of_serial_.push_back(Line{lines_.Text(1), lines_.Text(2), lines_.Text(3), lines_.Integer(4) != 0,
                                      lines_.Double(5), lines_.Text(6), lines_.Integer(7), lines_.Integer(8)});
      has_line_ = lines_.Step();
    }
    return true;
  }

  long long Serial() const { return serial_; }
  const std::optional<Entry>& CurrentEntry() const { return entry_; }
  const std::vector<Line>& Lines() const { return lines_of_serial_; }
  long long MaxEntrySerial() const { return max_serial_; }

 private:
  Statement entries_;
  Statement lines_;
  bool has_entry_ = false;
  bool has_line_ = false;
  long long serial_ = 0;
  long long max_serial_ = 0;
  std::optional<Entry> entry_;
  std::vector<Line> lines_of_serial_;
};

// What the database engine finds wrong with the file itself (a damaged page or index).
void CheckDatabaseFile(LedgerDatabase& database, Findings& findings) {
  Statement report = database.PrepareRead("pragma integrity_check", true);
  while (report.Step()) {
    // SQLite's integrity_check yields a single "ok" row on a sound file and one row per problem
    // otherwise.
    if (report.Text(0) != "ok") findings.Add(Finding::kDatabase, kDatabaseDamaged, {report.Text(0)});
  }
}

void CheckCounter(LedgerDatabase& database, long long max_serial, Findings& findings) {
  Statement counter = database.PrepareRead("select lsh from B_LSH where id=1", true);
  if (!counter.Step()) {
    findings.Add(Finding::kCounter, kMissingCounter, {});
  } else if (counter.Integer(0) < max_serial) {
    findings.Add(Finding::kCounter, kCounterTooLow, {std::to_string(counter.Integer(0)), std::to_string(max_serial)});
  }
}

}  // namespace

std::vector<std::string> CheckLedger(LedgerDatabase& database) {
  // Constructed first and destroyed last, so the read transaction covers every check below, the
  // counter check included.
  const ReadSnapshot snapshot(database);
  Findings findings;
  CheckDatabaseFile(database, findings);
  const Chart chart = ReadChart(database);
  CheckChart(chart, findings);

  std::unordered_map<std::string, LineTotal> totals;
  EntryChecker checker(chart, findings);
  JournalWalk walk(database);
  while (walk.Next()) {
    // Lines of every serial are summed, including orphan serials and entries with a bad kind,
    // because the balances are compared with all stored lines.
    for (const Line& line : walk.Lines()) totals[line.subject].Add(line.amount);
    if (walk.CurrentEntry()) {
      checker.Check(*walk.CurrentEntry(), walk.Lines());
    } else {
      // One finding per orphan serial, carrying the number of its lines.
      findings.Add(Finding::kOrphanLines, kOrphanLines,
                   {std::to_string(walk.Serial()), std::to_string(walk.Lines().size())});
    }
  }
  CheckBalances(chart, totals, findings);
  CheckCounter(database, walk.MaxEntrySerial(), findings);
  return findings.Lines();
}

}  // namespace money

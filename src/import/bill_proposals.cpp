/*
 * Turns the rows of a read bill into proposed journal entries, one per line, each ready, waiting
 * for a subject, skipped, duplicate or refused with a reason. ProposeEntries runs Propose on every
 * row, which reads the date and amount through BillDate and BillAmount, drops void, zero and
 * neutral lines, and takes subjects from the rules. It then marks duplicates against the keys
 * remembered for the wallet and the keys already seen in this bill, adds one refused proposal per
 * unreadable line, and sorts everything by line. ChooseSubjects and TickOff then apply the user's
 * edits to single proposals, and SubjectChoices lists the subjects to pick from.
 */
#include "import/bill_proposals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "import/bill_text.h"
#include "import/import_keys.h"
#include "import/import_messages.h"
#include "storage/ledger_database.h"
#include "storage/text_helpers.h"
#include "subjects/subject_codes.h"
#include "transactions/entry_input.h"

namespace money {
namespace {

// The memo's width in the journal.
constexpr size_t kMemoWidth = 200;
// Compared with the whole 收/支 field; any other value is a neutral line, which Propose turns into a
// transfer or skips.
constexpr std::string_view kExpense = "支出";
constexpr std::string_view kIncome = "收入";
// Statuses of lines whose money did not move, or came back whole.
constexpr std::string_view kVoidStatuses[] = {"关闭", "失败", "全额退款", "已退还", "撤销"};
// A workbook's day numbers count from 1899-12-30.
constexpr std::chrono::sys_days kWorkbookEpoch = std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};

// Pads to at least two digits: 3 gives "03", 12 stays "12".
std::string TwoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value);
  return text;
}

// Builds the yyyy.MM.dd form; for example (2024, 3, 5) gives "2024.03.05".
std::string DateText(int year, unsigned month, unsigned day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d.%s.%s", year, TwoDigits(month).c_str(), TwoDigits(day).c_str());
  return text;
}

// Reads up to `most` digits at `at`; nothing when there is none.
std::optional<unsigned> Digits(std::string_view text, size_t& at, size_t most) {
  // `at` is left just past the last digit read, so the caller goes on from there: "2024-03" with
  // most 4 gives 2024 and at 4.
  const size_t start = at;
  unsigned value = 0;
  while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
  if (at == start) return std::nullopt;
  return value;
}

// Each separator is compared over its full byte length, so the multi-byte 年 and 月 match whole;
// `at` moves only on a match.
bool SkipSeparator(std::string_view text, size_t& at) {
  for (std::string_view separator : {"-", "/", ".", "年", "月"}) {
    if (text.substr(at, separator.size()) == separator) {
      at += separator.size();
      return true;
    }
  }
  return false;
}

// The fraction, a time of day, is dropped before the days are added to the epoch: 45356.5 gives
// 2024.03.05. Values below 1 read as no date.
std::optional<std::string> WorkbookDate(std::string_view time) {
  const std::optional<double> days = ReadNumber(time);
  if (!days || *days < 1 || *days > 2958465) return std::nullopt;  // up to 9999-12-31
  const std::chrono::year_month_day date{kWorkbookEpoch + std::chrono::days{static_cast<long>(std::floor(*days))}};
  return DateText(static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

// Without an order number, two lines count as the same only when time, amount, counterparty and
// goods all match.
std::string KeyOf(const BillRow& row) {
  if (!row.order.empty()) return row.order;
  return row.time + "|" + row.amount + "|" + row.counterparty + "|" + row.goods;
}

// 交易对方 and 商品 on one line: the journals show a memo as one line, so line ends and tabs become blanks.
std::string MemoOf(const BillRow& row) {
  std::string memo = row.counterparty;
  // Goods of "/" count as none, and the blank between the parts is added only when a counterparty
  // comes first.
  if (!row.goods.empty() && row.goods != "/") memo += (memo.empty() ? "" : " ") + row.goods;
  std::replace_if(memo.begin(), memo.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  // Cut by characters, not bytes, so a multi-byte character is never split.
  return CutToCharacters(memo, kMemoWidth);
}

std::string Line(const BillRow& row) { return std::to_string(row.line); }

// A substring test: a status that contains any of the words counts as void.
bool IsVoid(std::string_view status) {
  return std::any_of(std::begin(kVoidStatuses), std::end(kVoidStatuses),
                     [status](std::string_view word) { return status.find(word) != std::string_view::npos; });
}

// The checks run in a fixed order: date, amount, void status, zero amount, direction, subjects.
// Key and memo are set first, so even a refused line carries them; the refuse lambda returns a
// copy of the proposal with its state and reason.
Proposal Propose(const BillRow& row, BillSource source, const ImportRules& rules, const ImportOptions& options) {
  Proposal proposal;
  proposal.line = row.line;
  proposal.key = KeyOf(row);
  proposal.memo = MemoOf(row);
  const auto refuse = [&proposal](ProposalState state, std::string reason) {
    proposal.state = state;
    proposal.reason = std::move(reason);
    return proposal;
  };
  // A line that does not read keeps no date: the window shows neither date nor amount for it.
  const std::optional<std::string> date = BillDate(row.time);
  if (!date) return refuse(ProposalState::kRefused, FillPattern(kBadDate, {Line(row), row.time}));
  const std::optional<double> amount = BillAmount(row.amount);
  if (!amount) return refuse(ProposalState::kRefused, FillPattern(kBadAmount, {Line(row), row.amount}));
  proposal.date = *date;
  proposal.amount = *amount;
  // Kept for later: it either skips the line here or, when closed lines are included, labels the
  // entry's reason.
  const bool void_status = IsVoid(row.status);
  if (void_status && !options.include_closed) {
    return refuse(ProposalState::kSkipped, FillPattern(kSkippedStatus, {Line(row), row.status}));
  }
  // Checked after the status, so a void line with a zero amount reports its status.
  if (*amount == 0) return refuse(ProposalState::kSkipped, FillPattern(kSkippedZero, {Line(row)}));

  // The wallet is the source of an expense and of a transfer, and the destination of an income;
  // the other side comes from the rules for that subject class.
  const std::string wallet = WalletSubject(rules, row, source);
  if (row.direction == kExpense) {
    proposal.kind = EntryKind::Expense;
    proposal.source = wallet;
    proposal.destination = CounterSubject(rules, row, static_cast<char>(SubjectClass::kExpense));
  } else if (row.direction == kIncome) {
    proposal.kind = EntryKind::Income;
    proposal.source = CounterSubject(rules, row, static_cast<char>(SubjectClass::kIncome));
    proposal.destination = wallet;
  } else if (options.transfers) {
    proposal.kind = EntryKind::Transfer;
    proposal.source = wallet;
    proposal.destination = CounterSubject(rules, row, static_cast<char>(SubjectClass::kSavings));
  } else {
    return refuse(ProposalState::kSkipped, FillPattern(kSkippedNeutral, {Line(row)}));
  }
  // Kind, date, amount and any subject found are already filled, so the window can show the line
  // and ChooseSubjects can complete it.
  if (proposal.source.empty() || proposal.destination.empty()) {
    return refuse(ProposalState::kNeedsSubject, FillPattern(kMissingSubject, {Line(row)}));
  }
  // The state stays kReady; the reason only names the status the trade had.
  if (void_status) proposal.reason = FillPattern(kIncludedStatus, {Line(row), row.status});
  return proposal;
}

}  // namespace

// A date needs a four-digit year followed by a separator; anything else is tried as a workbook day
// number. "2024/3/5 12:00" reads 2024, month 3, day 5, stops at the blank and gives "2024.03.05";
// "45356" reads four digits, finds no separator after them and goes to WorkbookDate.
std::optional<std::string> BillDate(std::string_view time) {
  const std::string text = Trimmed(time);
  size_t at = 0;
  const std::optional<unsigned> year = Digits(text, at, 4);
  if (!year || at != 4 || !SkipSeparator(text, at)) return WorkbookDate(text);
  const std::optional<unsigned> month = Digits(text, at, 2);
  if (!month || !SkipSeparator(text, at)) return std::nullopt;
  const std::optional<unsigned> day = Digits(text, at, 2);
  if (!day) return std::nullopt;
  if (text.substr(at, 3) == "日") at += 3;
  // What follows the date is its time of day, after a blank or a "T".
  if (at < text.size() && text[at] != ' ' && text[at] != 'T') return std::nullopt;
  std::string date = DateText(static_cast<int>(*year), *month, *day);
  if (!IsDateText(date)) return std::nullopt;
  return date;
}

// Signs and commas are removed and every other byte is kept for ReadNumber to judge: "¥1,234.50"
// becomes "1234.50", which is 1234.5. A negative number reads as nothing.
std::optional<double> BillAmount(std::string_view text) {
  std::string digits;
  for (size_t at = 0; at < text.size();) {
    // The yuan signs, half and full width, and the thousands commas are left out.
    if (text.substr(at, 2) == "¥" || text.substr(at, 2) == "\xC2\xA5") {
      at += 2;
    } else if (text.substr(at, 3) == "￥") {
      at += 3;
    } else {
      if (text[at] != ',') digits += text[at];
      ++at;
    }
  }
  const std::optional<double> amount = ReadNumber(digits);
  if (!amount || *amount < 0) return std::nullopt;
  return amount;
}

std::vector<Proposal> ProposeEntries(LedgerDatabase& database, const Bill& bill, const ImportRules& rules,
                                     const ImportOptions& options) {
  std::vector<Proposal> proposals;
  // Starts with the keys remembered for the wallet and grows with every line that would post.
  std::set<std::string> seen = ImportedKeys(database, WalletName(bill.source));
  for (const BillRow& row : bill.rows) {
    Proposal proposal = Propose(row, bill.source, rules, options);
    // Only lines that would be posted are duplicates; the same order number twice in one bill is one entry.
    const bool would_post = proposal.state == ProposalState::kReady || proposal.state == ProposalState::kNeedsSubject;
    // insert reports false for a key already present, so the first line with a key stays and every
    // later one becomes a duplicate.
    if (would_post && !seen.insert(proposal.key).second) {
      proposal.state = ProposalState::kDuplicate;
      proposal.reason = FillPattern(kDuplicateOrder, {std::to_string(row.line), proposal.key});
    }
    proposals.push_back(std::move(proposal));
  }
  // Problems carry only a line and a message; the sort below puts them among the rows.
  for (const LineProblem& problem : bill.problems) {
    Proposal refused;
    refused.line = problem.line;
    refused.state = ProposalState::kRefused;
    refused.reason = problem.message;
    proposals.push_back(std::move(refused));
  }
  // Stable, so lines with the same number keep the order they were added in.
  std::stable_sort(proposals.begin(), proposals.end(),
                   [](const Proposal& a, const Proposal& b) { return a.line < b.line; });
  return proposals;
}

// The subjects are always replaced, but the state changes only from kNeedsSubject, and only when
// both sides are non-empty.
void ChooseSubjects(Proposal& proposal, std::string source, std::string destination) {
  proposal.source = std::move(source);
  proposal.destination = std::move(destination);
  if (proposal.state == ProposalState::kNeedsSubject && !proposal.source.empty() && !proposal.destination.empty()) {
    proposal.state = ProposalState::kReady;
    proposal.reason.clear();
  }
}

// Only proposals that would post are ticked off; duplicates, refused and posted ones keep their
// state and reason.
void TickOff(Proposal& proposal) {
  if (proposal.state != ProposalState::kReady && proposal.state != ProposalState::kNeedsSubject) return;
  proposal.state = ProposalState::kSkipped;
  proposal.reason = FillPattern(kSkippedUnticked, {std::to_string(proposal.line)});
}

// The pattern is the class character followed by "%", so every code beginning with it matches;
// only rows with js above 1 are kept, in code order.
std::vector<SubjectChoice> SubjectChoices(LedgerDatabase& database, char subject_class) {
  std::vector<SubjectChoice> choices;
  for (QueryDataset rows = database.OpenQuery("select id, lmc from B_KM where id like ? and js>1 order by id",
                                              {std::string(1, subject_class) + "%"});
       !rows.Eof(); rows.Next()) {
    choices.push_back({rows.Text("id"), rows.Text("lmc")});
  }
  return choices;
}

}  // namespace money

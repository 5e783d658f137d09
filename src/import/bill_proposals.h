#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/bill_reader.h"
#include "import/import_rules.h"
#include "transactions/entry_kind.h"

namespace money {

class LedgerDatabase;

enum class ProposalState {
  kReady,         // can be posted
  kNeedsSubject,  // no rule gave a subject: the user picks it
  kSkipped,       // left out on purpose (closed, zero, not counted, unticked)
  kDuplicate,     // imported before
  kRefused,       // the line does not read, or its entry was not saved
  kPosted,
};

// What a bill line becomes: one entry, or the reason it is none.
struct Proposal {
  int line = 0;
  std::string key;  // the wallet's order number, or the line's own fields when it has none
  EntryKind kind = EntryKind::Expense;
  std::string date;  // yyyy.MM.dd
  std::string source;
  std::string destination;
  double amount = 0;
  std::string memo;
  ProposalState state = ProposalState::kReady;
  std::string reason;  // what became of the line when it is not ready: posted, or why it is not
  long long serial = 0;  // of the posted entry
};

struct ImportOptions {
  // "不计收支" lines (own transfers, top-ups, refunds' counterparts): a transfer from the wallet to the
  // savings subject a rule gives, or left out.
  bool transfers = false;
  // Lines of closed, failed, refunded or withdrawn trades: left out unless the user asks for them too; an
  // entry proposed for one says the status it had.
  bool include_closed = false;
};

// The bill's date text as yyyy.MM.dd: "2024-03-05 12:00:00", "2024/3/5 12:00", "2024.03.05", or a
// workbook's day number. Nothing when it is no calendar date.
std::optional<std::string> BillDate(std::string_view time);
// The amount as written ("¥25.00", "1,234.50", blanks): nothing when it is no number of at least 0.
std::optional<double> BillAmount(std::string_view text);

// One proposal per bill line and per unreadable line, in line order, with subjects from the rules;
// lines imported before (by their keys) come as duplicates.
std::vector<Proposal> ProposeEntries(LedgerDatabase& database, const Bill& bill, const ImportRules& rules,
                                     const ImportOptions& options);

// The user's choices in the import window. Subjects picked for a line: a line that lacked one becomes
// ready once both are given. A line ticked off is skipped.
void ChooseSubjects(Proposal& proposal, std::string source, std::string destination);
void TickOff(Proposal& proposal);

// The subjects a line of the kind may take on a side: code and long name of every subject of that class
// but its root, in code order.
struct SubjectChoice {
  std::string code;
  std::string long_name;
};
std::vector<SubjectChoice> SubjectChoices(LedgerDatabase& database, char subject_class);

}  // namespace money

/*
 * Posts the ready proposals of a bill import into the ledger and counts the outcomes.
 * PostProposals first prepares the key table and loads the keys already imported for the wallet.
 * It then walks the ready proposals: each one asks go_on, is marked duplicate if its key is known,
 * or else goes to Post. Post checks both subjects against the ledger and calls PostEntry, whose
 * callback records the key. Each outcome is written back into the proposal's state and reason.
 * Tally reduces the states to four counts, both after posting and for a dry run through TallyOf.
 */
#include "import/proposal_posting.h"

#include <algorithm>
#include <optional>
#include <set>

#include "import/import_keys.h"
#include "import/import_messages.h"
#include "storage/database_error.h"
#include "storage/ledger_database.h"
#include "storage/text_helpers.h"
#include "subjects/subject_codes.h"
#include "subjects/subject_store.h"
#include "transactions/entry_kind.h"
#include "transactions/posting_engine.h"

namespace money {
namespace {

// The side of an entry for a code that is a detail subject of the wanted class, or nothing.
std::optional<EntrySide> SideOf(LedgerDatabase& database, const std::string& code, char wanted_class) {
  // A side must be a well-formed code of the class the kind requires, at least at level 2, and
  // present in the subject table. The stored level goes into the side.
  if (!IsWellFormedCode(code) || ClassOfCode(code) != wanted_class || LevelOfCode(code) < 2) return std::nullopt;
  const std::optional<Subject> subject = FindSubject(database, code);
  if (!subject) return std::nullopt;
  return EntrySide{code, subject->level};
}

// Only the state and reason change, so a refused proposal keeps its other fields.
void Refuse(Proposal& proposal, std::string reason) {
  proposal.state = ProposalState::kRefused;
  proposal.reason = std::move(reason);
}

// The counts; a ready proposal counts as posted in a dry run, as skipped after an import that stopped.
ImportTally Tally(const std::vector<Proposal>& proposals, bool ready_is_posted) {
  ImportTally tally;
  for (const Proposal& proposal : proposals) {
    switch (proposal.state) {
      case ProposalState::kReady:
        // The conditional picks which counter is incremented.
        ++(ready_is_posted ? tally.posted : tally.skipped);
        break;
      case ProposalState::kPosted:
        ++tally.posted;
        break;
      case ProposalState::kSkipped:
        ++tally.skipped;
        break;
      case ProposalState::kDuplicate:
        ++tally.duplicate;
        break;
      // Lines still lacking a subject count as refused, the same as failed ones.
      case ProposalState::kNeedsSubject:
      case ProposalState::kRefused:
        ++tally.refused;
        break;
    }
  }
  return tally;
}

void Post(LedgerDatabase& database, const std::string& wallet, Proposal& proposal, const std::string& operator_code,
          const std::string& operator_name) {
  const std::string line = std::to_string(proposal.line);
  const std::optional<EntrySide> source = SideOf(database, proposal.source, SourceClass(proposal.kind));
  // The source is checked first, so when both subjects are wrong only the source is named in the
  // reason.
  if (!source) return Refuse(proposal, FillPattern(kUnknownSubject, {line, proposal.source}));
  const std::optional<EntrySide> destination =
      SideOf(database, proposal.destination, DestinationClass(proposal.kind));
  if (!destination) return Refuse(proposal, FillPattern(kUnknownSubject, {line, proposal.destination}));
  const NewEntry entry{proposal.kind,  proposal.date, *source,      *destination,
                       proposal.amount, proposal.memo, operator_code, operator_name};
  // PostEntry passes the new serial to the callback, and the line's key is stored with it so later
  // imports find it in ImportedKeys.
  const PostingResult result = PostEntry(database, entry, [&](long long serial) {
    RememberImportKey(database, wallet, proposal.key, serial);
  });
  if (!result.ok) return Refuse(proposal, FillPattern(kPostFailed, {line, result.detail}));
  proposal.state = ProposalState::kPosted;
  proposal.serial = result.serial;
  proposal.reason = FillPattern(kPostedLine, {line, std::to_string(result.serial)});
}

}  // namespace

ImportTally PostProposals(LedgerDatabase& database, BillSource source, std::vector<Proposal>& proposals,
                          const std::string& operator_code, const std::string& operator_name,
                          const ImportProgress& go_on) {
  PrepareImportKeys(database);
  const std::string wallet = WalletName(source);
  // Keys remembered since the proposals were made (another window or process) make duplicates, not failures.
  const std::set<std::string> imported = ImportedKeys(database, wallet);
  // The total is counted before the loop so go_on can show it. done is passed before it is
  // incremented, so the first call is (0, total), and duplicates count as done too. For example,
  // with 10 ready proposals and a stop at the call (3, 10), 3 are handled and the other 7 stay
  // ready and are tallied as skipped.
  const size_t total = static_cast<size_t>(std::count_if(proposals.begin(), proposals.end(), [](const Proposal& p) {
    return p.state == ProposalState::kReady;
  }));
  size_t done = 0;
  for (Proposal& proposal : proposals) {
    if (proposal.state != ProposalState::kReady) continue;
    if (go_on && !go_on(done++, total)) break;
    if (imported.contains(proposal.key)) {
      proposal.state = ProposalState::kDuplicate;
      proposal.reason = FillPattern(kDuplicateOrder, {std::to_string(proposal.line), proposal.key});
      continue;
    }
    Post(database, wallet, proposal, operator_code, operator_name);
  }
  // false: proposals still ready after a stop count as skipped, not posted.
  return Tally(proposals, false);
}

// A dry run counts the ready proposals as if they were posted.
ImportTally TallyOf(const std::vector<Proposal>& proposals) { return Tally(proposals, true); }

std::string SummaryText(const ImportTally& tally) {
  return FillPattern(kImportSummary, {std::to_string(tally.posted), std::to_string(tally.skipped),
                                      std::to_string(tally.duplicate), std::to_string(tally.refused)});
}

}  // namespace money

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "import/bill_proposals.h"

namespace money {

class LedgerDatabase;

struct ImportTally {
  int posted = 0;
  int skipped = 0;
  int duplicate = 0;
  int refused = 0;  // unreadable lines, lines without subject, entries not saved
};

// Posts every ready proposal through PostEntry as the given operator, one transaction per entry, which
// also remembers the line's key; a proposal whose subjects are no detail subjects of the classes its kind
// takes, or whose entry is not saved, is refused with its reason and changes nothing. Ready proposals end
// posted (with their serial numbers), refused or duplicate; the others stay as they are. Throws
// DatabaseError only when the key table cannot be made (nothing posted then).
// `go_on`, when given, is asked before each ready proposal with the number done and the number to do; when
// it says stop, the proposals not reached stay ready (counted as skipped) and nothing more is posted.
using ImportProgress = std::function<bool(size_t done, size_t total)>;
ImportTally PostProposals(LedgerDatabase& database, BillSource source, std::vector<Proposal>& proposals,
                          const std::string& operator_code, const std::string& operator_name,
                          const ImportProgress& go_on = {});

// The counts of the proposals as they stand (a dry run counts the ready ones as posted).
ImportTally TallyOf(const std::vector<Proposal>& proposals);
std::string SummaryText(const ImportTally& tally);

}  // namespace money

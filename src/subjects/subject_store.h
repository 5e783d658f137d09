#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace money {

class LedgerDatabase;

// One row of the chart of subjects (B_KM; the column of each member in brackets).
struct Subject {
  std::string code;         // id: "3001002", three digits per level below the one-digit class root
  std::string parent_code;  // parentid: the code without its last segment; empty for a class root
  std::string name;         // mc: the subject's own name
  int level = 0;            // js: 1 for a class root, up to 7
  double balance = 0;       // ye: the sum of the subject's posting lines
  std::string long_name;    // lmc: the names from the class root down, joined by "\"
  std::string note;         // bz
};

enum class NewChildProblem { kNone, kParentTooDeep, kEmptyName, kSegmentLength };
enum class StoreOutcome { kStored, kDuplicateCode };
enum class DeleteOutcome { kDeleted, kClassRoot, kHasChildren, kInUse };

std::optional<Subject> FindSubject(LedgerDatabase& database, std::string_view code);

// What keeps a typed segment and name from making a child of `parent`, checked in the windows' order.
NewChildProblem CheckNewChild(const Subject& parent, std::string_view typed_segment, std::string_view name);
// The code length the operator is told to type under `parent`.
int RequiredChildCodeLength(const Subject& parent);
// The row of a new child; CheckNewChild must have found no problem.
Subject NewChildRow(const Subject& parent, std::string_view typed_segment, std::string_view name,
                    std::string_view note);
// Stores a new subject; the store refuses a code that exists already. Throws DatabaseError on any other
// failure.
StoreOutcome InsertSubject(LedgerDatabase& database, const Subject& subject);

// Renames a subject and changes its note, rebuilding the long names of the subject and of every
// descendant in one transaction: all of them change or none. Throws DatabaseError after rolling back.
void RenameSubject(LedgerDatabase& database, const Subject& subject, std::string_view new_name,
                   std::string_view new_note);

// Stores the note of a subject as typed, without trimming. Throws DatabaseError (a note longer than the
// column is refused and the stored note stays).
void UpdateNote(LedgerDatabase& database, std::string_view code, std::string_view note);

// Deletes a subject that is no class root, has no children and is used by no entry or line. Throws
// DatabaseError when the store fails otherwise.
DeleteOutcome DeleteSubject(LedgerDatabase& database, std::string_view code);

}  // namespace money

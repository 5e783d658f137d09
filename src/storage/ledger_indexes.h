#pragma once

#include <filesystem>

struct sqlite3;

namespace money {

// The index of the period activity: each subject's lines by parent code and date, amounts included, so
// the sums per subject are read from the index in its order.
inline constexpr const char* kSubjectPeriodIndex = "B_MX_subject_period";

// Gives a ledger made by an earlier build the indexes of the current schema it lacks. Creating one on a
// large ledger takes a while, once. A ledger that refuses the write (a read-only file, or another
// process writing just then) is used as it is, without waiting: the queries work without the indexes,
// only slower. Never throws. It clears the connection's busy handling: the caller sets its own again.
void AddMissingIndexes(sqlite3* connection);
// The same on a connection of its own to the ledger file, before the program's connection opens it.
void AddMissingIndexes(const std::filesystem::path& ledger);
// Whether the ledger file lacks an index of the current schema; false for a file that cannot be read.
bool LacksIndexes(const std::filesystem::path& ledger);

}  // namespace money

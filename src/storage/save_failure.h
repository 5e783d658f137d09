#pragma once

#include <string>

namespace money {

class DatabaseError;

// The save-failed message of a refused save; when the ledger file itself refused it (busy, read-only,
// full, damaged), followed on a new line by the database's reason.
std::string SaveFailedText(const DatabaseError& error);

}  // namespace money

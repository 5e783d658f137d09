#pragma once

#include <filesystem>
#include <functional>

namespace money {

inline constexpr const char* kLedgerFileName = "money.mdb";

// Shown once at start-up when the ledger cannot be opened.
inline constexpr const char* kConnectionFailedMessage =
    " 数据库连接失败。可能是因为没有找到 \r\n数据库文件或数据库文件已经损坏！";

// The ledger of a program folder: the folder followed by "money.mdb".
std::filesystem::path LedgerPath(const std::filesystem::path& program_folder);

// Completes a new ledger under the temporary name it is given, before the ledger takes its own name.
using LedgerFiller = std::function<void(const std::filesystem::path& built)>;

// Creates a new delivered ledger (tables, seed rows, indexes) at `file`, filled by `fill` when given. It is
// made beside under a temporary name and moved into place at the end (see PlaceBuiltFile), so the file
// appears complete or not at all, also when the program is killed on the way. Refuses an existing file.
// Throws DatabaseError, or what `fill` threw.
void CreateLedger(const std::filesystem::path& file, const LedgerFiller& fill = {});

}  // namespace money

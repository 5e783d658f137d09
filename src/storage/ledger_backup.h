#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/file_replace.h"

namespace money {

// A consistent copy of the ledger `from` at `to` through the engine's online backup: other connections,
// of this process or another, may go on saving meanwhile, and the copy holds the books as of one moment.
// The copy is made beside `to` and moved into place (see PlaceBuiltFile). Throws DatabaseError or
// FileReplaceError.
void CopyLedger(const std::filesystem::path& from, const std::filesystem::path& to,
                ExistingFile existing = ExistingFile::kRefuse);

// The folder "backup" beside the ledger.
std::filesystem::path BackupFolder(const std::filesystem::path& ledger);

// "money-YYYYMMDD-HHMMSS.mdb" of a local time.
std::string BackupName(const std::tm& local_time);

// The local time a backup name stands for; nothing for any other file name.
std::optional<std::tm> BackupTime(const std::string& name);

// Of the backup names given (other names are ignored), those no longer kept at `now`: the newest ten are
// kept, and the newest of each calendar month of the last twelve.
std::vector<std::string> BackupsToRemove(const std::vector<std::string>& names, const std::tm& now);

// The backup names in the folder, oldest first.
std::vector<std::string> BackupsIn(const std::filesystem::path& folder);

}  // namespace money

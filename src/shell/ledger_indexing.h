#pragma once

#include <filesystem>

namespace money {

// An older ledger gets the indexes it lacks before the program opens it. On a large ledger that takes
// seconds, once: it runs on a thread of its own while the window thread waits in an event loop, and a note
// says so when it takes more than a moment. A ledger that refuses the write is left as it is.
void AddIndexesWithNote(const std::filesystem::path& ledger);

}  // namespace money

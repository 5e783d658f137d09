#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace money {

// The failure as the operator reads it: what failed, the file, and the system's reason (errno).
std::string SystemFailure(const char* failure, const std::filesystem::path& file);

// Writes a whole file that is built in pieces: `build` fills a new file beside the target (given its
// path; it may throw), which is then flushed to the disk and renamed over the target. Any failure
// removes what was built and leaves the target as it was. Throws std::runtime_error with the system's
// reason ("Cannot create file "...". Permission denied"), or what `build` threw.
void PlaceBuiltFile(const std::filesystem::path& file, const std::function<void(const std::filesystem::path&)>& build);

}  // namespace money

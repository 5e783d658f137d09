#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace money {

// A file that could not be written; what() names the step, the file and the system's reason
// ("Cannot create file "...". Permission denied").
class FileReplaceError : public std::runtime_error {
 public:
  FileReplaceError(const std::string& message, int system_error)
      : std::runtime_error(message), system_error_(system_error) {}
  int SystemError() const { return system_error_; }

 private:
  int system_error_;
};

// The failure of a file operation as the operator reads it: what failed, the file, and the system's
// reason from errno ("Cannot write file "...". No space left on device").
std::string SystemFailure(const char* failure, const std::filesystem::path& file);

// Whether `PlaceBuiltFile` may take the place of a file that is already there.
enum class ExistingFile { kReplace, kRefuse };

// The one way the program writes a whole file. `build` fills a new, empty file beside the target (given
// its path; it may throw); the new file is then flushed to the disk, given the replaced file's permissions
// (a file made anew gets those the user's umask leaves), moved into place in one step and the folder
// flushed too. Any failure removes what was built and leaves the target as it was. With kRefuse an
// existing target stays and the call fails. Throws FileReplaceError, or what `build` threw.
void PlaceBuiltFile(const std::filesystem::path& file, const std::function<void(const std::filesystem::path&)>& build,
                    ExistingFile existing = ExistingFile::kReplace);

// Writes the bytes as the whole file through PlaceBuiltFile.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace money

/*
 * Scans the process folder for an fcitx5 process owned by the current user. When one runs and the
 * environment names no input-method module, points Qt at fcitx.
 */
#include "shell/input_method.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace money {

bool OwnProcessRunning(std::string_view name, const std::filesystem::path& processes) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(processes, error)) {
    struct stat owner {};
    // Skips entries that cannot be stat'ed or belong to another user; comm holds the process's
    // command name.
    if (::stat(entry.path().c_str(), &owner) != 0 || owner.st_uid != ::getuid()) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    if (std::getline(comm, command) && command == name) return true;
  }
  return false;
}

void UseRunningInputMethod() {
  if (std::getenv("QT_IM_MODULE") != nullptr) return;
  if (OwnProcessRunning("fcitx5")) ::setenv("QT_IM_MODULE", kFcitxInputModule, 0);
}

}  // namespace money

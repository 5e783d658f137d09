#pragma once

#include <filesystem>
#include <string_view>

namespace money {

// The Qt input-method module of the fcitx5 frontend, for typing Chinese through pinyin.
inline constexpr const char* kFcitxInputModule = "fcitx";

// Whether a process of this user with the given name runs, as the process folder (/proc) lists them.
bool OwnProcessRunning(std::string_view name, const std::filesystem::path& processes = "/proc");

// Before the application starts: with no input-method module chosen and an fcitx5 daemon of this user
// running, the program types through it, without the user exporting QT_IM_MODULE by hand.
void UseRunningInputMethod();

}  // namespace money

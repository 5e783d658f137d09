#pragma once

namespace money {

inline constexpr const char* kProgramTitle = "禾川家庭财务软件";
inline constexpr const char* kOpenChildrenQuestion = "    还有子窗体未关闭，确定要退出系统吗？    ";
inline constexpr const char* kCalculatorMissingMessage = "   抱歉，没有找到系统的计算器程序！ ";
// Status bar panel 2.
inline constexpr const char* kStatusInformation = "记录收入、支出与转帐，随时查询科目余额和期间发生数";
inline constexpr const char* kAboutCaption = "关于 . . .";
// Shown at program end while a backup that takes a while is made.
inline constexpr const char* kBackingUpMessage = "正在备份账本，请稍候……";
// Shown at start-up while an older ledger gets the indexes of the current build, when that takes a while.
inline constexpr const char* kAddingIndexesMessage = "正在为账本建立索引，请稍候……";
// Said once per run when a backup of the ledger fails, before the reason; closing goes on regardless.
inline constexpr const char* kBackupFailedMessage = "账本备份失败，请检查 backup 文件夹所在的磁盘。";
// Printed instead of starting when there is no screen to show the windows on.
inline constexpr const char* kNoDisplayMessage =
    "money: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); on a machine without a screen "
    "start it under a virtual one: xvfb-run -a build/bin/money";

}  // namespace money

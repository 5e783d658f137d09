#pragma once

namespace money {

// The error of any ledger operation while no ledger is open (the file was missing or damaged at start-up).
inline constexpr const char* kNotConnectedMessage = "数据库未连接";

// Shown when saving, changing or deleting fails; nothing of it was kept.
inline constexpr const char* kSaveFailedMessage = " 存盘失败！ ";

// What failed, before the database's own text of a failure.
inline constexpr const char* kLedgerBusySentence = "账本正被其他程序使用，请稍后再试。";
inline constexpr const char* kDiskFullSentence = "磁盘已满，账本无法写入。";
inline constexpr const char* kReadOnlySentence = "账本文件或其所在的文件夹是只读的，不能保存。";
inline constexpr const char* kNoPermissionSentence = "没有访问账本文件的权限。";
inline constexpr const char* kDamagedSentence = "账本文件已经损坏。";
inline constexpr const char* kCannotOpenSentence = "无法打开账本文件。";
inline constexpr const char* kReadWriteSentence = "读写账本文件时出错。";
inline constexpr const char* kRuleBrokenSentence = "数据不符合账本的规则，没有保存。";
inline constexpr const char* kOperationFailedSentence = "账本操作失败。";

}  // namespace money

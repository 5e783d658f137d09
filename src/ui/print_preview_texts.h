#pragma once

namespace money {

// The texts of the print preview and of the progress boxes of printing and exporting.
inline constexpr const char* kPreviewTitle = "打印预览";
inline constexpr const char* kPreviewPrint = "打印...";
inline constexpr const char* kPreviewFirst = "首页";
inline constexpr const char* kPreviewPrevious = "上一页";
inline constexpr const char* kPreviewNext = "下一页";
inline constexpr const char* kPreviewLast = "末页";
inline constexpr const char* kPreviewZoomIn = "放大";
inline constexpr const char* kPreviewZoomOut = "缩小";
inline constexpr const char* kPreviewClose = "关闭";
inline constexpr const char* kPreviewPageOf = "第 %1 页，共 %2 页";
// While the later pages are still being laid out: the pages laid out so far.
inline constexpr const char* kPreviewPageOfSoFar = "第 %1 页，已排 %2 页…";
inline constexpr const char* kLayingOutPages = "正在排版，已排 %1 行…";
inline constexpr const char* kPrintingPages = "正在打印第 %1 页，共 %2 页…";
inline constexpr const char* kPrintingPage = "正在打印第 %1 页…";  // the page count not yet known
inline constexpr const char* kExportingRows = "正在导出，已写 %1 行，共 %2 行…";
inline constexpr const char* kCancel = "取消";

}  // namespace money

#pragma once

namespace money {

// The sections of the settings file where the windows keep their placement.
inline constexpr const char* kSearchPlacementSection = "SearchFrm";
inline constexpr const char* kSubjectChartPlacementSection = "ChartFrm";
inline constexpr const char* kMonthChartPlacementSection = "MonthChartFrm";

// The search window: its caption, labels, choices and messages.
inline constexpr const char* kSearchCaption = "查找";
inline constexpr const char* kSearchMemoLabel = "摘要含：";
inline constexpr const char* kSearchDatesLabel = "日期：";
inline constexpr const char* kSearchDatesTo = "到";
inline constexpr const char* kSearchKindLabel = "类别：";
inline constexpr const char* kSearchSubjectLabel = "科目：";
inline constexpr const char* kSearchAmountLabel = "金额：";
inline constexpr const char* kSearchAmountTo = "到";
inline constexpr const char* kSearchOperatorLabel = "操作员：";
inline constexpr const char* kSearchAnyChoice = "全部";
inline constexpr const char* kSearchButton = "查找";
inline constexpr const char* kExitButton = "退出";
// "共找到 " + count + " 条记录".
inline constexpr const char* kSearchFoundBefore = "共找到 ";
inline constexpr const char* kSearchFoundAfter = " 条记录";
inline constexpr const char* kAmountNotNumber = " 金额应为数字，请重新输入！ ";

// The part of a subject's month total that none of its children carries: the subject's own name + this.
inline constexpr const char* kOwnPartSuffix = "（本级）";

// The charts: captions, buttons, titles and the picture export.
inline constexpr const char* kChartButton = "图表";
inline constexpr const char* kSubjectChartCaption = "图表_ ";
inline constexpr const char* kMonthChartCaption = "月度图表";
// In the plot of a subject without children, whose values the chart shares out among its children.
inline constexpr const char* kNoChildrenToChart = "该科目没有下级科目，没有可以显示的图表。";
inline constexpr const char* kBalanceTitle = "余额变化";
inline constexpr const char* kBalancesTitle = "余额";
inline constexpr const char* kPieButton = "饼图";
inline constexpr const char* kBarButton = "柱状图";
inline constexpr const char* kShowButton = "显示";
inline constexpr const char* kExportPictureButton = "导出图片";
inline constexpr const char* kPrintPreviewButton = "打印预览";
inline constexpr const char* kMonthSubjectLabel = "科目：";
inline constexpr const char* kMonthFromLabel = "从：";
inline constexpr const char* kMonthToLabel = "到：";
inline constexpr const char* kMonthTotalSeries = "合计";
inline constexpr const char* kPictureExportTitle = "图表存为PNG图片";
inline constexpr const char* kPictureExportFilter = "PNG 图片 (*.png)";
inline constexpr const char* kPictureExportExtension = "png";
inline constexpr const char* kPictureNotWritten = " 图片文件无法写入！ ";

}  // namespace money

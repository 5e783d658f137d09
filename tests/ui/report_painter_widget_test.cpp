#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

#include "support/progress_operator.h"
#include "support/report_pages.h"
#include "support/whole_texts.h"
#include "support/temp_folder.h"
#include "ui/print_preview.h"
#include "ui/report_painter.h"

namespace money {
namespace {

PrintTable TableOf(std::vector<PrintColumn> columns, std::vector<PrintRow> rows, bool tree = false) {
  PrintTable table;
  table.columns = std::move(columns);
  table.lines = std::make_shared<ListPrintSource>(std::move(rows));
  table.tree_lines = tree;
  return table;
}

PrintRow Row(QStringList cells, int level = 0, bool has_children = false, bool expanded = false) {
  PrintRow row;
  row.cells = std::move(cells);
  row.level = level;
  row.has_children = has_children;
  row.expanded = expanded;
  return row;
}

PrintTable Rows(int count) {
  std::vector<PrintRow> rows;
  for (int i = 0; i < count; ++i) rows.push_back(Row({QString::number(i), "0.00"}));
  return TableOf({{"科目编号", 131, Qt::AlignLeft}, {"余额", 142, Qt::AlignRight}}, std::move(rows));
}

ReportPainter LaidOut(PrintTable table) {
  ReportPainter report(std::move(table));
  EXPECT_TRUE(report.LayOut());
  return report;
}

// A Letter page at 96 dots per inch, painted on white from the margin.
class ReportPageTest : public ::testing::Test {
 protected:
  ReportPageTest() : page_(816, 1056, QImage::Format_RGB32) { page_.fill(Qt::white); }

  void Paint(const ReportPainter& report, int page = 0) {
    QPainter painter(&page_);
    painter.translate(kMargin, kMargin);
    report.PaintPage(painter, page, 96);
  }

  // Dark pixels in a band of page rows, between two page columns.
  bool InkIn(double top, double bottom, int left, int right) const {
    for (int y = static_cast<int>(std::ceil(top)); y < static_cast<int>(bottom); ++y) {
      for (int x = left; x < right; ++x) {
        if (qGray(page_.pixel(x, y)) < 100) return true;
      }
    }
    return false;
  }

  int InkRightEdge(double top, double bottom, int left, int right) const {
    int edge = -1;
    for (int y = static_cast<int>(std::ceil(top)) + 1; y < static_cast<int>(bottom) - 1; ++y) {
      for (int x = left; x < right; ++x) {
        if (qGray(page_.pixel(x, y)) < 100) edge = std::max(edge, x);
      }
    }
    return edge;
  }

  static constexpr int kMargin = 48;  // 12.7 mm at 96 dots per inch
  static constexpr double kPixel = 96 / ReportPainter::kUnitsPerInch;
  QImage page_;
};

TEST_F(ReportPageTest, LetterWithHalfInchMarginsTurningToLandscapeWhenTheColumnsNeedIt) {
  const ReportPainter narrow = LaidOut(Rows(3));
  EXPECT_EQ(narrow.Orientation(), QPageLayout::Portrait);
  const QPageLayout layout = narrow.PageLayout();
  EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
  EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(12.7, 12.7, 12.7, 12.7));

  // Ten columns of 15 digits need more than the 7.5 inches of a portrait page, less than 10.
  std::vector<PrintColumn> columns(10, {"编号", 80, Qt::AlignLeft});
  const ReportPainter wide = LaidOut(TableOf(columns, {Row(QStringList(10, "200100100100100"))}));
  EXPECT_EQ(wide.Orientation(), QPageLayout::Landscape);
  EXPECT_GT(wide.ColumnEdges().back(), 7.5 * ReportPainter::kUnitsPerInch);
  EXPECT_LE(wide.ColumnEdges().back(), 10 * ReportPainter::kUnitsPerInch);
  test::ExpectEveryTextWhole(wide, 0);
  EXPECT_EQ(wide.PageTexts(0).back().lines.size(), 1) << "fitted, not wrapped";
}

TEST_F(ReportPageTest, ColumnsAreAsWideAsTheirContentAndTheWidestGiveWayWhereThePaperEnds) {
  const QString name = QString(40, QChar(0x6C34));  // 40 characters
  const QString memo = QString(200, QChar(0x8D39));
  const ReportPainter report = LaidOut(TableOf({{"类别", 32, Qt::AlignLeft},
                                                {"科目名称", 195, Qt::AlignLeft},
                                                {"摘要", 140, Qt::AlignLeft},
                                                {"金额", 107, Qt::AlignRight}},
                                               {Row({"支出", name, memo, "-1234567.89"})}));
  EXPECT_EQ(report.Orientation(), QPageLayout::Landscape);
  const std::vector<double>& edges = report.ColumnEdges();
  EXPECT_LE(edges.back(), 10 * ReportPainter::kUnitsPerInch + 0.01);
  const QFontMetricsF metrics(report.Font());
  EXPECT_GE(edges[1] - edges[0], metrics.horizontalAdvance("支出")) << "类别 wider than its 32 pixels";
  EXPECT_GE(edges[4] - edges[3], metrics.horizontalAdvance("-1234567.89"));
  const std::vector<ReportPainter::PlacedText> texts = report.PageTexts(0);
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[4].lines, QStringList{"支出"});
  EXPECT_GT(texts[6].lines.size(), 1) << "the memo wraps";
  EXPECT_EQ(texts[7].lines, QStringList{"-1234567.89"});
  test::ExpectEveryTextWhole(report, 0);
}

TEST_F(ReportPageTest, HeaderThenRowsInTheirOrder) {
  // Row i holds i + 1 letters, so its ink reaches further right than the row above it.
  std::vector<PrintRow> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(Row({QString(i + 1, 'W')}));
  const ReportPainter report = LaidOut(TableOf({{"名称", 300, Qt::AlignLeft}}, rows));
  Paint(report);
  const double row = report.LineHeight() * kPixel;
  EXPECT_GT(row, 8.0);  // at least the 8 pt text height at 96 dots per inch
  EXPECT_LT(row, 24.0);

  const QColor header = page_.pixel(kMargin + 3, kMargin + static_cast<int>(row / 2));
  EXPECT_NE(header, QColor(Qt::white)) << "the header row has its background";
  int previous = -1;
  for (int i = 0; i < 5; ++i) {
    const double top = kMargin + row * (i + 1);
    const int edge = InkRightEdge(top, top + row, kMargin + 2, page_.width());
    EXPECT_GT(edge, previous) << "row " << i;
    previous = edge;
  }
  const double below = kMargin + row * 6;
  EXPECT_FALSE(InkIn(below + 2, below + 3 * row, 0, page_.width())) << "nothing after the last row";
}

TEST_F(ReportPageTest, TreeButtonsShowWhetherANodeIsExpanded) {
  const ReportPainter report =
      LaidOut(TableOf({{"科目编号", 200, Qt::AlignLeft}},
                      {Row({"1"}, 0, true, true), Row({"1001"}, 1, true, false), Row({"1001001"}, 2)}, true));
  Paint(report);
  const double row = report.LineHeight() * kPixel;
  const auto button_has_vertical_stroke = [&](int r, int level) {
    const int x = kMargin + 16 * level + 8;
    const double middle = kMargin + row * (r + 1) + row / 2;
    return InkIn(middle - 3, middle - 1, x - 1, x + 2);
  };
  EXPECT_FALSE(button_has_vertical_stroke(0, 0)) << "expanded: minus";
  EXPECT_TRUE(button_has_vertical_stroke(1, 1)) << "collapsed: plus";
  // The leaf's text starts after three levels of indent and the cell padding; above its tree line
  // the indent is empty.
  const double top = kMargin + row * 3;
  EXPECT_FALSE(InkIn(top + 2, top + row / 2 - 2, kMargin + 16 * 2 + 9, kMargin + 16 * 3 + 3));
  EXPECT_TRUE(InkIn(top + 2, top + row - 2, kMargin + 16 * 3 + 3, kMargin + 200));
}

TEST_F(ReportPageTest, ManyRowsFillSeveralPagesAndTheLastHoldsTheRest) {
  const ReportPainter report = LaidOut(Rows(200));
  ASSERT_GT(report.PageCount(), 1);
  const double room = 10 * ReportPainter::kUnitsPerInch - report.LineHeight();  // below the header
  const int per_page = static_cast<int>(room / report.LineHeight());
  EXPECT_EQ(report.PageCount(), (200 + per_page - 1) / per_page);
  const std::vector<ReportPainter::PlacedText> last = report.PageTexts(report.PageCount() - 1);
  EXPECT_EQ(last.back().value, "0.00");
  EXPECT_EQ(last[last.size() - 2].value, "199");
  EXPECT_EQ(report.PageTexts(1)[2].value, QString::number(per_page)) << "page 2 goes on where page 1 ended";

  EXPECT_EQ(LaidOut(Rows(0)).PageCount(), 1) << "an empty report still has its header page";
  ReportPainter stopped(Rows(5000));
  EXPECT_FALSE(stopped.LayOut([](size_t lines) { return lines < 2000; }));
}

// The pages a printer receives: counted in the PDF file it writes, on landscape Letter paper.
TEST(PrintReportOnTest, PrintsEveryPageOnTheReportPaper) {
  test::TempFolder folder;
  const QString file = QString::fromStdString((folder / "report.pdf").string());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);

  std::vector<PrintRow> rows;
  for (int i = 0; i < 150; ++i) rows.push_back(Row(QStringList(12, QString::number(i).repeated(8))));
  const PrintTable table = TableOf(std::vector<PrintColumn>(12, {"编号", 80, Qt::AlignLeft}), rows);
  const int pages = LaidOut(table).PageCount();
  ASSERT_GT(pages, 1);
  // Printed from a report with only its first page laid out: the others are laid out as they are printed.
  ReportPainter report(table);
  report.Start();
  report.LayOutThrough(0);
  ASSERT_FALSE(report.Complete());
  ASSERT_EQ(report.Orientation(), QPageLayout::Landscape);
  std::vector<int> printed;
  PrintReportOn(printer, report, [&](int page) {
    printed.push_back(page);
    return true;
  });

  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(pdf.readAll());
  EXPECT_TRUE(report.Complete());
  EXPECT_EQ(report.PageCount(), pages);
  EXPECT_EQ(static_cast<int>(printed.size()), pages);
  EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page\\b(?!s)")), pages);
  EXPECT_TRUE(text.contains(QRegularExpression("/MediaBox\\s*\\[0 0 792(\\.0*)? 612(\\.0*)?\\]")))
      << text.mid(text.indexOf("/MediaBox"), 40).toStdString();
}

// Emoji typed through pinyin come from a colour font whose glyphs are bitmaps without outlines: drawn as
// text, a PDF (and so the printer) shows nothing where they stand. They reach the paper as pictures,
// in colour and inside their cell, beside the memo's Chinese, which stays text.
class EmojiOnPaperTest : public ReportPageTest {
 protected:
  void SetUp() override {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"))) {
      GTEST_SKIP() << "no colour emoji font here (scripts/setup installs fonts-noto-color-emoji)";
    }
  }

  static ReportPainter Memo(const QString& memo) {
    return LaidOut(TableOf({{"摘要", 140, Qt::AlignLeft}, {"金额", 107, Qt::AlignRight}}, {Row({memo, "12.50"})}));
  }

  QString PrintedPdf(ReportPainter report) const {
    const QString file = QString::fromStdString((folder_ / "memo.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    PrintReportOn(printer, report);
    QFile pdf(file);
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
    return QString::fromLatin1(pdf.readAll());
  }

  // Pixels of a clear colour (not the black text, grey lines or header) in a rectangle of the page.
  int ColouredPixelsIn(const QRect& area) const {
    int coloured = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (QColor(page_.pixel(x, y)).hsvSaturation() > 100) ++coloured;
      }
    }
    return coloured;
  }

  test::TempFolder folder_;
};

TEST_F(EmojiOnPaperTest, EmojiArePicturesInThePdfAndTheChineseStaysText) {
  const QRegularExpression image("/Subtype\\s*/Image");
  const QString with_emoji = PrintedPdf(Memo("你好👋房租🏠"));
  EXPECT_FALSE(with_emoji.contains("NotoColorEmoji")) << "the colour font's glyphs went to the PDF as text";
  EXPECT_TRUE(with_emoji.contains(image)) << "no picture of the emoji";
  EXPECT_TRUE(with_emoji.contains("WenQuanYiMicroHei"));

  const QString plain = PrintedPdf(Memo("你好房租"));
  EXPECT_FALSE(plain.contains(image)) << "a memo without emoji is text only";
}

TEST_F(EmojiOnPaperTest, EmojiShowInColourInsideTheirCell) {
  for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight}) {
    SCOPED_TRACE(alignment == Qt::AlignLeft ? "left" : "right");
    page_.fill(Qt::white);
    const ReportPainter report =
        LaidOut(TableOf({{"摘要", 140, alignment}, {"金额", 107, Qt::AlignRight}}, {Row({"你好👋房租🏠", "12.50"})}));
    Paint(report);
    const ReportPainter::PlacedText memo = report.PageTexts(0)[2];
    ASSERT_EQ(memo.value, "你好👋房租🏠");
    const QRectF cell(kMargin + memo.cell.left() * kPixel, kMargin + memo.cell.top() * kPixel,
                      memo.cell.width() * kPixel, memo.cell.height() * kPixel);
    const QRect inside = cell.toAlignedRect().adjusted(1, 1, -1, -1);
    EXPECT_GT(ColouredPixelsIn(inside), 20);
    EXPECT_EQ(ColouredPixelsIn(page_.rect()), ColouredPixelsIn(inside)) << "colour outside the memo's cell";
    EXPECT_TRUE(InkIn(inside.top(), inside.bottom(), inside.left(), inside.right())) << "the Chinese is gone";
  }
}

// Rows of one, two and three text lines, so that the pages hold different numbers of rows.
PrintTable UnevenRows(int count) {
  std::vector<PrintRow> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back(Row({QString::number(i), i % 13 == 0 ? "一\n二\n三" : i % 7 == 0 ? "上\n下" : "0.00"}));
  }
  return TableOf({{"科目编号", 131, Qt::AlignLeft}, {"摘要", 142, Qt::AlignLeft}}, std::move(rows));
}

TEST(PrintPreviewTest, ShowsOnePageAtATimeAndPagesThroughThem) {
  PrintPreview preview(Rows(300));
  preview.LayOut();
  preview.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.Report().Complete(); }));
  const int pages = preview.Report().PageCount();
  ASSERT_GT(pages, 2);
  auto* label = preview.findChild<QLabel*>("page");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString("第 1 页，共 %1 页").arg(pages));
  QTest::mouseClick(preview.findChild<QPushButton*>("next"), Qt::LeftButton);
  EXPECT_EQ(preview.CurrentPage(), 1);
  QTest::mouseClick(preview.findChild<QPushButton*>("last"), Qt::LeftButton);
  EXPECT_EQ(label->text(), QString("第 %1 页，共 %1 页").arg(pages));
  QTest::mouseClick(preview.findChild<QPushButton*>("next"), Qt::LeftButton);
  EXPECT_EQ(preview.CurrentPage(), pages - 1);
  QTest::keyClick(&preview, Qt::Key_Home);
  EXPECT_EQ(preview.CurrentPage(), 0);
  QTest::keyClick(&preview, Qt::Key_PageDown);
  EXPECT_EQ(preview.CurrentPage(), 1);
  preview.reject();
}

// The first page shows before the others are laid out; 末页 then waits for them with a progress box
// whose 取消 keeps the page shown, and the lay-out goes on while the preview is shown. However it went, the
// pages are those of the whole report laid out at once.
TEST(PrintPreviewTest, TheFirstPageShowsAtOnceAndTheLaterPagesBreakAsLaidOutAtOnce) {
  const PrintTable table = UnevenRows(6000);
  ReportPainter twice(table);
  ASSERT_TRUE(twice.LayOut());
  const std::vector<QString> at_once = test::PagesOf(twice);
  ASSERT_TRUE(twice.LayOut());
  EXPECT_EQ(test::PagesOf(twice), at_once) << "laid out again";

  PrintPreview preview(table, nullptr, 0);
  preview.LayOut();
  auto* label = preview.findChild<QLabel*>("page");
  ASSERT_NE(label, nullptr);
  const ReportPainter& report = preview.Report();
  EXPECT_EQ(report.PageCount(), 1);
  EXPECT_LT(report.LinesLaidOut(), 100u) << "more than the first page before it showed";
  EXPECT_EQ(label->text(), "第 1 页，已排 1 页…");

  // Before the preview shows, so that no step has run yet.
  preview.ShowPage(1);
  EXPECT_EQ(preview.CurrentPage(), 1);
  {
    const test::ProgressOperator progress;
    preview.findChild<QPushButton*>("last")->click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_GE(progress.PaintedCounts(QStringLiteral("已排 (\\d+) 行")).size(), 2u);
  }
  EXPECT_EQ(preview.CurrentPage(), 1) << "cancelled, the page shown stays";
  EXPECT_FALSE(report.Complete());
  preview.grab();  // the page shown painted between steps

  preview.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report.Complete(); }));
  EXPECT_EQ(test::PagesOf(report), at_once);
  QTest::keyClick(&preview, Qt::Key_End);
  EXPECT_EQ(label->text(), QString("第 %1 页，共 %1 页").arg(report.PageCount()));
  preview.reject();
}

}  // namespace
}  // namespace money

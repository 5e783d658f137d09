#pragma once

#include <QModelIndex>

#include <functional>

class QHelpEvent;
class QString;
class QTreeView;

namespace money {

// Rows measured per load at most, so that a long list costs what its first screens cost.
inline constexpr int kMeasuredRows = 1000;
// A column grows to its content up to this width (40 characters of the program's font); a wider value
// shows whole in its cell's tooltip.
inline constexpr int kMaxFittedColumnWidth = 520;

// Whether the cells of a row are measured (a group row drawn across the columns is not); every row's
// children are walked whatever the answer.
using MeasuredRowTest = std::function<bool(const QModelIndex&)>;

// Grows each shown column of the view so that its caption shows whole and so do the cells of the
// model's first kMeasuredRows rows in display order (those of collapsed branches too; the tree column
// with each row's indentation) and, where rows are grouped, of the first and last rows of every group
// (at most kMeasuredRows more). A column never gets narrower, and grows by its cells at most to
// kMaxFittedColumnWidth (by its caption always).
void GrowColumnsToContent(QTreeView& view, const MeasuredRowTest& measured = {});

// The width the view draws the cell's text in: the section less the style's text margins and, in the
// tree column, the row's indentation.
int TextSpaceOf(const QTreeView& view, const QModelIndex& index);
// The width a text needs in a cell of the view.
int TextWidthIn(const QTreeView& view, const QString& text);

// A tooltip asked for over a cell that cannot show its whole text: shows the whole text and returns
// true. Otherwise false, and the view answers the event as it would.
bool ShowCutCellText(QTreeView& view, const QHelpEvent& event);

}  // namespace money

/*
 * Builds and runs the three subject pickers, one per class, whose differences sit in a table of
 * traits looked up by class. ReadList fills a tree from the class's list query and publishes every
 * node to LoadedSubjects, so the picker's list also serves as that class's look-up table. Later
 * reads keep the branches the operator collapsed. Pick takes the focused row, writes it through
 * PickerCallers into the side the caller tag names, and accepts. Choose clears the tag first, so
 * that pick reaches no dialog and the subject is only returned.
 */
#include "subjects/windows/subject_picker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>
#include <vector>

#include "storage/ledger_database.h"
#include "storage/settings_file.h"
#include "subjects/chart_queries.h"
#include "subjects/loaded_subjects.h"
#include "subjects/windows/picker_callers.h"
#include "ui/error_guard.h"
#include "ui/named_widgets.h"
#include "ui/tree_list.h"
#include "ui/tree_list_model.h"
#include "ui/window_placement.h"

namespace money {
namespace {

constexpr int kWidth = 453;
constexpr int kHeight = 443;
constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 33;
constexpr PositionDefaults kDefaultPosition{91, 176};

// What the three pickers differ in.
struct PickerTraits {
  SubjectClass subject_class;
  const char* form_name;
  const char* caption;
  const char* code_label;
  const char* name_label;
  int code_width;
  const char* settings_section;
};

constexpr PickerTraits kPickers[] = {
    {SubjectClass::kIncome, "TForm11", "选择收入科目", "收入科目编号", "收入科目名称", 132, "XZSRFrm"},
    {SubjectClass::kSavings, "TForm12", "选择节余科目", "节余科目编号", "节余科目名称", 131, "XZJYFrm"},
    {SubjectClass::kExpense, "TForm22", "选择支出科目", "支出科目编号", "支出科目名称", 131, "XZZCFrm"},
};

// A class with no entry in kPickers falls back to the first entry's traits.
const PickerTraits& TraitsOf(SubjectClass subject_class) {
  for (const PickerTraits& traits : kPickers) {
    if (traits.subject_class == subject_class) return traits;
  }
  return kPickers[0];
}

// The columns show the query fields id, mc, parentid and js; only the code column's caption and
// width differ between the pickers.
TreeColumns PickerColumns(const PickerTraits& traits) {
  return {{"id", traits.code_label, traits.code_width, ""},
          {"mc", traits.name_label, 129, ""},
          {"parentid", "上级编号", 66, ""},
          {"js", "级数", 37, ""}};
}

ListedSubject ListedOf(const TreeRow& row) {
  // The level comes back from the row as a number and is cut to an int.
  return {row.Text("id"), row.Text("mc"), static_cast<int>(row.Number("js"))};
}

QPushButton* PickerButton(const char* name, const char* caption, QWidget* parent) {
  QPushButton* button = NamedButton(name, QString::fromUtf8(caption), parent);
  button->setFixedSize(kButtonWidth, kButtonHeight);
  return button;
}

}  // namespace

SubjectPicker::SubjectPicker(SubjectClass subject_class, LedgerDatabase& database, MessageService& messages,
                             LoadedSubjects& loaded, const PickerCallers& callers,
                             std::filesystem::path settings_file, QWidget* parent)
    : QDialog(parent),
      class_(subject_class),
      database_(database),
      messages_(messages),
      loaded_(loaded),
      callers_(callers),
      settings_file_(std::move(settings_file)) {
  const PickerTraits& traits = TraitsOf(class_);
  setObjectName(QString::fromUtf8(traits.form_name));
  setWindowTitle(QString::fromUtf8(traits.caption));
  setFixedSize(kWidth, kHeight);
  BuildControls();
  RestorePosition(*this, SettingsFile(settings_file_), traits.settings_section, kDefaultPosition);
  // Without a connection no query runs here, and the first 刷新 opens the list instead.
  if (database_.Connected()) ReadList();
}

void SubjectPicker::BuildControls() {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Bevel1"));
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  tree_ = new TreeList(PickerColumns(TraitsOf(class_)), frame);
  tree_->setObjectName(QStringLiteral("dxDBTreeList1"));
  // With expansion on double-click turned off, a double-click only picks and does not also fold or
  // unfold a branch.
  tree_->setExpandsOnDoubleClick(false);
  auto* frame_layout = new QVBoxLayout(frame);
  frame_layout->setContentsMargins(2, 2, 2, 2);
  frame_layout->addWidget(tree_);

  pick_button_ = PickerButton("BitBtn2", "确定", this);
  pick_button_->setDefault(true);
  refresh_button_ = PickerButton("BitBtn1", "刷新", this);
  cancel_button_ = PickerButton("BitBtn3", "取消", this);
  // The stretches at both ends centre the three buttons, which stand 40 pixels apart.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(pick_button_);
  buttons->addSpacing(40);
  buttons->addWidget(refresh_button_);
  buttons->addSpacing(40);
  buttons->addWidget(cancel_button_);
  buttons->addStretch();

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 10);
  page->addWidget(frame, 1);
  page->addSpacing(6);
  page->addLayout(buttons);

  connect(pick_button_, &QPushButton::clicked, this, &SubjectPicker::Pick);
  connect(tree_, &TreeList::RowDoubleClicked, this, &SubjectPicker::Pick);
  // The read runs under RunGuarded, so a failed 刷新 is told in a message rather than thrown out of
  // the click.
  connect(refresh_button_, &QPushButton::clicked, this,
          [this] { RunGuarded(messages_, this, [this] { ReadList(); }); });
  connect(cancel_button_, &QPushButton::clicked, this, &SubjectPicker::reject);
}

void SubjectPicker::ReadList() {
  // list_open_ is set only after Open and expandAll return, so after a failed first read the next
  // call tries Open again.
  if (list_open_) {
    RefreshExpanded();
  } else {
    tree_->Open(database_.OpenQuery(ClassListQuery(class_)), "id", "parentid");
    tree_->expandAll();
    list_open_ = true;
  }
  const TreeListModel& model = tree_->Model();
  std::vector<ListedSubject> listed;
  listed.reserve(model.NodeCount());
  // One entry is made for each node, taken in query-row order rather than in the tree's display
  // order.
  for (size_t row = 0; row < model.NodeCount(); ++row) {
    listed.push_back(ListedOf(model.RowOf(model.IndexOfQueryRow(row))));
  }
  loaded_.Replace(class_, std::move(listed));
}

// Branches stay as the operator left them; every other one, new or grown from a leaf, is expanded as at
// creation. The focused subject stays focused.
void SubjectPicker::RefreshExpanded() {
  const TreeListModel& model = tree_->Model();
  // Collapsed branches are remembered by key rather than by index, so that each one can be found
  // again after the refresh re-reads the rows.
  std::set<std::string> collapsed;
  for (size_t row = 0; row < model.NodeCount(); ++row) {
    const QModelIndex index = model.IndexOfQueryRow(row);
    if (model.hasChildren(index) && !tree_->isExpanded(index)) collapsed.insert(model.KeyOf(index));
  }
  tree_->Refresh();
  for (size_t row = 0; row < model.NodeCount(); ++row) {
    const QModelIndex index = model.IndexOfQueryRow(row);
    // A key that has gone stays unused in the set. A leaf that has grown children was never in the
    // set, so it opens.
    if (model.hasChildren(index) && !collapsed.contains(model.KeyOf(index))) tree_->setExpanded(index, true);
  }
}

// An empty list picks empty texts and level 0; the dialog's own checks refuse an empty code.
void SubjectPicker::Pick() {
  const std::optional<TreeRow> row = tree_->CurrentRow();
  picked_ = row ? ListedOf(*row) : ListedSubject{};
  // Fill's result is ignored: an unknown tag or a dialog that has not joined still closes the
  // picker, with picked_ set.
  callers_.Fill(class_, caller_tag_, picked_);
  accept();
}

std::optional<ListedSubject> SubjectPicker::Choose() {
  // Clearing the tag here keeps Pick from writing into whichever dialog set the tag last.
  caller_tag_.clear();
  // The only accept in this class is Pick's, and Pick sets picked_ first.
  if (exec() != QDialog::Accepted) return std::nullopt;
  return picked_;
}

void SubjectPicker::StorePosition() const {
  // Each store opens the settings file anew and writes into this picker's own section.
  SettingsFile settings(settings_file_);
  SavePosition(*this, settings, TraitsOf(class_).settings_section);
}

}  // namespace money

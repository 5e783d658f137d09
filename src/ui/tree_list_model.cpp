/*
 * Turns the rows of a query into a read-only tree of nodes for Qt's item views, and sorts siblings
 * for the view. Load checks the field names, wraps each row in a node and hands the nodes to
 * Build. Build links each node under its parent and fills two indexes: one by key and one by query
 * row. After that, the QAbstractItemModel overrides only walk the node tree. Each QModelIndex
 * carries a pointer to its Node, and the root stands for the invalid index. sort reorders the
 * children vectors in place and moves the view's persistent indexes with their nodes.
 */
#include "ui/tree_list_model.h"

#include <QCollator>
#include <QString>
#include <algorithm>
#include <utility>

#include "text/display_format.h"
#include "storage/query_dataset.h"

namespace money {

TreeListModel::TreeListModel(TreeColumns columns, QObject* parent)
    : QAbstractItemModel(parent),
      columns_(std::move(columns)),
      field_names_(std::make_shared<const std::vector<std::string>>()) {}

TreeListModel::~TreeListModel() = default;

void TreeListModel::Load(TreeRows rows, std::string_view key_field, std::string_view parent_field) {
  const std::vector<std::string>& names = rows.field_names;
  // The three lookups run before beginResetModel, so a missing field throws while the old nodes
  // are still intact.
  const size_t key_index = RequireFieldIndex(names, key_field);
  const size_t parent_index = RequireFieldIndex(names, parent_field);
  std::vector<size_t> column_fields;
  for (const TreeColumn& column : columns_) column_fields.push_back(RequireFieldIndex(names, column.field));

  std::vector<std::unique_ptr<Node>> loaded;
  std::vector<std::string> parent_keys;
  for (std::vector<FieldValue>& values : rows.rows) {
    auto node = std::make_unique<Node>();
    node->values = std::move(values);
    node->key = FieldText(node->values[key_index]);
    // load_order equals the node's position in `loaded`, so Build can index the `children` table
    // by a parent's load_order.
    node->load_order = loaded.size();
    // Parent keys stay in a vector parallel to `loaded`, because Node has no field for them.
    parent_keys.push_back(FieldText(node->values[parent_index]));
    loaded.push_back(std::move(node));
  }

  beginResetModel();
  field_names_ = std::make_shared<const std::vector<std::string>>(std::move(rows.field_names));
  column_fields_ = std::move(column_fields);
  Build(std::move(loaded), parent_keys);
  endResetModel();
}

// Links every node to its parent through a map of keys, then moves the nodes into their parents depth
// first, so each keeps the query's order among its siblings. Nodes caught in a cycle of parent links
// (never the case for subject codes) become top-level nodes rather than getting lost.
void TreeListModel::Build(std::vector<std::unique_ptr<Node>> loaded, const std::vector<std::string>& parent_keys) {
  root_.children.clear();
  by_key_.clear();
  in_query_order_.clear();
  for (const std::unique_ptr<Node>& node : loaded) {
    // emplace keeps the first node of a repeated key, so every child of that key goes under the
    // first loaded row.
    by_key_.emplace(node->key, node.get());
    in_query_order_.push_back(node.get());
  }

  std::vector<std::vector<size_t>> children(loaded.size());
  std::vector<size_t> top_level;
  for (size_t i = 0; i < loaded.size(); ++i) {
    const auto parent = by_key_.find(parent_keys[i]);
    // A node naming itself as parent would make its own subtree unreachable, so it becomes
    // top-level like an orphan.
    if (parent == by_key_.end() || parent->second == loaded[i].get()) {
      top_level.push_back(i);
    } else {
      children[parent->second->load_order].push_back(i);
    }
  }

  std::vector<bool> placed(loaded.size(), false);
  std::vector<std::pair<Node*, size_t>> pending;
  // Adopts the subtree at `first` under root_ depth first, with an explicit stack. Children are
  // pushed in reverse so the first child is popped first. Each popped node is appended to its
  // parent, so its row is the parent's child count at that moment, and siblings keep the query
  // order.
  const auto adopt = [&](size_t first) {
    placed[first] = true;
    pending.emplace_back(&root_, first);
    while (!pending.empty()) {
      const auto [into, i] = pending.back();
      pending.pop_back();
      Node* node = loaded[i].get();
      node->parent = into;
      node->row = static_cast<int>(into->children.size());
      into->children.push_back(std::move(loaded[i]));
      for (auto child = children[i].rbegin(); child != children[i].rend(); ++child) {
        if (placed[*child]) continue;
        placed[*child] = true;
        pending.emplace_back(node, *child);
      }
    }
  };
  for (size_t i : top_level) adopt(i);
  // Whatever is still unplaced lies on a cycle. For A→B, B→A, A is adopted as top-level and B goes
  // under it; A is then skipped as B's child because it is already placed.
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (!placed[i]) adopt(i);
  }
}

const TreeListModel::Node* TreeListModel::NodeOf(const QModelIndex& index) const {
  // The invalid index stands for root_, so rowCount and index serve the top level through the same
  // code.
  return index.isValid() ? static_cast<const Node*>(index.internalPointer()) : &root_;
}

QModelIndex TreeListModel::IndexOf(const Node& node, int column) const {
  // createIndex takes a non-const pointer; the model only reads through it, in NodeOf.
  return createIndex(node.row, column, const_cast<Node*>(&node));
}

QModelIndex TreeListModel::IndexOfKey(std::string_view key) const {
  const auto found = by_key_.find(std::string(key));
  return found == by_key_.end() ? QModelIndex() : IndexOf(*found->second, 0);
}

std::string TreeListModel::KeyOf(const QModelIndex& index) const { return NodeOf(index)->key; }

QModelIndex TreeListModel::IndexOfQueryRow(size_t query_row) const {
  return query_row < in_query_order_.size() ? IndexOf(*in_query_order_[query_row], 0) : QModelIndex();
}

size_t TreeListModel::QueryRowOf(const QModelIndex& index) const { return NodeOf(index)->load_order; }

TreeRow TreeListModel::RowOf(const QModelIndex& index) const { return TreeRow(field_names_, NodeOf(index)->values); }

std::string TreeListModel::CellText(const QModelIndex& index) const {
  const TreeColumn& column = columns_[static_cast<size_t>(index.column())];
  const FieldValue& value = NodeOf(index)->values[column_fields_[static_cast<size_t>(index.column())]];
  const bool number = std::holds_alternative<double>(value) || std::holds_alternative<long long>(value);
  // The column's format applies only to double and long long values; other values and unformatted
  // columns show FieldText.
  if (column.format.empty() || !number) return FieldText(value);
  return FormatNumber(FieldNumber(value), column.format);
}

QModelIndex TreeListModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  return IndexOf(*NodeOf(parent)->children[static_cast<size_t>(row)], column);
}

QModelIndex TreeListModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const Node* parent = NodeOf(child)->parent;
  return parent == &root_ ? QModelIndex() : IndexOf(*parent, 0);
}

int TreeListModel::rowCount(const QModelIndex& parent) const {
  // Following Qt's convention, only column 0 has children.
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int TreeListModel::columnCount(const QModelIndex&) const { return static_cast<int>(columns_.size()); }

QVariant TreeListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(CellText(index));
  if (role == Qt::TextAlignmentRole) return static_cast<int>(columns_[static_cast<size_t>(index.column())].alignment);
  return {};
}

QVariant TreeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(columns_[static_cast<size_t>(section)].caption);
  // A first click on a header sorts ascending.
  if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
  return {};
}

Qt::ItemFlags TreeListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Marking leaves lets the view skip asking them for children and drawing an expand indicator.
  if (NodeOf(index)->children.empty()) flags |= Qt::ItemNeverHasChildren;
  return flags;
}

namespace {

// What a cell is sorted by: empty cells first, then numbers by value, then texts by collation.
struct SortKey {
  int rank = 0;
  double number = 0;
  QString text;
};

SortKey SortKeyOf(const FieldValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const auto* text = std::get_if<std::string>(&value)) return {2, 0, QString::fromStdString(*text)};
  // Values that are neither empty nor text rank as numbers.
  return {1, FieldNumber(value), {}};
}

}  // namespace

void TreeListModel::sort(int column, Qt::SortOrder order) {
  // Negative columns pass on; -1 means "no sort column" and restores query order.
  if (column >= columnCount()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<std::pair<const Node*, int>> persistent;
  // Persistent indexes are remembered as node plus column, because rows change but nodes stay put.
  for (const QModelIndex& index : before) persistent.emplace_back(NodeOf(index), index.column());

  std::vector<SortKey> keys(in_query_order_.size());
  if (column >= 0) {
    const size_t field = column_fields_[static_cast<size_t>(column)];
    // Keys are computed once per node, indexed by load_order, instead of on each comparison.
    for (const Node* node : in_query_order_) keys[node->load_order] = SortKeyOf(node->values[field]);
  }
  QCollator collator;
  const auto less = [&](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
    if (column < 0) return a->load_order < b->load_order;
    // Descending swaps the operands, so the whole order reverses, ranks included. For cells empty,
    // 3 and "a", ascending gives empty, 3, "a" and descending gives "a", 3, empty.
    const SortKey& x = keys[(order == Qt::AscendingOrder ? a : b)->load_order];
    const SortKey& y = keys[(order == Qt::AscendingOrder ? b : a)->load_order];
    if (x.rank != y.rank) return x.rank < y.rank;
    if (x.rank == 1) return x.number < y.number;
    // Equal keys, including two empty cells, compare false. stable_sort then keeps their current
    // relative order.
    return x.rank == 2 && collator.compare(x.text, y.text) < 0;
  };
  std::vector<Node*> parents{&root_};
  // Breadth-first walk: `parents` grows while it is indexed, so every node's children are sorted
  // and their row fields renumbered.
  for (size_t i = 0; i < parents.size(); ++i) {
    std::vector<std::unique_ptr<Node>>& children = parents[i]->children;
    std::stable_sort(children.begin(), children.end(), less);
    for (size_t row = 0; row < children.size(); ++row) {
      children[row]->row = static_cast<int>(row);
      parents.push_back(children[row].get());
    }
  }

  QModelIndexList after;
  for (const auto& [node, index_column] : persistent) after.append(IndexOf(*node, index_column));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace money

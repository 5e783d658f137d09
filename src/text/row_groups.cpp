/*
 * Builds and walks the group tree over an ordered row list. GroupOrderedRows starts from one group
 * spanning every row. Grouping::Split recursively cuts each group into runs of equal key at the
 * next level. It totals the last level row by row and every other group from its children. Keys
 * and values are fetched by row position, so the row order must stay as it was while the tree is
 * in use.
 */
#include "text/row_groups.h"

#include <algorithm>

namespace money {

size_t RowGroup::Depth() const {
  size_t depth = 0;
  // Counts the parents above this group, so the whole list has depth 0 and a first-level group has
  // depth 1.
  for (const RowGroup* group = parent; group != nullptr; group = group->parent) ++depth;
  return depth;
}

const RowGroup& RowGroup::LeafOf(size_t row_position) const {
  const RowGroup* group = this;
  while (!group->subgroups.empty()) {
    const auto& children = group->subgroups;
    // The children are ordered by begin. upper_bound finds the first child starting after the row,
    // and the child before it holds the row. With children beginning at 0, 3 and 7, row 5 hits the
    // child at 7 and steps back to the one at 3.
    auto after = std::upper_bound(children.begin(), children.end(), row_position,
                                  [](size_t position, const auto& child) { return position < child->begin; });
    if (after != children.begin()) --after;
    group = after->get();
  }
  return *group;
}

namespace {

struct Grouping {
  size_t levels;
  const GroupKeyOf& key_of;
  const std::vector<SummaryKind>& summaries;
  const SummaryValueOf& value_of;

  void Split(RowGroup& group, size_t level) const {
    // The totals are reset here, so every group gets one zero slot per summary before it is
    // filled.
    group.totals.assign(summaries.size(), 0.0);
    // The last level holds rows, so its totals come straight from the rows.
    if (level == levels) {
      for (size_t s = 0; s < summaries.size(); ++s) {
        if (summaries[s] == SummaryKind::kCount) {
          group.totals[s] = static_cast<double>(group.end - group.begin);
        } else {
          for (size_t position = group.begin; position < group.end; ++position) {
            group.totals[s] += value_of(position, s);
          }
        }
      }
      return;
    }
    for (size_t position = group.begin; position < group.end; ++position) {
      std::string key = key_of(position, level);
      // A child starts only where the key differs from the previous row's. Equal keys that are not
      // adjacent therefore form separate groups.
      if (group.subgroups.empty() || group.subgroups.back()->key != key) {
        auto child = std::make_unique<RowGroup>();
        child->key = std::move(key);
        child->begin = position;
        child->parent = &group;
        child->position = group.subgroups.size();
        group.subgroups.push_back(std::move(child));
      }
      group.subgroups.back()->end = position + 1;
    }
    for (auto& child : group.subgroups) {
      Split(*child, level + 1);
      // A parent's totals are the sums of its children's. A count stays a row count because each
      // leaf counted its own rows.
      for (size_t s = 0; s < summaries.size(); ++s) group.totals[s] += child->totals[s];
    }
  }
};

}  // namespace

std::unique_ptr<RowGroup> GroupOrderedRows(size_t count, size_t levels, const GroupKeyOf& key_of,
                                           const std::vector<SummaryKind>& summaries,
                                           const SummaryValueOf& value_of) {
  auto whole = std::make_unique<RowGroup>();
  whole->end = count;
  Grouping{levels, key_of, summaries, value_of}.Split(*whole, 0);
  return whole;
}

}  // namespace money

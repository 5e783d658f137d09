#pragma once

#include <string>

#include "subjects/subject_codes.h"

namespace money {

// The whole chart, every column, in code order: the maintenance tree, the balance query, and the look-ups
// of subject names in the journals and the detail ledgers.
inline constexpr const char* kChartQuery = "select * from B_KM order by id";

// Every subject's code (id) and long name (lmc), in code order; and the same without the class roots.
inline constexpr const char* kLongNamesQuery = "select id,lmc from B_KM order by id";
inline constexpr const char* kLongNamesBelowRootsQuery = "select id,lmc from B_KM where js>1 order by id";

// The subjects of a class below its root, every column, in code order: the list of that class's picker.
std::string ClassListQuery(SubjectClass subject_class);

}  // namespace money

#include "subjects/chart_queries.h"

namespace money {

std::string ClassListQuery(SubjectClass subject_class) {
  const std::string root(1, static_cast<char>(subject_class));
  return "select * from B_KM where id like '" + root + "%' and id<>'" + root + "' order by id";
}

}  // namespace money

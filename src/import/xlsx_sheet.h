#pragma once

#include <filesystem>
#include <vector>

#include "import/csv_records.h"

namespace money {

// The rows of a workbook's first sheet as records: each cell's text (shared strings resolved, numbers as
// written in the file), empty texts for the cells a row skips; `line` is the sheet's row number.
struct SheetRows {
  enum class Status { kRead, kNotPackage, kDamaged };
  Status status = Status::kNotPackage;
  std::vector<CsvRecord> records;
};

// Reads an .xlsx package with the zip library: a file that is no zip package is kNotPackage; a package
// without a readable first sheet (truncated, or no workbook) is kDamaged.
SheetRows ReadFirstSheet(const std::filesystem::path& file);

}  // namespace money

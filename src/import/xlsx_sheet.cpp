/*
 * Reads the first worksheet of an .xlsx package into line-numbered records. ReadFirstSheet checks
 * the zip signature, then opens the package with minizip. It finds the first sheet part through
 * the workbook and its relations, and parses that part with XmlScanner. Shared-string cells are
 * resolved against the shared-string table. The status moves from kNotPackage to kDamaged once the
 * signature matches, and to kRead only when the sheet XML parses completely.
 */
#include "import/xlsx_sheet.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "import/xml_scanner.h"

namespace money {
namespace {

constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kWorkbookRelations = "xl/_rels/workbook.xml.rels";
constexpr const char* kSharedStringsPart = "xl/sharedStrings.xml";
constexpr const char* kPartFolder = "xl/";
// The parts of a package are small beside this; a bigger one is refused rather than read into memory.
constexpr size_t kLargestPart = 512u * 1024 * 1024;

// Lets the unique_ptr close the minizip handle on every return path of ReadFirstSheet.
struct PackageCloser {
  void operator()(void* package) const { unzClose(package); }
};
using Package = std::unique_ptr<void, PackageCloser>;

// The uncompressed bytes of one part; nothing when it is missing or does not read completely.
std::optional<std::string> ReadPart(void* package, const std::string& name) {
  if (unzLocateFile(package, name.c_str(), 0) != UNZ_OK) return std::nullopt;
  unz_file_info info{};
  if (unzGetCurrentFileInfo(package, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  if (info.uncompressed_size > kLargestPart) return std::nullopt;
  if (unzOpenCurrentFile(package) != UNZ_OK) return std::nullopt;
  std::string bytes(info.uncompressed_size, '\0');
  // An empty part skips the read call. A short read of a nonempty part makes read differ from the
  // size and fails below.
  const int read = bytes.empty() ? 0 : unzReadCurrentFile(package, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Closing checks the part's CRC: a damaged part fails here.
  const int closed = unzCloseCurrentFile(package);
  if (read != static_cast<int>(bytes.size()) || closed != UNZ_OK) return std::nullopt;
  return bytes;
}

// The part of the workbook's first sheet, through the workbook's relations.
std::optional<std::string> FirstSheetPart(void* package) {
  const std::optional<std::string> workbook = ReadPart(package, kWorkbookPart);
  const std::optional<std::string> relations = ReadPart(package, kWorkbookRelations);
  if (!workbook || !relations) return std::nullopt;
  std::string relation_id;
  XmlScanner sheets(*workbook);
  // Stops at the first sheet element and takes its id attribute; the scanner drops prefixes, so
  // r:id is matched as id. Without a sheet element, relation_id stays empty.
  for (XmlEvent event; relation_id.empty() && sheets.Next(event);) {
    if (event.kind == XmlEvent::Kind::kStart && event.name == "sheet") relation_id = event.Attribute("id");
  }
  XmlScanner targets(*relations);
  for (XmlEvent event; targets.Next(event);) {
    // Only the Relationship whose Id equals the sheet's relation id counts. With an empty
    // relation_id, only a Relationship without an Id attribute would match.
    if (event.kind != XmlEvent::Kind::kStart || event.name != "Relationship" || event.Attribute("Id") != relation_id) {
      continue;
    }
    const std::string target = event.Attribute("Target");
    // A leading slash makes the target package-absolute. Otherwise it is relative to xl/, so
    // worksheets/sheet1.xml reads xl/worksheets/sheet1.xml.
    if (target.starts_with('/')) return ReadPart(package, target.substr(1));
    return ReadPart(package, kPartFolder + target);
  }
  return std::nullopt;
}

// The texts of the shared-string table, phonetic runs left out.
std::vector<std::string> SharedStrings(const std::string& xml) {
  std::vector<std::string> strings;
  XmlScanner scanner(xml);
  // phonetic_depth counts open rPh elements, so t elements inside phonetic runs are skipped. Text
  // outside any t, such as whitespace between tags, is never added.
  int phonetic_depth = 0;
  bool in_text = false;
  for (XmlEvent event; scanner.Next(event);) {
    if (event.kind == XmlEvent::Kind::kStart) {
      if (event.name == "si") strings.emplace_back();
      if (event.name == "rPh") ++phonetic_depth;
      if (event.name == "t") in_text = true;
    } else if (event.kind == XmlEvent::Kind::kEnd) {
      if (event.name == "rPh") --phonetic_depth;
      if (event.name == "t") in_text = false;
    } else if (in_text && phonetic_depth == 0 && !strings.empty()) {
      strings.back() += event.text;
    }
  }
  return strings;
}

// The column index of a cell reference ("C7" is 2); -1 without letters.
int ColumnOf(std::string_view reference) {
  // Base 26 with no zero digit, upper-case letters only. For "AA1": A gives 1, the second A gives
  // 1*26+1=27, and the result is index 26.
  int column = 0;
  size_t at = 0;
  for (; at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z'; ++at) {
    column = column * 26 + (reference[at] - 'A' + 1);
  }
  return at == 0 ? -1 : column - 1;
}

// The sheet's rows; nothing when the XML is malformed (a cut part).
std::optional<std::vector<CsvRecord>> SheetRecords(const std::string& xml, const std::vector<std::string>& shared) {
  std::vector<CsvRecord> records;
  XmlScanner scanner(xml);
  std::string type;
  std::string value;
  int column = 0;
  bool in_value = false;
  for (XmlEvent event; scanner.Next(event);) {
    if (event.kind == XmlEvent::Kind::kStart) {
      if (event.name == "row") {
        const std::string number = event.Attribute("r");
        // A row without r is numbered one past the previous record's line, or 1 when it is the
        // first row.
        const int previous = records.empty() ? 0 : records.back().line;
        records.push_back(CsvRecord{number.empty() ? previous + 1 : std::atoi(number.c_str()), {}});
      } else if (event.name == "c" && !records.empty()) {
        const int referenced = ColumnOf(event.Attribute("r"));
        // A cell without a usable reference goes in the column right after the fields collected so
        // far.
        column = referenced >= 0 ? referenced : static_cast<int>(records.back().fields.size());
        type = event.Attribute("t");
        value.clear();
      } else if (event.name == "v" || event.name == "t") {
        in_value = true;
      }
    } else if (event.kind == XmlEvent::Kind::kEnd) {
      if (event.name == "v" || event.name == "t") in_value = false;
      if (event.name == "c" && !records.empty()) {
        // A shared-string cell holds an index. An index past the table, or a missing table, gives
        // an empty text. Other cell types keep the text written in the file.
        if (type == "s") {
          const size_t index = static_cast<size_t>(std::atol(value.c_str()));
          value = index < shared.size() ? shared[index] : std::string();
        }
        std::vector<std::string>& fields = records.back().fields;
        // Fields grow to reach the cell's column and leave skipped cells as empty strings. A later
        // cell with a lower reference overwrites in place.
        if (fields.size() <= static_cast<size_t>(column)) fields.resize(column + 1);
        fields[column] = value;
      }
    } else if (in_value) {
      value += event.text;
    }
  }
  // A cut or unclosed tag makes the whole sheet fail rather than return partial rows.
  if (scanner.Malformed()) return std::nullopt;
  return records;
}

bool StartsAsZip(const std::filesystem::path& file) {
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) return false;
  char head[4] = {};
  const size_t read = std::fread(head, 1, sizeof head, stream);
  std::fclose(stream);
  return read == sizeof head && std::string_view(head, 4) == std::string_view("PK\x03\x04", 4);
}

}  // namespace

SheetRows ReadFirstSheet(const std::filesystem::path& file) {
  SheetRows rows;
  // A non-zip file returns with the default status kNotPackage. From here on, every early return
  // reports kDamaged.
  if (!StartsAsZip(file)) return rows;
  rows.status = SheetRows::Status::kDamaged;
  const Package package(unzOpen(file.c_str()));
  if (!package) return rows;
  const std::optional<std::string> sheet = FirstSheetPart(package.get());
  if (!sheet) return rows;
  const std::optional<std::string> shared = ReadPart(package.get(), kSharedStringsPart);
  // A missing shared-string part is not an error; shared cells then read as empty.
  std::optional<std::vector<CsvRecord>> records = SheetRecords(*sheet, shared ? SharedStrings(*shared) : std::vector<std::string>{});
  if (!records) return rows;
  rows.status = SheetRows::Status::kRead;
  rows.records = std::move(*records);
  return rows;
}

}  // namespace money

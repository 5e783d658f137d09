#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace money {

// One step through an XML text: an element's start (with its attributes), its end, or character data
// (entities and character references resolved, CDATA as it is). An empty element gives a start and an
// end. Declarations, comments and processing instructions give nothing.
struct XmlEvent {
  enum class Kind { kStart, kEnd, kText };
  Kind kind = Kind::kText;
  std::string name;  // without its namespace prefix
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;

  // The attribute's value (by name without prefix), or "".
  std::string Attribute(std::string_view attribute) const;
};

// A small reader for the element trees of an .xlsx package (no DTDs, no namespaces beyond prefixes).
class XmlScanner {
 public:
  explicit XmlScanner(std::string_view xml) : xml_(xml) {}

  // The next event; false at the end of the text or at malformed markup.
  bool Next(XmlEvent& event);
  bool Malformed() const { return malformed_; }

 private:
  bool ReadTag(XmlEvent& event);

  std::string_view xml_;
  size_t at_ = 0;
  bool pending_end_ = false;
  std::string pending_name_;
  bool malformed_ = false;
};

}  // namespace money

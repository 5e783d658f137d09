/*
 * Pulls start, end and text events from an XML string, one per call, for the .xlsx reader. Next
 * skips comments, declarations and processing instructions, and returns text and CDATA as it meets
 * them. Tags go to ReadTag. A self-closing tag sets pending_end_, so the following Next returns
 * its end before reading on. An unclosed construct sets malformed_ and moves to the end of the
 * input.
 */
#include "import/xml_scanner.h"

#include <cstdint>

namespace money {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Drops a namespace prefix: "r:id" gives "id", "x:row" gives "row".
std::string LocalName(std::string_view name) {
  const size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// Encodes a code point as UTF-8 in one to four bytes; Unescaped only passes values up to 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Character data with the predefined entities and character references resolved; an unknown entity
// stays as written.
std::string Unescaped(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t at = 0; at < text.size();) {
    if (text[at] != '&') {
      out += text[at++];
      continue;
    }
    // Without a semicolon the entity is just the ampersand, which is copied as it is.
    const size_t semicolon = text.find(';', at);
    const std::string_view entity = text.substr(at, semicolon == std::string_view::npos ? 1 : semicolon - at + 1);
    bool known = false;
    for (const auto& [name, character] : kEntities) {
      if (entity == name) {
        out += character;
        known = true;
      }
    }
    // A character reference: "&#65;" takes the digits 65 in base 10 and "&#x41;" takes 41 in base
    // 16, both giving 'A'. Leftover characters fail the used check, and a value above 0x10FFFF or
    // one stoul rejects leaves the text as written.
    if (!known && entity.size() > 3 && entity[1] == '#') {
      const bool hex = entity[2] == 'x' || entity[2] == 'X';
      const std::string digits(entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)));
      try {
        size_t used = 0;
        const unsigned long code = std::stoul(digits, &used, hex ? 16 : 10);
        if (used == digits.size() && code <= 0x10FFFF) {
          AppendUtf8(out, static_cast<uint32_t>(code));
          known = true;
        }
      } catch (const std::exception&) {
      }
    }
    if (!known) out += entity;
    // Advances past the whole entity whether or not it was resolved, so an unknown one is copied
    // exactly once.
    at += entity.size();
  }
  return out;
}

}  // namespace

std::string XmlEvent::Attribute(std::string_view attribute) const {
  for (const auto& [name, value] : attributes) {
    if (name == attribute) return value;
  }
  return {};
}

bool XmlScanner::Next(XmlEvent& event) {
  event = XmlEvent{};
  // The end of a self-closing tag, queued by ReadTag, comes out before any further input is read.
  if (pending_end_) {
    pending_end_ = false;
    event.kind = XmlEvent::Kind::kEnd;
    event.name = std::move(pending_name_);
    return true;
  }
  while (at_ < xml_.size()) {
    if (xml_[at_] != '<') {
      const size_t next = xml_.find('<', at_);
      // Text runs up to the next tag or the end of input, so whitespace between tags comes out as
      // text too.
      const std::string_view text = xml_.substr(at_, next == std::string_view::npos ? std::string_view::npos : next - at_);
      at_ += text.size();
      event.kind = XmlEvent::Kind::kText;
      event.text = Unescaped(text);
      return true;
    }
    if (xml_.substr(at_, 9) == "<![CDATA[") {
      const size_t end = xml_.find("]]>", at_ + 9);
      if (end == std::string_view::npos) break;
      event.kind = XmlEvent::Kind::kText;
      event.text = std::string(xml_.substr(at_ + 9, end - at_ - 9));
      at_ = end + 3;
      return true;
    }
    if (xml_.substr(at_, 4) == "<!--") {
      const size_t end = xml_.find("-->", at_ + 4);
      if (end == std::string_view::npos) break;
      at_ = end + 3;
      continue;
    }
    if (xml_.substr(at_, 2) == "<?" || xml_.substr(at_, 2) == "<!") {
      const size_t end = xml_.find('>', at_);
      if (end == std::string_view::npos) break;
      at_ = end + 1;
      continue;
    }
    return ReadTag(event);
  }
  // Breaking out of the loop leaves at_ inside an unclosed comment, CDATA or declaration, which
  // marks the text malformed. A plain end of input does not.
  malformed_ = at_ < xml_.size();
  at_ = xml_.size();
  return false;
}

bool XmlScanner::ReadTag(XmlEvent& event) {
  const size_t end = xml_.find('>', at_);
  if (end == std::string_view::npos) {
    malformed_ = true;
    at_ = xml_.size();
    return false;
  }
  std::string_view tag = xml_.substr(at_ + 1, end - at_ - 1);
  at_ = end + 1;
  if (tag.starts_with('/')) {
    event.kind = XmlEvent::Kind::kEnd;
    // End tags keep the name without trailing whitespace or prefix: "</x:row >" gives "row".
    event.name = LocalName(tag.substr(1, tag.find_last_not_of(" \t\r\n") ));
    return true;
  }
  // A trailing slash marks an empty element, which yields its start now and its end on the next
  // call.
  const bool empty = tag.ends_with('/');
  if (empty) tag.remove_suffix(1);
  size_t at = 0;
  while (at < tag.size() && !IsBlank(tag[at])) ++at;
  event.kind = XmlEvent::Kind::kStart;
  event.name = LocalName(tag.substr(0, at));
  while (at < tag.size()) {
    while (at < tag.size() && IsBlank(tag[at])) ++at;
    const size_t equals = tag.find('=', at);
    // Attribute parsing stops at the first name without '=' or a value without a closing quote.
    // The attributes read so far are kept.
    if (equals == std::string_view::npos) break;
    size_t open = equals + 1;
    while (open < tag.size() && IsBlank(tag[open])) ++open;
    if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) break;
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string_view::npos) break;
    std::string_view name = tag.substr(at, equals - at);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    event.attributes.emplace_back(LocalName(name), Unescaped(tag.substr(open + 1, close - open - 1)));
    at = close + 1;
  }
  if (empty) {
    pending_end_ = true;
    pending_name_ = event.name;
  }
  return true;
}

}  // namespace money

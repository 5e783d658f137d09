#pragma once

// Bill files in the wallets' public export formats, written by the tests themselves: the two Alipay
// layouts (GBK), the WeChat Pay text (UTF-8 with byte-order mark) and workbook (.xlsx).
#include <iconv.h>
#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace money::test {

using BillLines = std::vector<std::vector<std::string>>;

inline std::string CsvField(const std::string& field) {
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

inline std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t at = 0; at < fields.size(); ++at) line += (at == 0 ? "" : ",") + CsvField(fields[at]);
  return line + "\r\n";
}

inline std::string Gbk(const std::string& utf8) {
  iconv_t handle = iconv_open("GB18030", "UTF-8");
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* at = out.data();
  size_t out_left = out.size();
  const size_t done = iconv(handle, &in, &in_left, &at, &out_left);
  iconv_close(handle);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error("no GBK form");
  out.resize(out.size() - out_left);
  return out;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Alipay, current layout: the heading block, the column row, lines whose numbers end in a tab.
// Lines: 交易时间, 交易分类, 交易对方, 商品说明, 收/支, 金额, 收/付款方式, 交易状态, 交易订单号.
inline std::string AlipayText(const BillLines& lines) {
  std::string text =
      "------------------------------------------------------------------------------------\r\n"
      "导出信息：\r\n姓名：张三\r\n支付宝账户：138****0000\r\n"
      "起始时间：[2024-03-01 00:00:00]    终止时间：[2024-03-31 23:59:59]\r\n导出交易类型：[全部]\r\n"
      "共" + std::to_string(lines.size()) + "笔记录\r\n收入：0笔 0.00元\r\n\r\n"
      "----------------------支付宝（中国）网络技术有限公司  电子客户回单------------------------\r\n" +
      CsvLine({"交易时间", "交易分类", "交易对方", "对方账号", "商品说明", "收/支", "金额", "收/付款方式", "交易状态",
               "交易订单号", "商家订单号", "备注", ""});
  for (const auto& l : lines) {
    text += CsvLine({l[0], l[1], l[2], "abc***@mail.com", l[3], l[4], l[5], l[6], l[7], l[8] + "\t", "M" + l[8] + "\t",
                     "", ""});
  }
  return text;
}

// Alipay, older layout: blank-padded columns, the table closed by dashes and the totals.
// Lines as for AlipayText (the means of payment is not in this layout).
inline std::string AlipayOldText(const BillLines& lines) {
  std::string text =
      "支付宝交易记录明细查询\r\n账号:[20880000000000000156]\r\n"
      "起始日期:[2016-01-01 00:00:00]    终止日期:[2016-02-01 00:00:00]\r\n"
      "---------------------------------交易记录明细列表------------------------------------\r\n"
      "交易号                  ,商家订单号               ,交易创建时间              ,付款时间                ,"
      "最近修改时间              ,交易来源地     ,类型              ,交易对方            ,商品名称                ,"
      "金额（元）   ,收/支     ,交易状态    ,服务费（元）   ,成功退款（元）  ,备注                  ,资金状态     ,\r\n";
  for (const auto& l : lines) {
    text += CsvLine({l[8] + "\t", "T200P" + l[8] + "\t", l[0] + " ", l[0] + " ", l[0] + " ", "其他（包括阿里巴巴和外部商家）",
                     l[1] + "          ", l[2] + "      ", l[3] + "      ", l[5] + "   ", l[4] + "      ", l[7] + "    ",
                     "0.00     ", "0.00     ", "                    ", "已支出      ", ""});
  }
  return text +
         "------------------------------------------------------------------------------------\r\n"
         "共" + std::to_string(lines.size()) + "笔记录\r\n已收入:0笔,0.00元\r\n待收入:0笔,0.00元\r\n"
         "导出时间:[2016-02-01 10:00:00]    用户:张三\r\n";
}

// WeChat Pay, text: byte-order mark, heading lines padded with commas, the dashed title, the columns.
// Lines: 交易时间, 交易类型, 交易对方, 商品, 收/支, 金额(元), 支付方式, 当前状态, 交易单号.
inline std::string WeChatText(const BillLines& lines) {
  std::string text = "\xEF\xBB\xBF微信支付账单明细,,,,,,,,,,\r\n微信昵称：[小明],,,,,,,,,,\r\n"
                     "起始时间：[2024-03-01 00:00:00] 终止时间：[2024-03-31 23:59:59],,,,,,,,,,\r\n"
                     ",,,,,,,,,,\r\n共" + std::to_string(lines.size()) + "笔记录,,,,,,,,,,\r\n"
                     "----------------------微信支付账单明细列表--------------------,,,,,,,,,,\r\n" +
                     CsvLine({"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态",
                              "交易单号", "商户单号", "备注"});
  for (const auto& l : lines) {
    text += CsvLine({l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8] + "\t", "10" + l[8] + "\t", "/"});
  }
  return text;
}

inline std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The workbook form of a WeChat Pay bill: heading rows, the column row and the lines; texts through the
// shared-string table, except the amounts, which are inline strings.
inline void WriteWeChatWorkbook(const std::filesystem::path& file, const BillLines& lines) {
  BillLines rows = {{"微信支付账单明细"}, {"微信昵称：[小明]"}, {}, {"----------------------微信支付账单明细列表--------------------"},
                    {"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态", "交易单号", "商户单号", "备注"}};
  for (const auto& l : lines) rows.push_back({l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], "10" + l[8], "/"});
  std::vector<std::string> shared;
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (size_t r = 0; r < rows.size(); ++r) {
    // Row 3 is left out, as a sheet leaves out empty rows.
    if (rows[r].empty()) continue;
    sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
      if (c == 5 && r > 4) {
        sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + XmlEscaped(rows[r][c]) + "</t></is></c>";
      } else if (!rows[r][c].empty()) {
        sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(shared.size()) + "</v></c>";
        shared.push_back(rows[r][c]);
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  std::string strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (const std::string& text : shared) strings += "<si><t xml:space=\"preserve\">" + XmlEscaped(text) + "</t></si>";
  strings += "</sst>";
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet},
      {"xl/sharedStrings.xml", strings},
  };
  zipFile package = zipOpen(file.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, content] : parts) {
    zip_fileinfo info{};
    zipOpenNewFileInZip(package, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(package, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(package);
  }
  zipClose(package, nullptr);
}

}  // namespace money::test

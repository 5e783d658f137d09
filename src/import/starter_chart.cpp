/*
 * Seeds a ledger that has only its class roots with a family chart of subjects and a rules file
 * that fits it. HasOnlyClassRoots decides whether the chart is still bare. LayStarterChart inserts
 * the subjects of kStarterChart in one transaction, each under a parent already present.
 * WriteStarterRules writes kStarterRules only when no rules file exists, so the household's own
 * rules are never overwritten.
 */
#include "import/starter_chart.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "storage/database_error.h"
#include "storage/ledger_database.h"
#include "subjects/subject_codes.h"
#include "subjects/subject_store.h"

namespace money {
namespace {

struct StarterSubject {
  const char* code;
  const char* name;
};

// Parents before their children.
constexpr StarterSubject kStarterChart[] = {
    {"1001", "工资"},     {"1002", "奖金"},         {"1003", "利息"},     {"1004", "其他收入"},
    {"2001", "餐饮"},     {"2002", "交通"},         {"2003", "居住"},     {"2003001", "房租"},
    {"2003002", "水电燃气"}, {"2003003", "物业"},   {"2004", "通讯"},     {"2005", "教育"},
    {"2006", "医疗"},     {"2007", "人情往来"},     {"2008", "服饰"},     {"2009", "日用品"},
    {"2010", "娱乐"},     {"2011", "其他支出"},     {"3001", "现金"},     {"3002", "银行卡"},
    {"3003", "支付宝"},   {"3004", "微信钱包"},
};

// The rules for the starter chart's codes, in the rules file's own form.
constexpr const char* kStarterRules =
    "# 账单导入规则：每行一条，写作“字段:文本=科目编号”，从上往下第一条匹配的规则生效。\n"
    "# 字段：交易分类（或交易类型）、交易对方、商品、收/付款方式（或支付方式）、钱包。\n"
    "钱包:支付宝=3003\n"
    "钱包:微信=3004\n"
    "交易分类:餐饮=2001\n"
    "交易分类:交通=2002\n"
    "交易对方:滴滴=2002\n"
    "交易对方:铁路=2002\n"
    "交易分类:住房=2003\n"
    "交易对方:物业=2003003\n"
    "交易分类:通讯=2004\n"
    "交易对方:中国移动=2004\n"
    "交易分类:教育=2005\n"
    "交易分类:医疗=2006\n"
    "交易类型:红包=2007\n"
    "交易类型:转账=2007\n"
    "交易分类:服饰=2008\n"
    "交易分类:日用=2009\n"
    "交易分类:超市=2009\n"
    "交易分类:娱乐=2010\n"
    "交易类型:红包=1004\n"
    "交易类型:转账=1004\n"
    "交易对方:利息=1003\n"
    "收/付款方式:银行=3002\n";

}  // namespace

bool HasOnlyClassRoots(LedgerDatabase& database) {
  // Any row of B_KM with js above 1 means the chart is no longer bare.
  return database.OpenQuery("select count(*) as n from B_KM where js>1", {}).Integer("n") == 0;
}

void LayStarterChart(LedgerDatabase& database) {
  Transaction transaction(database);
  for (const StarterSubject& starter : kStarterChart) {
    const std::string code = starter.code;
    // The parent is looked up in the database, so it must be a class root or an earlier entry of
    // kStarterChart. When it is missing, the throw leaves the transaction uncommitted.
    const std::optional<Subject> parent = FindSubject(database, ParentCode(code));
    if (!parent) throw DatabaseError("the parent of " + code + " is missing", 0, 0, {});
    // The child row gets the last kSegmentLength characters of the code as its own segment under
    // the parent.
    if (InsertSubject(database, NewChildRow(*parent, code.substr(code.size() - kSegmentLength), starter.name, "")) !=
        StoreOutcome::kStored) {
      throw DatabaseError("the subject " + code + " could not be stored", 0, 0, {});
    }
  }
  transaction.Commit();
}

bool WriteStarterRules(const std::filesystem::path& file) {
  std::error_code ignored;
  // An existing file is left as it is, even an empty one.
  if (std::filesystem::exists(file, ignored)) return false;
  std::ofstream stream(file, std::ios::binary);
  stream << kStarterRules;
  // The stream is closed before it is tested, so a failure while flushing is caught too.
  stream.close();
  if (!stream) throw std::runtime_error("cannot write " + file.string());
  return true;
}

}  // namespace money

// Importing a month-sized and a year-sized wallet bill: reading a 10,000-line WeChat Pay bill, proposing its
// entries from the rules and posting them one transaction each through the posting engine, against raw
// SQLite sending the same kind of statements for the same entries (counter, entry row, balances and lines of
// both chains, the remembered key) on a copy of the same ledger, alternately, in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/bill_proposals.h"
#include "import/bill_reader.h"
#include "import/import_keys.h"
#include "import/import_rules.h"
#include "import/proposal_posting.h"
#include "import/starter_chart.h"
#include "side_by_side.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "storage/sql_text.h"

namespace money {
namespace {

constexpr int kBillLines = 10'000;
constexpr const char* kRules = "钱包:微信=3004\n交易对方:早餐店=2001\n交易对方:地铁=2002\n交易对方:超市=2009\n";
constexpr const char* kCounterparties[] = {"早餐店", "地铁", "超市"};

// A WeChat Pay text bill of kBillLines expenses over the year.
void WriteBill(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "\xEF\xBB\xBF微信支付账单明细,,,,,,,,,,\r\n----------------------微信支付账单明细列表--------------------,,,,,,,,,,\r\n"
      << "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\r\n";
  for (int line = 0; line < kBillLines; ++line) {
    char time[32];
    std::snprintf(time, sizeof time, "2024-%02d-%02d 12:%02d:00", line % 12 + 1, line % 28 + 1, line % 60);
    out << time << ",商户消费," << kCounterparties[line % 3] << ",\"商品, 第" << line << "件\",支出,¥"
        << (line % 500) + 1 << ".50,零钱,支付成功," << 4200000000LL + line << "\t,,/\r\n";
  }
}

const std::filesystem::path& TemplateLedger() {
  static WorkFolder folder;
  static const std::filesystem::path file = [] {
    const std::filesystem::path made = folder / "template.mdb";
    CreateLedger(made);
    LedgerDatabase database;
    database.Open(made);
    LayStarterChart(database);
    PrepareImportKeys(database);
    return made;
  }();
  return file;
}

const std::filesystem::path& BillFile() {
  static WorkFolder folder;
  static const std::filesystem::path file = [] {
    const std::filesystem::path made = folder / "bill.csv";
    WriteBill(made);
    return made;
  }();
  return file;
}

void Run(sqlite3* connection, const std::string& text) {
  char* error = nullptr;
  if (sqlite3_exec(connection, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("raw SQLite failed on " + text + ": " + message);
  }
}

// Raw SQLite: for each entry the counter in its own transaction, then the entry row, both chains' balances
// and lines (a level-2 subject under its root on each side) and the key in a second one.
void RawImport(const std::filesystem::path& file, const std::vector<Proposal>& proposals) {
  sqlite3* connection = nullptr;
  if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot open " + file.string());
  }
  Run(connection, "pragma synchronous=full");
  Run(connection, "pragma foreign_keys=on");
  long long serial = 0;
  for (const Proposal& proposal : proposals) {
    if (proposal.state != ProposalState::kReady) continue;
    ++serial;
    Run(connection, "begin immediate");
    Run(connection, "update B_LSH set lsh=" + std::to_string(serial) + " where id=1");
    Run(connection, "commit");
    const std::string amount = SqlNumber(proposal.amount);
    const std::string head = "insert into B_MX values(" + std::to_string(serial) + "," + QuoteSql(proposal.date) + ",";
    Run(connection, "begin immediate");
    Run(connection, "insert into B_SZ values(" + std::to_string(serial) + "," + QuoteSql(proposal.date) + "," +
                        QuoteSql(proposal.source) + "," + QuoteSql(proposal.destination) + "," + amount + "," +
                        QuoteSql(proposal.memo) + ",'9999','系统管理员',2)");
    for (const auto& [code, sign] : {std::pair{proposal.source, "-"}, std::pair{proposal.destination, ""}}) {
      for (const std::string& subject : {code, code.substr(0, 1)}) {
        Run(connection, "update B_KM set ye=ye+" + std::string(sign) + amount + " where id=" + QuoteSql(subject));
        Run(connection, head + QuoteSql(subject) + "," + (subject.size() > 1 ? QuoteSql(code.substr(0, 1)) : "NULL") +
                            "," + sign + amount + ",'9999',2," + (subject == code ? "1" : "0") + ")");
      }
    }
    Run(connection, "insert into B_IMPORT_KEYS (wallet, orderno, lsh) values ('微信'," + QuoteSql(proposal.key) + "," +
                        std::to_string(serial) + ")");
    Run(connection, "commit");
  }
  sqlite3_close_v2(connection);
}

void BM_ImportBill(benchmark::State& state) {
  Guarded(state, [&] {
    static WorkFolder folder;
    const std::filesystem::path ours_file = folder / "ours.mdb";
    const std::filesystem::path raw_file = folder / "raw.mdb";
    const ImportRules rules = ReadRules(kRules);
    std::vector<Proposal> raw_proposals;
    {
      LedgerDatabase database;
      database.Open(TemplateLedger());
      raw_proposals = ProposeEntries(database, ReadBill(BillFile()), rules, {});
    }
    CompareAlternately(
        state,
        [&] {
          for (const auto& file : {ours_file, raw_file}) {
            std::filesystem::copy_file(TemplateLedger(), file, std::filesystem::copy_options::overwrite_existing);
          }
        },
        [&] {
          LedgerDatabase database;
          database.Open(ours_file);
          const Bill bill = ReadBill(BillFile());
          std::vector<Proposal> proposals = ProposeEntries(database, bill, rules, {});
          const ImportTally tally = PostProposals(database, bill.source, proposals, "9999", "系统管理员");
          if (tally.posted != kBillLines) throw std::runtime_error("not every line was posted");
        },
        [&] { RawImport(raw_file, raw_proposals); });
    state.counters["lines"] = kBillLines;
  });
}
BENCHMARK(BM_ImportBill)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace money

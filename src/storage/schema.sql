-- The delivered ledger: seven tables, their seed rows and the indexes the windows' queries need.
-- Column order of B_SZ and B_MX is binding: entries and lines are inserted positionally.
--
-- Glossary: tables are "B_" and a pinyin abbreviation, columns are pinyin abbreviations (Chinese in brackets).
--   B_KM     科目 kemu, the chart of subjects: one row per subject
--     id        the subject's code: the class digit (1 income, 2 expense, 3 savings), then 3 digits per level
--     parentid  the parent's code; NULL for a class root
--     mc        名称 mingcheng, name          js   级数 jishu, level (1 to 7)
--     ye        余额 yue, balance             lmc  长名称, long name: the names from the root, joined by "\"
--     bz        备注 beizhu, note
--   B_SZ     收支 shouzhi, the journal: one row per entry (income, expense or transfer)
--     lsh       流水号 liushuihao, serial number   ymd    年月日, date text "yyyy.MM.dd"
--     kmbhs     科目编号 kemu bianhao, the source subject's code; kmbhd the destination's
--     je        金额 jine, amount                  zy     摘要 zhaiyao, memo
--     UID/UNAME the operator who saved the entry   lb     类别 leibie, kind: 1 income, 2 expense, 3 transfer
--   B_MX     明细 mingxi, posting lines: one per subject whose balance an entry changed
--     lsh, ymd, UID, lb  those of the entry        kmbh   the subject's code; parentid its parent's code
--     je        the signed change of that subject's balance
--     mx        明细 mingxi, detail mark: 1 on the subject the entry names, 0 on its ancestors
--   B_LSH    流水号, the serial number counter: row id 1 holds the last number given (lsh)
--   B_USER   operators: UID code (four digits, 9999 the administrator), UNAME name, UPSW password digest,
--            bmbh 部门编号 bumen bianhao, department code (read by the login, not used)
--   B_GN     功能 gongneng, the catalogue of grantable commands: gncode command code, gnname its name,
--            btName the component name of its main-window command, is9999 reserved to the administrator
--   B_USRGN  grants: usrbh 用户编号 operator code, gnbh 功能编号 command code, istrue granted
CREATE TABLE B_KM (
  id       TEXT PRIMARY KEY NOT NULL CHECK (length(id) BETWEEN 1 AND 20 AND id NOT GLOB '*[^0-9]*'),
  parentid TEXT CHECK (length(parentid) <= 20),
  mc       TEXT CHECK (length(mc) <= 40),
  js       INTEGER NOT NULL CHECK (js BETWEEN 1 AND 7),
  ye       REAL NOT NULL DEFAULT 0 CHECK (abs(ye) <= 1.7976931348623157e308),
  lmc      TEXT CHECK (length(lmc) <= 240),
  bz       TEXT CHECK (length(bz) <= 240)
) STRICT;

CREATE TABLE B_SZ (
  lsh   INTEGER PRIMARY KEY NOT NULL,
  ymd   TEXT NOT NULL CHECK (ymd GLOB '[0-9][0-9][0-9][0-9].[0-9][0-9].[0-9][0-9]'
                             AND date(replace(ymd, '.', '-'), '+0 days') IS replace(ymd, '.', '-')),
  kmbhs TEXT NOT NULL REFERENCES B_KM (id),
  kmbhd TEXT NOT NULL REFERENCES B_KM (id),
  je    REAL NOT NULL CHECK (je <> 0 AND abs(je) <= 1.7976931348623157e308),
  zy    TEXT CHECK (length(zy) <= 200),
  UID   TEXT CHECK (length(UID) <= 4),
  UNAME TEXT CHECK (length(UNAME) <= 20),
  lb    INTEGER NOT NULL CHECK (lb IN (1, 2, 3))
) STRICT;

CREATE TABLE B_MX (
  lsh      INTEGER NOT NULL REFERENCES B_SZ (lsh),
  ymd      TEXT NOT NULL CHECK (ymd GLOB '[0-9][0-9][0-9][0-9].[0-9][0-9].[0-9][0-9]'
                                AND date(replace(ymd, '.', '-'), '+0 days') IS replace(ymd, '.', '-')),
  kmbh     TEXT NOT NULL REFERENCES B_KM (id),
  parentid TEXT CHECK (length(parentid) <= 20),
  je       REAL NOT NULL CHECK (abs(je) <= 1.7976931348623157e308),
  UID      TEXT CHECK (length(UID) <= 4),
  lb       INTEGER NOT NULL CHECK (lb IN (1, 2, 3)),
  mx       INTEGER NOT NULL CHECK (mx IN (0, 1))
) STRICT;

CREATE TABLE B_LSH (
  id  INTEGER PRIMARY KEY NOT NULL,
  lsh INTEGER NOT NULL CHECK (lsh >= 0)
) STRICT;

CREATE TABLE B_USER (
  UID   TEXT PRIMARY KEY NOT NULL CHECK (length(UID) = 4),
  UNAME TEXT CHECK (length(UNAME) <= 20),
  UPSW  TEXT CHECK (length(UPSW) <= 40),
  bmbh  TEXT CHECK (length(bmbh) <= 20)
) STRICT;

CREATE TABLE B_GN (
  gncode TEXT PRIMARY KEY NOT NULL CHECK (length(gncode) <= 10),
  gnname TEXT CHECK (length(gnname) <= 40),
  btName TEXT CHECK (length(btName) <= 40),
  is9999 INTEGER NOT NULL DEFAULT 0 CHECK (is9999 IN (0, 1))
) STRICT;

-- The codes of a grant row compare ignoring letter case: the operator's, as the login finds the operator,
-- and the command's, as the operator window matches its marks.
CREATE TABLE B_USRGN (
  usrbh  TEXT NOT NULL COLLATE NOCASE CHECK (length(usrbh) <= 4),
  gnbh   TEXT NOT NULL COLLATE NOCASE CHECK (length(gnbh) <= 10),
  istrue INTEGER NOT NULL DEFAULT 0 CHECK (istrue IN (0, 1)),
  PRIMARY KEY (usrbh, gnbh)
) STRICT;

-- Journal lists by kind, newest first; the subject references checked when a subject is deleted.
CREATE INDEX B_SZ_lb ON B_SZ (lb, lsh);
CREATE INDEX B_SZ_kmbhs ON B_SZ (kmbhs);
CREATE INDEX B_SZ_kmbhd ON B_SZ (kmbhd);
-- Lines of one entry; detail lines by subject-code prefix; all lines of a date range.
CREATE INDEX B_MX_lsh ON B_MX (lsh);
-- The lines of a subject: what the store checks before a subject may be deleted.
CREATE INDEX B_MX_kmbh ON B_MX (kmbh);
CREATE INDEX B_MX_detail ON B_MX (mx, kmbh, ymd, je);
CREATE INDEX B_MX_period ON B_MX (ymd, kmbh, parentid, je);
-- The activity of a date range summed per subject in the index's order (a ledger of an earlier build gets
-- it when opened).
CREATE INDEX B_MX_subject_period ON B_MX (kmbh, parentid, ymd, je);
-- Operators, catalogue rows and grants are found by their primary keys; catalogue rows also by button name.
CREATE INDEX GNBT ON B_GN (btName);

INSERT INTO B_LSH (id, lsh) VALUES (1, 0);

INSERT INTO B_KM (id, parentid, mc, js, ye, lmc, bz) VALUES
  ('1', NULL, '收入', 1, 0, '收入', ''),
  ('2', NULL, '支出', 1, 0, '支出', ''),
  ('3', NULL, '节余', 1, 0, '节余', '');

-- The administrator; the digest is that of the code followed by the default password "3947".
INSERT INTO B_USER (UID, UNAME, UPSW, bmbh) VALUES ('9999', '系统管理员', '7ab6eae812da4fc0ef4e45cd95900aa5', '');

INSERT INTO B_GN (gncode, gnname, btName, is9999) VALUES
  ('0101', '收入', 'm0101', 0),
  ('0102', '支出', 'm0102', 0),
  ('0103', '转帐', 'm0103', 0),
  ('0104', '导入账单', 'm0104', 0),
  ('0201', '科目余额查询', 'm0201', 0),
  ('0301', '期间发生数查询', 'm0301', 0),
  ('0401', '修改口令', 'N101', 0),
  ('0402', '用户管理', 'N102', 1),
  ('0403', '科目维护', 'N107', 0),
  ('0404', '调用计算器', 'N108', 0),
  ('0501', '查找', 'm0501', 0),
  ('0502', '月度图表', 'm0502', 0);

-- The administrator is granted every command of the catalogue.
INSERT INTO B_USRGN (usrbh, gnbh, istrue) SELECT '9999', gncode, 1 FROM B_GN;

// Packages of a year of random books read back by plain SQL, apart from
// the writer, for every kind of export: each holds what a receiver relies
// on (documents whole, journal-only entries whole, every code and account
// a sent row names with its chain, the changed customers and suppliers),
// no row twice, every row as the company held it, and exactly the rows the
// kind selects are sent and marked, nothing else written.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/exchange_fixture.h"
#include "exchange/transfer_books.h"
#include "support/qt_print.h"

namespace crv::test {
namespace {

// Account keys a sent row names (its chain must travel), by table.
const struct {
  const char* table;
  const char* column;
} kAccountKeys[] = {
    {"MOVIVA", "CONTOPAG"},     {"CAUIVA", "KEYCONTO1"},  {"CAUIVA", "KEYCONTO2"},   {"CAUIVA", "KEYCONTO3"},
    {"CLIENTI", "CONTORIEP"},   {"FORNITO", "CONTORIEP"}, {"CODRIT", "RITVERS"},     {"CODRIT", "RITSUB"},
    {"MOVCON", "KEYCONTO"},     {"CAUCONRIG", "KEYCONTO"}, {"RATEI", "CONTO"},       {"COMPTER", "CODANA"},
    {"NEWPART", "KEYCONTO"},    {"NEWPART", "BANCA"},     {"NEWSCAD", "KEYCONTO"},   {"NEWPAG", "KEYCONTO"},
    {"NEWPAG", "CONTOPAG"},     {"NEWPAG", "CONTOVERS"},  {"NEWPAGRIG", "KEYCONTO"},
};

// Codes a sent row names, with the register that must hold them.
const struct {
  const char* table;
  const char* column;
  const char* target;
  const char* key;
} kCodes[] = {
    {"MOVIVA", "CODCAU", "CAUIVA", "COD"},        {"GIOCON", "CODCAU", "CAUCON", "COD"},
    {"MOVIVA", "CODCLI", "CLIENTI", "COD"},       {"MOVIVA", "CODFOR", "FORNITO", "COD"},
    {"FORNITO", "CODRIT", "CODRIT", "COD"},       {"COMPTER", "CODRIT", "CODRIT", "COD"},
    {"MOVIVA", "CODRIT", "CODRIT", "COD"},        {"MOVIVA", "CODCENTRO", "CENTRI", "COD"},
    {"MOVIVA", "UNIPRO", "UNIPRO", "COD"},        {"GIOCON", "CODCENTRO", "CENTRI", "COD"},
    {"GIOCON", "UNIPRO", "UNIPRO", "COD"},        {"MOVCON", "CODCENTRO", "CENTRI", "COD"},
    {"MOVCON", "UNIPRO", "UNIPRO", "COD"},        {"RIGIVA", "CODIVA", "CODIVA", "COD"},
    {"INTRAACQ", "CODFOR", "FORNITO", "COD"},     {"INTRAVEN", "CODCLI", "CLIENTI", "COD"},
    {"NEWPART", "CODCENTRO", "CENTRI", "COD"},    {"NEWPAG", "CODCENTRO", "CENTRI", "COD"},
    {"CLIENTI", "'C-' || COD", "DESCONTI", "KEYCONTO"}, {"FORNITO", "'F-' || COD", "DESCONTI", "KEYCONTO"},
};

// The rows that travel with each sent document, and with kind 3 its open
// items.
const char* const kDocumentRows[] = {"RIGIVA", "MOVIVAMARG", "COMPTER", "INTRAACQ", "INTRAVEN", "RATEI", "GIOCON",
                                     "MOVCON"};
const char* const kOpenItems[] = {"NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG"};

class TransferPackageRulesTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    TMAdoConnection& db = company_.Db();
    TransferBooks books(7411);
    ASSERT_TRUE(books.SeedRegisters(db)) << db.LastError().toStdString();
    ASSERT_TRUE(books.PostDocuments(company_.Context(), 300)) << db.LastError().toStdString();
    const QStringList extra = {
        // Open items of every other invoice, naming a bank, a deposit
        // account and a centre that nothing else names.
        "INSERT OR IGNORE INTO MASTRI (COD, DES) VALUES ('05', 'BANCHE')",
        "INSERT OR IGNORE INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('05-01', '05', '01', 'BANCHE ITALIA')",
        "INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES ('05-01-01', '05', '01', '01', 'BANCA'), "
        "('05-01-02', '05', '01', '02', 'VERSAMENTI')",
        "INSERT INTO DESCONTI (KEYCONTO, DES) VALUES ('05-01-01', 'BANCA'), ('05-01-02', 'VERSAMENTI')",
        "INSERT INTO CENTRI (COD, DES) VALUES ('CX', 'INCASSI')",
        // (Each item of its document's net, as the receiver's rule wants it.)
        "INSERT INTO NEWPART (IDDOC, TIPOPART, KEYCONTO, NRPART, TOTFATT, TOTRIT, TOTPART, BANCA, CODCENTRO) SELECT "
        "m.IDDOC, CASE m.TIPOREG WHEN '1' THEN 'F' ELSE 'C' END, m.CODANA, m.NRDOC, m.TOTFATT, COALESCE(c.TOTRIT, 0), "
        "m.TOTFATT - COALESCE(c.TOTRIT, 0) - CASE WHEN m.TIPOREG = '1' AND m.OKINTRA = -1 THEN (SELECT total(IVA) "
        "FROM RIGIVA AS r WHERE r.IDDOC = m.IDDOC) ELSE 0 END, '05-01-01', 'CX' FROM MOVIVA AS m LEFT JOIN COMPTER AS c "
        "ON c.IDDOC = "
        "m.IDDOC WHERE m.TIPOREG IN ('1', '2') AND m.IDDOC % 2 = 0",
        "INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TOTRATA) SELECT IDDOC, 1, KEYCONTO, TOTPART / 2 FROM NEWPART",
        "INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TOTRATA) SELECT IDDOC, 2, KEYCONTO, TOTPART / 2 FROM NEWPART",
        "INSERT INTO NEWPAG (IDDOC, KEYCONTO, CONTOPAG, CONTOVERS, CODCENTRO, TOTINC) SELECT IDDOC, KEYCONTO, "
        "'01-01-05', '05-01-02', 'CX', TOTPART FROM NEWPART WHERE IDDOC % 4 = 0",
        "INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, PAGAMENTI) SELECT IDDOC, 1, IDDOC, 1, "
        "KEYCONTO, TOTINC FROM NEWPAG",
        // A customer without movements whose summary account is a
        // supplier.
        "INSERT INTO CLIENTI (COD, DES, CONTORIEP) VALUES ('099999', 'CLIENTE SENZA MOVIMENTI', 'F-00002')",
        "INSERT INTO DESCONTI (KEYCONTO, DES) VALUES ('C-099999', 'CLIENTE SENZA MOVIMENTI')",
        // What came from sites 05 and 07: a third of the movements, half of
        // the customers and suppliers; an automatic operation's id of site
        // 05 that is no document of it.
        "INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT) SELECT CASE IDDOC % 2 WHEN 0 THEN '05' "
        "ELSE '07' END, 'IDDOC', IDDOC + 100000, IDDOC, 0 FROM GIOCON WHERE IDDOC % 3 = 0",
        "INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT) SELECT '05', 'IDWIZ', IDDOC + 200000, "
        "IDDOC, 0 FROM GIOCON WHERE IDDOC % 3 = 1",
        "INSERT INTO IMP_CODICI (FILIALE, TABNAME, ORIGCOD, DESTCOD, NOTIMPORT) SELECT '05', 'CLIENTI', 'S' || COD, "
        "COD, 0 FROM CLIENTI WHERE CAST(COD AS INTEGER) % 2 = 1",
        "INSERT INTO IMP_CODICI (FILIALE, TABNAME, ORIGCOD, DESTCOD, NOTIMPORT) SELECT '05', 'FORNITO', 'S' || COD, "
        "COD, 0 FROM FORNITO WHERE CAST(COD AS INTEGER) % 2 = 1",
    };
    for (const QString& sql : extra) ASSERT_TRUE(db.Execute(sql)) << sql.toStdString() << db.LastError().toStdString();
    templatePath_ = Outside("T-vuoto.mdb");
    ASSERT_TRUE(WriteTransferTemplate(Source(), templatePath_));
    run_ = TransferBooks::HeadOfficeRun(Source(), templatePath_);
  }

  // Every row's mark, from each of the values a company holds.
  void SpreadMarks() {
    const QString spread = "CASE %1 % 5 WHEN 0 THEN 3 WHEN 1 THEN 2 WHEN 2 THEN NULL WHEN 3 THEN 4 ELSE 1 END";
    for (const QString& sql :
         {"UPDATE MOVIVA SET FLAGTRASF = " + spread.arg("IDDOC"), "UPDATE GIOCON SET FLAGTRASF = " + spread.arg("(IDDOC + 1)"),
          "UPDATE CLIENTI SET FLAGTRASF = " + spread.arg("CAST(COD AS INTEGER)"),
          "UPDATE FORNITO SET FLAGTRASF = " + spread.arg("(CAST(COD AS INTEGER) + 4)"),
          QString("UPDATE CLIENTI SET FLAGTRASF = 2 WHERE COD = '099999'")})
      ASSERT_TRUE(company_.Db().Execute(sql)) << sql.toStdString();
  }

  // The rows of a query, as one text each, sorted.
  QStringList Rows(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db.Select(sql, params, &rows)) << sql.toStdString() << ": " << db.LastError().toStdString();
    QStringList out;
    for (const QVariantList& r : rows) {
      QStringList cells;
      for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << cells.join('|');
    }
    out.sort();
    return out;
  }
  QStringList Columns(TMAdoConnection& db, const QString& table, const QString& schema, bool keyOnly = false) {
    return Rows(db, QString("SELECT name FROM pragma_table_info(?, ?) WHERE %1 ORDER BY cid").arg(keyOnly ? "pk > 0" : "1"),
                {table, schema});
  }

  QString templatePath_;
  TransferRun run_;
};

TEST_F(TransferPackageRulesTest, EachKindSendsItsRowsWholeWithEveryCodeTheyNameAndMarksExactlyThose) {
  struct Case {
    const char* title;
    int kind;
    int upToMark, mark;  // selected at or below, marked with
    QString site;        // kind 4
    QStringList registers;
    bool journal;
    QString from, to;
  } cases[] = {
      {"kind 1, the year", 1, 2, 3, "", {"1", "2", "3"}, true, "2011-01-01", "2011-12-31"},
      {"kind 1, purchases and journal of the second quarter", 1, 2, 3, "", {"1"}, true, "2011-04-01", "2011-06-30"},
      {"kind 2, sales and takings", 2, 3, 4, "", {"2", "3"}, false, "2011-01-01", "2011-12-31"},
      {"kind 3, the first half with open items", 3, 2, 3, "", {"1", "2", "3"}, true, "2011-01-01", "2011-06-30"},
      {"kind 4, what site 05 sent", 4, 2, 3, "05", {"1", "2", "3"}, true, "2011-01-01", "2011-12-31"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ++number;
    SpreadMarks();
    // The company as the export found it.
    const QString before = Outside(QString("before-%1.db").arg(number));
    ASSERT_TRUE(company_.Db().Execute("VACUUM INTO ?", {before})) << company_.Db().LastError().toStdString();

    TransferSelection s;
    s.kind = c.kind;
    s.site = c.site;
    s.par.ANNO = "2011";
    s.par.CheckFattAcq = c.registers.contains("1");
    s.par.CheckFattVen = c.registers.contains("2");
    s.par.CheckCorrisp = c.registers.contains("3");
    s.par.CheckMOVPRIMA = c.journal;
    s.par.DADATA = QDate::fromString(c.from, Qt::ISODate);
    s.par.ADATA = QDate::fromString(c.to, Qt::ISODate);
    TransferExtract extract;
    ASSERT_TRUE(ExtractTransfer(company_.Db(), s, &extract));
    run_.kind = c.kind;
    QString package;
    QStringList notes;
    const Outcome written = WriteTransfer(company_.Db(), run_, extract, &package, {}, {}, &notes);
    ASSERT_TRUE(written) << written.Message().toStdString();
    // Every document of the books is one a receiver takes.
    EXPECT_EQ(notes.join("\n").toStdString(), "");
    QTemporaryDir unpackFolder;
    QString unpacked;
    ASSERT_TRUE(UnzipTransferFile(package, unpackFolder.path(), &unpacked));

    TMAdoConnection p;
    ASSERT_TRUE(p.Open(unpacked));
    ASSERT_TRUE(p.Execute("ATTACH DATABASE ? AS before", {before}));
    ASSERT_TRUE(p.Execute("ATTACH DATABASE ? AS live", {Source()}));

    // What the kind selects, read from the company as it was.
    const QString fromSite = c.site.isEmpty()
                                 ? QString()
                                 : " AND IDDOC IN (SELECT DESTID FROM before.IMP_IDDOC WHERE TABNAME = 'IDDOC' AND "
                                   "FILIALE = '" + c.site + "')";
    QStringList registers;
    for (const QString& r : c.registers) registers << "'" + r + "'";
    const QString period = QString(" AND substr(DATREG, 1, 10) BETWEEN '%1' AND '%2'").arg(c.from, c.to);
    const QString mark = QString(" AND COALESCE(FLAGTRASF, 0) <= %1").arg(c.upToMark);
    const QStringList vat = Rows(p, "SELECT IDDOC FROM before.MOVIVA WHERE TIPOREG IN (" + registers.join(',') + ")" +
                                        period + mark + fromSite);
    const QStringList journal =
        c.journal ? Rows(p, "SELECT IDDOC FROM before.GIOCON WHERE OKIVA = 0" + period + mark + fromSite) : QStringList();
    ASSERT_FALSE(vat.isEmpty());
    EXPECT_EQ(Rows(p, "SELECT IDDOC FROM main.MOVIVA"), vat);
    QStringList entries = vat + journal;
    entries.sort();
    EXPECT_EQ(Rows(p, "SELECT IDDOC FROM main.GIOCON"), entries);
    auto changedFromSite = [&](const QString& table) {
      return c.site.isEmpty() ? QString()
                              : " AND COD IN (SELECT DESTCOD FROM before.IMP_CODICI WHERE FILIALE = '" + c.site +
                                    "' AND TABNAME = '" + table + "')";
    };

    // Every table: each row as the company held it, none twice.
    const QStringList tables = Rows(p, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name <> 'INFO'");
    ASSERT_GE(tables.size(), 31);
    // A package carries the company's columns but the program's own.
    auto carried = [&](const QString& t) { return Columns(p, t, "main").join(", "); };
    for (const QString& t : tables) {
      EXPECT_EQ(Rows(p, "SELECT " + carried(t) + " FROM main." + t + " EXCEPT SELECT " + carried(t) + " FROM before." + t),
                QStringList())
          << t.toStdString();
      const QStringList key = Columns(p, t, "before", true);
      ASSERT_FALSE(key.isEmpty()) << t.toStdString();
      EXPECT_EQ(Rows(p, "SELECT count(*) FROM main." + t),
                Rows(p, "SELECT count(*) FROM (SELECT DISTINCT " + key.join(", ") + " FROM main." + t + ")"))
          << t.toStdString();
    }

    // Rules 1 and 2: each document with every row of its id, each entry
    // with its lines, and no row of another id.
    QStringList documentRows(std::begin(kDocumentRows), std::end(kDocumentRows));
    if (c.kind == 3) documentRows += QStringList(std::begin(kOpenItems), std::end(kOpenItems));
    for (const QString& t : documentRows) {
      const QString owners = t == "MOVCON" ? "main.GIOCON" : "main.MOVIVA";
      EXPECT_EQ(Rows(p, "SELECT " + carried(t) + " FROM before." + t + " WHERE IDDOC IN (SELECT IDDOC FROM " + owners +
                            ") EXCEPT SELECT " + carried(t) + " FROM main." + t),
                QStringList())
          << t.toStdString();
      if (t != "GIOCON")
        EXPECT_EQ(Rows(p, "SELECT IDDOC FROM main." + t + " WHERE IDDOC NOT IN (SELECT IDDOC FROM " + owners + ")"),
                  QStringList())
            << t.toStdString();
    }
    if (c.kind == 3) {
      EXPECT_FALSE(Rows(p, "SELECT IDDOC FROM main.NEWPAGRIG").isEmpty());
    } else {
      for (const char* t : kOpenItems) EXPECT_EQ(Rows(p, QString("SELECT * FROM main.") + t), QStringList()) << t;
    }

    // Rule 3: every code named, in its register, and each journal causal
    // with all its rows.
    for (const auto& code : kCodes)
      EXPECT_EQ(Rows(p, QString("SELECT DISTINCT %2 FROM main.%1 WHERE COALESCE(%2, '') <> '' AND %2 NOT IN "
                                "(SELECT %4 FROM main.%3)")
                            .arg(code.table, code.column, code.target, code.key)),
                QStringList())
          << code.table << "." << code.column;
    EXPECT_EQ(Rows(p, "SELECT * FROM before.CAUCONRIG WHERE CODCAU IN (SELECT COD FROM main.CAUCON) "
                      "EXCEPT SELECT * FROM main.CAUCONRIG"),
              QStringList());

    // Rule 4: every account key with its chain.
    QStringList keys;
    for (const auto& k : kAccountKeys)
      keys << QString("SELECT TRIM(%2) AS k FROM main.%1").arg(k.table, k.column);
    ASSERT_TRUE(p.Execute("DROP TABLE IF EXISTS temp.keys"));
    ASSERT_TRUE(p.Execute("CREATE TEMP TABLE keys AS " + keys.join(" UNION ")));
    ASSERT_GT(p.SelectValue("SELECT count(*) FROM temp.keys WHERE k LIKE '__-__-__'").toInt(), 5);
    EXPECT_EQ(Rows(p, "SELECT k FROM temp.keys WHERE k LIKE 'C-%' AND (substr(k, 3) NOT IN (SELECT COD FROM "
                      "main.CLIENTI) OR k NOT IN (SELECT KEYCONTO FROM main.DESCONTI))"),
              QStringList());
    EXPECT_EQ(Rows(p, "SELECT k FROM temp.keys WHERE k LIKE 'F-%' AND (substr(k, 3) NOT IN (SELECT COD FROM "
                      "main.FORNITO) OR k NOT IN (SELECT KEYCONTO FROM main.DESCONTI))"),
              QStringList());
    EXPECT_EQ(Rows(p, "SELECT k FROM temp.keys WHERE COALESCE(k, '') <> '' AND k NOT LIKE 'C-%' AND k NOT LIKE "
                      "'F-%' AND (k NOT IN (SELECT COD FROM main.SOTTOC) OR substr(k, 1, 5) NOT IN (SELECT COD FROM "
                      "main.CONTI) OR substr(k, 1, 2) NOT IN (SELECT COD FROM main.MASTRI) OR k NOT IN (SELECT "
                      "KEYCONTO FROM main.DESCONTI))"),
              QStringList());

    // Rule 5: the changed customers and suppliers, without movements too.
    EXPECT_EQ(Rows(p, "SELECT COD FROM main.CLIENTI WHERE COD = '099999' UNION ALL SELECT COD FROM main.FORNITO "
                      "WHERE COD = '00002'"),
              (QStringList{"00002", "099999"}));
    for (const QString& t : {"CLIENTI", "FORNITO"})
      EXPECT_EQ(Rows(p, "SELECT COD FROM before." + t + " WHERE FLAGTRASF = 2" + changedFromSite(t) +
                            " EXCEPT SELECT COD FROM main." + t),
                QStringList())
          << t.toStdString();

    // The INFO row spans the sent movements.
    EXPECT_EQ(Rows(p, "SELECT substr(MOV_DAL, 1, 10), substr(MOV_AL, 1, 10) FROM main.INFO"),
              Rows(p, "SELECT min(substr(DATREG, 1, 10)), max(substr(DATREG, 1, 10)) FROM (SELECT DATREG FROM "
                      "main.MOVIVA UNION ALL SELECT DATREG FROM main.GIOCON WHERE OKIVA = 0)"));

    // The marks: each sent document and entry, and each customer and
    // supplier sent (a document's, a changed one, one of an account's
    // chain) gets the kind's mark; every other row, and every other
    // column, stays as it was.
    const struct {
      QString table, key, marked;
    } marks[] = {
        {"MOVIVA", "IDDOC", "SELECT IDDOC FROM main.MOVIVA"},
        {"GIOCON", "IDDOC", "SELECT IDDOC FROM main.GIOCON"},
        {"CLIENTI", "COD", "SELECT COD FROM main.CLIENTI"},
        {"FORNITO", "COD", "SELECT COD FROM main.FORNITO"},
    };
    for (const auto& m : marks) {
      EXPECT_EQ(Rows(p, QString("SELECT o.%2, o.FLAGTRASF, n.FLAGTRASF FROM before.%1 o JOIN live.%1 n USING (%2) "
                                "WHERE n.FLAGTRASF IS NOT (CASE WHEN o.%2 IN (%3) THEN %4 ELSE o.FLAGTRASF END)")
                            .arg(m.table, m.key, m.marked)
                            .arg(c.mark)),
                QStringList())
          << m.table.toStdString();
      QStringList columns = Columns(p, m.table, "before");
      columns.removeAll("FLAGTRASF");
      EXPECT_EQ(Rows(p, QString("SELECT %2 FROM live.%1 EXCEPT SELECT %2 FROM before.%1").arg(m.table, columns.join(", "))),
                QStringList())
          << m.table.toStdString();
    }
  }
}

}  // namespace
}  // namespace crv::test

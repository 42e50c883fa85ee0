// A real package whose tables were changed by hand (another program, a
// damaged or older sender, a hand-edited file) is refused whole before the
// import writes anything, with a message that names the table, the column
// and a row: what no company holds (amounts it cannot sum, flags out of
// their values, dates missing or outside the period and the receiver's
// year, texts too long or not texts, a code twice as the importers compare
// codes). The receiving company stays as it was and nothing is left in its
// installation. A document the program's own save would refuse (an entry
// that does not balance, lines not of their header's date) is refused
// alone, named, and the rest goes in.
#include <QDirIterator>

#include "exchange/engine/transfer_package.h"
#include "exchange/transfer_import_fixture.h"

namespace crv::test {
namespace {

using TransferImportDamage = TransferImportTest;

// Every table of a database, as rows of text: equal dumps, equal files.
QStringList WholeDump(TMAdoConnection& db) {
  QList<QVariantList> tables;
  EXPECT_TRUE(db.Select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {}, &tables));
  QStringList dump;
  for (const QVariantList& t : tables) dump << t[0].toString() << DumpTable(db, t[0].toString());
  return dump;
}

// Every file of an installation, by its path inside it.
QStringList FilesUnder(const QString& root) {
  QStringList files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
  files.sort();
  return files;
}

TEST_F(TransferImportDamage, APackageChangedByHandIsRefusedNamingTableColumnAndRow) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  QDir().mkpath(Outside("intact"));
  QString intact;
  ASSERT_TRUE(UnzipTransferFile(package, Outside("intact"), &intact));
  // The first VAT document and its first journal line, to be named.
  TMAdoConnection read;
  ASSERT_TRUE(read.Open(intact));
  const QString doc = read.SelectValue("SELECT min(IDDOC) FROM MOVIVA").toString();
  const QString line = read.SelectValue("SELECT min(IDRIG) FROM MOVCON WHERE IDDOC = ?", {doc}).toString();
  // An entry with room in the period for a header 40 days later, a
  // journal-only entry, and a VAT causal.
  const QString early =
      read.SelectValue("SELECT min(IDDOC) FROM GIOCON WHERE DATREG <= date((SELECT MOV_AL FROM INFO), '-40 days')")
          .toString();
  const QString earlyLine = read.SelectValue("SELECT min(IDRIG) FROM MOVCON WHERE IDDOC = ?", {early}).toString();
  const QString journal = read.SelectValue("SELECT min(IDDOC) FROM GIOCON WHERE OKIVA = 0").toString();
  const QString causal = read.SelectValue("SELECT min(COD) FROM CAUIVA").toString().trimmed();
  ASSERT_FALSE(doc.isEmpty());
  ASSERT_FALSE(early.isEmpty());
  ASSERT_FALSE(journal.isEmpty());
  ASSERT_FALSE(causal.isEmpty());
  read.Close();
  const QString docRow = "riga IDDOC=" + doc, lineRow = "riga IDDOC=" + doc + " IDRIG=" + line;
  const QString refused = "File specificato non valido !\n";
  // Every statement of a document's three tables, the same change.
  const auto wholeDocument = [&](const QString& set) {
    return QStringList{"UPDATE MOVIVA SET " + set + " WHERE IDDOC = " + doc,
                       "UPDATE GIOCON SET " + set + " WHERE IDDOC = " + doc,
                       "UPDATE MOVCON SET " + set + " WHERE IDDOC = " + doc};
  };

  const struct Case {
    const char* title;
    QStringList sql;
    QStringList expected;  // parts of the refusal
    bool alone = false;    // the document refused alone, the rest imported
  } cases[] = {
      {"MOVCON without DARE", {"ALTER TABLE MOVCON DROP COLUMN DARE"}, {"tabella MOVCON, colonna DARE", "riga IDDOC="}},
      {"MOVIVA without TOTFATT",
       {"ALTER TABLE MOVIVA DROP COLUMN TOTFATT"},
       {"tabella MOVIVA, colonna TOTFATT", "riga IDDOC="}},
      {"one MOVIVA row twice, the table rebuilt without its key",
       {"CREATE TABLE copia AS SELECT * FROM MOVIVA", "INSERT INTO copia SELECT * FROM MOVIVA WHERE IDDOC = " + doc,
        "DROP TABLE MOVIVA", "ALTER TABLE copia RENAME TO MOVIVA"},
       {"tabella MOVIVA, colonna IDDOC, " + docRow + ": chiave ripetuta"}},
      {"the key dropped without a row twice",
       {"CREATE TABLE copia AS SELECT * FROM MOVIVA", "DROP TABLE MOVIVA", "ALTER TABLE copia RENAME TO MOVIVA"},
       {"tabella MOVIVA, colonna IDDOC", "chiave primaria (assente)"}},
      {"DARE = 'abc' on one line",
       {"UPDATE MOVCON SET DARE = 'abc' WHERE IDDOC = " + doc + " AND IDRIG = " + line},
       {"tabella MOVCON, colonna DARE, " + lineRow + ": valore non numerico \"abc\""}},
      {"a number where the company keeps whole numbers",
       {"UPDATE MOVCON SET IDRIG = 1.5 WHERE IDDOC = " + doc + " AND IDRIG = " + line},
       {"tabella MOVCON, colonna IDRIG", "valore non intero \"1.5\""}},
      {"a date that is not one",
       {"UPDATE MOVIVA SET DATDOC = '2011-02-30' WHERE IDDOC = " + doc},
       {"tabella MOVIVA, colonna DATDOC, " + docRow + ": data non valida \"2011-02-30\""}},
      // Faults of several tables: the tables are measured side by side, the
      // first in their order is named, and the carried origins come after.
      {"a date that is not one and a line's DARE 'abc'",
       {"UPDATE MOVCON SET DARE = 'abc' WHERE IDDOC = " + doc + " AND IDRIG = " + line,
        "UPDATE MOVIVA SET DATDOC = '2011-02-30' WHERE IDDOC = " + doc},
       {"tabella MOVIVA, colonna DATDOC, " + docRow + ": data non valida \"2011-02-30\""}},
      {"the origins without DESTID", {"ALTER TABLE IMP_IDDOC DROP COLUMN DESTID"},
       {"tabella IMP_IDDOC, colonna DESTID", "colonna mancante"}},
      {"the origins without DESTID and a line's DARE 'abc'",
       {"ALTER TABLE IMP_IDDOC DROP COLUMN DESTID",
        "UPDATE MOVCON SET DARE = 'abc' WHERE IDDOC = " + doc + " AND IDRIG = " + line},
       {"tabella MOVCON, colonna DARE, " + lineRow + ": valore non numerico \"abc\""}},
      {"MOV_DAL empty and a document dated in the year before",
       {"UPDATE INFO SET MOV_DAL = NULL",
        "UPDATE MOVIVA SET DATREG = '2010-12-31' WHERE IDDOC = " + doc,
        "UPDATE GIOCON SET DATREG = '2010-12-31' WHERE IDDOC = " + doc,
        "UPDATE MOVCON SET DATREG = '2010-12-31' WHERE IDDOC = " + doc},
       {"tabella INFO, colonna MOV_DAL, riga COD=01: periodo trasferito mancante"}},
      {"a document dated before the declared period",
       {"UPDATE MOVIVA SET DATREG = '2010-12-31' WHERE IDDOC = " + doc},
       {"tabella MOVIVA, colonna DATREG, " + docRow + ": data 2010-12-31 fuori dal periodo trasferito"}},
      {"a period that ends before it starts",
       {"UPDATE INFO SET MOV_AL = '2010-01-01'"},
       {"tabella INFO, colonna MOV_AL, riga COD=01: fine del periodo trasferito"}},
      {"a text column declared as a number",
       {"ALTER TABLE CLIENTI DROP COLUMN CITTA", "ALTER TABLE CLIENTI ADD COLUMN CITTA INTEGER"},
       {"tabella CLIENTI, colonna CITTA", "tipo INTEGER invece di TEXT"}},
      // Amounts the company cannot hold: its balances would wrap.
      {"a balanced entry at 1e300",
       {"UPDATE MOVCON SET DARE = CASE WHEN DARE <> 0 THEN 1e300 ELSE 0 END, "
        "AVERE = CASE WHEN AVERE <> 0 THEN 1e300 ELSE 0 END WHERE IDDOC = " + doc},
       {"tabella MOVCON, colonna ", "riga IDDOC=" + doc + " IDRIG=", ": importo fuori dai limiti", "1e+300"}},
      {"an infinite amount",
       {"UPDATE MOVCON SET DARE = 9e999 WHERE IDDOC = " + doc + " AND IDRIG = " + line},
       {"tabella MOVCON, colonna DARE, " + lineRow + ": importo fuori dai limiti"}},
      // Entries that do not hold together.
      {"an unbalanced entry",
       {"UPDATE MOVCON SET DARE = DARE + 1000 WHERE IDDOC = " + doc + " AND IDRIG = " + line},
       {"tabella MOVCON, colonna DARE, riga IDDOC=" + doc + ": La scrittura non quadra"}, true},
      {"lines flagged OKFISC 5",
       {"UPDATE MOVCON SET OKFISC = 5 WHERE IDDOC = " + doc},
       {"tabella MOVCON, colonna OKFISC, " + lineRow + ": valore non ammesso (-1 o 0) \"5\""}, true},
      {"a header dated 40 days after its lines",
       {"UPDATE GIOCON SET DATREG = date(DATREG, '+40 days') WHERE IDDOC = " + early,
        "UPDATE GIOCON SET ANNO = substr(DATREG, 1, 4), MESE = substr(DATREG, 6, 2) WHERE IDDOC = " + early},
       {"tabella MOVCON, colonna DATREG, riga IDDOC=" + early + " IDRIG=" + earlyLine, "diversa da quella della testata"}, true},
      {"a VAT document's journal header flagged journal-only",
       {"UPDATE GIOCON SET OKIVA = 0 WHERE IDDOC = " + doc},
       {"tabella GIOCON, colonna OKIVA, " + docRow + ": testata di un documento iva non contrassegnata come tale"}, true},
      {"a journal-only entry flagged as a VAT document's",
       {"UPDATE GIOCON SET OKIVA = -1 WHERE IDDOC = " + journal},
       {"tabella GIOCON, colonna OKIVA, riga IDDOC=" + journal + ": testata contrassegnata come documento iva"}, true},
      {"a journal line of another month than its date",
       {"UPDATE MOVCON SET MESE = '13' WHERE IDDOC = " + doc + " AND IDRIG = " + line},
       {"tabella MOVCON, colonna MESE, " + lineRow + ": mese diverso da quello della data di registrazione \"13\""}, true},
      // Missing or outside dates.
      {"a VAT document with an empty DATREG",
       {"UPDATE MOVIVA SET DATREG = NULL WHERE IDDOC = " + doc},
       {"tabella MOVIVA, colonna DATREG, " + docRow + ": data di registrazione mancante"}},
      // (A package reaching into the year after the receiver's is taken,
      // transfer_year_end_test.cpp: its document dated 2012 but written
      // into the year 2011 is one the rule refuses.)
      {"a document dated 2012 written into the year 2011",
       QStringList{"UPDATE INFO SET MOV_AL = '2012-01-15'"} + wholeDocument("DATREG = '2012-01-15', MESE = '01'"),
       {"Documento iva", "del 15/01/2012", "colonna ANNO"}, true},
      // Values the columns cannot take.
      {"NRDOC of 300 characters",
       {"UPDATE MOVIVA SET NRDOC = hex(zeroblob(150)) WHERE IDDOC = " + doc},
       {"tabella MOVIVA, colonna NRDOC, " + docRow + ": Valore troppo lungo per il campo NRDOC: 300 caratteri"}},
      {"a BLOB in a text column",
       {"UPDATE MOVIVA SET NOTE = x'00ff10' WHERE IDDOC = " + doc},
       {"tabella MOVIVA, colonna NOTE, " + docRow + ": valore non di testo (3 byte)"}},
      // A code twice up to a trailing blank, as the importers compare codes.
      {"CAUIVA 'CB' and 'CB '",
       {"CREATE TEMP TABLE twin AS SELECT * FROM CAUIVA WHERE trim(COD) = '" + causal + "'",
        "UPDATE twin SET COD = COD || ' '", "INSERT INTO CAUIVA SELECT * FROM twin"},
       {"tabella CAUIVA, colonna COD, riga COD=" + causal + ": chiave ripetuta in 2 righe"}},
  };

  QStringList before = WholeDump(receiver.Db());
  QStringList installed = FilesUnder(receiver.Installation().Root());
  QDir().mkpath(Outside("changed"));
  for (const Case& c : cases) {
    const QString database = Outside("changed/" + QFileInfo(intact).fileName());
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(intact, database)) << c.title;
    {
      TMAdoConnection t;
      ASSERT_TRUE(t.Open(database)) << c.title;
      for (const QString& sql : c.sql) ASSERT_TRUE(t.Execute(sql)) << c.title << ": " << t.LastError().toStdString();
    }
    const QString damaged = Outside("changed/" + QFileInfo(package).fileName());
    QFile::remove(damaged);
    ASSERT_TRUE(ZipTransferFile(database, damaged)) << c.title;

    if (c.alone) {
      TransferImportReport report;
      const Outcome r = Import(damaged, &report);
      ASSERT_TRUE(r) << c.title << ": " << r.Message().toStdString();
      EXPECT_TRUE(report.Text().contains(" non importato: ")) << c.title << ": " << report.Text().toStdString();
      for (const QString& part : c.expected)
        EXPECT_TRUE(report.Text().contains(part)) << c.title << ": " << report.Text().toStdString();
      // The next cases on a head office of their own.
      Receiver();
      before = WholeDump(receiver.Db());
      installed = FilesUnder(receiver.Installation().Root());
      continue;
    }
    const Outcome r = Import(damaged);
    ASSERT_FALSE(r) << c.title;
    // The package's own faults, or the receiver's checks.
    if (!c.expected.join("").contains("Non è possibile"))
      EXPECT_TRUE(r.Message().startsWith(refused)) << c.title << ": " << r.Message().toStdString();
    for (const QString& part : c.expected)
      EXPECT_TRUE(r.Message().contains(part)) << c.title << ": " << r.Message().toStdString();
    EXPECT_EQ(WholeDump(receiver.Db()), before) << c.title;
    EXPECT_EQ(FilesUnder(receiver.Installation().Root()), installed) << c.title;
    EXPECT_EQ(QDir(operatorFolder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << c.title;
  }
  // The same package untouched goes in.
  const Outcome whole = Import(package);
  EXPECT_TRUE(whole) << whole.Message().toStdString();
}

// The integrity check reads the file beside the checks of its tables and
// rows: a damaged file is still refused for its damage, whatever its rows
// break too, and the company stays as it was.
TEST_F(TransferImportDamage, ADamagedFileIsRefusedForItsDamageBeforeWhatItsRowsBreak) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  QDir().mkpath(Outside("intact"));
  QString database;
  ASSERT_TRUE(UnzipTransferFile(package, Outside("intact"), &database));
  int page = 0, size = 0;
  {
    TMAdoConnection t;
    ASSERT_TRUE(t.Open(database));
    // An entry that does not balance.
    ASSERT_TRUE(t.Execute("UPDATE MOVCON SET DARE = DARE + 1000 WHERE IDDOC = (SELECT min(IDDOC) FROM MOVCON) AND "
                          "IDRIG = (SELECT min(IDRIG) FROM MOVCON WHERE IDDOC = (SELECT min(IDDOC) FROM MOVCON))"));
    page = t.SelectValue("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'MOVCON'").toInt();
    size = t.SelectValue("PRAGMA page_size").toInt();
  }
  ASSERT_GT(page, 1);
  // The journal lines' key index damaged.
  QFile file(database);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.seek(qint64(page - 1) * size);
  file.write(QByteArray(12, char(0xEE)));
  file.close();
  QDir().mkpath(Outside("damaged"));
  const QString damaged = Outside("damaged/" + QFileInfo(package).fileName());
  ASSERT_TRUE(ZipTransferFile(database, damaged));
  const QStringList before = WholeDump(receiver.Db());

  const Outcome r = Import(damaged);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.Message().startsWith("File specificato non valido !\n" + QFileInfo(database).fileName() +
                                     ": controllo di integrità non superato: "))
      << r.Message().toStdString();
  EXPECT_EQ(WholeDump(receiver.Db()), before);
}

}  // namespace
}  // namespace crv::test

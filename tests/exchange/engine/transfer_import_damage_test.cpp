// A real package whose tables were changed by hand (another program, a
// damaged or older sender, a hand-edited file) is refused whole before the
// import writes anything, with a message that names the table, the column
// and a row; the receiving company stays as it was and nothing is left in
// the receiving folder.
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
  ASSERT_FALSE(doc.isEmpty());
  read.Close();
  const QString docRow = "riga IDDOC=" + doc, lineRow = "riga IDDOC=" + doc + " IDRIG=" + line;

  const struct Case {
    const char* title;
    QStringList sql;
    QStringList expected;  // parts of the refusal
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
  };

  const QStringList before = WholeDump(receiver.Db());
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

    const Outcome r = Import(damaged);
    ASSERT_FALSE(r) << c.title;
    EXPECT_TRUE(r.Message().startsWith("File specificato non valido !\n")) << c.title << ": " << r.Message().toStdString();
    for (const QString& part : c.expected)
      EXPECT_TRUE(r.Message().contains(part)) << c.title << ": " << r.Message().toStdString();
    EXPECT_EQ(WholeDump(receiver.Db()), before) << c.title;
    EXPECT_EQ(QDir(operatorFolder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << c.title;
  }
  // The same package untouched goes in.
  const Outcome whole = Import(package);
  EXPECT_TRUE(whole) << whole.Message().toStdString();
}

}  // namespace
}  // namespace crv::test

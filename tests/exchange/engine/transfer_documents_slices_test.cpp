// A received package whose ids span many documents is held to the rule in
// slices read at once: every document refused is named, whichever slice
// finds it, and the first fault is still the first in id order.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "exchange/engine/transfer_documents_check.h"

namespace crv::test {
namespace {

// The tables the check reads, with the columns it reads of them.
const char* const kTables[] = {
    "CREATE TABLE CAUIVA (COD TEXT, SEGNO INTEGER, TIPOOPE INTEGER, IVASOSP INTEGER, OKAUTOFT INTEGER, "
    "SOLOALL INTEGER, MODAGGPART INTEGER, TIPODOC INTEGER, AUTOFTCOD TEXT)",
    "CREATE TABLE FORNITO (COD TEXT, STATO TEXT, NOAUTOFT TEXT)",
    "CREATE TABLE CODRIT (COD TEXT, RITVERS TEXT, RITSUB TEXT)",
    "CREATE TABLE MOVIVA (IDDOC INTEGER PRIMARY KEY, TIPOREG TEXT, DATREG TEXT, DATDOC TEXT, ANNO TEXT, MESE TEXT, "
    "NRDOC TEXT, NRPROT INTEGER, CODFOR TEXT, CODCLI TEXT, CODANA TEXT, TOTFATT REAL, OKCESP INTEGER, "
    "OKPAGAME INTEGER, IDDOCFATPAG INTEGER, CODCAU TEXT, OKINTRA INTEGER, PAGONLINE INTEGER, OKLINKAUTOFT INTEGER)",
    "CREATE TABLE RIGIVA (IDDOC INTEGER, IDRIG INTEGER, IMP REAL, IVA REAL, DET REAL, TVENT TEXT)",
    "CREATE TABLE GIOCON (IDDOC INTEGER PRIMARY KEY, DATREG TEXT, ANNO TEXT, MESE TEXT, OKFISC INTEGER, "
    "OKINI INTEGER, OKIVA INTEGER)",
    "CREATE TABLE MOVCON (IDDOC INTEGER, IDRIG INTEGER, DATREG TEXT, ANNO TEXT, MESE TEXT, OKFISC INTEGER, "
    "OKINI INTEGER, KEYCONTO TEXT, DARE REAL, AVERE REAL)",
    "CREATE TABLE COMPTER (IDDOC INTEGER, TOTFATT REAL, TOTRIT REAL, TOTTRATT REAL, NETTO REAL, CODRIT TEXT)",
    "CREATE TABLE NEWPART (IDDOC INTEGER, KEYCONTO TEXT, TOTFATT REAL, TOTRIT REAL, TRATTENUTE REAL, TOTPART REAL)",
};

// A balanced journal entry of id, its second line at zero when wrong.
void AddEntry(TMAdoConnection& db, qint64 id, bool wrong) {
  ASSERT_TRUE(db.Execute("INSERT INTO GIOCON VALUES (?, '2011-03-15', '2011', '03', -1, 0, 0)", {id}));
  const double amount = wrong ? 0 : 100;
  ASSERT_TRUE(db.Execute("INSERT INTO MOVCON VALUES (?, 1, '2011-03-15', '2011', '03', -1, 0, '01-01-01', ?, 0)",
                         {id, amount}));
  ASSERT_TRUE(db.Execute("INSERT INTO MOVCON VALUES (?, 2, '2011-03-15', '2011', '03', -1, 0, '01-01-02', 0, ?)",
                         {id, amount}));
}

TEST(TransferDocumentSlices, EveryDocumentRefusedIsNamedWhicheverSliceFindsIt) {
  PostingYear year;
  year.start = QDate(2011, 1, 1);
  year.end = QDate(2011, 12, 31);
  const QString fault = "tabella MOVCON, colonna DARE, riga IDDOC=%1 IDRIG=1: riga con dare e avere a zero";
  const struct Case {
    const char* title;
    std::vector<qint64> wrong;
    QString named;
  } cases[] = {
      {"none wrong", {}, QString()},
      {"both slices wrong", {9000, 20}, fault.arg(20)},
      {"the upper slice alone", {9000}, fault.arg(9000)},
      {"the lower slice alone", {20}, fault.arg(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    QTemporaryDir dir;
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(dir.filePath("T-00001.mdb"), true));
    for (const char* table : kTables) ASSERT_TRUE(db.Execute(table)) << db.LastError().toStdString();
    // Ids far apart: the package is read in two slices.
    for (qint64 id : {10, 20, 5000, 9000, 9010})
      AddEntry(db, id, std::find(c.wrong.begin(), c.wrong.end(), id) != c.wrong.end());
    const PackageDocumentsCheck check = CheckTransferDocuments(db, year);
    EXPECT_EQ(check.First().toStdString(), c.named.toStdString());
    EXPECT_TRUE(check.packageFault.isEmpty()) << check.packageFault.toStdString();
    QMap<qint64, QString> refused;
    for (const qint64 id : c.wrong) refused.insert(id, fault.arg(id));
    EXPECT_EQ(check.refused, refused);
  }
}

}  // namespace
}  // namespace crv::test

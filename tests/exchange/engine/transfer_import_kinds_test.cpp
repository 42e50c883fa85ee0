// The other directions of exchange end to end (the head office's kind 1
// has tests of its own): what each kind's export sends from its site, the
// same kind's import at the receiving site takes whole, and a second
// import adds nothing.
#include "exchange/engine/transfer_parameters.h"
#include "exchange/transfer_import_fixture.h"

namespace crv::test {
namespace {

using TransferImportKinds = TransferImportTest;

// The sender's rows as they were before any transfer: every kind selects
// by the marks an earlier export leaves.
void ForgetTransfers(TMAdoConnection& db) {
  for (const QString& table : TransferMirrorTables()) {
    const bool marked = db.SelectValue("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = 'FLAGTRASF'", {table})
                            .toInt() > 0;
    if (marked) EXPECT_TRUE(db.Execute("UPDATE " + table + " SET FLAGTRASF = NULL")) << table.toStdString();
  }
}

TEST_F(TransferImportKinds, EachKindArrivesWholeFromTheSiteItComesFrom) {
  struct Case {
    int kind;
    const char* programKind;  // the sender's: the accountant's office is always site "XX"
    const char* senderSite, *receiverSite;
  } cases[] = {
      {2, "VIVURA", "01", "XX"},  // a branch to the accountant
      {3, "CRVWIN", "XX", "00"},  // the accountant's corrections to the head office
      {4, "VIVURA", "00", "01"},  // the head office's corrections back to a branch
  };
  TMAdoConnection& sender = company_.Db();
  // Kind 4 sends back only what was received from the site: every
  // document came from branch "01" but one, from branch "02".
  const qint64 other = sender.SelectValue("SELECT MIN(IDDOC) FROM MOVIVA").toLongLong();
  ASSERT_TRUE(sender.Execute("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT) "
                             "SELECT CASE WHEN IDDOC = ? THEN '02' ELSE '01' END, 'IDDOC', IDDOC + 5000, IDDOC, 0 "
                             "FROM GIOCON",
                             {other}));
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    ForgetTransfers(sender);
    run_.kind = c.kind;
    run_.programKind = c.programKind;
    TRecTrasfPar par = ReadTrasfPar(run_.parametersFile, run_.programKind);
    par.SEDE = c.senderSite;
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
    const QString package = Send(c.kind == 4 ? QString(c.receiverSite) : QString());
    CompanyContextFixture& receiver = Receiver();
    // The branch sent the head office the documents it gets back (and no
    // longer holds them): they come as new.
    if (c.kind == 4) {
      QList<QVariantList> sent;
      ASSERT_TRUE(sender.Select("SELECT ORIGID FROM IMP_IDDOC WHERE FILIALE = '01'", {}, &sent));
      for (const QVariantList& id : sent)
        ASSERT_TRUE(receiver.Db().Execute(
            "INSERT INTO MOVINVII (IDDOC, FILIALE, NRTRASF, TABNAME) VALUES (?, '00', 1, 'MOVIVA')", {id[0]}))
            << receiver.Db().LastError().toStdString();
    }
    receiverKind_ = c.kind;
    receiverSite_ = c.receiverSite;
    TransferImportReport report;
    const Outcome r = Import(package, &report);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(receiver.Db().SelectValue("SELECT DISTINCT FILIALE FROM IMP_IDDOC").toString(), c.senderSite);
    const auto kept = [&](const QStringList& rows) {
      if (c.kind != 4) return rows;
      QStringList out;
      for (const QString& row : rows)
        if (!("|" + row + "|").contains("|IDDOC=" + QString::number(other) + "|")) out << row;
      return out;
    };
    for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "INTRAACQ", "INTRAVEN", "RATEI"})
      EXPECT_EQ(Difference(Rows(receiver.Db(), table, true), kept(Rows(sender, table, false))).join("\n").toStdString(),
                "")
          << table;
    if (c.kind != 4)
      for (const char* table : {"SALDI", "SALDICENTRO"})
        EXPECT_EQ(Difference(Rows(receiver.Db(), table, true), Rows(sender, table, false)).join("\n").toStdString(), "")
            << table;
    EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
    // The same package again changes nothing but the import's date.
    const QStringList before = CompanyState(receiver.Db());
    TransferImportReport again;
    ASSERT_TRUE(Import(package, &again));
    EXPECT_EQ(again.written.value("MOVIVA") + again.written.value("GIOCON") + again.written.value("MOVCON"), 0);
    QStringList after = CompanyState(receiver.Db());
    EXPECT_EQ(after.size(), before.size());
    const int at = after.indexOf("IMP_DISCH");
    for (int i = 0; i < after.size() && i < before.size(); ++i)
      if (i != at + 1) EXPECT_EQ(after[i], before[i]);
  }
}

}  // namespace
}  // namespace crv::test

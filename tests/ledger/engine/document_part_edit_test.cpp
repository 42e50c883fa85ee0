// A row a document owns, changed or removed by a register beside the
// document's windows: the document's mark refuses it, its version steps and
// it goes out again with the next transfer, and its link flag goes with its
// last row of the kind.
#include "ledger/engine/document_part_edit.h"

#include "data/nested_transaction.h"
#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/document_as_seen.h"
#include "posting_fixture.h"
#include "support/logged_in.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

class DocumentPartEditTest : public PostingTest {
 protected:
  // A journal entry with an accrual, sent by a transfer; with a VAT header
  // too when vat (a VAT document's entry).
  qint64 EntryWithAccrual(bool vat) {
    const qint64 iddoc = Post(QDate(2011, 10, 1), {Line("05-01-01", 1460, 0), Line("01-01-01", 0, 1460)});
    EXPECT_GT(iddoc, 0) << lastOutcome_.toStdString();
    Exec("UPDATE GIOCON SET OKRATEI = -1, FLAGTRASF = 3 WHERE IDDOC = ?", {iddoc});
    if (vat)
      Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG, ANNO, MESE, OKRATEI, FLAGTRASF, VARDAT, STATMODE, STATOP) "
           "VALUES (?, '1', '2011-10-01', '2011', '10', -1, 3, '2011-10-01 09:00:00', 0, '...')",
           {iddoc});
    TRecRatei accrual;
    accrual.DES = "POLIZZA INCENDIO";
    accrual.TIPO = 1;
    accrual.DATINI = QDate(2011, 10, 1);
    accrual.DATEND = QDate(2012, 9, 30);
    accrual.IMPORTO = Currency::FromUnits(1460);
    accrual.CONTO = "05-01-01";
    EXPECT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteRatei(edit, accrual); }));
    return iddoc;
  }
  // The header's accrual flag, transfer mark and operator of the last
  // change.
  QString Header(const QString& table, qint64 iddoc) {
    return Value(QString("SELECT OKRATEI || ' ' || FLAGTRASF || ' ' || coalesce(VAROP, '') FROM %1 WHERE IDDOC = ?")
                     .arg(table),
                 {iddoc})
        .toString();
  }
  // The register's write of the row: the edit opened, the row changed or
  // deleted, the edit closed, in one transaction.
  Outcome RegisterWrite(CompanyContext& company, qint64 iddoc, bool remove) {
    NestedTransaction tx(Db());
    if (!tx.Began()) return tx.BeginFailure();
    DocumentPartEdit part(company, "RATEI", iddoc);
    if (!part.Opened()) return part.Refusal();
    if (remove) {
      if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteRatei(edit); }); !r)
        return r;
      if (Outcome r = part.Removed(); !r) return r;
    } else {
      if (!Db().Execute("UPDATE RATEI SET IMPORTO = 1500 WHERE IDDOC = ?", {iddoc}))
        return Outcome::Failure(Db().LastError());
      if (Outcome r = part.Written(); !r) return r;
    }
    return tx.Commit();
  }
  static CompanyContext OtherOperator(CompanyContext& company) {
    const Session rossi{"ROSSI", "ROSSI", "0000FFFF", QString()};
    return CompanyContext(company.Connection(), "0001", company.Paracon(), CompanyDecimals(), rossi,
                          [] { return QDateTime(QDate(2011, 6, 15), QTime(12, 0)); });
  }
};

TEST_F(DocumentPartEditTest, OnlyTheSideTablesKeyedByTheirDocumentsIdAreItsParts) {
  const struct {
    const char* table;
    bool part;
  } cases[] = {{"RATEI", true},   {"ratei", true},    {"COMPTER", true}, {"NEWSCAD", true},
               {"NEWPAGRIG", true}, {"MOVIVAMARG", true}, {"VERSTRIB", false}, {"MOVIVA", false},
               {"RIGIVA", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsDocumentPartTable(c.table), c.part) << c.table;
}

// The entry's window, showing it from before, finds it changed; the next
// transfer takes it again (FLAGTRASF 3, sent, becomes 2); the accrual flag
// goes with the row.
TEST_F(DocumentPartEditTest, TheDocumentOfARowChangedOrRemovedMovesAndGoesOutAgain) {
  const struct {
    const char* name;
    bool vat, remove;
    const char* giocon;  // GIOCON after
    const char* moviva;  // MOVIVA after ("" without one)
  } cases[] = {
      {"entry, changed", false, false, "-1 2 SYS", ""},
      {"entry, removed", false, true, "0 2 SYS", ""},
      // The VAT header is the one the transfer selects a document by.
      {"VAT document, changed", true, false, "-1 3 ", "-1 2 SYS"},
      {"VAT document, removed", true, true, "0 3 ", "0 2 SYS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 iddoc = EntryWithAccrual(c.vat);
    Exec("UPDATE GIOCON SET VAROP = NULL WHERE IDDOC = ?", {iddoc});
    DocumentAsSeen seen;
    ASSERT_TRUE(ReadDocumentAsSeen(Db(), iddoc, &seen));
    const Outcome r = RegisterWrite(Company(), iddoc, c.remove);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(Header("GIOCON", iddoc), c.giocon);
    EXPECT_EQ(Header("MOVIVA", iddoc), c.moviva);
    const Outcome shown = CheckDocumentAsSeen(Db(), seen);
    EXPECT_EQ(shown.kind(), FailureKind::Changed) << "a window showing it from before";
    EXPECT_EQ(Count("RATEI", "IDDOC = ?", {iddoc}), c.remove ? 0 : 1);
  }
}

// A flag stays while a row of its kind is left on the document.
TEST_F(DocumentPartEditTest, ALinkFlagStaysWhileARowOfItsKindIsLeft) {
  const qint64 iddoc = Post(QDate(2011, 3, 1), {Line("05-01-01", 100, 0), Line("01-01-01", 0, 100)});
  ASSERT_GT(iddoc, 0);
  Exec("UPDATE GIOCON SET OKRATE = -1 WHERE IDDOC = ?", {iddoc});
  Exec("INSERT INTO NEWPART (IDDOC, NRPART) VALUES (?, 'P1')", {iddoc});
  Exec("INSERT INTO NEWSCAD (IDDOC, NRRATA) VALUES (?, 1), (?, 2)", {iddoc, iddoc});
  auto removeInstalments = [&](const QString& which) {
    NestedTransaction tx(Db());
    DocumentPartEdit part(Company(), "NEWSCAD", iddoc);
    ASSERT_TRUE(part.Opened());
    Exec("DELETE FROM NEWSCAD WHERE IDDOC = ? AND " + which, {iddoc});
    ASSERT_TRUE(part.Removed());
    ASSERT_TRUE(tx.Commit());
  };
  removeInstalments("NRRATA = 2");
  EXPECT_EQ(Value("SELECT OKRATE FROM GIOCON WHERE IDDOC = ?", {iddoc}).toInt(), -1);
  Exec("DELETE FROM NEWPART WHERE IDDOC = ?", {iddoc});
  removeInstalments("NRRATA = 1");
  EXPECT_EQ(Value("SELECT OKRATE FROM GIOCON WHERE IDDOC = ?", {iddoc}).toInt(), 0);
}

// Another operator changing the document refuses the register's write
// (nothing written); its own operator's mark and a row no document owns
// are no refusal.
TEST_F(DocumentPartEditTest, AnotherOperatorsMarkRefusesAndNothingIsWritten) {
  const qint64 iddoc = EntryWithAccrual(false);
  CompanyContext rossi = OtherOperator(Company());
  const QString before = Header("GIOCON", iddoc);
  // SYS at work: his mark stands while he is logged in.
  test::LoggedIn sys("SYS", "0001");
  ASSERT_TRUE(sys.Ok());
  Exec("UPDATE GIOCON SET STATMODE = 1, STATOP = 'SYS' WHERE IDDOC = ?", {iddoc});
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove);
    const Outcome r = RegisterWrite(rossi, iddoc, remove);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.kind(), FailureKind::Held);
    EXPECT_EQ(r.Message(), "Record bloccato dall' operatore: SYS");
    EXPECT_EQ(Header("GIOCON", iddoc), before);
    EXPECT_EQ(Value("SELECT IMPORTO FROM RATEI WHERE IDDOC = ?", {iddoc}).toDouble(), 1460);
  }
  ASSERT_TRUE(RegisterWrite(Company(), iddoc, false)) << "the operator's own mark";

  // An item typed in the register: its reference is no document's.
  Exec("INSERT INTO RATEI (IDDOC, DES, IMPORTO) VALUES (990001, 'INTERESSI', 540)");
  ASSERT_TRUE(RegisterWrite(rossi, 990001, false));
  ASSERT_TRUE(RegisterWrite(rossi, 990001, true));
  EXPECT_EQ(Count("RATEI", "IDDOC = 990001"), 0);
}

}  // namespace
}  // namespace crv::test

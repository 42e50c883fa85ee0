// The runs that rewrite stored documents, started from their windows after
// another workstation (a separate process, tests/entry/tools/
// document_station.cpp) printed the official books and consolidated VAT
// periods: a document whose rewritten text a stamped page shows, or whose
// VAT a settled period holds, is left as it is and listed to the operator
// at the end; the others are rewritten.
#include <QTemporaryDir>

#include "../../entry/engine/purchase_documents.h"
#include "../../entry/windows/purchase_window_fixture.h"
#include "entry/engine/save_vat_document.h"
#include "ledger/windows/maintenance_frame.h"
#include "yearend/windows/protocol_renumbering_window.h"

namespace crv {
namespace {

class RunsOverBooks : public testing::PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    ASSERT_TRUE(folder_.isValid());
  }
  // A purchase of supplier 00001 with its protocol, registered on day.
  qint64 Saved(int protocol, const QDate& day, const QString& causal = "FA") {
    VatDocument d = test::PurchaseInvoice(protocol);
    d.CODCAU = causal;
    d.DATREG = day;
    d.DATDOC = day.addDays(-1);
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = SaveVatDocument(company, d);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return d.IDDOC;
  }
  QString Pdf() { return folder_.filePath(QStringLiteral("libro%1.pdf").arg(++pdfs_)); }
  QString Column(const char* sql, qint64 iddoc) { return Value(QString(sql) + " WHERE IDDOC = ?", {iddoc}).toString(); }
  // The text of the box that lists the documents left, empty without one.
  QString LeftListed() {
    for (const QString& e : boxes.errors)
      if (e.startsWith("Documenti non modificati: stampati sul bollato / periodo consolidato")) return e;
    return QString();
  }

  QTemporaryDir folder_;
  int pdfs_ = 0;
};

// Three purchases of March, the definitive journal printed up to the 10th
// by another station: the renumbering from 900 leaves the two whose
// entries the stamped pages show, description and number, lists them, and
// numbers the third.
TEST_F(RunsOverBooks, TheRenumberingLeavesWhatThePrintedJournalShowsAndListsIt) {
  const qint64 first = Saved(40, QDate(2011, 3, 2));
  const qint64 second = Saved(41, QDate(2011, 3, 9));
  const qint64 third = Saved(42, QDate(2011, 3, 16));
  {
    auto other = OtherStation();
    ASSERT_TRUE(other->Send("print journal 2011-01-01 2011-03-10 " + Pdf()).startsWith("stored"))
        << other->errors().toStdString();
  }  // the station closes the company: the renumbering needs it alone
  const QString printed =
      Column("SELECT DESMOV FROM GIOCON", first) + "|" + Column("SELECT DESMOV FROM GIOCON", second);
  ASSERT_EQ(Column("SELECT OKBOLL FROM GIOCON", second), "-1");

  TWinRIORDPRO w;
  ASSERT_TRUE(testing::OpenWindow(w));
  w.CODATT->SetValue("00001");
  w.NRSEZ->SetValue("A");
  w.DAT1->SetValue(QDate(2011, 3, 1));
  w.NRPROT->SetValue("900");
  boxes.errors.clear();
  boxes.fallbackAnswer = true;
  w.ConfirmNew();
  EXPECT_EQ(Column("SELECT NRPROT FROM MOVIVA", first), "40");
  EXPECT_EQ(Column("SELECT NRPROT FROM MOVIVA", second), "41");
  EXPECT_EQ(Column("SELECT NRPROT FROM MOVIVA", third), "900") << boxes.errors.join(" | ").toStdString();
  EXPECT_EQ(Column("SELECT DESMOV FROM GIOCON", first) + "|" + Column("SELECT DESMOV FROM GIOCON", second), printed)
      << "the stamped pages show what the company holds";
  const QString listed = LeftListed();
  EXPECT_TRUE(listed.startsWith("Documenti non modificati: stampati sul bollato / periodo consolidato (nr. 2)\r"))
      << boxes.errors.join(" | ").toStdString();
  EXPECT_EQ(listed.count("Movimento gia' stampato sul bollato"), 2) << listed.toStdString();
}

// The supplier's country corrected to Germany, the self-invoice kinds run
// over his purchases: March's purchase printed on the register by another
// station, April's whose causal puts its VAT in March, consolidated there,
// keep their rows and are listed; May's purchase becomes an EU purchase.
TEST_F(RunsOverBooks, TheSelfInvoiceKindsRunLeavesWhatIsSettledOrStampedAndListsIt) {
  Exec(
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, OKAUTOFT, "
      "KEYCONTO1) VALUES ('FP', 'FATTURA MESE PREC.', 'Fatt. acquisto', '1', 2, 1, -1, 100, 100, 1, 0, '60-01-01')");
  const qint64 march = Saved(1, QDate(2011, 3, 10));
  const qint64 april = Saved(2, QDate(2011, 4, 6), "FP");
  const qint64 may = Saved(3, QDate(2011, 5, 9));
  ASSERT_EQ(Column("SELECT group_concat(ANNO || MESE) FROM RIGIVA", april), "201103");
  {
    auto other = OtherStation();
    ASSERT_TRUE(other->Send("print purchases 2011-01-01 2011-03-31 " + Pdf()).startsWith("stored"))
        << other->errors().toStdString();
    for (const char* month : {"1", "2", "3"})
      ASSERT_EQ(other->Send(QString("consolidate 2011 ") + month), "true") << other->errors().toStdString();
  }
  const QString kept = "SELECT group_concat(ANNO || MESE || TIPOREG || IVADET, ' ') FROM RIGIVA WHERE IDDOC IN (?, ?)";
  const QString settled = Value(kept, {march, april}).toString();
  Exec("UPDATE FORNITO SET STATO = 'DE' WHERE COD = '00001'");
  boxes.errors.clear();
  boxes.fallbackAnswer = true;
  CompanyContext company = CurrentCompanyContext();
  ASSERT_TRUE(RecalculateSelfInvoiceInfo(company)) << boxes.errors.join(" | ").toStdString();
  EXPECT_EQ(Value(kept, {march, april}).toString(), settled);
  EXPECT_EQ(Column("SELECT group_concat(TIPOREG) FROM RIGIVA", may), "5");
  const QString listed = LeftListed();
  EXPECT_TRUE(listed.startsWith("Documenti non modificati: stampati sul bollato / periodo consolidato (nr. 2)\r"))
      << boxes.errors.join(" | ").toStdString();
  EXPECT_TRUE(
      listed.contains(QString("prot. 1 del 10/03/2011 (rif. %1) - Movimento gia' stampato sul bollato").arg(march)))
      << listed.toStdString();
  EXPECT_TRUE(listed.contains(QString::fromUtf8("prot. 2 del 06/04/2011 (rif. %1) - Periodo iva già consolidato: "
                                                "Marzo 2011 - I righi iva del documento registrato il 06/04/2011 "
                                                "sono in Marzo 2011")
                                  .arg(april)))
      << listed.toStdString();
}

}  // namespace
}  // namespace crv

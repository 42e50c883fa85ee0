// What a document's save or deletion rests on is read again inside its
// transaction, while another workstation (tools/document_station.cpp)
// prints the official books, consolidates a VAT period or takes the other
// side of a pair between this window's Varia (or Elimina) and its F2 (or
// its Sì): the window refuses, saying why, keeps the operator's screen and
// offers to show the document as it is; what the other station did and the
// document stay as they were. What does not touch the document's books
// (a tick, a print of other dates) never refuses.
#include <QTemporaryDir>

#include <functional>

#include "../engine/purchase_documents.h"
#include "../engine/self_invoice_documents.h"
#include "books/company_context.h"
#include "entry/engine/assets_bought.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/self_invoice_link.h"
#include "entry/windows/journal_window.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/document_as_seen.h"
#include "framework/window_list_services.h"
#include "locks_station_process.h"
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::Press;

const QString kShowAgain =
    QString::fromUtf8("Visualizzare il documento come è ora? Le variazioni non salvate andranno perse");
const QString kPrinted = QStringLiteral("Movimento gia' stampato sul bollato");

class DocumentGuardStations : public testing::PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    ASSERT_TRUE(folder_.isValid());
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('28-01-01', 'IVA VENDITE', 0, ''), ('F-00002', 'MULLER GMBH', 5, '40-01-01')");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'A', 'VENDITE')");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, TIPOAUTOFT, AUTOFTCOD, AUTOFTSEZ, MODAGGPART, KEYCONTO1) VALUES "
         "('AU', 'ACQUISTO UE', 'Acq. UE', '1', 2, 1, 0, 100, 100, 1, 0, 0, 'AI', 'A', 0, '60-01-01'), "
         "('AI', 'AUTOFATTURA UE', 'Autofatt. UE', '2', 1, 1, 0, 100, 100, 1, -1, 9, '', '', 0, '60-01-01')");
    Exec("INSERT INTO FORNITO (COD, DES, STATO, NOINTRA, KEYCONTO, ANTICIPI) VALUES "
         "('00002', 'MULLER GMBH', 'DE', 'X', 'F-00002', 0)");
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '28-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }

  qint64 SavedPurchase(int nr, const QDate& day) {
    VatDocument d = test::PurchaseInvoice(nr);
    d.DATREG = day;
    d.DATDOC = day.addDays(-2);
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = SaveVatDocument(company, d);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return d.IDDOC;
  }
  qint64 SavedEntry(const QDate& day) {
    JournalEntry e = test::StationeryEntry(day);
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = SaveJournalEntry(company, e);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return e.IDDOC;
  }
  // An intra-community purchase and its self-invoice, linked.
  void SavedPair(int nr, qint64* purchase, qint64* selfInvoice) {
    CompanyContext company = CurrentCompanyContext();
    VatDocument p = test::IntraPurchase(nr);
    ASSERT_TRUE(SaveVatDocument(company, p));
    RowAsSeen seen;
    ASSERT_TRUE(PurchaseAsSeen(company, p.IDDOC, &seen));
    VatDocument s = test::SelfInvoiceOf(p, nr);
    const Outcome r = SaveSelfInvoice(company, seen, s);
    ASSERT_TRUE(r) << r.Message().toStdString();
    *purchase = p.IDDOC;
    *selfInvoice = s.IDDOC;
  }

  static bool Show(TWinDocument& w, qint64 iddoc) {
    SetCurrentLookupKey(QString::number(iddoc));
    return w.GotoSelectedKey() == 1;
  }
  QString Pdf() { return folder_.filePath(QStringLiteral("libro%1.pdf").arg(++pdfs_)); }
  // What the official books hold: the printed marks and the books'
  // progressives.
  QString Books() {
    return Value("SELECT coalesce((SELECT group_concat(IDDOC || ':' || OKBOLL, ' ') FROM "
                 "(SELECT IDDOC, OKBOLL FROM MOVIVA ORDER BY IDDOC)), '') || ' / ' || "
                 "coalesce((SELECT group_concat(IDDOC || ':' || OKBOLL, ' ') FROM "
                 "(SELECT IDDOC, OKBOLL FROM GIOCON ORDER BY IDDOC)), '') || ' / ' || "
                 "coalesce((SELECT group_concat(TIPOREG || ':' || IFNULL(STPDATREG, '') || ':' || "
                 "IFNULL(STPNRPAG, 0) || ':' || IFNULL(STPNRDOC, 0), ' ') FROM "
                 "(SELECT * FROM PROGSEZ ORDER BY TIPOREG, ANNO)), '')")
        .toString();
  }
  // Who marks the document (on its VAT header or its journal header),
  // empty when it is free.
  QString Holder(qint64 iddoc) {
    return Value("SELECT coalesce("
                 "(SELECT CASE WHEN STATMODE <> 0 THEN STATOP ELSE '' END FROM MOVIVA WHERE IDDOC = ?1), "
                 "(SELECT CASE WHEN STATMODE <> 0 THEN STATOP ELSE '' END FROM GIOCON WHERE IDDOC = ?1))",
                 {iddoc})
        .toString()
        .trimmed();
  }
  QString Header(const QString& sql, qint64 iddoc) {
    return Value(sql + " WHERE IDDOC = ?", {iddoc}).toString().trimmed();
  }
  // The next question to show the document again answered as given.
  void AnswerShowAgain(bool yes) {
    boxes.asked = [this, yes](const QString& question) {
      if (question == kShowAgain) boxes.answers.prepend(yes);
    };
  }

  QTemporaryDir folder_;
  int pdfs_ = 0;
};

struct DocumentCase {
  const char* name;
  std::function<std::unique_ptr<TWinDocument>()> make;
  const char* control;  // changed here
  const char* typed;
  const char* column;   // its column
};

const DocumentCase kJournalEntry{"journal entry", [] { return std::make_unique<TWinDocGio>(); }, "DESMOV",
                                 "Cancelleria di aprile", "SELECT DESMOV FROM GIOCON"};
const DocumentCase kPurchase{"purchase", [] { return std::make_unique<TWinDOCACQ>(); }, "DESIVA", "Fatt. rettif.",
                             "SELECT DESIVA FROM MOVIVA"};

// A definitive journal or purchase register printed between Varia and F2:
// the save is refused, the typed change stays on screen until the operator
// chooses to see the document as it is, the book and the document stay as
// printed.
TEST_F(DocumentGuardStations, ABookPrintedBetweenVariaAndF2RefusesTheSave) {
  const struct {
    const char* name;
    const DocumentCase& document;
    QDate day;
    const char* print;  // the other station's command, without the file
  } cases[] = {
      {"the journal, a journal entry", kJournalEntry, QDate(2011, 2, 10), "print journal 2011-01-01 2011-02-28"},
      {"the purchase register, a purchase", kPurchase, QDate(2011, 3, 10), "print purchases 2011-01-01 2011-03-31"},
      {"the journal, a purchase", kPurchase, QDate(2011, 4, 12), "print journal 2011-03-01 2011-04-30"},
  };
  int nr = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 iddoc = &c.document == &kJournalEntry ? SavedEntry(c.day) : SavedPurchase(++nr, c.day);
    const QString stored = Header(c.document.column, iddoc);
    std::unique_ptr<TWinDocument> w = c.document.make();
    ASSERT_TRUE(testing::OpenWindow(*w));
    ASSERT_TRUE(Show(*w, iddoc));
    auto other = OtherStation();
    Press(w.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w->Config->StatusForm(), sfVAR) << Errors().toStdString();
    auto* edit = w->findChild<TMEditStr*>(c.document.control);
    ASSERT_NE(edit, nullptr);
    testing::Retype(edit, c.document.typed);

    ASSERT_TRUE(other->Send(QString(c.print) + " " + Pdf()).startsWith("stored")) << other->errors().toStdString();
    const QString books = Books();
    ASSERT_TRUE(books.contains(QStringLiteral("%1:-1").arg(iddoc))) << "printed: " << books.toStdString();
    boxes.errors.clear();
    boxes.questions.clear();
    AnswerShowAgain(false);
    testing::SaveDocument(*w);
    EXPECT_EQ(Errors(), kPrinted);
    EXPECT_EQ(boxes.questions.value(boxes.questions.size() - 1), kShowAgain);
    EXPECT_EQ(w->Config->StatusForm(), sfVAR) << "the operator's screen stays";
    EXPECT_EQ(edit->Value(), c.document.typed);
    EXPECT_EQ(Header(c.document.column, iddoc), stored);
    EXPECT_EQ(Books(), books);

    // Asked again, he sees the document as the books hold it.
    AnswerShowAgain(true);
    testing::SaveDocument(*w);
    EXPECT_EQ(w->Config->StatusForm(), sfNORMAL);
    EXPECT_EQ(edit->Value(), stored);
    EXPECT_EQ(Header(c.document.column, iddoc), stored);
    EXPECT_EQ(Books(), books);
    EXPECT_EQ(Holder(iddoc), "");
    boxes.asked = {};
  }
}

// The same print while the deletion's confirmation is on screen: Sì is
// refused, the document stays.
TEST_F(DocumentGuardStations, ABookPrintedWhileTheDeletionIsConfirmedRefusesIt) {
  const struct {
    const char* name;
    const DocumentCase& document;
    QDate day;
    const char* print;
  } cases[] = {
      {"the journal, a journal entry", kJournalEntry, QDate(2011, 2, 10), "print journal 2011-01-01 2011-02-28"},
      {"the purchase register, a purchase", kPurchase, QDate(2011, 3, 10), "print purchases 2011-01-01 2011-03-31"},
  };
  int nr = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 iddoc = &c.document == &kJournalEntry ? SavedEntry(c.day) : SavedPurchase(++nr, c.day);
    std::unique_ptr<TWinDocument> w = c.document.make();
    ASSERT_TRUE(testing::OpenWindow(*w));
    ASSERT_TRUE(Show(*w, iddoc));
    auto other = OtherStation();
    QString books;
    boxes.asked = [&](const QString& question) {
      if (question != QLatin1String("Conferma cancellazione ?")) return;
      EXPECT_TRUE(other->Send(QString(c.print) + " " + Pdf()).startsWith("stored")) << other->errors().toStdString();
      books = Books();
      EXPECT_TRUE(books.contains(QStringLiteral("%1:-1").arg(iddoc))) << "printed: " << books.toStdString();
    };
    boxes.errors.clear();
    Press(w.get(), Qt::Key_Delete);
    boxes.asked = {};
    ASSERT_FALSE(books.isEmpty()) << "the deletion was confirmed: " << Errors().toStdString() << " / "
                                  << boxes.questions.join('|').toStdString();
    EXPECT_EQ(Errors(), kPrinted);
    EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDDOC = ?", {iddoc}).toInt(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ?", {iddoc}).toInt(), 2 + (&c.document == &kPurchase));
    EXPECT_EQ(Books(), books);
    EXPECT_EQ(Holder(iddoc), "");
  }
}

// A VAT period consolidated while a purchase is typed new, or between
// Varia and F2, refuses the save that would land in it or change what it
// holds; the screen stays, so that the date can be mended.
TEST_F(DocumentGuardStations, AVatPeriodConsolidatedBeforeF2RefusesWhatItHolds) {
  const qint64 iddoc = SavedPurchase(1, QDate(2011, 4, 12));
  const int documents = Value("SELECT count(*) FROM MOVIVA").toInt();
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  auto other = OtherStation();
  ASSERT_NO_FATAL_FAILURE(EnterInvoice(w, "124"));  // dated 10/03/2011, an open month
  ASSERT_EQ(other->Send("consolidate 2011 3"), "true") << other->errors().toStdString();
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), QString::fromUtf8("Periodo iva già consolidato: Marzo 2011"));
  EXPECT_EQ(w.Config->StatusForm(), sfNEW) << "the typed document stays";
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA").toInt(), documents);
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);

  ASSERT_TRUE(Show(w, iddoc));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  testing::Retype(w.DESIVA, "Fatt. rettif.");
  ASSERT_EQ(other->Send("consolidate 2011 4"), "true") << other->errors().toStdString();
  boxes.errors.clear();
  AnswerShowAgain(false);
  testing::SaveDocument(w);
  EXPECT_EQ(Errors(), QString::fromUtf8("Periodo iva già consolidato: Aprile 2011"));
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(w.DESIVA->Value(), "Fatt. rettif.");
  EXPECT_EQ(Header("SELECT DESIVA FROM MOVIVA", iddoc), "Fatt. acquisto");
  boxes.asked = {};
}

// A VAT period consolidated at another station holds the rows that fall
// in it, wherever their document is registered: a purchase registered in
// April whose causal puts its VAT in March is refused at F2 once March is
// consolidated, naming March and why, and nothing is written; typed after
// the consolidation, its date is refused as it is left. A sale registered
// in April, dated and so settled in March, changed after March was
// consolidated is refused too. March's settlement stays as it was settled.
TEST_F(DocumentGuardStations, AConsolidatedPeriodRefusesTheRowsThatFallInItWhereverRegistered) {
  Exec(
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, OKAUTOFT, "
      "KEYCONTO1) VALUES ('FP', 'FATTURA MESE PREC.', 'Fatt. acquisto', '1', 2, 1, -1, 100, 100, 1, 0, '60-01-01'), "
      "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 100, 1, 0, '70-01-01')");
  Exec(
      "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('70-01-01', 'MERCI C/VENDITE', 0, ''), "
      "('C-00001', 'ROSSI SRL', 4, '20-01-01')");
  Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)");
  // A sale of the last days of March, registered on the 3rd of April.
  CompanyContext company = CurrentCompanyContext();
  VatDocument sale = test::SaleInvoice(1);
  sale.DATREG = QDate(2011, 4, 3);
  sale.DATDOC = QDate(2011, 3, 28);
  ASSERT_TRUE(SaveVatDocument(company, sale));
  ASSERT_TRUE(ReadDocumentAsSeen(company.Connection(), sale.IDDOC, &sale.seen));
  const auto march = [&] {
    return Value("SELECT coalesce(group_concat(IVADET, ' '), '') FROM RIGIVA WHERE ANNO = '2011' AND MESE = '03'")
               .toString() +
           " / " +
           Value(
               "SELECT coalesce(group_concat(CODATT || ':' || ATT_IVADEB || ':' || ATT_IVACRE || ':' || OKDEF, ' '), "
               "'') FROM IVA_LIQUIDAZIONE WHERE ANNO = '2011' AND PERIODO = 3")
               .toString();
  };
  const QString moved = QString::fromUtf8(
      "Periodo iva già consolidato: Marzo 2011\rI righi iva cadono in Marzo 2011 (causale: +/- mese competenza "
      "liquidaz. iva -1)");

  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  auto other = OtherStation();
  ASSERT_NO_FATAL_FAILURE(EnterInvoice(w, "124", 1220, "FP", "06042011", "01042011"));
  for (const char* month : {"1", "2", "3"})
    ASSERT_EQ(other->Send(QString("consolidate 2011 ") + month), "true") << other->errors().toStdString();
  const QString settled = march();
  const int documents = Value("SELECT count(*) FROM MOVIVA").toInt();
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), moved);
  EXPECT_EQ(w.Config->StatusForm(), sfNEW) << "the typed document stays";
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA").toInt(), documents);
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);

  // Typed now, the date is refused as it is left.
  boxes.errors.clear();
  Press(&w, Qt::Key_Insert);
  for (const char* typed : {"00001", "A", "2011", "FP", "", "00001", "", "06042011"}) Enter(typed);
  EXPECT_EQ(Errors(), moved);
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG) << "the date is kept for mending";
  Press(&w, Qt::Key_Escape);

  // The sale settled in March, changed since.
  sale.vatLines[0].IMP = Currency::FromUnits(2000);
  sale.vatLines[0].IVA = Currency::FromUnits(440);
  const Outcome changed = SaveVatDocument(company, sale);
  EXPECT_EQ(changed.kind(), FailureKind::Consolidated);
  EXPECT_EQ(changed.Message(), QString::fromUtf8("Periodo iva già consolidato: Marzo 2011\rI righi iva del documento "
                                                 "registrato il 03/04/2011 sono in Marzo 2011"));
  EXPECT_EQ(CheckEntryDocumentGuards(company, "2", sale.IDDOC, false).kind(), FailureKind::Consolidated)
      << "the sales window's Varia";
  EXPECT_EQ(march(), settled);
}

// The pair's deletion refuses while another operator holds the
// self-invoice: held before Elimina, taken while the deletion is confirmed,
// or left marked by his station killed while he works on at another one.
// Neither side is deleted. Once his log-in is gone for good, his mark holds
// nothing: the pair goes, and the operator is told whose the mark was.
TEST_F(DocumentGuardStations, ThePairIsNotDeletedWhileAnotherOperatorHoldsTheSelfInvoice) {
  enum class When { BeforeElimina, WhileConfirming, StationKilledHeLogsInAgain, StationKilledForGood };
  const struct {
    const char* name;
    When when;
  } cases[] = {{"held before Elimina", When::BeforeElimina},
               {"taken while the deletion is confirmed", When::WhileConfirming},
               {"left marked by a station killed, its operator at another", When::StationKilledHeLogsInAgain},
               {"left marked by a station killed, its operator gone", When::StationKilledForGood}};
  int nr = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qint64 purchase = 0, selfInvoice = 0;
    ASSERT_NO_FATAL_FAILURE(SavedPair(++nr, &purchase, &selfInvoice));
    TWinDOCACQ w;
    ASSERT_TRUE(testing::OpenWindow(w));
    ASSERT_TRUE(Show(w, purchase));
    auto other = OtherStation();
    ASSERT_EQ(other->Send("window sales"), "ok");
    const QString hold = "edit " + QString::number(selfInvoice);
    if (c.when != When::WhileConfirming) {
      ASSERT_EQ(other->Send(hold), "true") << other->errors().toStdString();
    }
    std::unique_ptr<test::StationProcess> again;
    if (c.when == When::StationKilledHeLogsInAgain || c.when == When::StationKilledForGood) other->Kill();
    if (c.when == When::StationKilledHeLogsInAgain) again = OtherStation();
    boxes.asked = [&](const QString& question) {
      if (c.when == When::WhileConfirming && question == QLatin1String("Conferma cancellazione ?"))
        EXPECT_EQ(other->Send(hold), "true") << other->errors().toStdString();
    };
    boxes.errors.clear();
    boxes.informations.clear();
    Press(&w, Qt::Key_Delete);
    boxes.asked = {};
    if (c.when == When::StationKilledForGood) {
      EXPECT_EQ(boxes.errors, boxes.informations) << "told, not refused";
      EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE IDDOC IN (?, ?)", {purchase, selfInvoice}).toInt(), 0);
      const QString told = boxes.informations.join('\n');
      EXPECT_TRUE(told.contains("lasciato da ROSSI")) << told.toStdString();
      continue;
    }
    EXPECT_TRUE(Errors().startsWith("Autofattura collegata (")) << Errors().toStdString();
    EXPECT_TRUE(Errors().endsWith("Record bloccato dall' operatore: ROSSI")) << Errors().toStdString();
    EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE IDDOC IN (?, ?)", {purchase, selfInvoice}).toInt(), 2);
    EXPECT_EQ(Value("SELECT IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ?", {purchase}).toLongLong(), selfInvoice);
    EXPECT_EQ(Holder(purchase), "");
    EXPECT_EQ(Holder(selfInvoice), "ROSSI");
  }
}

// A purchase's asset card is a part of the purchase. Changed in the asset
// register at another station after this one read the purchase, it is a
// change of the purchase: the purchase's save over what it read is
// refused and the card keeps the other station's change. While the
// purchase is being changed here, the register refuses the card.
TEST_F(DocumentGuardStations, AnAssetCardChangedAtAnotherStationIsNeverLostToThePurchasesSave) {
  CompanyContext company = CurrentCompanyContext();
  VatDocument d = test::PurchaseInvoice(1);
  d.DATREG = QDate(2011, 4, 12);
  ASSERT_TRUE(SaveVatDocument(company, d));
  Exec(
      "INSERT INTO CESPITINEW (COD, DES, IDDOC, CODGRP, CODSET, CODCAT, DATACQ, TOTACQ, PERCDED) VALUES "
      "('0001', 'TORNIO', ?, '01', '01', '05', '2011-04-10', 1000, 100)",
      {d.IDDOC});
  Exec("UPDATE MOVIVA SET OKCESP = -1, FLAGTRASF = 3 WHERE IDDOC = ?", {d.IDDOC});
  const auto card = [&] { return Value("SELECT DES FROM CESPITINEW WHERE COD = '0001'").toString(); };

  // What the purchase window holds of the purchase it shows.
  ASSERT_TRUE(ReadDocumentAsSeen(company.Connection(), d.IDDOC, &d.seen));
  TMemDataSet cards;
  ASSERT_TRUE(DefineBoughtAssetSet(company, cards));
  ASSERT_TRUE(LoadAssetsOfPurchase(company, d.IDDOC, cards));
  d.flags.OKCESP = true;
  d.sides.assetsBought = &cards;
  d.NOTE = "Consegna in aprile";

  // The register marks its rows with the operator's code of three letters.
  auto other = std::make_unique<test::StationProcess>("0000FFFF");
  ASSERT_EQ(other->Send("folders " + ProgramFolder), "ok");
  ASSERT_EQ(other->Send("open " + Db().FileName() + " VER"), "true") << other->errors().toStdString();
  ASSERT_EQ(other->Send("asset 0001 DES TORNIO REVISIONATO"), "true") << other->errors().toStdString();
  EXPECT_EQ(Header("SELECT VAROP FROM MOVIVA", d.IDDOC), "VER") << "a change of the purchase";
  EXPECT_EQ(Header("SELECT FLAGTRASF FROM MOVIVA", d.IDDOC), "2") << "for the next transfer";
  const Outcome r = SaveVatDocument(company, d);
  EXPECT_EQ(r.kind(), FailureKind::Changed) << r.Message().toStdString();
  EXPECT_EQ(card(), "TORNIO REVISIONATO");
  EXPECT_EQ(Header("SELECT NOTE FROM MOVIVA", d.IDDOC), "");

  // Read again, the purchase is saved with the card as it is now.
  ASSERT_TRUE(ReadDocumentAsSeen(company.Connection(), d.IDDOC, &d.seen));
  ASSERT_TRUE(LoadAssetsOfPurchase(company, d.IDDOC, cards));
  ASSERT_TRUE(SaveVatDocument(company, d));
  EXPECT_EQ(card(), "TORNIO REVISIONATO");

  // Changed here (this operator logged in), the purchase keeps its cards
  // from the register.
  LogInHere();
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(Show(w, d.IDDOC));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  EXPECT_EQ(other->Send("asset 0001 DES TORNIO USATO"), "false");
  EXPECT_EQ(other->errors(), "Record bloccato dall' operatore: SYS");
  EXPECT_EQ(card(), "TORNIO REVISIONATO");
  Press(&w, Qt::Key_Escape);
}

// What does not touch the document's books never refuses its save: a
// tick another station turns on one of its lines (kept), prints of the
// books up to a day before it.
TEST_F(DocumentGuardStations, ATickAndPrintsOfOtherDatesNeverRefuseTheSave) {
  const qint64 earlier = SavedPurchase(1, QDate(2011, 2, 10));
  SavedEntry(QDate(2011, 2, 11));
  const qint64 iddoc = SavedPurchase(2, QDate(2011, 3, 10));
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(Show(w, iddoc));
  auto other = OtherStation();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  testing::Retype(w.DESIVA, "Fatt. rettif.");
  ASSERT_EQ(other->Send(QStringLiteral("tick %1 2").arg(iddoc)), "ticked X") << other->errors().toStdString();
  ASSERT_TRUE(other->Send("print journal 2011-01-01 2011-03-09 " + Pdf()).startsWith("stored"))
      << other->errors().toStdString();
  ASSERT_TRUE(other->Send("print purchases 2011-01-01 2011-02-28 " + Pdf()).startsWith("stored"))
      << other->errors().toStdString();
  ASSERT_EQ(Value("SELECT OKBOLL FROM MOVIVA WHERE IDDOC = ?", {earlier}).toInt(), -1) << "the print printed";
  boxes.errors.clear();
  testing::SaveDocument(w);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Header("SELECT DESIVA FROM MOVIVA", iddoc), "Fatt. rettif.");
  EXPECT_EQ(Value("SELECT OKSPUNTA FROM MOVCON WHERE IDDOC = ? AND IDRIG = 2", {iddoc}).toString(), "X");
}

}  // namespace
}  // namespace crv

// A year of an office's work on one company, month by month: purchases
// due in instalments, issued invoices, journal entries; documents of the
// month changed as their window changes them (the door first, then the
// save over the version read); instalments of the month before paid,
// issued invoices of the month before reversed by a credit note; then the
// journal and both VAT registers printed definitively up to the month's
// end. Every save over a document's edit is read again against what the
// books printed, and none of this work is refused: a payment or a reversal
// of a printed invoice changes nothing its books show. The doors of the
// printed documents refuse a change, as the books hold them.
#include <QTemporaryDir>

#include <map>
#include <vector>

#include "../../entry/engine/sales_fixture.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "ledger/engine/document_as_seen.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/vat_register_print.h"
#include "printing/tools/book_start_fields.h"
#include "support/balanced_books.h"
#include "ledger/engine/vat_registers.h"
#include "vat/engine/month_consolidation.h"
#include "vat/engine/settlement_run.h"

namespace crv::test {
namespace {

class PrintedYearWork : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    Company().MutableParacon().openItemsOff = false;
    Company().MutableParacon().NRDECBASE = 2;
    // Credit notes of the sales register that reverse open items.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, MODAGGPART, KEYCONTO1) VALUES "
         "('NV', 'NOTA CREDITO', 'Nota credito', '2', 2, 1, 0, 100, 100, 1, 0, 0, 2, '70-01-01')");
  }

  // Saved, or the failure told: a refusal here is a false one.
  qint64 Save(VatDocument d) {
    const Outcome r = SaveVatDocument(Company(), d);
    EXPECT_TRUE(r) << d.DATREG.toString(Qt::ISODate).toStdString() << ": " << r.Message().toStdString();
    return d.IDDOC;
  }
  qint64 Save(JournalEntry e) {
    const Outcome r = SaveJournalEntry(Company(), e);
    EXPECT_TRUE(r) << e.DATREG.toString(Qt::ISODate).toStdString() << ": " << r.Message().toStdString();
    return e.IDDOC;
  }

  VatDocument Purchase(const QDate& day) {
    VatDocument d = Invoice(++protocol_);
    d.DATREG = day;
    d.DATDOC = day.addDays(-1);
    DueInInstalments(d, "F-00001", {610, 610});
    return d;
  }
  // A purchase of which 40 % of the VAT is deductible, the rest a cost.
  VatDocument PartlyDeductible(const QDate& day) {
    VatDocument d = Purchase(day);
    const Currency vat = d.vatLines[0].IVA, deductible = C(vat.ToDouble() * 0.4);
    d.vatLines[0].DET = C(40);
    d.entryLines[1].DARE = d.vatLines[0].IMP + vat - deductible;
    d.entryLines[2].DARE = deductible;
    return d;
  }
  VatDocument Sale(const QDate& day) {
    VatDocument d = SalesTest::Sale(++number_);
    d.DATREG = d.DATDOC = day;
    DueInInstalments(d, "C-00001", {1220});
    return d;
  }
  // A credit note of 244.00 reversing that much of the invoice's first
  // instalment.
  VatDocument CreditNote(const QDate& day, qint64 invoice) {
    VatDocument d = SalesTest::Sale(++number_, 200);
    d.CODCAU = "NV";
    d.DESIVA = "Nota credito";
    d.DATREG = d.DATDOC = day;
    for (TEntryLine& l : d.entryLines) std::swap(l.DARE, l.AVERE);
    d.flags.OKSTORNI = true;
    VatDocumentSides::Reversal reversal;
    reversal.document =
        ReversalDocument{"C-00001", day, d.NRDOC, d.NRDOC, "", "", "00001", "A", day, Currency::FromUnits(244)};
    SettledInstalment row;
    row.IDDOC = invoice;
    row.NRRATA = 1;
    EXPECT_TRUE(ReadSettledInstalment(Company(), row));
    row.amount = Currency::FromUnits(244);
    reversal.rows = {row};
    d.sides.reversal = reversal;
    return d;
  }
  // The first instalment of the purchase paid in cash on the day.
  JournalEntry Payment(const QDate& day, qint64 purchase) {
    SettledInstalment first;
    first.IDDOC = purchase;
    first.NRRATA = 1;
    EXPECT_TRUE(ReadSettledInstalment(Company(), first));
    first.amount = Currency::FromUnits(610);
    JournalEntry e = InstalmentSettledInCash(first);
    e.DATREG = day;
    e.sides.payments->operation.DATPAG = day;
    return e;
  }
  // Changed as its window changes it: Varia's door, the version read, the
  // save over it.
  void Change(qint64 iddoc, VatDocument d, const QString& note) {
    const Outcome door = CheckEntryDocumentGuards(Company(), d.TIPOREG, iddoc, false);
    ASSERT_TRUE(door) << door.Message().toStdString();
    d.IDDOC = iddoc;
    ASSERT_TRUE(ReadDocumentAsSeen(Db(), iddoc, &d.seen));
    d.NOTE = note;
    const Outcome r = SaveVatDocument(Company(), d);
    EXPECT_TRUE(r) << note.toStdString() << ": " << r.Message().toStdString();
  }
  // The definitive prints of the month: the journal and both registers.
  void PrintMonth(const QDate& from, const QDate& to) {
    JournalChoice journal = DefinitiveJournal(from, to);
    ASSERT_TRUE(CheckJournalChoice(Company(), journal));
    ASSERT_TRUE(ReadJournalStart(Company(), nullptr, &journal));
    int pages = 0;
    const Outcome printed = PrintJournalPdf(Company(), nullptr, journal, Pdf(), &pages);
    ASSERT_TRUE(printed) << from.toString(Qt::ISODate).toStdString() << ": " << printed.Message().toStdString();
    for (const int kind : {1, 2}) {
      VatRegisterChoice book = DefinitivePurchases(from, to);
      book.kind = kind;
      ASSERT_TRUE(ReadVatRegisterStart(Company(), nullptr, &book));
      const Outcome r = PrintVatRegisterPdf(Company(), nullptr, book, Pdf(), &pages);
      ASSERT_TRUE(r) << kind << " " << from.toString(Qt::ISODate).toStdString() << ": " << r.Message().toStdString();
    }
  }
  QString Pdf() { return folder_.filePath(QStringLiteral("libro%1.pdf").arg(++prints_)); }

  QTemporaryDir folder_;
  int protocol_ = 0, number_ = 0, prints_ = 0;
};

TEST_F(PrintedYearWork, AYearSavedChangedPaidReversedAndPrintedMonthByMonthIsNeverRefused) {
  std::vector<qint64> purchasesBefore, salesBefore;
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    const QDate first(2011, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    std::vector<qint64> purchases, sales;
    std::vector<VatDocument> typed;
    for (const int day : {3, 10, 17}) {
      typed.push_back(Purchase(QDate(2011, month, day)));
      purchases.push_back(Save(typed.back()));
    }
    for (const int day : {4, 18}) {
      VatDocument d = Sale(QDate(2011, month, day));
      sales.push_back(Save(d));
      if (day == 4) typed.push_back(d);
    }
    Save(StationeryEntry(QDate(2011, month, 12)));
    // Instalments of last month's purchases, printed, paid; an invoice of
    // last month, printed, partly reversed.
    for (const qint64 purchase : purchasesBefore) Save(Payment(QDate(2011, month, 20), purchase));
    if (!salesBefore.empty()) Save(CreditNote(QDate(2011, month, 21), salesBefore.front()));
    // This month's documents changed, as often as the office does.
    ASSERT_NO_FATAL_FAILURE(Change(purchases[1], typed[1], "Merce resa in parte"));
    ASSERT_NO_FATAL_FAILURE(Change(purchases[1], typed[1], "Merce resa"));
    ASSERT_NO_FATAL_FAILURE(Change(sales[0], typed[3], "Consegna a Milano"));
    ASSERT_NO_FATAL_FAILURE(PrintMonth(first, last));
    // Printed, they are held as the books show them.
    EXPECT_EQ(CheckPurchaseGuards(Company(), purchases[0], false).kind(), FailureKind::Printed);
    EXPECT_EQ(CheckEntryDocumentGuards(Company(), "2", sales[1], true).kind(), FailureKind::Printed);
    purchasesBefore = purchases;
    salesBefore = sales;
  }
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE OKBOLL <> -1").toInt(), 0) << "every document printed";
  EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE OKBOLL <> -1").toInt(), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM NEWPAGRIG").toInt(), 33 + 11);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

// A year of late invoices: month by month the office registers in the
// first days of a month the sales and credit notes dated at the end of the
// month before and the purchases whose causal puts their VAT there,
// consolidates the month before on the 16th, and after that tries the same
// again, and changes a document settled there. What lands in a period still
// open is saved; what would land in a consolidated one is refused, naming
// it, and nothing of it stored. Every VAT figure is settled once, in the
// month the office meant: each month's settled output and deductible VAT
// are the journal's VAT of the documents meant for it, the twelve months
// add up to the year's, and no period changes once settled.
TEST_F(PrintedYearWork, AYearOfLateInvoicesSettlesEveryVatFigureOnceInAnOpenPeriod) {
  // Purchases whose VAT goes to the month before.
  Exec(
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
      "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
      "('FP', 'FATTURA MESE PREC.', 'Fatt. acquisto', '1', 2, 1, -1, 100, 100, 1, 0, 0, '60-01-01')");
  // The rows of a period as its settlement sums them.
  const auto rows = [this](int month) {
    return Value(
               "SELECT count(*) || ' ' || printf('%.2f', total(IVADET)) || ' ' || printf('%.2f', total(IMPDET)) "
               "FROM RIGIVA WHERE ANNO = '2011' AND MESE = ?",
               {QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))})
        .toString();
  };
  // The stored settlement of a month, of the activity and of the company.
  const auto stored = [this](int month) {
    return Value(
               "SELECT group_concat(CODATT || ':' || coalesce(ATT_IVADEB, '') || ':' || coalesce(ATT_IVACRE, '') || "
               "':' || coalesce(LIQ_DAVERS, '') || ':' || coalesce(LIQ_CRESUCC, '') || ':' || OKDEF, ' ') "
               "FROM (SELECT * FROM IVA_LIQUIDAZIONE WHERE ANNO = '2011' AND PERIODO = ? ORDER BY CODATT)",
               {month})
        .toString();
  };
  struct Vat {
    Currency output, deductible;
  };
  // The month each saved document's VAT is meant for, by what was typed:
  // the journal's VAT accounts tell how much it is, whatever its rows say.
  std::map<qint64, int> meant;
  const auto journal = [&](int month) {
    Vat v;
    for (const auto& [iddoc, m] : meant) {
      if (month != 0 && m != month) continue;
      const auto on = [&](const char* account) {
        return C(Value("SELECT total(DARE) - total(AVERE) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ?",
                       {iddoc, QString::fromLatin1(account)})
                     .toDouble());
      };
      v.output -= on("28-01-01");
      v.deductible += on("18-01-01");
    }
    return v;
  };
  const auto meantFor = [&](qint64 iddoc, int month) {
    if (iddoc > 0) meant[iddoc] = month;
  };
  SettlementRun run(Company());
  std::map<int, QString> settledRows, settledStore;  // month: as settled
  std::map<int, Vat> settled;
  const auto consolidate = [&](int month) {
    MonthSettlementResult result;
    const Outcome r = ConsolidateMonth(Company(), run, "2011", month, &result);
    ASSERT_TRUE(r) << month << ": " << r.Message().toStdString();
    settledRows[month] = rows(month);
    settledStore[month] = stored(month);
    settled[month] = {run.Sheet.Value("L3"), run.Sheet.Value("L4")};
  };
  const auto refused = [&](VatDocument d, int month, const char* what) {
    const int documents = Count("MOVIVA");
    const QString before = rows(month);
    const Outcome r = SaveVatDocument(Company(), d);
    EXPECT_EQ(r.kind(), FailureKind::Consolidated) << what << ": " << r.Message().toStdString();
    EXPECT_TRUE(
        r.Message().startsWith(QString::fromUtf8("Periodo iva già consolidato: ") + VatPeriod{2011, month}.Name()))
        << what << ": " << r.Message().toStdString();
    EXPECT_EQ(Count("MOVIVA"), documents) << what;
    EXPECT_EQ(rows(month), before) << what;
  };
  int refusals = 0;
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    const QDate first(2011, month, 1);
    // The month's own work: a purchase whose VAT is 40 % deductible, an
    // invoice partly reversed by a credit note.
    for (const int day : {4, 10, 17}) meantFor(Save(Purchase(QDate(2011, month, day))), month);
    meantFor(Save(PartlyDeductible(QDate(2011, month, 11))), month);
    qint64 invoice = 0;
    for (const int day : {5, 18}) meantFor(invoice = Save(Sale(QDate(2011, month, day))), month);
    meantFor(Save(CreditNote(QDate(2011, month, 19), invoice)), month);
    if (month == 1) continue;
    const int before = month - 1;
    const QDate endBefore = first.addDays(-1);
    // Registered early, they land in the month before, still open.
    VatDocument late = Sale(first.addDays(2));
    late.DATDOC = endBefore.addDays(-2);
    const qint64 lateId = Save(late);
    meantFor(lateId, before);
    late.IDDOC = lateId;
    VatDocument lateNote = CreditNote(first.addDays(3), lateId);
    lateNote.DATDOC = endBefore;
    meantFor(Save(lateNote), before);
    VatDocument moved = Purchase(first.addDays(4));
    moved.CODCAU = "FP";
    meantFor(Save(moved), before);
    ASSERT_NO_FATAL_FAILURE(consolidate(before));
    // After the 16th the same is refused, and so is a change of what was
    // settled there.
    VatDocument tooLate = Sale(first.addDays(19));
    tooLate.DATDOC = endBefore;
    refused(tooLate, before, "a sale dated in the consolidated month");
    VatDocument movedLate = Purchase(first.addDays(20));
    movedLate.CODCAU = "FP";
    refused(movedLate, before, "a purchase its causal moves there");
    VatDocument change = late;
    ASSERT_TRUE(ReadDocumentAsSeen(Db(), lateId, &change.seen));
    change.NOTE = "Importo rettificato";
    change.vatLines[0].IVA = change.vatLines[0].IVA + Currency::FromUnits(10);
    refused(change, before, "a change of a sale settled there");
    refusals += 3;
  }
  ASSERT_NO_FATAL_FAILURE(consolidate(12));
  EXPECT_EQ(refusals, 33);
  // The annual settlement sums the same rows once more.
  SettlementRun annual(Company());
  ASSERT_TRUE(annual.ComputeHeadless("2011", QString(), false, 13));
  // Each month settled what was meant for it, as the journal holds it, and
  // kept it; the months add up to the year, the year to the whole journal.
  Vat months;
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    const Vat booked = journal(month);
    EXPECT_EQ(settled[month].output, booked.output);
    EXPECT_EQ(settled[month].deductible, booked.deductible);
    EXPECT_EQ(Value("SELECT ATT_IVACRE - ATT_IVADEB FROM IVA_LIQUIDAZIONE WHERE ANNO = '2011' AND CODATT = '00001' "
                    "AND PERIODO = ?",
                    {month})
                  .toDouble(),
              (booked.deductible - booked.output).ToDouble());
    EXPECT_EQ(rows(month), settledRows[month]);
    EXPECT_EQ(stored(month), settledStore[month]);
    months.output += settled[month].output;
    months.deductible += settled[month].deductible;
  }
  const Vat year = journal(0);
  EXPECT_EQ(months.output, year.output);
  EXPECT_EQ(months.deductible, year.deductible);
  EXPECT_EQ(annual.Sheet.Value("L3"), year.output);
  EXPECT_EQ(annual.Sheet.Value("L4"), year.deductible);
  EXPECT_EQ(year.output, C(Value("SELECT total(AVERE) - total(DARE) FROM MOVCON WHERE KEYCONTO = '28-01-01'").toDouble()));
  EXPECT_EQ(year.deductible,
            C(Value("SELECT total(DARE) - total(AVERE) FROM MOVCON WHERE KEYCONTO = '18-01-01'").toDouble()));
  EXPECT_GT(year.output, Currency());
  EXPECT_GT(year.deductible, Currency());
  EXPECT_EQ(
      Value("SELECT count(*) FROM RIGIVA WHERE ANNO <> '2011' OR CAST(MESE AS INTEGER) NOT BETWEEN 1 AND 12").toInt(),
      0);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

}  // namespace
}  // namespace crv::test

// Every writer of a document's parts writes through the document's edit,
// so that a station that read the document before finds it changed: run
// between a purchase window's read and its save, each writer leaves the
// save refused and nothing the window held written over it. The table
// names every writer of the side records' own list (side_record_kinds.h)
// beside the writers of the document's rows and of its asset, goods and
// withholding records.
#include <QStringList>

#include <functional>

#include "data/mem_dataset.h"
#include "entry/engine/accrual_rules.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/goods_document.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/reversals.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/intrastat_rows.h"
#include "ledger/engine/journal_line_ticks.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/side_record_kinds.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/withholding_records.h"
#include "purchase_fixture.h"

namespace crv::test {
namespace {

using Write = std::function<Outcome(CompanyContext&, DocumentEdit&, const VatDocument&)>;

// One row of the table: the name is compared with the names in the side records' list, and the
// function is run on an edit already open on a saved invoice.
struct PartWriter {
  const char* name;
  // The last argument is the invoice as it was saved, so its id and dates can be copied into the
  // records. A writer that has nothing to copy ignores it.
  Write write;
};

// Gives the invoice's own entry lines, so that a journal writer puts back what the save had
// written.
TEntryLines Lines(const VatDocument& d) { return d.entryLines; }

// Builds a withholding record that repeats the invoice's id, account, date and number, with a fee
// as its one amount.
TRecCompter Withholding(const VatDocument& d) {
  TRecCompter r;
  r.IDDOC = d.IDDOC;
  r.CODANA = d.CODANA;
  r.DATDOC = d.DATDOC;
  r.NRDOC = d.NRDOC;
  r.ONORARI = Currency::FromUnits(1000);
  return r;
}

// Unlike the withholding record, the item is given no IDDOC: the document is the one the edit was
// opened on.
TRecNewPart Item(const VatDocument& d) {
  TRecNewPart r;
  r.KEYCONTO = d.CODANA;
  r.DATDOC = d.DATDOC;
  r.NRDOC = d.NRDOC;
  r.TOTPART = Currency::FromUnits(1220);
  return r;
}

// A charge that runs over the year's end: 1 November 2011 to 31 January 2012 is 92 days, so 920
// comes to 10 a day, with 61 days in 2011 and 31 in 2012.
TRecRatei Accrual() {
  TRecRatei r;
  r.DES = QStringLiteral("CANONE");
  r.DATINI = QDate(2011, 11, 1);
  r.DATEND = QDate(2012, 1, 31);
  r.IMPORTO = Currency::FromUnits(920);
  r.CONTO = QStringLiteral("60-01-01");
  return r;
}

// Each entry must succeed on a freshly saved invoice, because a failed write is reported and its
// save is then not tried. A writer added to the side records' list needs an entry here or a place
// in kNotAPart.
const PartWriter kWriters[] = {
    // The document's rows.
    {"WriteRigivaRows",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TVatDocumentRows rows;
       rows.CODFOR = d.CODFOR;
       rows.CODATT = d.CODATT;
       rows.TIPOREG = d.TIPOREG;
       rows.DATDOC = d.DATDOC;
       rows.DATREG = d.DATREG;
       // The invoice was saved with its VAT rows, so they are removed before the same lines are
       // written again. A failed delete is returned at once and counts as the writer's failure.
       if (Outcome r = DeleteRigivaRows(e); !r) return r;
       return WriteRigivaRows(e, rows, d.vatLines);
     }},
    {"DeleteRigivaRows", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteRigivaRows(e); }},
    {"WriteGiocon",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) { return WriteGiocon(e, "RIVISTA", "", "", d.DATREG); }},
    {"WriteJournalEntry",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       // Only the entry's lines are deleted first. The GIOCON header stays in place when the entry
       // is written again.
       if (Outcome r = DeleteMovconRows(e); !r) return r;
       return WriteJournalEntry(e, false, "RIVISTA", "", "", d.DATREG, JournalHeaderColumns(), Lines(d));
     }},
    {"WriteMovconRows",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       if (Outcome r = DeleteMovconRows(e); !r) return r;
       return WriteMovconRows(e, Lines(d), "", 0, d.DATREG);
     }},
    {"DeleteMovconRows", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteMovconRows(e); }},
    {"DeleteGiocon", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteGiocon(e); }},
    {"RestoreJournalLineTicks",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument& d) {
       // Nothing touches the lines between keeping and restoring, so the ticks go back as they
       // were. The window's save must be refused even so: what counts is that a writer went
       // through the edit, not that a value differs.
       TickedJournalLines ticked;
       if (Outcome r = KeepJournalLineTicks(c, d.IDDOC, &ticked); !r) return r;
       return RestoreJournalLineTicks(e, ticked);
     }},
    // Withholding.
    {"WriteCompter",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecCompter r = Withholding(d);
       // The notices are collected because the writer asks for somewhere to put them, then
       // dropped: the returned outcome alone decides the test.
       Notices said;
       return WriteCompter(e, false, &said, r);
     }},
    {"DeleteCompter",
     [](CompanyContext&, DocumentEdit& e, const VatDocument&) {
       Notices said;
       return DeleteCompter(e, &said);
     }},
    {"ForgetWithholdingPaymentCode",
     [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return ForgetWithholdingPaymentCode(e); }},
    {"WriteWithholdingAsSeen",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecCompter r = Withholding(d);
       Notices said;
       return WriteWithholdingAsSeen(e, WithholdingAsSeen(), false, &said, r);
     }},
    // Open items and instalments.
    {"WriteDueDates",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecNewPart item = Item(d);
       // No instalments are passed, so the item is the one thing with content here.
       return WriteDueDates(e, item, TInstalments());
     }},
    {"DeleteDueDates", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteDueDates(e); }},
    {"WriteNewPart",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecNewPart item = Item(d);
       return WriteNewPart(e, item);
     }},
    {"DeleteNewPart", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteNewPart(e); }},
    {"WriteNewscadRows",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       // Even with an empty list, which gives no instalment to insert, the call has to leave the
       // window's save refused.
       return WriteNewscadRows(e, d.CODANA, TInstalments(), false);
     }},
    {"DeleteNewscadRows", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteNewscadRows(e); }},
    // Payments and reversals.
    {"WritePaymentOperation",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument& d) {
       // The payment date is the one field filled in, and no instalment is settled. The operation
       // must be accepted in this smallest form.
       PaymentOperation op;
       op.DATPAG = d.DATREG;
       return WritePaymentOperation(c, e, op, SettledInstalments());
     }},
    {"DeletePaymentOperation",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument&) { return DeletePaymentOperationIfAny(c, e); }},
    {"DeletePaymentOperationIfAny",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument&) { return DeletePaymentOperationIfAny(c, e); }},
    {"WriteSettlement",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument&) {
       TRecNewPag header;
       return WriteSettlement(c, e, SettledInstalments(), TPaymentLines(), false, header);
     }},
    {"WriteReversal",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument& d) {
       // The values are matched by position, so a change in the order of ReversalDocument's
       // members would shift them, often without a compile error since several are strings. The
       // invoice's number is passed twice in a row.
       ReversalDocument note{d.CODANA, d.DATREG, d.NRDOC, d.NRDOC, "", "", "00001", "A", d.DATREG, Currency()};
       return WriteReversal(c, e, note, SettledInstalments(), false);
     }},
    {"WriteNewPag",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecNewPag header;
       header.DATPAG = d.DATREG;
       return WriteNewPag(e, header);
     }},
    {"DeleteNewPag",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecNewPag header;
       header.DATPAG = d.DATREG;
       // The header is written first so that the delete has a row to remove. The other delete
       // entries run straight on the saved invoice.
       if (Outcome r = WriteNewPag(e, header); !r) return r;
       return DeleteNewPag(e);
     }},
    {"WriteNewpagrigRows",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument&) {
       // An empty list of payment lines, which must still count as a write to the document.
       return WriteNewpagrigRows(c, e, TPaymentLines(), false);
     }},
    {"DeleteNewpagrigRows",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument&) { return DeleteNewpagrigRows(c, e); }},
    // Accruals and used goods.
    {"SaveAccrual",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecRatei r = Accrual();
       return SaveAccrual(e, r, d.DATREG);
     }},
    {"DeleteAccrual", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteAccrual(e); }},
    {"WriteRatei", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return WriteRatei(e, Accrual()); }},
    {"DeleteRatei", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteRatei(e); }},
    {"WriteMovivaMarg",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecMovivaMarg r;
       r.TIPOREG = d.TIPOREG;
       r.DATREG = d.DATREG;
       return WriteMovivaMarg(e, r);
     }},
    {"DeleteMovivaMarg", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteMovivaMarg(e); }},
    // Intrastat.
    {"WriteIntraAcqRows",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TMemDataSet lines;
       // The set gets its columns but no rows, so the writer receives a header without goods
       // lines.
       DefineIntraLineSet(lines);
       TRecIntra header;
       // The acquisition header takes the supplier's code from the invoice; the sales header below
       // is given only the date.
       header.CODANA = d.CODFOR;
       header.DATREG = d.DATREG;
       return WriteIntraAcqRows(e, header, lines);
     }},
    {"WriteIntraVenRows",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TMemDataSet lines;
       DefineIntraLineSet(lines);
       TRecIntra header;
       header.DATREG = d.DATREG;
       return WriteIntraVenRows(e, header, lines);
     }},
    {"DeleteIntraAcqRows", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteIntraAcqRows(e); }},
    {"DeleteIntraVenRows", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteIntraVenRows(e); }},
    // Assets: a purchase's cards, a sale's link, leasing, increments.
    {"WriteAssetsOfPurchase",
     [](CompanyContext&, DocumentEdit& e, const VatDocument&) {
       TMemDataSet cards;
       // Columns are defined before the set is opened, and the row is posted before the call, so
       // that the writer finds one complete card.
       cards.FieldDefs().Add("COD", ftString, 4);
       cards.FieldDefs().Add("DES", ftString, 30);
       cards.Open();
       cards.Append();
       cards.FieldByName("COD")->SetAsString("0001");
       cards.FieldByName("DES")->SetAsString("TORNIO");
       cards.Post();
       return WriteAssetsOfPurchase(e, cards);
     }},
    {"DeleteAssetsOfPurchase",
     [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteAssetsOfPurchase(e); }},
    {"ClearAssetSaleLink", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return ClearAssetSaleLink(e); }},
    {"WriteAssetSaleLink",
     [](CompanyContext&, DocumentEdit& e, const VatDocument&) {
       // The set is opened without rows: no asset is named as sold, and the link writer must still
       // succeed.
       TMemDataSet sold;
       sold.FieldDefs().Add("COD", ftString, 4);
       sold.Open();
       return WriteAssetSaleLink(e, sold);
     }},
    {"WriteCespLeasing",
     [](CompanyContext&, DocumentEdit& e, const VatDocument& d) {
       TRecCespLeasing r;
       r.COD = QStringLiteral("0001");
       r.DATREG = d.DATREG;
       return WriteCespLeasing(e, r);
     }},
    {"DeleteCespLeasing", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteCespLeasing(e); }},
    {"WriteCespIncr",
     [](CompanyContext& c, DocumentEdit& e, const VatDocument& d) {
       // The increment below refers to card 0009, so the card is put there first. It goes straight
       // through the connection and not through the edit, and OR IGNORE lets the statement succeed
       // if the card already exists.
       if (!c.Connection().Execute("INSERT OR IGNORE INTO CESPITINEW (COD, DES, TOTACQ, PERCDED) VALUES "
                                   "('0009', 'PRESSA', 100, 100)"))
         return Outcome::Failure(c.Connection().LastError());
       TRecCespIncr r;
       r.COD = QStringLiteral("0009");
       r.DATACQ = d.DATDOC;
       r.INC = Currency::FromUnits(10);
       return WriteCespIncr(e, r);
     }},
    {"DeleteCespIncr", [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteCespIncr(e); }},
    // Goods.
    {"DeleteGoodsOfDocument",
     [](CompanyContext&, DocumentEdit& e, const VatDocument&) { return DeleteGoodsOfDocument(e); }},
};

// Side-record writers of the program's list that write no part of the
// document itself: the withholding's payment record is the tax payments'
// archive (its code goes back to the document through WriteCompter).
const QStringList kNotAPart = {QStringLiteral("KeepWithholdingPayment")};

class PartWriters : public PurchaseTest {};

// The check runs one way, from the side records' list to the table. The table may hold more names,
// as it does for the document's rows.
TEST_F(PartWriters, TheTableNamesEveryWriterOfTheSideRecordsList) {
  QStringList named;
  for (const PartWriter& w : kWriters) named << QString::fromLatin1(w.name);
  // The writers of a kind are one string of names separated by spaces: a string with two names
  // gives two checks, an empty one gives none.
  for (const SideRecordKind& kind : kSideRecordKinds)
    for (const QString& writer : QString::fromLatin1(kind.writers).split(' ', Qt::SkipEmptyParts))
      EXPECT_TRUE(named.contains(writer) || kNotAPart.contains(writer)) << writer.toStdString();
}

// For each writer: save an invoice, read it as the window would, let the writer run and commit,
// then save the window's copy. The order matters, since the read must be older than the write for
// the save to be out of date.
TEST_F(PartWriters, EachWriterBetweenAWindowsReadAndItsSaveLeavesTheSaveRefused) {
  int nr = 0;
  for (const PartWriter& w : kWriters) {
    SCOPED_TRACE(w.name);
    // A new number each time gives each writer its own document, so no change made by an earlier
    // writer can cause the refusal.
    VatDocument d = Invoice(++nr);
    ASSERT_TRUE(SaveVatDocument(Company(), d));
    // What the purchase window read of the document it shows.
    VatDocument shown = d;
    // The marks are read into the copy before the writer runs. Read afterwards, they would already
    // include its change and the save would have no reason to be refused.
    ASSERT_TRUE(ReadDocumentAsSeen(Db(), d.IDDOC, &shown.seen));
    {
      // The block closes the edit before the commit, and both before the window's save. When a
      // writer fails, the edit goes out of scope first and then the transaction, with neither
      // closed nor committed.
      NestedTransaction tx(Db());
      DocumentEdit edit(Company(), d.IDDOC, BookContent::None);
      ASSERT_TRUE(edit.Opened()) << edit.Refusal().Message().toStdString();
      const Outcome written = w.write(Company(), edit, d);
      EXPECT_TRUE(written) << written.Message().toStdString();
      // A writer that failed has changed nothing to detect, so the loop goes on to the next one,
      // and one run reports all such failures.
      if (!written) continue;
      ASSERT_TRUE(edit.Close());
      ASSERT_TRUE(tx.Commit());
    }
    // A text that only the window's save could put on the document, so finding it later would
    // prove an overwrite.
    shown.NOTE = "Scritto dalla finestra";
    const Outcome saved = SaveVatDocument(Company(), shown);
    // The kind is checked, not just the failure: a save refused for another reason must not pass.
    EXPECT_EQ(saved.kind(), FailureKind::Changed) << saved.Message().toStdString();
    // The note is still as the first save left it. A null column also passes, since it converts to
    // an empty string.
    EXPECT_EQ(Value("SELECT NOTE FROM MOVIVA WHERE IDDOC = ?", {d.IDDOC}).toString(), "");
  }
}

}  // namespace
}  // namespace crv::test

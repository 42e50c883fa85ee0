// The side records of a journal entry and of a VAT document through a
// document's life: posted, changed with the record handed over unchanged,
// changed, changed without handing it over, removed. A record kept is
// rewritten in place, never removed and made again: the withholding keeps
// its payment record under the same code, and a removal leaves the books
// as they were before the post.
#include "entry/engine/side_records.h"
#include "support/document_removals.h"

#include <QStringList>

#include <functional>

#include "entry/engine/journal_entry_save.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/document_removal.h"
#include "purchase_fixture.h"
#include "support/balanced_books.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

constexpr qint64 kPaidItem = 900;  // a supplier's open item the payments settle

class SideRecordsLife : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    TRecNewPart item;
    item.KEYCONTO = "F-00001";
    item.TIPOPART = "F";
    item.NRDOC = "9";
    item.DATDOC = QDate(2011, 1, 20);
    item.TOTFATT = item.TOTPART = C(500);
    item.NRRATE = 1;
    TInstalment i;
    i.NRRATA = 1;
    i.DATSCAD = QDate(2011, 2, 28);
    i.TOTRATA = C(500);
    ASSERT_TRUE(
        test::WithEdit(Company(), kPaidItem, [&](DocumentEdit& edit) { return WriteDueDates(edit, item, {i}); }));
  }

  // What the document's side records hold, one table a part.
  QString Shown(qint64 iddoc) {
    QStringList parts;
    for (const char* sql : {
             "SELECT group_concat(printf('%g/%d', TOTRIT, CODVERS <> '')) FROM COMPTER WHERE IDDOC = ?1",
             "SELECT group_concat(printf('%g/%s/%d', DAVERS, DATSCAD, PERIODO)) FROM VERSTRIB "
             "WHERE COD = (SELECT CODVERS FROM COMPTER WHERE IDDOC = ?1)",
             "SELECT group_concat(printf('%g/%g/%d', TOTPART, SALDO, NRRATE)) FROM NEWPART WHERE IDDOC = ?1",
             "SELECT group_concat(printf('%g', TOTRATA), '+') FROM (SELECT TOTRATA FROM NEWSCAD WHERE IDDOC = ?1 "
             "ORDER BY NRRATA)",
             "SELECT group_concat(printf('%s/%g', KEYCONTO, ANTICIPO)) FROM NEWPAG WHERE IDDOC = ?1",
             "SELECT group_concat(printf('%d.%d=%g', IDDOCPART, NRRATA, PAGAMENTI)) FROM NEWPAGRIG WHERE IDDOC = ?1",
             "SELECT group_concat(printf('%g/%s', IMPORTO, ANNOINI)) FROM RATEI WHERE IDDOC = ?1",
             "SELECT group_concat(printf('%g', ANATOT)) FROM MOVIVAMARG WHERE IDDOC = ?1",
         })
      parts << Value(QString::fromLatin1(sql), {iddoc}).toString();
    // The item the payments settle.
    parts << Value("SELECT printf('%g/%g', PAGAMENTI, SALDORATA) FROM NEWSCAD WHERE IDDOC = ?", {kPaidItem}).toString();
    parts << Value("SELECT printf('%g/%g', TOTPAGAMENTI, SALDO) FROM NEWPART WHERE IDDOC = ?", {kPaidItem}).toString();
    return parts.join(" | ");
  }
  // Every row of the side tables.
  QStringList SideRows() {
    QStringList rows;
    for (const char* t : {"COMPTER", "VERSTRIB", "NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG", "RATEI", "MOVIVAMARG"})
      rows << QString::fromLatin1(t) << DumpTable(Db(), t);
    return rows;
  }
  // Every row of every table but the bookkeeping a removal leaves behind:
  // drawn ids, the section's last protocol, the flag rows a post raises
  // or a removal writes, balance rows at zero.
  QStringList Books() {
    QList<QVariantList> tables;
    EXPECT_TRUE(Db().Select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {}, &tables));
    QStringList rows;
    for (const QVariantList& t : tables) {
      const QString name = t.value(0).toString();
      if (name == "FLAGVALUE" || name == "PROGSEZ" || name == "IDDOC" || name.startsWith("sqlite_")) continue;
      if (name == "SALDI" || name == "SALDICENTRO") {
        QList<QVariantList> moved;
        EXPECT_TRUE(Db().Select("SELECT * FROM " + name + " WHERE DAREFISC <> 0 OR AVEREFISC <> 0 ORDER BY rowid", {},
                                &moved));
        rows << name << QString::number(moved.size());
        continue;
      }
      rows << name << DumpTable(Db(), name);
    }
    return rows;
  }
};

// What one dump holds and the other lacks, one line each, for a failure
// that can be read.
std::string Difference(const QStringList& now, const QStringList& was) {
  QStringList out;
  for (const QString& l : now)
    if (!was.contains(l)) out << "+ " + l;
  for (const QString& l : was)
    if (!now.contains(l)) out << "- " + l;
  return out.join('\n').toStdString();
}

// One kind of side record: its flag, the record in two versions, and
// what Shown says of it after each: its parts (at those positions) for
// version 1 and 2.
struct SideCase {
  const char* name;
  bool JournalLinkFlags::*journalFlag;  // null: a VAT document's own
  bool PurchaseLinkFlags::*vatFlag;
  std::function<void(VatDocumentSides&, int version)> give;
  std::vector<int> at;
  const char* shown[2];
};

TRecCompter Withholding(int version) {
  TRecCompter w;
  w.TIPOMOV = "F";
  w.CODANA = "F-00001";
  w.DATREG = QDate(2011, 3, 10);
  w.DES = "CONSULENZA";
  w.ONORARI = w.TOTFATT = w.IMPIRPEF = Currency::FromUnits(1000);
  w.PERCIMP = Currency::FromUnits(100);
  w.PERCRIT = Currency::FromUnits(20);
  w.TOTRIT = Currency::FromUnits(version == 1 ? 200 : 250);
  w.NETTO = w.TOTPAG = w.ONORARI - w.TOTRIT;
  w.DATPAG = QDate(2011, 3, 10);  // paid on the entry date
  w.DATDOC = QDate(2011, 3, 8);
  w.NRDOC = "77";
  w.CODRIT = "1040";
  w.CONTOECO = "60-01-01";
  return w;
}

std::vector<SideCase> Cases(CompanyContext& company) {
  return {
      {"withholding",
       &JournalLinkFlags::OKCOMPTER,
       &PurchaseLinkFlags::OKCOMPTER,
       [](VatDocumentSides& s, int v) {
         // The operator said yes to the payment record; the record handed
         // over holds no code, as a dialog's own copy may not.
         s.withholding = EntrySideRecords::Withholding{Withholding(v), true};
       },
       {0, 1},
       {"200/1 | 200/2011-04-16/3", "250/1 | 250/2011-04-16/3"}},
      {"open item",
       &JournalLinkFlags::OKRATE,
       &PurchaseLinkFlags::OKRATE,
       [](VatDocumentSides& s, int v) {
         EntrySideRecords::OpenItem open;
         open.item.KEYCONTO = "F-00001";
         open.item.TIPOPART = "F";
         open.item.NRDOC = "101";
         open.item.DATDOC = QDate(2011, 3, 8);
         open.item.TOTFATT = open.item.TOTPART = Currency::FromUnits(1220);
         const std::vector<int> parts = v == 1 ? std::vector<int>{610, 610} : std::vector<int>{400, 400, 420};
         open.item.NRRATE = qint64(parts.size());
         for (int k = 0; k < int(parts.size()); ++k) {
           TInstalment i;
           i.NRRATA = k + 1;
           i.DATSCAD = QDate(2011, 4 + k, 30);
           i.TOTRATA = Currency::FromUnits(parts[size_t(k)]);
           open.instalments.push_back(i);
         }
         s.openItem = open;
       },
       {2, 3},
       {"1220/1220/2 | 610+610", "1220/1220/3 | 400+400+420"}},
      {"payments",
       &JournalLinkFlags::OKPAGAME,
       &PurchaseLinkFlags::OKPAGAME,
       [&company](VatDocumentSides& s, int v) {
         SettledInstalment row;
         row.IDDOC = kPaidItem;
         row.NRRATA = 1;
         // Read as the dialog shows a saved document's row: with what the
         // document already put on the instalment (only it pays the item).
         row.amount = Currency::FromDouble(
             company.Connection()
                 .SelectValue("SELECT coalesce(sum(PAGAMENTI), 0) FROM NEWPAGRIG WHERE IDDOCPART = ?", {kPaidItem})
                 .toDouble());
         EXPECT_TRUE(ReadSettledInstalment(company, row));
         row.amount = Currency::FromUnits(v == 1 ? 200 : 300);
         PaymentOperation op;
         op.TIPOOPE = 2;
         op.DATPAG = QDate(2011, 3, 10);
         op.KEYCONTO = "F-00001";
         op.CONTOPAG = "01-01-01";
         op.TOTDOC = row.amount;
         s.payments = EntrySideRecords::Payments{op, {row}};
       },
       {4, 5, 8, 9},
       {"F-00001/0 | 900.1=200 | 200/300 | 200/300", "F-00001/0 | 900.1=300 | 300/200 | 300/200"}},
      {"accrual",
       &JournalLinkFlags::OKRATEI,
       &PurchaseLinkFlags::OKRATEI,
       [](VatDocumentSides& s, int v) {
         TRecRatei r;
         r.DES = "CANONE";
         r.TIPO = 1;
         r.DATINI = QDate(2011, 3, 1);
         r.DATEND = QDate(2012, 2, 29);
         r.IMPORTO = Currency::FromUnits(v == 1 ? 1200 : 1500);
         r.CONTO = "60-01-01";
         s.accrual = EntrySideRecords::Accrual{r, QDate(2011, 3, 10)};
       },
       {6},
       {"1200/2011", "1500/2011"}},
      {"used goods",
       nullptr,
       &PurchaseLinkFlags::OKBENIUSATI,
       [](VatDocumentSides& s, int v) {
         TRecMovivaMarg m;
         m.TIPOREG = "1";
         m.CODATT = "00001";
         m.NRSEZ = "A";
         m.TOTFATT = Currency::FromUnits(1220);
         m.ANATOT = Currency::FromUnits(v == 1 ? 100 : 150);
         s.usedGoods = m;
       },
       {7},
       {"100", "150"}},
  };
}

// What Shown says after a version of the case (0: the record gone, the
// paid item untouched).
QString Expected(const SideCase& c, int version) {
  QStringList parts(10);
  parts[8] = parts[9] = "0/500";
  if (version > 0) {
    const QStringList own = QString::fromLatin1(c.shown[version - 1]).split(" | ");
    for (size_t k = 0; k < c.at.size(); ++k) parts[c.at[k]] = own.value(int(k));
  }
  return parts.join(" | ");
}

// The two kinds of document and their two removers: the window's and the
// procedures'.
enum class Kind { Journal, Vat };
enum class Remover { Window, Procedure };

TEST_F(SideRecordsLife, AKeptRecordIsRewrittenAndARemovalLeavesTheBooksAsBefore) {
  for (Kind kind : {Kind::Journal, Kind::Vat})
    for (Remover remover : {Remover::Window, Remover::Procedure})
      for (const SideCase& c : Cases(Company())) {
        if (kind == Kind::Journal && !c.journalFlag) continue;
        SCOPED_TRACE(std::string(kind == Kind::Journal ? "journal entry, " : "VAT document, ") + c.name +
                     (remover == Remover::Window ? ", window's removal" : ", procedures' removal"));
        const QStringList before = Books();
        qint64 iddoc = 0;
        // Saves the document with the flag, giving the record's version
        // (0: not handed over).
        auto save = [&](int version) {
          VatDocumentSides sides;
          if (version > 0) c.give(sides, version);
          Outcome r = Outcome::Success();
          Notices messages;
          if (kind == Kind::Journal) {
            JournalEntry e;
            e.IDDOC = iddoc;
            e.DATREG = QDate(2011, 3, 10);
            e.DESMOV = "Compenso";
            e.TIPOOPE = "06";
            e.lines = {TEntryLine{"60-01-01", "", C(1000), Currency(), "", "", ""},
                       TEntryLine{"01-01-01", "", Currency(), C(1000), "", "", ""}};
            e.flags.*c.journalFlag = true;
            static_cast<EntrySideRecords&>(e.sides) = sides;
            r = SaveJournalEntry(Company(), e, &messages);
            iddoc = e.IDDOC;
          } else {
            VatDocument d = Invoice();
            d.IDDOC = iddoc;
            d.flags.*c.vatFlag = true;
            d.sides = sides;
            // A purchase with a withholding carries it: its record holds
            // the document's total, the supplier is owed the net and the
            // withholding (the one kept when none is handed over, the
            // second) has its own line.
            if (c.vatFlag == &PurchaseLinkFlags::OKCOMPTER) {
              const Currency withheld = Withholding(version > 0 ? version : 2).TOTRIT;
              if (d.sides.withholding) {
                d.sides.withholding->record.TOTFATT = d.TOTFATT;
                d.sides.withholding->record.NETTO = d.TOTFATT - withheld;
              }
              d.entryLines[0].AVERE = d.TOTFATT - withheld;
              d.entryLines.push_back(TEntryLine{"01-01-01", "", Currency(), withheld, "", "", ""});
            }
            VatDocumentSaveResult result;
            r = SaveVatDocument(Company(), d, &result);
            iddoc = d.IDDOC;
          }
          ASSERT_TRUE(r) << r.Message().toStdString();
        };
        auto code = [&] { return Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString(); };

        save(1);
        EXPECT_EQ(Shown(iddoc).toStdString(), Expected(c, 1).toStdString()) << "posted";
        const QStringList posted = SideRows();
        const QString kept = code();

        save(1);
        EXPECT_TRUE(SideRows() == posted) << "handed over unchanged\n" << Difference(SideRows(), posted);
        EXPECT_EQ(code(), kept);

        save(2);
        EXPECT_EQ(Shown(iddoc).toStdString(), Expected(c, 2).toStdString()) << "changed";
        EXPECT_EQ(code(), kept);
        const QStringList changed = SideRows();

        save(0);
        EXPECT_TRUE(SideRows() == changed) << "not handed over\n" << Difference(SideRows(), changed);
        EXPECT_EQ(code(), kept);

        Outcome removed = Outcome::Success();
        Notices messages;
        if (kind == Kind::Journal)
          removed = remover == Remover::Window ? RemoveJournalEntry(Company(), iddoc, &messages)
                                               : test::RemovedJournalEntry(Company(), iddoc);
        else
          removed = remover == Remover::Window ? DeletePurchaseDocument(Company(), iddoc)
                                               : test::RemovedVatDocument(Company(), iddoc);
        ASSERT_TRUE(removed) << removed.Message().toStdString();
        EXPECT_EQ(Shown(iddoc).toStdString(), Expected(c, 0).toStdString()) << "removed";
        EXPECT_TRUE(Books() == before) << "removed\n" << Difference(Books(), before);
      }
}

}  // namespace
}  // namespace crv::test

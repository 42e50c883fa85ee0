// A purchase, an issued invoice and a journal entry, each with an open item
// of two instalments, are on screen at one workstation when another, in a
// process of its own, pays the first instalment. The first station's save
// of what it saw is refused, naming the document, with nothing written; the
// payment stays; read again, the same change is saved over it.
#include <functional>

#include "../settlement_station_process.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/save_vat_document.h"
#include "ledger/engine/document_as_seen.h"
#include "sales_fixture.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

// A document of one kind: saved (iddoc set), then changed on screen
// (change) and saved again with what its station saw (save).
struct Kind {
  const char* name;
  std::function<qint64(CompanyContext&)> saveFirst;
  std::function<Outcome(CompanyContext&, qint64 iddoc, const DocumentAsSeen& seen)> saveChanged;
  const char* named;  // the document as the refusal names it, "%1" its id
  const char* changedColumn;
};

class DocumentStations : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    Company().MutableParacon().openItemsOff = false;
  }

  // An open item of 1,220.00 on account, due in two instalments of 610.00.
  static EntrySideRecords::OpenItem OpenItem(const QString& account, const QString& number, const QDate& date) {
    EntrySideRecords::OpenItem open;
    open.item.KEYCONTO = account;
    open.item.TIPOPART = OpenItemKind(account);
    open.item.NRDOC = number;
    open.item.DATDOC = date;
    open.item.TOTFATT = open.item.TOTPART = C(1220);
    open.item.NRRATE = 2;
    for (int k = 0; k < 2; ++k) {
      TInstalment i;
      i.NRRATA = k + 1;
      i.DATSCAD = QDate(2011, 4 + k, 28);
      i.TOTRATA = i.SALDORATA = C(610);
      open.instalments.push_back(i);
    }
    return open;
  }

  std::vector<Kind> Kinds() {
    auto vat = [](VatDocument d) {
      return [d](CompanyContext& company, qint64 iddoc, const DocumentAsSeen& seen) mutable {
        d.IDDOC = iddoc;
        d.seen = seen;
        d.NOTE = "variata qui";
        return SaveVatDocument(company, d);
      };
    };
    auto saved = [](VatDocument d) {
      return [d](CompanyContext& company) mutable {
        EXPECT_TRUE(SaveVatDocument(company, d));
        return d.IDDOC;
      };
    };
    VatDocument purchase = PurchaseInInstalments(1, {610, 610});
    VatDocument sale = SalesTest::Sale(1);
    sale.flags.OKRATE = true;
    {
      EntrySideRecords::OpenItem open = OpenItem("C-00001", "1", sale.DATDOC);
      TRecNewPart item = open.item;
      item.OKMOVIVA = true;
      sale.sides.openItem = VatDocumentSides::OpenItem{item, open.instalments};
    }
    JournalEntry entry;
    entry.DATREG = QDate(2011, 4, 12);
    entry.DESMOV = "Fattura consulenza";
    entry.flags.OKRATE = true;
    entry.lines = {TEntryLine{"60-01-01", "", C(1220), Currency(), "", "", ""},
                   TEntryLine{"F-00001", "", Currency(), C(1220), "", "", ""}};
    entry.sides.openItem = OpenItem("F-00001", "55", QDate(2011, 4, 10));
    return {
        {"purchase", saved(purchase), vat(purchase), "il documento di acquisto prot. 1 del 10/03/2011 (rif. %1)",
         "SELECT NOTE FROM MOVIVA WHERE IDDOC = ?"},
        {"issued invoice", saved(sale), vat(sale), "la fattura emessa n. 1 del 10/03/2011 (rif. %1)",
         "SELECT NOTE FROM MOVIVA WHERE IDDOC = ?"},
        {"journal entry",
         [entry](CompanyContext& company) mutable {
           EXPECT_TRUE(SaveJournalEntry(company, entry));
           return entry.IDDOC;
         },
         [entry](CompanyContext& company, qint64 iddoc, const DocumentAsSeen& seen) mutable {
           entry.IDDOC = iddoc;
           entry.seen = seen;
           entry.DESMOV = "variata qui";
           return SaveJournalEntry(company, entry);
         },
         "la registrazione del 12/04/2011 (rif. %1)", "SELECT DESMOV FROM GIOCON WHERE IDDOC = ?"},
    };
  }

  std::string Books() {
    QStringList all;
    for (const char* t : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG", "SALDI"})
      all << QString(t) << DumpTable(Db(), t);
    return all.join('\n').toStdString();
  }
};

TEST_F(DocumentStations, ASaveOverADocumentChangedElsewhereIsRefusedAndItsChangeKept) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const qint64 iddoc = kind.saveFirst(Company());
    ASSERT_GT(iddoc, 0);
    DocumentAsSeen seen;
    ASSERT_TRUE(ReadDocumentAsSeen(Db(), iddoc, &seen));

    SettlementStation other;
    ASSERT_TRUE(other.Start(Db().FileName(), {"pay", QString::number(iddoc), "610"})) << other.Failure().toStdString();
    ASSERT_EQ(other.Release().toStdString(), "done") << other.Failure().toStdString();
    const std::string paid = Books();

    const Outcome refused = kind.saveChanged(Company(), iddoc, seen);
    EXPECT_EQ(refused.kind(), FailureKind::Changed);
    EXPECT_EQ(refused.Message().toStdString(),
              QString("Un altro posto di lavoro ha modificato %1: ricaricare i dati e ripetere l'operazione")
                  .arg(QString::fromUtf8(kind.named).arg(iddoc))
                  .toStdString());
    EXPECT_EQ(Books(), paid) << "nothing written";

    // Read again, the change goes over the payment, which stays.
    ASSERT_TRUE(ReadDocumentAsSeen(Db(), iddoc, &seen));
    const Outcome saved = kind.saveChanged(Company(), iddoc, seen);
    ASSERT_TRUE(saved) << saved.Message().toStdString();
    EXPECT_EQ(Value(kind.changedColumn, {iddoc}).toString().trimmed(), "variata qui");
    EXPECT_EQ(Value("SELECT printf('%.2f', PAGAMENTI) FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = 1", {iddoc}).toString(),
              "610.00");
    EXPECT_EQ(CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
    // The station alone saves what it reads as often as it likes, in one
    // second of its clock.
    for (int again = 0; again < 3; ++again) {
      ASSERT_TRUE(ReadDocumentAsSeen(Db(), iddoc, &seen));
      const Outcome r = kind.saveChanged(Company(), iddoc, seen);
      ASSERT_TRUE(r) << again << ": " << r.Message().toStdString();
    }
  }
}

}  // namespace
}  // namespace crv::test

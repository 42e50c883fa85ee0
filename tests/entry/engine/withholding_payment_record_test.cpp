// A paid withholding whose F24 was already generated, taken back to 0 (or
// off the document) and given again: the document keeps the one payment
// record the treasury was paid by, through either kind of document save.
#include <gtest/gtest.h>

#include <QStringList>

#include "entry/engine/journal_entry_save.h"
#include "entry/engine/save_vat_document.h"
#include "purchase_fixture.h"

namespace crv::test {
namespace {

class WithholdingPaymentRecord : public PurchaseTest {
 protected:
  static TRecCompter Withholding(int rate) {
    TRecCompter w;
    w.TIPOMOV = "F";
    w.CODANA = "F-00001";
    w.DATREG = QDate(2011, 3, 10);
    w.DES = "CONSULENZA";
    w.ONORARI = w.TOTFATT = w.IMPIRPEF = C(1000);
    w.PERCIMP = C(100);
    w.PERCRIT = C(rate);
    w.TOTRIT = C(10 * rate);
    w.NETTO = w.TOTPAG = w.ONORARI - w.TOTRIT;
    w.DATPAG = QDate(2011, 3, 10);
    w.DATDOC = QDate(2011, 3, 8);
    w.NRDOC = "77";
    w.CODRIT = "1040";
    w.CONTOECO = "60-01-01";
    return w;
  }

  // Saves the document iddoc (0: new) of the kind, with the withholding at
  // rate, or without one (rate < 0); the operator says yes to the payment
  // record whenever the save asks.
  Outcome Save(bool journal, qint64& iddoc, int rate, QStringList* messages) {
    EntrySideRecords sides;
    if (rate >= 0) sides.withholding = EntrySideRecords::Withholding{Withholding(rate), true};
    if (journal) {
      JournalEntry e;
      e.IDDOC = iddoc;
      e.DATREG = QDate(2011, 3, 10);
      e.DESMOV = "Compenso";
      e.TIPOOPE = "06";
      e.lines = {TEntryLine{"60-01-01", "", C(1000), Currency(), "", "", ""},
                 TEntryLine{"01-01-01", "", Currency(), C(1000), "", "", ""}};
      e.flags.OKCOMPTER = rate >= 0;
      e.sides = sides;
      const Outcome r = SaveJournalEntry(Company(), e, messages);
      iddoc = e.IDDOC;
      return r;
    }
    if (iddoc == 0) ++protocol_;
    VatDocument d = Invoice(protocol_);
    d.IDDOC = iddoc;
    d.flags.OKCOMPTER = rate >= 0;
    static_cast<EntrySideRecords&>(d.sides) = sides;
    // The purchase carries its withholding: the record holds the
    // document's total and the supplier is owed the net, the withholding
    // on a line of its own.
    if (d.sides.withholding) {
      TRecCompter& w = d.sides.withholding->record;
      w.TOTFATT = d.TOTFATT;
      w.NETTO = w.TOTPAG = d.TOTFATT - w.TOTRIT;
      d.entryLines[0].AVERE = w.NETTO;
      if (!w.TOTRIT.IsZero()) d.entryLines.push_back(TEntryLine{"01-01-01", "", Currency(), w.TOTRIT, "", "", ""});
    }
    VatDocumentSaveResult result;
    const Outcome r = SaveVatDocument(Company(), d, &result);
    if (messages) *messages << result.messages;
    iddoc = d.IDDOC;
    return r;
  }

  int protocol_ = 0;  // of the last purchase saved
};

TEST_F(WithholdingPaymentRecord, AWithholdingGivenAgainKeepsTheRecordItsF24Paid) {
  struct Case {
    const char* name;
    int between;  // the rate of the save in between; -1: no withholding
  };
  const Case cases[] = {{"rate to 0 and back", 0}, {"withholding removed and given again", -1}};
  for (bool journal : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(journal ? "journal entry, " : "VAT document, ") + c.name);
      Exec("DELETE FROM VERSTRIB");
      qint64 iddoc = 0;
      QStringList messages;
      const Outcome first = Save(journal, iddoc, 20, &messages);
      ASSERT_TRUE(first) << first.Message().toStdString();
      const QString code = Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString();
      ASSERT_FALSE(code.isEmpty());
      Exec("UPDATE VERSTRIB SET CODF24 = 'F24-0311', TOTVERS = 200 WHERE COD = '" + code + "'");

      messages.clear();
      const Outcome between = Save(journal, iddoc, c.between, &messages);
      ASSERT_TRUE(between) << between.Message().toStdString();
      EXPECT_TRUE(messages.contains("F24 già generato non è possibile eliminare in automatico la scheda del versamento") ||
                  messages.contains("Non è stato possibile rimuovere il versamento perché risulta già generato il "
                                    "modello F24"))
          << messages.join(" / ").toStdString();

      messages.clear();
      const Outcome again = Save(journal, iddoc, 20, &messages);
      ASSERT_TRUE(again) << again.Message().toStdString();
      EXPECT_EQ(messages,
                QStringList{"F24 già generato non è possibile aggiorare in automatico la scheda del versamento"});
      EXPECT_EQ(Count("VERSTRIB"), 1);
      EXPECT_EQ(Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString(), code);
      EXPECT_EQ(Value("SELECT printf('%s/%g/%d', CODF24, DAVERS, IDCOMPTER) FROM VERSTRIB").toString(),
                QString("F24-0311/200/%1").arg(iddoc));
    }
}

}  // namespace
}  // namespace crv::test

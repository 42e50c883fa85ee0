// A paid withholding whose F24 was already generated, taken back to 0 (or
// off the document) and given again: the document keeps the one payment
// record the treasury was paid by, through either kind of document save.
#include <gtest/gtest.h>

#include <QStringList>

#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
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
  Outcome Save(bool journal, qint64& iddoc, int rate, Notices* messages) {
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

  // Removes the document saved by Save, with every side record it links.
  Outcome Remove(bool journal, qint64 iddoc, Notices* messages) {
    return journal ? RemoveJournalEntry(Company(), iddoc, messages)
                   : DeleteEntryDocument(Company(), QStringLiteral("1"), iddoc, messages);
  }

  int protocol_ = 0;  // of the last purchase saved
};

// Each notice as "done: ..." or "warning: ...", to compare and to read.
QStringList KindsAndTexts(const Notices& notices) {
  QStringList told;
  for (const Notice& n : notices) told << (n.kind() == Notice::Done ? "done: " : "warning: ") + n.text();
  return told;
}

// What keeping the payment record in step tells the operator comes with
// its kind: a record made, brought up to date or removed on its own is a
// job done; one a generated F24 keeps out of reach is for him to check.
TEST_F(WithholdingPaymentRecord, EachNoticeComesWithItsKind) {
  const int removed = -2;
  const QString created = "done: Scheda versamento ritenuta generata correttamente in data scadenza 16/04/2011";
  const QString gone = "done: La scheda versamento ritenuta è stata eliminata";
  struct Step {
    const char* what;
    int rate;            // the withholding's rate; -1 none; removed: the document removed
    const char* before;  // run first, when given
    QStringList told;
  };
  const Step steps[] = {
      {"a paid withholding", 20, nullptr, {created}},
      {"its rate changed", 10, nullptr,
       {"done: Scheda versamento ritenuta aggiornata correttamente in data scadenza 16/04/2011"}},
      {"its rate taken to 0", 0, nullptr, {gone}},
      {"given again", 20, nullptr, {created}},
      {"the withholding taken off", -1, nullptr, {gone}},
      {"given back", 20, nullptr, {created}},
      {"changed after its F24", 10, "UPDATE VERSTRIB SET CODF24 = 'F24-0311'",
       {"warning: F24 già generato non è possibile aggiorare in automatico la scheda del versamento"}},
      {"taken to 0 after its F24", 0, nullptr,
       {"warning: F24 già generato non è possibile eliminare in automatico la scheda del versamento"}},
      {"removed after its F24", removed, nullptr,
       {"warning: Non è stato possibile rimuovere il versamento perché risulta già generato il modello F24"}},
      {"a new document", 20, "DELETE FROM VERSTRIB", {created}},
      {"removed before its F24", removed, nullptr, {gone}},
  };
  for (bool journal : {true, false}) {
    Exec("DELETE FROM VERSTRIB");
    qint64 iddoc = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(journal ? "journal entry, " : "VAT document, ") + step.what);
      if (step.before) Exec(step.before);
      Notices notices;
      const Outcome r = step.rate == removed ? Remove(journal, iddoc, &notices) : Save(journal, iddoc, step.rate, &notices);
      ASSERT_TRUE(r) << r.Message().toStdString();
      EXPECT_EQ(KindsAndTexts(notices).join("\n").toStdString(), step.told.join("\n").toStdString());
      if (step.rate == removed) iddoc = 0;
    }
  }
}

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
      Notices notices;
      const Outcome first = Save(journal, iddoc, 20, &notices);
      ASSERT_TRUE(first) << first.Message().toStdString();
      const QString code = Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString();
      ASSERT_FALSE(code.isEmpty());
      Exec("UPDATE VERSTRIB SET CODF24 = 'F24-0311', TOTVERS = 200 WHERE COD = '" + code + "'");

      notices.clear();
      const Outcome between = Save(journal, iddoc, c.between, &notices);
      ASSERT_TRUE(between) << between.Message().toStdString();
      const QStringList messages = NoticeTexts(notices);
      EXPECT_TRUE(messages.contains("F24 già generato non è possibile eliminare in automatico la scheda del versamento") ||
                  messages.contains("Non è stato possibile rimuovere il versamento perché risulta già generato il "
                                    "modello F24"))
          << messages.join(" / ").toStdString();

      notices.clear();
      const Outcome again = Save(journal, iddoc, 20, &notices);
      ASSERT_TRUE(again) << again.Message().toStdString();
      EXPECT_EQ(NoticeTexts(notices),
                QStringList{"F24 già generato non è possibile aggiorare in automatico la scheda del versamento"});
      EXPECT_EQ(Count("VERSTRIB"), 1);
      EXPECT_EQ(Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString(), code);
      EXPECT_EQ(Value("SELECT printf('%s/%g/%d', CODF24, DAVERS, IDCOMPTER) FROM VERSTRIB").toString(),
                QString("F24-0311/200/%1").arg(iddoc));
    }
}

}  // namespace
}  // namespace crv::test

// Documents typed in one go by a typist who knows the form, on a real X
// server with a window manager, the keys going out through the X queue as a
// keyboard's do. He types the answers to the boxes he knows will come with
// the rest ("Ultima registrazione ..." after a date before the section's
// last registration, "Verificare e confermare dettagli scadenze" at the
// save), or he types the whole document and answers the boxes once they
// show. Either way the keys are taken in the order typed: a box takes its
// answer typed ahead, the keys after it go on to the fields, the due-dates
// dialog and the save; the document is stored exactly as typed. A dialog
// that the exit of a field opens takes the keys typed for it, its own fields
// and its confirmation, and the document the keys after it.
#include "app/purchase_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

struct Burst {
  const char* name;
  int delayMs;
  // The Returns for the boxes are typed in the burst, where each box comes.
  bool answersInBurst;
};

constexpr Burst kBursts[] = {
    {"risposte nel flusso, 0 ms", 0, true},
    {"risposte nel flusso, 30 ms", 30, true},
    {"risposte dopo il flusso, 0 ms", 0, false},
};

// A purchase or a sale of company 0001: section A, a causal of the
// register, counterpart 00001.
struct VatRegister {
  const char* menuEntry;
  const char* tipoReg;
  const char* causal;
  const char* counterpartAccount;
  // The keys from the counterpart's code to the registration date.
  const char* toRegistrationDate;
};

constexpr VatRegister kPurchases{"1", "1", "FA", "F-00001", "Tab Tab"};
constexpr VatRegister kSales{"2", "2", "FV", "C-00001", "Tab"};

class DocumentsTypedInOneGo : public PurchaseScreen {
 protected:
  // After the burst, a typist who did not type the answers gives them as
  // the boxes show, one after the other.
  void AnswerBoxesAfterTheBurst(const QStringList& boxes) {
    QStringList answered{main_};
    for (const QString& what : boxes) {
      const QString box = WaitForActiveOtherThan(answered);
      ASSERT_FALSE(box.isEmpty()) << "nessun box: " << what.toStdString();
      ASSERT_TRUE(Type("Return", 0));
      answered << box;
    }
  }

  // The window has saved and begun the next document: the operator leaves
  // that one, which keeps the header's values and so asks first, and the
  // window shows the one saved. He presses Esc as soon as the books hold
  // the document, while the window may still be ending the save: the key
  // waits for it.
  void LeaveTheNextDocument() {
    ASSERT_TRUE(Type("Escape", 0));
    const QString question = WaitForActiveOtherThan({main_});
    ASSERT_FALSE(question.isEmpty()) << "nessuna domanda all'uscita dal nuovo documento";
    ASSERT_TRUE(Type("alt+s", 0));
    ASSERT_TRUE(WaitForActive(main_)) << WindowName(ActiveWindow()).toStdString();
  }

  QString CompanyValue(const QString& sql) const { return Value(sql).toString(); }

  // The whole VAT document from Ins to the save, the fields and the cells
  // left with Tab: the registration date before the section's last
  // registration (its exit warns), two VAT rows left with Tab, the payment
  // choice, and the save from the open-item reference before leaving it
  // (which would compute the due dates): the save asks to confirm the due
  // dates in their dialog, F12 there, F12 again for the document.
  static QString VatDocument(const VatRegister& reg, const QString& number, const QDate& registration,
                             const QDate& document, bool answers) {
    const QString answer = answers ? QStringLiteral(" Return") : QString();
    return QStringLiteral(
               "Insert '00001' Tab 'A' Tab Tab '%1' Tab Tab '00001' %2 '%3' Tab%4 '%5' Tab Tab '%6' Tab '1770' Tab "
               "'22' Tab '1000' Tab Down '10' Tab Tab Tab Tab F12%4 F12 F12")
        .arg(QLatin1String(reg.causal), QLatin1String(reg.toRegistrationDate),
             registration.toString(QStringLiteral("ddMMyyyy")), answer, number,
             document.toString(QStringLiteral("ddMMyyyy")));
  }

  // Types a VAT document in each way of the table, one after the other in
  // the same window, and reads each back from the company's books.
  void TypeEachWay(const VatRegister& reg, int firstNumber) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(OpenAccountingWindow(reg.menuEntry));
    const QString last = CompanyValue(QStringLiteral("SELECT max(DATULTREG) FROM PROGSEZ WHERE CODATT = '00001' "
                                                     "AND TIPOREG = '%1' AND SEZ = 'A'")
                                          .arg(QLatin1String(reg.tipoReg)))
                             .left(10);
    const QDate lastRegistration = QDate::fromString(last, Qt::ISODate);
    ASSERT_TRUE(lastRegistration.isValid()) << last.toStdString();
    int number = firstNumber;
    for (const Burst& burst : kBursts) {
      SCOPED_TRACE(burst.name);
      const QString nr = QString::number(number++);
      const QDate registration = lastRegistration.addDays(-3), document = lastRegistration.addDays(-9);
      ASSERT_TRUE(Type(VatDocument(reg, nr, registration, document, burst.answersInBurst), burst.delayMs));
      if (!burst.answersInBurst)
        ASSERT_NO_FATAL_FAILURE(
            AnswerBoxesAfterTheBurst({QStringLiteral("Ultima registrazione"), QStringLiteral("scadenze")}));

      const QString where = QStringLiteral("FROM MOVIVA WHERE TIPOREG = '%1' AND NRDOC = '%2'")
                                .arg(QLatin1String(reg.tipoReg), nr);
      ASSERT_TRUE(WaitFor([&] { return Value(QStringLiteral("SELECT IDDOC ") + where).isValid(); }))
          << "documento non registrato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
      const QString id = QStringLiteral("(SELECT IDDOC %1)").arg(where);
      EXPECT_EQ(CompanyValue(QStringLiteral("SELECT count(*) || '|' || CODCAU || '|' || CODANA || '|' || NRDOC || "
                                            "'|' || DATREG || '|' || DATDOC || '|' || TOTFATT ")
                             + where)
                    .toStdString(),
                QStringLiteral("1|%1|%2|%3|%4|%5|1770.0")
                    .arg(QLatin1String(reg.causal), QLatin1String(reg.counterpartAccount), nr,
                         registration.toString(Qt::ISODate), document.toString(Qt::ISODate))
                    .toStdString());
      EXPECT_EQ(CompanyValue(QStringLiteral("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA, ' ') FROM "
                                            "(SELECT CODIVA, IMP, IVA FROM RIGIVA WHERE IDDOC = %1 ORDER BY CODIVA "
                                            "DESC)")
                                 .arg(id))
                    .toStdString(),
                "22:1000.0:220.0 10:500.0:50.0");
      // The due dates confirmed in their dialog are saved with it.
      EXPECT_EQ(CompanyValue(QStringLiteral("SELECT total(TOTRATA) || '' FROM NEWSCAD WHERE IDDOC = %1").arg(id)).toStdString(),
                "1770.0");
      ASSERT_NO_FATAL_FAILURE(LeaveTheNextDocument());
    }
  }
};

TEST_F(DocumentsTypedInOneGo, PurchasesAreStoredAsTyped) { TypeEachWay(kPurchases, 5101); }

TEST_F(DocumentsTypedInOneGo, SalesAreStoredAsTyped) { TypeEachWay(kSales, 5201); }

// A professional's fee of 610.00 = 500.00 + 22 % (supplier 00003, causal
// PP, withholding code 1040 at 20 %), not paid at once, typed in one go
// with its withholding: Enter or Tab on the open-item reference opens the
// withholding dialog, where the typist describes the fee, lowers the rate
// to 10 % and confirms with F12; the due dates are then computed on what is
// left to pay, and F2 saves the document. Either key asks the same, so the
// same keys follow it; the dialog takes the keys typed for it, the document
// the ones after it, whatever the speed: each part is stored as typed.
TEST_F(DocumentsTypedInOneGo, AFeeWithTheWithholdingTypedInItsDialogIsStoredAsTyped) {
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(OpenAccountingWindow("1"));
  const QString date = last_.toString(QStringLiteral("ddMMyyyy"));
  int number = 6201;
  struct Way {
    const char* leaveReference;
    int delayMs;
  };
  for (const Way way : {Way{"Return", 0}, Way{"Return", 30}, Way{"Tab", 0}, Way{"Tab", 30}}) {
    SCOPED_TRACE(std::string(way.leaveReference) + " " + std::to_string(way.delayMs) + " ms");
    const QString nr = QString::number(number++);
    ASSERT_TRUE(Type(QStringLiteral("Insert '00001' Tab 'A' Tab Tab 'PP' Tab Tab '00003' Tab Tab '%1' Tab '%2' Tab Tab "
                                    "'%1' Tab '610' Tab '22' Tab Tab Tab '0' Tab %3 "
                                    "Tab Tab 'PARCELLA' Tab Tab Tab Tab Tab '10' Tab F12 F2")
                         .arg(date, nr, QLatin1String(way.leaveReference)),
                     way.delayMs));
    const QString where = QStringLiteral("FROM MOVIVA WHERE TIPOREG = '1' AND NRDOC = '%1'").arg(nr);
    ASSERT_TRUE(WaitFor([&] { return Value(QStringLiteral("SELECT IDDOC ") + where).isValid(); }))
        << "documento non registrato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    const QString id = QStringLiteral("(SELECT IDDOC %1)").arg(where);
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT count(*) || '|' || CODCAU || '|' || CODANA || '|' || DATREG || '|' || "
                                          "DATDOC || '|' || TOTFATT ") +
                           where)
                  .toStdString(),
              QStringLiteral("1|PP|F-00003|%1|%1|610.0").arg(last_.toString(Qt::ISODate)).toStdString());
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA, ' ') FROM RIGIVA "
                                          "WHERE IDDOC = %1")
                               .arg(id))
                  .toStdString(),
              "22:500.0:110.0");
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT CODRIT || '|' || DES || '|' || IMPIRPEF || '|' || PERCRIT || '|' || "
                                          "TOTRIT || '|' || NETTO FROM COMPTER WHERE IDDOC = %1")
                               .arg(id))
                  .toStdString(),
              "1040|PARCELLA|500.0|10.0|50.0|560.0");
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT group_concat(KEYCONTO || ' ' || DARE || ' ' || AVERE, ', ') FROM "
                                          "(SELECT * FROM MOVCON WHERE IDDOC = %1 ORDER BY KEYCONTO, DARE)")
                               .arg(id))
                  .toStdString(),
              "05-02-01 110.0 0.0, 13-03-04 0.0 50.0, 30-02-01 500.0 0.0, F-00003 0.0 560.0");
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT TOTFATT || ' ' || TOTRIT || ' ' || TOTPART || ' ' || SALDO || ' ' || "
                                          "(SELECT total(TOTRATA) FROM NEWSCAD WHERE IDDOC = %1) FROM NEWPART WHERE "
                                          "IDDOC = %1")
                               .arg(id))
                  .toStdString(),
              "610.0 50.0 560.0 560.0 560.0");
    ASSERT_NO_FATAL_FAILURE(LeaveTheNextDocument());
  }
}

// A purchase of supplier 00001 (payment RB90, three bank receipts) that the
// typist pays by another code, typed in one go: Tab leaves the open-item
// reference, which computes the due dates, and stops on the instalments
// button; Enter opens their dialog, where shift+Tab reaches the payment
// code, "RD" (one remittance at the document's date) replaces it, F12
// confirms and F2 saves. No mouse: the item is stored as typed.
TEST_F(DocumentsTypedInOneGo, AnotherPaymentCodeIsGivenFromTheInstalmentsButton) {
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(OpenAccountingWindow("1"));
  const QString date = last_.toString(QStringLiteral("ddMMyyyy"));
  int number = 6301;
  for (const int delayMs : {0, 30}) {
    SCOPED_TRACE(delayMs);
    const QString nr = QString::number(number++);
    ASSERT_TRUE(Type(QStringLiteral("Insert '00001' Tab 'A' Tab Tab 'FA' Tab Tab '00001' Tab Tab '%1' Tab '%2' Tab Tab "
                                    "'%1' Tab '1220' Tab '22' Tab Tab Tab '0' Tab Tab Return shift+Tab 'RD' Tab F12 F2")
                         .arg(date, nr),
                     delayMs));
    const QString where = QStringLiteral("FROM MOVIVA WHERE TIPOREG = '1' AND NRDOC = '%1'").arg(nr);
    ASSERT_TRUE(WaitFor([&] { return Value(QStringLiteral("SELECT IDDOC ") + where).isValid(); }))
        << "documento non registrato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    const QString id = QStringLiteral("(SELECT IDDOC %1)").arg(where);
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT CODPAG || ' ' || TOTPART || ' ' || (SELECT group_concat(DATSCAD || ' ' "
                                          "|| TOTRATA, ', ') FROM NEWSCAD WHERE IDDOC = %1) FROM NEWPART WHERE IDDOC = %1")
                               .arg(id))
                  .toStdString(),
              QStringLiteral("RD 1220.0 %1 1220.0").arg(last_.toString(Qt::ISODate)).toStdString());
    ASSERT_NO_FATAL_FAILURE(LeaveTheNextDocument());
  }
}

// A professional's fee posted in the journal, typed in one go: the
// operation type 06 ("Compenso con ritenuta") left with Enter opens the
// withholding dialog, where the typist gives the supplier, the fee of
// 500.00 and its cost account and confirms with F12; back in the entry he
// types its description and saves with F12. The dialog and the entry are
// stored as typed.
TEST_F(DocumentsTypedInOneGo, AJournalFeeWithTheWithholdingTypedInItsDialogIsStoredAsTyped) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const QDate date = QDate::fromString(
      CompanyValue(QStringLiteral("SELECT max(DATREG) FROM GIOCON")).left(10), Qt::ISODate);
  ASSERT_TRUE(date.isValid());
  for (const int delayMs : {0, 30}) {
    SCOPED_TRACE(delayMs);
    ASSERT_NO_FATAL_FAILURE(OpenAccountingWindow("5"));
    const QString description = QStringLiteral("COMPENSO%1").arg(delayMs);
    ASSERT_TRUE(Type(QStringLiteral("Insert '%1' Tab '06' Return '00003' Tab Tab '500' Tab Tab '300201' Tab F12 "
                                    "shift+Tab '%2' F12")
                         .arg(date.toString(QStringLiteral("ddMMyyyy")), description),
                     delayMs));
    const QString where = QStringLiteral("FROM GIOCON WHERE DESMOV = '%1'").arg(description);
    ASSERT_TRUE(WaitFor([&] { return Value(QStringLiteral("SELECT IDDOC ") + where).isValid(); }))
        << "scrittura non registrata; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    const QString id = QStringLiteral("(SELECT IDDOC %1)").arg(where);
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT count(*) || '|' || DATREG || '|' || TIPOOPE ") + where).toStdString(),
              QStringLiteral("1|%1|06").arg(date.toString(Qt::ISODate)).toStdString());
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT group_concat(KEYCONTO || ':' || DARE || ':' || AVERE, ' ') FROM "
                                          "(SELECT * FROM MOVCON WHERE IDDOC = %1 ORDER BY KEYCONTO)")
                               .arg(id))
                  .toStdString(),
              "13-03-04:0.0:100.0 30-02-01:500.0:0.0 F-00003:0.0:400.0");
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT CODANA || '|' || TOTFATT || '|' || PERCRIT || '|' || TOTRIT || '|' || "
                                          "NETTO || '|' || CONTOECO FROM COMPTER WHERE IDDOC = %1")
                               .arg(id))
                  .toStdString(),
              "F-00003|500.0|20.0|100.0|400.0|30-02-01");
    // The entry begun after the save is left untouched, and the window
    // closed.
    ASSERT_TRUE(Type("Escape Escape", 0));
  }
}

// A journal entry of six lines, three debits and three credits, the cells
// left with Enter (a debit's from its amount through the note to the next
// row, the unit passed over where the company keeps none; a credit's past
// the debit cell), typed in one go and saved with F12 from the last amount.
TEST_F(DocumentsTypedInOneGo, AJournalEntryOfSixLinesIsStoredAsTyped) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const QDate date = QDate::fromString(
      CompanyValue(QStringLiteral("SELECT max(DATREG) FROM GIOCON")).left(10), Qt::ISODate);
  ASSERT_TRUE(date.isValid());
  struct Line {
    const char* account;
    const char* debit;
    const char* credit;
  };
  const Line lines[] = {{"060101", "100", nullptr}, {"060201", "200", nullptr}, {"300201", "300", nullptr},
                        {"060101", nullptr, "150"}, {"060201", nullptr, "250"}, {"200102", nullptr, "200"}};
  QString rows, expected;
  for (const Line& l : lines) {
    if (!rows.isEmpty()) rows += QStringLiteral(" Return Return ");
    rows += l.debit ? QStringLiteral("'%1' Return '%2' Return").arg(QLatin1String(l.account), QLatin1String(l.debit))
                    : QStringLiteral("'%1' Return Return '%2'").arg(QLatin1String(l.account), QLatin1String(l.credit));
    const QString account = QLatin1String(l.account);
    expected += QStringLiteral("%1-%2-%3:%4.0:%5.0 ")
                    .arg(account.left(2), account.mid(2, 2), account.mid(4, 2),
                         QLatin1String(l.debit ? l.debit : "0"), QLatin1String(l.credit ? l.credit : "0"));
  }
  int day = 0;
  for (const Burst& burst : kBursts) {
    if (!burst.answersInBurst) continue;  // the entry raises no box
    SCOPED_TRACE(burst.name);
    ASSERT_NO_FATAL_FAILURE(OpenAccountingWindow("5"));
    const QString description = QStringLiteral("SEIRIGHE%1").arg(burst.delayMs);
    const QDate registration = date.addDays(-(++day));
    ASSERT_TRUE(Type(QStringLiteral("Insert '%1' Tab '01' Tab '%2' Tab Tab Tab Tab %3 F12")
                         .arg(registration.toString(QStringLiteral("ddMMyyyy")), description, rows),
                     burst.delayMs));
    const QString where = QStringLiteral("FROM GIOCON WHERE DESMOV = '%1'").arg(description);
    ASSERT_TRUE(WaitFor([&] { return Value(QStringLiteral("SELECT IDDOC ") + where).isValid(); }))
        << "scrittura non registrata; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT count(*) || '|' || DATREG ") + where).toStdString(),
              QStringLiteral("1|%1").arg(registration.toString(Qt::ISODate)).toStdString());
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT group_concat(KEYCONTO || ':' || DARE || ':' || AVERE || ' ', '') "
                                          "FROM (SELECT * FROM MOVCON WHERE IDDOC = (SELECT IDDOC %1) ORDER BY IDRIG)")
                               .arg(where))
                  .toStdString(),
              expected.toStdString());
    // The entry begun after the save is left untouched, and the window
    // closed: the next entry is typed in a window opened anew.
    ASSERT_TRUE(Type("Escape Escape", 0));
  }
}

}  // namespace
}  // namespace crv::testing

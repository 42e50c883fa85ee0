// The payment types register under keys.
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "accounts_window_fixture.h"
#include "ledger/windows/payment_types_window.h"

namespace crv::testing {
namespace {

using PaymentTypesTest = AccountsWindowTest;

TEST_F(PaymentTypesTest, CycleWithTheTypeNamesAndTheExistingCode) {
  EXPECT_EQ(PaymentTypeChoices().first(), "0. Contanti");
  EXPECT_EQ(PaymentTypeChoices().last(), "13. Mav");
  TWinTabPaga w;
  ASSERT_TRUE(Open(w));
  EXPECT_EQ(w.TIPORATESUC->itemText(0), "X. Tipo pagamento uguale per tutte le rate");
  EXPECT_EQ(w.KeyButton(11)->text(), " Duplica");
  PressKey(&w, Qt::Key_Insert);
  // Code and description are typed in lower case on purpose; the query below finds them stored as
  // RB30 and in capitals.
  TypeInto(w.COD, "rb30");
  PressKey(w.COD, Qt::Key_Tab);
  TypeInto(w.DES, "ricevuta bancaria 30 gg");
  PressKey(w.DES, Qt::Key_Tab);
  w.TIPO->SetValue(2);
  // The list for later instalments has the extra entry "X." at position 0, which moves each type
  // up by one: type 6 is value 6 + 1 = 7, and 7 is what the column stores.
  w.TIPORATESUC->SetValue(7);  // later instalments: type 6 "Bonifico"
  w.NRRATE->SetValue(Currency::FromDouble(2));
  w.GGPRIMA->SetValue(Currency::FromDouble(30));
  w.PERIODO->SetValue(Currency::FromDouble(30));
  PressKey(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT DES, TIPO, TIPORATESUC, NRRATE, GGPRIMA FROM PAGAME WHERE COD = 'RB30'", {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "RICEVUTA BANCARIA 30 GG");
  EXPECT_EQ(rows[0][1].toInt(), 2);
  EXPECT_EQ(rows[0][2].toInt(), 7);
  EXPECT_EQ(rows[0][3].toInt(), 2);
  EXPECT_EQ(rows[0][4].toInt(), 30);

  // Changing an existing row is not checked.
  ASSERT_TRUE(w.DoVar());
  w.DES->SetValue("RI.BA. 30 GG");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_TRUE(boxes.errors.isEmpty());

  // A second insertion with the same code is stopped on leaving the code field, before the rest is
  // typed: the message appears and the field is emptied.
  PressKey(&w, Qt::Key_Insert);
  TypeInto(w.COD, "RB30");
  PressKey(w.COD, Qt::Key_Tab);
  EXPECT_EQ(boxes.errors, QStringList{"Codice esistente"});
  EXPECT_EQ(w.COD->Value(), "");
  PressKey(&w, Qt::Key_Escape);
}

TEST_F(PaymentTypesTest, UsedByAnIssuedDocumentItStays) {
  Exec("INSERT INTO PAGAME (COD, DES, TIPO, NRRATE) VALUES ('RB30', 'RI.BA.', 2, 1)");
  Exec("INSERT INTO DOCFATT (IDDOC, TCODPAG) VALUES (1, 'RB30')");
  // The customer refers to the same type as the document does. Once the document is deleted this
  // is the only reference left, and the second deletion must succeed in spite of it.
  Exec("INSERT INTO CLIENTI (COD, DES, CODPAG) VALUES ('000001', 'ROSSI', 'RB30')");
  TWinTabPaga w;
  ASSERT_TRUE(Open(w));
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(boxes.errors, QStringList{"Tipo di pagamento utilizzato in documenti emessi non è possibile cancellare"});
  // The row is counted as well, since a refusal message alone would not prove that nothing was
  // deleted.
  EXPECT_EQ(Count("PAGAME"), 1);
  Exec("DELETE FROM DOCFATT");
  boxes.errors.clear();
  w.DoDel();
  EXPECT_EQ(Count("PAGAME"), 0) << "a customer's default type does not hold it: " << Errors().toStdString();
}

TEST_F(PaymentTypesTest, FixedDayUpTo31) {
  Exec("INSERT INTO PAGAME (COD, DES, TIPO, NRRATE) VALUES ('RB30', 'RI.BA.', 2, 1)");
  TWinTabPaga w;
  ASSERT_TRUE(Open(w));
  ASSERT_TRUE(w.DoVar());
  for (const auto& [typed, kept] : std::vector<std::pair<QString, int>>{{"31", 31}, {"0", 0}, {"32", 0}}) {
    // Emptied before each case, so that the 31 kept by the first one cannot pass for the result of
    // the next. 31 stays, 0 is accepted as it is, and 32 is out of range and ends as 0.
    w.GGFIX->SetValue(Currency());
    TypeInto(w.GGFIX, typed);
    PressKey(w.GGFIX, Qt::Key_Tab);
    EXPECT_EQ(int(w.GGFIX->Value().ToDouble()), kept) << typed.toStdString() << Errors().toStdString();
  }
  // Any question about giving up the typed change is answered yes.
  boxes.fallbackAnswer = true;
  w.DoUndo();
}

}  // namespace
}  // namespace crv::testing

// "Emissione fatture" of the warehouse menu in the real program on a real X
// server, opened on an invoice already issued: Insert starts an empty
// invoice at once with no message about the one left behind, and the
// header typed right after it at 150 ms a key is kept whole: the invoice
// it issues carries it.
#include "app/purchase_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

class GoodsInvoiceOnScreen : public PurchaseScreen {
 protected:
  void Exec(const QString& sql) const {
    bool ok = false;
    Sql(CompanyDatabase(QStringLiteral("0001")), sql, false, &ok);
    ASSERT_TRUE(ok) << sql.toStdString();
  }

  // The last registration of the sales section A, the date the invoices
  // are typed with (no warning about an earlier one).
  QDate LastSale() const {
    return QDate::fromString(
        Value("SELECT substr(DATULTREG, 1, 10) FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '2' AND SEZ = 'A' "
              "ORDER BY ANNO DESC")
            .toString(),
        Qt::ISODate);
  }

  // "Emissione fatture" of the warehouse menu, after the log-in.
  void OpenInvoiceIssue() {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The keys typed next follow the menu's at once, as a typist's do: the
    // window takes them once it is open.
    ASSERT_TRUE(Type("alt+m 6", 200));
    ASSERT_TRUE(WaitForActive(main_));
  }

  // F2 hands the invoice to the issued-invoice window, which F2 saves once
  // its due dates are confirmed (box, dialog with F2); the goods window is
  // back.
  void IssueThroughTheInvoiceWindow() {
    ASSERT_TRUE(Type("F2", 0));
    const QString invoice = WaitForActiveOtherThan({main_});
    ASSERT_FALSE(invoice.isEmpty()) << "la finestra della fattura non si apre";
    ASSERT_TRUE(Type("F2", 0));
    const QString dueDatesBox = WaitForActiveOtherThan({main_, invoice});
    ASSERT_FALSE(dueDatesBox.isEmpty());
    ASSERT_TRUE(Type("Return", 0));
    const QString dueDates = WaitForActiveOtherThan({main_, invoice, dueDatesBox});
    ASSERT_FALSE(dueDates.isEmpty());
    ASSERT_TRUE(Type("F2", 0));
    ASSERT_TRUE(WaitForActive(invoice));
    ASSERT_TRUE(Type("F2", 0));
  }
};

TEST_F(GoodsInvoiceOnScreen, InsertThenATypedHeaderIsKeptWholeWithNoBox) {
  // The demo's last issued invoice becomes a goods invoice, the one the
  // window opens on; one product to invoice.
  ASSERT_NO_FATAL_FAILURE(Exec("INSERT INTO TMAG (IDDOC, TIPOREG, DATREG, ANNO, MESE, OKIVATI) SELECT IDDOC, '2', "
                               "DATREG, ANNO, MESE, 0 FROM MOVIVA WHERE TIPOREG = '2' AND CODCAU = 'FV' "
                               "ORDER BY DATREG DESC LIMIT 1"));
  ASSERT_NO_FATAL_FAILURE(Exec("INSERT INTO PRODOTTI (COD, DES, CODIVA, UM, PREZZO, PREZZOIVATO, STATMODE, FLAGTRASF) "
                               "VALUES ('VITI', 'VITI 4 MM', '22', 'PZ', 10, 12.2, 0, 1)"));
  const QDate last = LastSale();
  ASSERT_TRUE(last.isValid());
  const QString number = QStringLiteral("4601");

  ASSERT_NO_FATAL_FAILURE(OpenInvoiceIssue());
  const QString header = QStringLiteral("Insert '00001' Tab 'A' Tab '%1' Tab '%2' Tab 'FV' Tab '00003' Tab Tab '%3' Tab Tab "
                                        "'VITI' Tab")
                             .arg(last.year())
                             .arg(last.toString(QStringLiteral("ddMMyyyy")), number);
  ASSERT_TRUE(Type(header, 150));
  EXPECT_FALSE(OtherActiveWithin({main_}, 2000))
      << "un messaggio sopra la fattura nuova: " << WindowName(ActiveWindow()).toStdString();
  if (ActiveWindow() != main_) return;

  ASSERT_NO_FATAL_FAILURE(IssueThroughTheInvoiceWindow());

  const QString stored = QStringLiteral("SELECT CODATT || '|' || NRSEZ || '|' || ANNO || '|' || DATREG || '|' || CODCAU || "
                                        "'|' || CODCLI || '|' || TOTFATT FROM MOVIVA WHERE TIPOREG = '2' AND NRDOC = '%1'")
                             .arg(number);
  ASSERT_TRUE(WaitFor([&] { return Value(stored).isValid(); }))
      << "fattura non registrata; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
  EXPECT_EQ(Value(stored).toString().toStdString(),
            QStringLiteral("00001|A|%1|%2|FV|00003|12.2").arg(last.year()).arg(last.toString(Qt::ISODate)).toStdString());
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM RIGMAG WHERE IDDOC = (SELECT IDDOC FROM MOVIVA WHERE "
                                 "TIPOREG = '2' AND NRDOC = '%1')")
                      .arg(number))
                .toInt(),
            1);
}

// An invoice of goods with no product code, its row typed from the
// description: Tab into the empty lines grid begins the row and goes on to
// the description (no product list opens), and Tab walks its cells. The
// description fills its 40 characters; the row is stored as typed, within
// its columns.
TEST_F(GoodsInvoiceOnScreen, ARowTypedFromItsDescriptionIsStoredAsTyped) {
  const QDate last = LastSale();
  ASSERT_TRUE(last.isValid());
  const QString number = QStringLiteral("4602");
  const QString description = QStringLiteral("MONTAGGIO ARMADIO A MURO IN ROVERE 240CM");
  ASSERT_EQ(description.size(), 40);

  ASSERT_NO_FATAL_FAILURE(OpenInvoiceIssue());
  ASSERT_TRUE(Type(QStringLiteral("Insert '00001' Tab 'A' Tab '%1' Tab '%2' Tab 'FV' Tab '00003' Tab Tab '%3' Tab Tab "
                                  "Tab '%4' Tab '100' Tab 'PZ' Tab '2' Tab '22' Tab")
                       .arg(last.year())
                       .arg(last.toString(QStringLiteral("ddMMyyyy")), number, description.split(QLatin1Char(' '))
                                                                                   .join(QStringLiteral("' space '"))),
                   60));
  EXPECT_FALSE(OtherActiveWithin({main_}, 2000))
      << "una finestra sopra la fattura: " << WindowName(ActiveWindow()).toStdString();
  if (ActiveWindow() != main_) return;

  ASSERT_NO_FATAL_FAILURE(IssueThroughTheInvoiceWindow());

  const QString rows = QStringLiteral("FROM RIGMAG WHERE IDDOC = (SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2' AND "
                                      "NRDOC = '%1')")
                           .arg(number);
  ASSERT_TRUE(WaitFor([&] { return Value(QStringLiteral("SELECT count(*) ") + rows).toInt() > 0; }))
      << "fattura non registrata; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) || '|' || trim(CODART) || '|' || DES || '|' || trim(UM) || '|' || QTA "
                                 "|| '|' || PREZZO || '|' || trim(CODIVA) || '|' || TOTALE ") +
                  rows)
                .toString()
                .toStdString(),
            QStringLiteral("1||%1|PZ|2.0|100.0|22|200.0").arg(description).toStdString());
  // No text of the rows is longer than its column.
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) ") + rows +
                  QStringLiteral(" AND (length(DES) > 40 OR length(CODART) > 20 OR length(UM) > 2 OR "
                                 "length(CODIVA) > 2 OR length(CODANA) > 8)"))
                .toInt(),
            0);
}

}  // namespace
}  // namespace crv::testing

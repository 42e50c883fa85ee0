// The lists of a settlement run: the stored company settlements with their
// payments, the VAT payments of the year, the use of the previous year's
// credit, and the result row of the office overview.
#include <QDateTime>
#include <QHash>
#include <QVariantList>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/tax_payments.h"
#include "ledger/engine/vat_registers.h"
#include "vat/engine/settlement_run.h"

namespace crv {
namespace {

const QString kReadError = QStringLiteral("Errore nella lettura delle liquidazioni IVA");

Outcome ReadFailure(TMAdoConnection& db) { return Outcome::FailureOr(db.LastError(), kReadError); }

// A null value reads as 0.0 and so becomes a zero amount.
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

// Accepts a date, a date with time, or text whose first ten characters are an ISO date, such as
// "2003-05-16 00:00:00". Null or unreadable input gives an invalid date, which callers test before
// writing the field.
QDate DateOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// A quarter takes the line of its last month: 22 gives (22 - 20) * 3, so H6, and 24 gives H12.
// Advances and the annual settlement get an empty text.
QString DeclarationLine(int code) {
  if (code >= 1 && code <= 12) return QStringLiteral("H%1").arg(code);
  if (code >= 21 && code <= 24) return QStringLiteral("H%1").arg((code - 20) * 3);
  return QString();
}

// The periods of the credit-use test in the order the credit is used: the
// advance comes before December (or the fourth quarter).
QList<int> CreditUseOrder(bool quarterly) {
  if (quarterly) return {21, 22, 23, 26, 24};
  return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 12};
}

// Must agree with CreditUseOrder, since the result is looked up among the residuals stored in that
// order: 12 goes back to 14 and 14 to 11, 24 to 26 and 26 to 23. Zero means there is no earlier
// period in the year, as for 1 and 21, or that the code is not handled here.
int PeriodBefore(int code) {
  switch (code) {
    case 12:
      return 14;
    case 14:
      return 11;
    case 24:
      return 26;
    case 26:
      return 23;
    default:
      break;
  }
  if ((code >= 2 && code <= 11) || (code >= 22 && code <= 23)) return code - 1;
  return 0;
}

QString CreditUseCaption(int code) {
  static const char* const months[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                       "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
  if (code == 14 || code == 26) return QStringLiteral("Liq 20 Dic.");
  if (code >= 1 && code <= 12) return QString::fromLatin1(months[code - 1]);
  if (code >= 21 && code <= 24) return QStringLiteral("%1 trimestre").arg(code - 20);
  return QString();
}

}  // namespace

// Payments number their periods from 1 to 14, with each quarter sharing the number of its last
// month, unlike settlement codes, where quarters are 21 to 24. Do not pass a settlement code here:
// 21 would give an empty text.
QString VersPeriodText(int period) {
  static const char* const texts[] = {"Gennaio",       "Febbraio",        "Marzo / 1.tr", "Aprile",           "Maggio",
                                      "Giugno / 2.tr", "Luglio",          "Agosto",       "Settembre / 3.tr", "Ottobre",
                                      "Novembre",      "Dicembre / 4.tr", "Liq. annuale", "Acc.to iva"};
  return period >= 1 && period <= 14 ? QString::fromLatin1(texts[period - 1]) : QString();
}

QString VersKindText(int kind) {
  switch (kind) {
    case 1:
      return QStringLiteral("Iva");
    case 2:
      return QStringLiteral("Ravv. Iva");
    case 3:
      return QStringLiteral("Regolar. Iva");
    default:
      return QString();
  }
}

// The number is padded to two digits, so 3 gives IVA_03 and 21 gives IVA_21. Monthly and quarterly
// codes share one key for the annual settlement and one for the advance. An empty result tells
// StoreArchiveInfo to write nothing.
QString ArchivePeriodOf(int code) {
  if ((code >= 1 && code <= 12) || (code >= 21 && code <= 24))
    return QStringLiteral("IVA_%1").arg(code, 2, 10, QLatin1Char('0'));
  if (code == 13 || code == 25) return QStringLiteral("IVA_ANN");
  if (code == 14 || code == 26) return QStringLiteral("IVA_ACC");
  return QString();
}

// Rebuilds two grids: TABLIQ from the stored settlements followed by the advance payments, then
// VERS from the payments alone. A failed query returns at once, so a caller must not use the grids
// after a failure: TABLIQ may be half filled and VERS may still hold its earlier rows.
Outcome SettlementRun::FillSettlementLists(const QString& year, bool quarterly) {
  TMAdoConnection& db = company_.Connection();
  TABLIQ.EmptyTable();
  QList<QVariantList> rows;
  // Monthly codes run up to 14 and quarterly ones start at 21, so the comparison with 20 and 21
  // keeps the two kinds apart. CODATT '*' picks the rows of the whole company.
  if (!db.Select(QStringLiteral("SELECT PERIODO, OKDEF, LIQ_CRESUCC, LIQ_DEBPER, LIQ_DEBSUCC, LIQ_INTTRIM, "
                                "LIQ_DAVERS, CODVERS FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT='*' AND ") +
                     (quarterly ? QStringLiteral("PERIODO>20") : QStringLiteral("PERIODO<21")) +
                     QStringLiteral(" ORDER BY PERIODO"),
                 {year}, &rows))
    return ReadFailure(db);
  const bool fourthQuarter = HasFourthQuarterSettlement(year);
  for (const QVariantList& row : rows) {
    const int code = row.value(0).toInt();
    // A stored row for the fourth quarter is listed only when the year really has that settlement.
    if (code == 24 && !fourthQuarter) continue;
    QList<QVariantList> payment;
    // Advances get no payment here, because payments of period 14 are listed below as rows of
    // their own.
    if (code != 14 && code != 26) {
      // A stored payment code leads straight to its payment. Without one the payment is searched
      // by year and F24 tax code, and the lowest COD is taken if there are several.
      const QString codvers = row.value(7).toString().trimmed();
      const bool ok =
          codvers.isEmpty()
              ? db.Select(QStringLiteral("SELECT DATVERS, TOTVERS, CODF24, TIPOVERS FROM VERSTRIB WHERE ANNO=? "
                                         "AND CODTRIB=? ORDER BY COD LIMIT 1"),
                          {year, VatPaymentF24Code(company_, year, code)}, &payment)
              : db.Select(QStringLiteral("SELECT DATVERS, TOTVERS, CODF24, TIPOVERS FROM VERSTRIB WHERE COD=?"),
                          {codvers}, &payment);
      if (!ok) return ReadFailure(db);
    }
    TABLIQ.Append();
    TABLIQ.FieldByName("DICHIVA")->SetAsString(DeclarationLine(code));
    TABLIQ.FieldByName("PERIODO")->SetAsString(VatPeriodName(code));
    TABLIQ.FieldByName("OKDEF")->SetAsString(row.value(1).toString().trimmed());
    TABLIQ.FieldByName("CREDITO")->SetAsCurrency(Amount(row.value(2)));
    // The debt to pay and the debt carried to the next period share one column: 0 and 20.00 show
    // as 20.00.
    TABLIQ.FieldByName("DEBITO")->SetAsCurrency(Amount(row.value(3)) + Amount(row.value(4)));
    TABLIQ.FieldByName("INTTRIM")->SetAsCurrency(Amount(row.value(5)));
    TABLIQ.FieldByName("DAVERS")->SetAsCurrency(Amount(row.value(6)));
    // Without a payment the date, total and F24 fields are not written, which keeps an unpaid
    // settlement apart from a payment of zero.
    if (!payment.isEmpty()) {
      const QVariantList& p = payment.first();
      const QDate paid = DateOf(p.value(0));
      if (paid.isValid()) TABLIQ.FieldByName("DATVERS")->SetAsDate(paid);
      TABLIQ.FieldByName("TOTVERS")->SetAsCurrency(Amount(p.value(1)));
      TABLIQ.FieldByName("CODF24")->SetAsString(p.value(2).toString());
      // Kind 2 is the one VersKindText calls "Ravv. Iva".
      if (p.value(3).toInt() == 2) TABLIQ.FieldByName("OKRAVV")->SetAsString(QStringLiteral("X"));
    }
    TABLIQ.Post();
  }
  rows.clear();
  // Each advance payment becomes a line H13 after the settlements, with zero in the columns that
  // only a settlement can fill.
  if (!db.Select(QStringLiteral("SELECT DAVERS, TOTVERS, DATVERS, CODF24 FROM VERSTRIB WHERE ANNO=? AND "
                                "TIPOVERS=1 AND PERIODO=14 ORDER BY COD"),
                 {year}, &rows))
    return ReadFailure(db);
  for (const QVariantList& row : rows) {
    TABLIQ.Append();
    TABLIQ.FieldByName("DICHIVA")->SetAsString(QStringLiteral("H13"));
    TABLIQ.FieldByName("PERIODO")->SetAsString(QStringLiteral("Acc.to iva"));
    TABLIQ.FieldByName("CREDITO")->SetAsCurrency(Currency());
    TABLIQ.FieldByName("DEBITO")->SetAsCurrency(Currency());
    TABLIQ.FieldByName("INTTRIM")->SetAsCurrency(Currency());
    TABLIQ.FieldByName("DAVERS")->SetAsCurrency(Amount(row.value(0)));
    TABLIQ.FieldByName("TOTVERS")->SetAsCurrency(Amount(row.value(1)));
    const QDate paid = DateOf(row.value(2));
    if (paid.isValid()) TABLIQ.FieldByName("DATVERS")->SetAsDate(paid);
    TABLIQ.FieldByName("CODF24")->SetAsString(row.value(3).toString());
    TABLIQ.Post();
  }
  TABLIQ.First();

  VERS.EmptyTable();
  rows.clear();
  // Takes every payment of the year with TIPOVERS up to 3, so advances already shown in TABLIQ
  // appear in this list too.
  if (!db.Select(QStringLiteral("SELECT PERIODO, TIPOVERS, DAVERS, INTTRIM, INTRAVV, INTREGO, TOTVERS, DATVERS, "
                                "CODF24 FROM VERSTRIB WHERE ANNO=? AND TIPOVERS<=3 ORDER BY DATSCAD, COD"),
                 {year}, &rows))
    return ReadFailure(db);
  for (const QVariantList& row : rows) {
    VERS.Append();
    VERS.FieldByName("PERIODO")->SetAsString(VersPeriodText(row.value(0).toInt()));
    VERS.FieldByName("TIPOVERS")->SetAsString(VersKindText(row.value(1).toInt()));
    VERS.FieldByName("DAVERS")->SetAsCurrency(Amount(row.value(2)));
    VERS.FieldByName("INTTRIM")->SetAsCurrency(Amount(row.value(3)));
    VERS.FieldByName("INTRAVV")->SetAsCurrency(Amount(row.value(4)));
    VERS.FieldByName("INTREGO")->SetAsCurrency(Amount(row.value(5)));
    VERS.FieldByName("TOTVERS")->SetAsCurrency(Amount(row.value(6)));
    const QDate paid = DateOf(row.value(7));
    if (paid.isValid()) VERS.FieldByName("DATVERS")->SetAsDate(paid);
    VERS.FieldByName("CODF24")->SetAsString(row.value(8).toString());
    VERS.Post();
  }
  VERS.First();
  return Outcome::Success();
}

// Follows the credit from its initial amount through each period in the order of use, writing the
// balance to TESTCOMP, then sets ResidualCredit and the warning for the period with this code. The
// last step reads LIQ_UTIF24 from Sheet, so the sheet must already hold the figures of that
// period.
Outcome SettlementRun::BuildCreditUseTest(const QString& year, int code) {
  TMAdoConnection& db = company_.Connection();
  TESTCOMP.EmptyTable();
  // Cleared before the queries, so a failure does not leave the warning of an earlier test.
  // ResidualCredit is changed only at the end.
  CreditUseWarning.clear();
  bool ok = false;
  const Currency initial =
      Amount(db.SelectValue(QStringLiteral("SELECT CREDIVA FROM IVA_PARAMETRI WHERE ANNO=?"), {year}, &ok));
  if (!ok) return ReadFailure(db);
  const bool quarterly = IsQuarterly(year);
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT PERIODO, LIQ_UTICRED, LIQ_CREPREC, LIQ_UTIF24, LIQ_COMPF24 FROM "
                                "IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT='*'"),
                 {year}, &rows))
    return ReadFailure(db);
  // Indexed by period because the order of use is not numeric: 14 comes before 12. Should a period
  // occur twice, the later row replaces the earlier one.
  QHash<int, QVariantList> byCode;
  for (const QVariantList& row : rows) byCode.insert(row.value(0).toInt(), row);

  TESTCOMP.Append();
  // Row 0 carries the opening balance, and the periods count on from 1.
  TESTCOMP.FieldByName("RIGA")->SetAsInteger(0);
  TESTCOMP.FieldByName("DES")->SetAsString(QStringLiteral("Credito iniziale: ") + year);
  TESTCOMP.FieldByName("UTICRED")->SetAsCurrency(Currency());
  TESTCOMP.FieldByName("UTIF24")->SetAsCurrency(Currency());
  TESTCOMP.FieldByName("COMPF24")->SetAsCurrency(Currency());
  TESTCOMP.FieldByName("RESIDUO")->SetAsCurrency(initial);
  TESTCOMP.FieldByName("TIPORIGA")->SetAsString(QStringLiteral("T"));
  TESTCOMP.Post();

  Currency residual = initial;
  QHash<int, Currency> residualAfter;
  int riga = 0;
  // Every period gets a row, even with no stored settlement. Such a row has only its number and
  // caption, and the balance passes through it unchanged.
  for (int c : CreditUseOrder(quarterly)) {
    TESTCOMP.Append();
    TESTCOMP.FieldByName("RIGA")->SetAsInteger(++riga);
    TESTCOMP.FieldByName("DES")->SetAsString(CreditUseCaption(c));
    const auto it = byCode.constFind(c);
    if (it != byCode.constEnd()) {
      const QVariantList& row = *it;
      Currency used = Amount(row.value(1));
      // In the first period the credit brought forward comes from the previous year, so it counts
      // as use of that year's credit. In later periods it is left out.
      if (c == 1 || c == 21) used += Amount(row.value(2));
      const Currency usedF24 = Amount(row.value(3));
      // From 1000.00, with 200.00 used against VAT and 300.00 in F24, 500.00 remains and TOTUTI
      // shows 500.00. COMPF24 is shown for information and not subtracted.
      residual = residual - used - usedF24;
      TESTCOMP.FieldByName("UTICRED")->SetAsCurrency(used);
      TESTCOMP.FieldByName("UTIF24")->SetAsCurrency(usedF24);
      TESTCOMP.FieldByName("COMPF24")->SetAsCurrency(Amount(row.value(4)));
      TESTCOMP.FieldByName("RESIDUO")->SetAsCurrency(residual);
      TESTCOMP.FieldByName("TOTUTI")->SetAsCurrency(initial - residual);
    }
    TESTCOMP.Post();
    // Stored for periods without a settlement too, so the lookup of the period before finds the
    // balance carried that far.
    residualAfter.insert(c, residual);
  }
  TESTCOMP.First();

  // The annual settlement follows every period of the year.
  Currency residualBefore = initial;
  if (code == 13 || code == 25)
    residualBefore = residual;
  else if (const int before = PeriodBefore(code); before != 0)
    residualBefore = residualAfter.value(before, initial);
  // Starts from the balance before this period and takes the F24 use from the sheet, not from the
  // stored row, so saving the period again does not count its use twice. With 500.00 left after
  // February and 600.00 on the sheet for March, the result is -100.00 and the warning is set.
  ResidualCredit = residualBefore - Sheet.Value(QStringLiteral("LIQ_UTIF24"));
  if (ResidualCredit < Currency()) CreditUseWarning = kCreditUseExceeded;
  return Outcome::Success();
}

// Makes sure the row for year, company and period exists, then updates it, both in one
// transaction. Another program kind, or a code without an archive period, writes nothing and still
// counts as success.
Outcome StoreArchiveInfo(TMAdoConnection& global, const ArchiveInfo& info, const QString& operatorCode,
                         const QDateTime& now, const QString& programKind) {
  if (programKind != QLatin1String("CRVWIN")) return Outcome::Success();
  const QString period = ArchivePeriodOf(info.code);
  if (period.isEmpty()) return Outcome::Success();
  const QVariantList key = {info.year, info.companyCode, period};
  const QString error = QStringLiteral("Errore nella scrittura dei dati di archivio");
  NestedTransaction tx(global);
  if (!tx.Began()) return tx.BeginFailure();
  bool ok = false;
  const int n = global
                    .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ARCINFO WHERE ANNO=? AND CODDITTA=? AND "
                                                "PERIODO=?"),
                                 key, &ok)
                    .toInt();
  if (!ok) return Outcome::FailureOr(global.LastError(), error);
  // Only the key is inserted, so new and existing rows get their values from the same UPDATE.
  if (n == 0 && !global.Execute(QStringLiteral("INSERT INTO ARCINFO (ANNO, CODDITTA, PERIODO) VALUES (?, ?, ?)"), key))
    return Outcome::FailureOr(global.LastError(), error);
  // The question marks here and the values below must keep the same order, with the key added last
  // for the WHERE clause.
  QString sets = QStringLiteral("CALCDATA=?, CALCOP=?, IVA_OKTRIM=?, IVA_CREDITO=?, IVA_DEBITO=?, ");
  // True is stored as -1 and false as 0, in this and the other flags.
  QVariantList values = {now, operatorCode, info.quarterly ? -1 : 0, info.credit.ToDouble(), info.debit.ToDouble()};
  // A save sets only its own flag and leaves IVA_OKDEF as it was. Any other call writes IVA_OKDEF
  // and leaves the save flag alone.
  if (info.saved) {
    sets += QStringLiteral("IVA_OKSAVEFISC=?");
    values << -1;
  } else {
    sets += QStringLiteral("IVA_OKDEF=?");
    values << (info.definitive ? -1 : 0);
  }
  if (!global.Execute("UPDATE ARCINFO SET " + sets + " WHERE ANNO=? AND CODDITTA=? AND PERIODO=?", values + key))
    return Outcome::FailureOr(global.LastError(), error);
  return tx.Commit();
}

}  // namespace crv

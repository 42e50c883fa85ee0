/*
 * Holds the choice lists of tax payments and the work that surrounds writing or deleting one.
 * After a write, the company's F24 flag and VAT period marks are updated; before a delete, the
 * operator's warnings are collected; and a withholding can be detached from its payment record.
 * The functions that change data run in a nested transaction committed as their last step, so a
 * failure on the way returns without committing.
 */
#include "entry/engine/tax_payment_rules.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_parts.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

QStringList TaxPaymentKindChoices() {
  return {QStringLiteral("1. Liquidazione iva /  acconto"), QStringLiteral("2. Ravvedimento operoso Iva"),
          QStringLiteral("3. Regolorizzazioni Iva"), QStringLiteral("4. Ritenute"), QStringLiteral("5. Altro")};
}

// Entries stand in the order of their numbers, so number n is at index n - 1; the blank entry at
// the end is the choice of no period.
QStringList TaxPaymentPeriodChoices() {
  return {QStringLiteral("1. Gennaio"),
          QStringLiteral("2. Febbraio"),
          QStringLiteral("3. Marzo / 1 trim."),
          QStringLiteral("4. Aprile"),
          QStringLiteral("5. Maggio"),
          QStringLiteral("6. Giugno / 2 trim."),
          QStringLiteral("7. Luglio"),
          QStringLiteral("8. Agosto"),
          QStringLiteral("9. Settembre / 3 trim."),
          QStringLiteral("10. Ottobre"),
          QStringLiteral("11. Novembre"),
          QStringLiteral("12. Dicembre / 4 trim."),
          QStringLiteral("13. Annuale"),
          QStringLiteral("14. Acconto iva"),
          QString()};
}

QStringList AdvanceMethodChoices() {
  return {QStringLiteral("1. Storico"), QStringLiteral("2. Previsionale"), QStringLiteral("3. Analitico effettivo"),
          QStringLiteral("4. Soggetti settori particolari")};
}

// The whole interest goes into one field picked by tipovers; with another value, such as 4, it is
// set in none of them.
InterestSplit SplitTaxInterest(int tipovers, Currency interest) {
  InterestSplit s;
  if (tipovers == 1) s.INTTRIM = interest;
  else if (tipovers == 2) s.INTRAVV = interest;
  else if (tipovers == 3) s.INTREGO = interest;
  return s;
}

// The year of the due date, not that of the payment, decides where the flag and the marks go;
// without a valid date nothing is done and the call succeeds.
Outcome AfterTaxPaymentWritten(CompanyContext& company, const QDate& dueDate, int period, const QString& f24Code,
                               int kind, int previousKind) {
  if (!dueDate.isValid()) return Outcome::Success();
  const QString year = YearStr(dueDate);
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Only the twelve months have a flag, named with two digits: period 3 sets F24.GEN.03, while 13
  // and 14 set none.
  if (period >= 1 && period <= 12 && !f24Code.trimmed().isEmpty()) {
    const QString name = QStringLiteral("F24.GEN.") + QStringLiteral("%1").arg(period, 2, 10, QChar('0'));
    if (Outcome r = SetCompanyFlagBool(company, year, name, true); !r) return r;
  }
  // A payment changed from kind 1 to another alters the VAT calculation as much as a new one of
  // kind 1, so the previous kind counts too.
  if (kind == 1 || previousKind == 1) {
    PeriodMarks marks;
    marks.VatCalculation(year, 13);
    if (Outcome r = ApplyPeriodMarks(company, marks); !r) return r;
  }
  return tx.Commit();
}

// Cuts the link from both sides: first the VERSTRIB record lets go of the withholding, then the
// withholding is written again with no CODVERS. An id of zero or less succeeds with nothing done.
Outcome ForgetTaxPaymentOfWithholding(CompanyContext& company, qint64 idcompter) {
  if (idcompter <= 0) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // A part of the withholding's document no book shows.
  DocumentEdit edit(company, idcompter, BookContent::None);
  if (!edit.Opened()) return edit.Refusal();
  TRecCompter r;
  if (Outcome read = LoadCompter(company, idcompter, r); !read) return read;
  // No withholding is stored under this id, so there is nothing to detach.
  if (r.IDDOC != idcompter) return tx.Commit();
  if (Outcome agreed = AgreeStoredAtWrite(company, idcompter, WithholdingWritten(r)); !agreed) return agreed;
  // The record about to go no longer stands for the withholding, or the
  // write below would find it again by its document.
  {
    Prepared release(company.Connection(), QStringLiteral("UPDATE VERSTRIB SET IDCOMPTER = 0 WHERE COD = ? AND "
                                                          "IDCOMPTER = ?"));
    // Needs the code the withholding still holds, so it must run before CODVERS is cleared.
    // Matching IDCOMPTER as well leaves alone a record that is linked to another withholding.
    if (!release.Execute({r.CODVERS.trimmed(), idcompter})) return Outcome::Failure(release.Error());
  }
  r.CODVERS.clear();
  // Written again without creating a record: the emptied code stays empty
  // (the row forgets it first, a write keeping the code its row holds).
  if (Outcome c = ForgetWithholdingPaymentCode(edit); !c) return c;
  Notices ignored;
  if (Outcome w = WriteCompter(edit, false, &ignored, r); !w) return w;
  if (Outcome s = edit.Close(); !s) return s;
  return tx.Commit();
}

// Gives one line per payment under the F24 code, in COD order, joined by carriage returns; text
// stays empty when there is none or the read fails.
Outcome DescribeF24Payments(CompanyContext& company, const QString& f24Code, QString* text) {
  text->clear();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT COD, DES, DATSCAD, DAVERS FROM VERSTRIB WHERE CODF24 = ? ORDER BY COD"));
  if (!read.Query({f24Code.trimmed()})) return Outcome::Failure(read.Error());
  QStringList lines;
  for (bool more = read.Row(); more; more = read.Next())
    lines << QStringLiteral("%1 %2 %3 %4")
                 .arg(read.Text(0).trimmed(), read.Text(1).trimmed(), DateToDMYText(DateFromSql(read.Value(2))),
                      Currency::FromDouble(read.Double(3)).ToPlainText(2));
  *text = lines.join(QStringLiteral("\r"));
  return Outcome::Success();
}

// The warnings are independent, so a record can give both, one or an empty list; the X of okauto
// counts in either case.
QStringList TaxPaymentDeleteWarnings(const QString& okauto, const QString& f24Code) {
  QStringList warnings;
  if (okauto.trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
    warnings << QStringLiteral("Scheda generata in automatico dalla procedura ...");
  if (!f24Code.trimmed().isEmpty()) warnings << QString::fromUtf8("Risulta già generato il modello F24 ...");
  return warnings;
}

}  // namespace crv

/*
 * Works out the journal lines for a fee with withholding, a payment of instalments and an open
 * item, from the values handed in and the accounting parameters. Nothing is read from or written
 * to the database here. The builders leave lines with an empty account or a zero or negative
 * amount in the list, relying on the rule that appending skips the first two and turns the last to
 * the other side.
 */
#include "entry/engine/journal_side_lines.h"

namespace crv {
namespace {

QString Day(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString Other(const QString& side) { return side == QLatin1String("D") ? QStringLiteral("A") : QStringLiteral("D"); }

// The first letter of an account key tells customers (C) from suppliers (F), whatever its case. A
// blank key gives a null character, which matches neither.
QChar KindOf(const QString& key) { return key.trimmed().isEmpty() ? QChar() : key.trimmed().at(0).toUpper(); }

}  // namespace

// The credits equal the debits when the net already has the recipient's deductions taken off. A
// fee of 1000 with 200 withheld and ENASARCO 50 leaves a net of 750: credits 750 + 200 + 100,
// debits 50 + 1000.
JournalLineRequests WithholdingEntryLines(const TRecCompter& f, const TRecParacon& p, const QString& withholdingAccount) {
  const QString D = QStringLiteral("D"), A = QStringLiteral("A");
  JournalLineRequests out;
  auto add = [&out](const QString& account, const QString& side, Currency amount) {
    out.push_back({account, side, QString(), amount});
  };
  if (f.NETTO > Currency()) add(f.CODANA, A, f.NETTO);
  if (!f.TOTRIT.IsZero()) add(withholdingAccount, A, f.TOTRIT);
  // Twice the amount is owed but one share is a cost, because the other has come out of the net.
  if (!f.ENASARCO.IsZero()) {
    add(p.ENAVERS, A, f.ENASARCO + f.ENASARCO);
    add(p.ENACOSTO, D, f.ENASARCO);
  }
  // Here the company's share has a field of its own, so it need not equal the recipient's.
  if (!f.ENPALS.IsZero()) {
    add(p.ENPVERS, A, f.ENPALS + f.ENPALSDITTA);
    add(p.ENPCOSTO, D, f.ENPALSDITTA);
  }
  if (!f.INPS1.IsZero()) {
    add(p.INPSVERS1, A, f.INPS1 + f.INPSAZ);
    add(p.INPSCOSTO, D, f.INPSAZ);
  }
  if (!f.INPS2.IsZero()) {
    add(p.INPSVERS2, A, f.INPS2 + f.INPSAZ);
    add(p.INPSCOSTO, D, f.INPSAZ);
  }
  if (f.TOTFATT > Currency()) add(f.CONTOECO, D, f.TOTFATT);
  return out;
}

// An instalment is closed for what was paid plus what was allowed, while the counter account moves
// only the money. With 100 paid and 2 allowed to a customer on side A: customer A 102, passive
// allowances D 2, counter account D 100.
BuiltJournalLines PaymentEntryLines(const PaymentLinesInput& in, const TRecParacon& p) {
  BuiltJournalLines out;
  const QString side = QString(QLatin1Char(in.side)), other = Other(side);
  Currency total, customerAllowances, supplierAllowances;
  for (const SettledInstalment& r : in.rows) {
    const QString note = QStringLiteral("doc. ") + r.NRDOC + r.SERIE + QStringLiteral("/") + Day(r.DATDOC) +
                         QStringLiteral(" - ") + QString::number(r.NRRATA);
    const Currency amount = r.amount + r.allowance;
    const QString key = r.KEYCONTO.trimmed();
    // In a compensation the two accounts settle each other, so rows of CONTOPAG take the side
    // opposite to those of KEYCONTO.
    if (!in.compensation) out.lines.push_back({key, side, note, amount});
    else if (key == in.KEYCONTO.trimmed()) out.lines.push_back({key, side, note, amount});
    else if (key == in.CONTOPAG.trimmed()) out.lines.push_back({key, other, note, amount});
    total += r.amount;
    if (KindOf(key) == QLatin1Char('C')) customerAllowances += r.allowance;
    else if (KindOf(key) == QLatin1Char('F')) supplierAllowances += r.allowance;
  }
  const QString missingPassive =
      QStringLiteral("Nella scheda parametri di contabilità manca il conto abbuoni passivi");
  const QString missingActive = QStringLiteral("Nella scheda parametri di contabilità manca il conto abbuoni attivi");
  // A missing allowance account is reported but does not stop the build; its line is still added,
  // with an empty account.
  auto passive = [&](Currency amount) {
    if (p.ABBPAS.trimmed().isEmpty()) out.messages << missingPassive;
    out.lines.push_back({p.ABBPAS.trimmed(), QStringLiteral("D"), QStringLiteral("abbuoni passivi"), amount});
  };
  auto active = [&](Currency amount) {
    if (p.ABBATT.trimmed().isEmpty()) out.messages << missingActive;
    out.lines.push_back({p.ABBATT.trimmed(), QStringLiteral("A"), QStringLiteral("abbuoni attivi"), amount});
  };
  // An allowance on a customer is a loss, on a supplier a gain.
  if (customerAllowances > Currency()) passive(customerAllowances);
  else if (customerAllowances < Currency()) active(-customerAllowances);
  // The signs run opposite to the customers' case, and a negative sum is turned positive as it
  // changes account: -3 on suppliers becomes 3 of passive allowances.
  if (supplierAllowances > Currency()) active(supplierAllowances);
  else if (supplierAllowances < Currency()) passive(-supplierAllowances);
  // Money beyond the instalments stays with the counterpart as an advance. It has to join the
  // total too, or the counter account would fall short: 100 settled and 50 left over give a
  // counter line of 150.
  if (in.RESIDUO > Currency()) {
    out.lines.push_back({in.KEYCONTO.trimmed(), side, QStringLiteral("c/anticipi"), in.RESIDUO});
    total += in.RESIDUO;
  }
  if (!in.compensation) out.lines.push_back({in.CONTOPAG.trimmed(), other, in.typeDescription, total});
  out.description = in.typeDescription;
  return out;
}

// Posts the item itself in two lines, then any deposit in lines that run the opposite way on the
// same account. A new customer item of 500 with 100 deposited gives customer D 500, PATRINI A 500,
// customer A 100, CASSA D 100.
BuiltJournalLines OpenItemEntryLines(const OpenItemLinesInput& in, const TRecParacon& p) {
  BuiltJournalLines out;
  const QString D = QStringLiteral("D"), A = QStringLiteral("A");
  QString reference;
  if (!in.NRDOC.trimmed().isEmpty()) {
    reference = QStringLiteral(" riferimenti documento nr ") + in.NRDOC.trimmed() + in.SERIE.trimmed();
    if (in.DATDOC.isValid()) reference += QStringLiteral(" del ") + Day(in.DATDOC);
  }
  const QString key = in.KEYCONTO.trimmed();
  const QChar kind = KindOf(key);
  QString depositSide, cashSide;
  if (in.unpaid) {
    // Without a bank on the item, the cash account takes the returned bill.
    const QString bank = in.BANCA.trimmed().isEmpty() ? p.CASSA.trimmed() : in.BANCA.trimmed();
    const QString note = QStringLiteral("* Insoluto *");
    // A supplier's unpaid bill runs the other way round.
    const bool supplier = kind == QLatin1Char('F');
    out.description = (supplier                        ? QStringLiteral("Insoluto v/fornitori")
                       : kind == QLatin1Char('C') ? QStringLiteral("Insoluto cliente")
                                                       : QStringLiteral("Insoluto")) +
                      reference;
    out.lines.push_back({key, supplier ? A : D, note, in.TOTFATT});
    out.lines.push_back({bank, supplier ? D : A, note, in.TOTFATT});
    depositSide = supplier ? D : A;
  } else {
    // Any account that is not a customer's is treated as a debt, so its item opens on the credit
    // side.
    const bool customer = kind == QLatin1Char('C');
    out.description = (customer                        ? QStringLiteral("Crediti v/clienti")
                       : kind == QLatin1Char('F') ? QStringLiteral("Debiti v/fornitori")
                                                       : QStringLiteral("Debiti diversi")) +
                      reference;
    out.lines.push_back({key, customer ? D : A, QStringLiteral("Nuova partita"), in.TOTFATT});
    out.lines.push_back({p.PATRINI.trimmed(), customer ? A : D, QString(), in.TOTFATT});
    depositSide = customer ? A : D;
  }
  cashSide = Other(depositSide);
  // The deposit line carries money and allowance together and the lines after it split them: 100
  // and 5 give 105 against 100 in cash and 5 on the allowance account.
  if (!in.ACCONTO.IsZero() || !in.ABBUONO.IsZero()) {
    out.lines.push_back({key, depositSide, in.unpaid ? QStringLiteral("Acconto su insoluto") : QStringLiteral("Acconto"),
                         in.ACCONTO + in.ABBUONO});
    out.lines.push_back({p.CASSA.trimmed(), cashSide, QString(), in.ACCONTO});
    if (!in.ABBUONO.IsZero()) {
      // The sign picks the account and cash stands in when that one is not set, so the allowance
      // keeps a line to balance it. A negative allowance keeps its sign in the request.
      QString account = (in.ABBUONO > Currency() ? p.ABBATT : p.ABBPAS).trimmed();
      if (account.isEmpty()) account = p.CASSA.trimmed();
      out.lines.push_back({account, cashSide, QString(), in.ABBUONO});
    }
  }
  return out;
}

}  // namespace crv

/*
 * Works out which VAT register a document belongs to and which year and month its rows fall in,
 * and words both for the operator. The period rules start from a VatPeriodFacts, whose activity
 * type has to be filled in, by ReadVatPeriodActivity or the caller, before VatPeriodOf is asked.
 * VatPeriodReason picks its date by the same test as VatPeriodOf, so the explanation and the
 * period agree. The database is read only for an activity's type and for the register of a stored
 * document.
 */
#include "ledger/engine/vat_registers.h"

#include <QStringList>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/prepared_statements.h"
#include "ledger/engine/tax_payments.h"

namespace crv {
namespace {

// Brings a stored country to the form the rules compare with: " de" becomes "DE", and a blank one
// counts as domestic.
QString Country(const QString& stato) {
  const QString s = stato.trimmed().toUpper();
  return s.isEmpty() ? QStringLiteral("IT") : s;
}

bool SanMarinoOrVatican(const QString& country) { return country == "SM" || country == "CV"; }

}  // namespace

QString ResolveVatRegisterKind(const QString& r0, const TRecCauiva& causal, const TRecCodFor& supplier,
                               const TRecCodCli& customer) {
  QString r = r0;
  const bool selfInvoice = causal.OKAUTOFT;
  const QString supplierCountry = Country(supplier.STATO);
  const QString customerCountry = Country(customer.STATO);
  // Suspended VAT comes first and wins over the countries: once the code is "4" or "D", none of
  // the later tests for "1" or "2" matches.
  if (causal.IVASOSP == 2 && r != "1") r = "4";
  if (causal.IVASOSP == 2 && r == "1") r = "D";
  if (r == "1" && SanMarinoOrVatican(supplierCountry)) r = "9";
  if (r == "2" && (SanMarinoOrVatican(customerCountry) || (selfInvoice && SanMarinoOrVatican(supplierCountry))))
    r = selfInvoice ? "C" : "A";
  // The "XX" tests must precede the tests for anything but "IT" below, or a non-EU purchase would
  // come out as "5" instead of "7".
  if (r == "1" && supplierCountry == "XX") r = "7";
  if (r == "2" && customerCountry == "XX") r = "8";
  // San Marino, Vatican and "XX" suppliers have already changed the code, so what still is "1" and
  // not "IT" counts as EU: a supplier in "DE" gives "5".
  if (r == "1" && supplierCountry != "IT") r = "5";
  if (r == "2" && supplierCountry != "IT" && selfInvoice) r = "B";
  if (r == "2" && customerCountry != "IT" && !selfInvoice) r = "6";
  return r;
}

QString VatRegisterCaption(const QString& code, int kind) {
  static const char* const kinds[15] = {"",
                                        "AutoFt SanMarino/Vaticano",
                                        "AutoFt Estr. beni dep.IVA",
                                        "AutoFt non resid. Art17/3",
                                        "AutoFt Operaz. Art. 74/1e",
                                        "AutoFt ag.viaggio 74Ter/8",
                                        "AutoFt Beni Art. 74/7/8",
                                        "AutoFt oro/arg. puro 17/5",
                                        "AutoFt Oro invest. 17/5",
                                        "AutoFt Intrastat UE",
                                        "AutoFt no iva dog 74/7/8",
                                        "AutoFt oro/arg no iva dog",
                                        "AutoFt acq.tartufi da occ",
                                        "AutoFt subapp.ed(art.17/6",
                                        "AutoFt art10 n.8ter let.d"};
  if (code == "B" || code == "C" || code == "2") {
    if (kind == 0) {
      if (code == "B") return QStringLiteral("Auto ft per acq. UE");
      if (code == "C") return QStringLiteral("Auto ft SAN MARINO/VAT.");
      return QStringLiteral("Fatt. emesse");
    }
    // The range test keeps the index inside the 15 entries; entry 0 is a filler, since kind 0 has
    // returned above.
    if (kind >= 1 && kind <= 14) return QString::fromUtf8(kinds[kind]);
    return QStringLiteral("altre Autofatture");
  }
  static const struct {
    const char* code;
    const char* caption;
  } captions[] = {{"1", "Acquisti"},
                  {"3", "Corrispettivi"},
                  {"4", "Fatt. in sosp. vend."},
                  {"5", "Acquisti UE"},
                  {"6", "Cessioni UE"},
                  {"7", "Acquisti EXTRA UE"},
                  {"8", "Cessioni EXTRA UE"},
                  {"9", "Acquisti SAN MARINO/VAT."},
                  {"A", "Cessioni SAN MARINO/VAT."},
                  {"D", "Fatt. in sosp. acq."}};
  for (const auto& c : captions)
    if (code == QLatin1String(c.code)) return QString::fromUtf8(c.caption);
  return QString();
}

QString VatPeriodName(int period) {
  if (period >= 1 && period <= 12) return ItalianMonthName(period);
  if (period == 13 || period == 25) return QStringLiteral("Annuale");
  if (period == 14 || period == 26) return QStringLiteral("Liq. 20 Dic");
  // Quarter codes start at 21, so 23 reads "3 trimestre".
  if (period >= 21 && period <= 24) return QStringLiteral("%1 trimestre").arg(period - 20);
  return QString();
}

QString VatPeriod::ANNO() const { return QStringLiteral("%1").arg(year, 4, 10, QChar('0')); }
// Padded with a zero, so March is "03" and not "3".
QString VatPeriod::MESE() const { return QStringLiteral("%1").arg(month, 2, 10, QChar('0')); }

QString VatPeriod::Name() const {
  // Month 0 is the default of a VatPeriod without a date, and gives no name.
  if (month < 1 || month > 12) return QString();
  return ItalianMonthName(month) + QLatin1Char(' ') + ANNO();
}

namespace {

bool ByDocumentDate(const VatPeriodFacts& f) {
  return f.registerCode == QLatin1String("2") && !f.selfInvoice && f.activityType != 2;
}

}  // namespace

VatPeriod VatPeriodOf(const VatPeriodFacts& f) {
  const QDate date = ByDocumentDate(f) ? f.documentDate : f.registrationDate;
  VatPeriod p;
  if (!date.isValid()) return p;
  // Months counted from year 0 so that any shift wraps both ways.
  const int months = date.year() * 12 + (date.month() - 1) + f.monthShift;
  // January 2011 with a shift of -1 counts 2011 * 12 + 0 - 1 = 24131 months: divided by 12 that is
  // year 2010 with 11 left over, so month 12, December 2010.
  p.year = months / 12;
  p.month = months % 12 + 1;
  return p;
}

QString VatPeriodReason(const VatPeriodFacts& f) {
  const VatPeriod period = VatPeriodOf(f);
  const QDate registered = f.registrationDate;
  // Only the final month counts, not whether a rule applied: a document of March registered in
  // April with a shift of +1 falls in April again, and nothing is explained. Year 0 means
  // VatPeriodOf found no valid date.
  if (period.year == 0 ||
      (registered.isValid() && period.year == registered.year() && period.month == registered.month()))
    return QString();
  QStringList why;
  if (ByDocumentDate(f) && f.documentDate.isValid() &&
      (!registered.isValid() || f.documentDate.year() != registered.year() ||
       f.documentDate.month() != registered.month()))
    why << QStringLiteral("data documento ") + DateToDMYText(f.documentDate);
  // The plus sign is added by hand because the number only brings its own minus: 1 reads "+1", -1
  // reads "-1".
  if (f.monthShift != 0)
    why << QStringLiteral("causale: +/- mese competenza liquidaz. iva %1%2")
               .arg(f.monthShift > 0 ? QStringLiteral("+") : QString())
               .arg(f.monthShift);
  return why.join(QStringLiteral("; "));
}

// Whole dates are compared, not months, so two dates within one month also answer true; that costs
// a read but does not change the period.
bool VatPeriodDependsOnActivity(const VatPeriodFacts& f) {
  return f.registerCode == QLatin1String("2") && !f.selfInvoice && f.documentDate != f.registrationDate;
}

Outcome ReadVatPeriodActivity(CompanyContext& company, const QString& activity, VatPeriodFacts* facts) {
  if (!VatPeriodDependsOnActivity(*facts)) return Outcome::Success();
  Prepared kind(company.Connection(), QStringLiteral("SELECT TIPOATT FROM CODATT WHERE COD = ?"));
  if (!kind.Query({activity.trimmed()})) return Outcome::Failure(kind.Error());
  // An activity without a row in CODATT leaves the type the facts already held, and is no failure.
  if (kind.Row()) facts->activityType = int(kind.Int(0));
  return Outcome::Success();
}

bool IsVatDocumentOfRegister(CompanyContext& company, qint64 iddoc, const QString& registerCode) {
  Prepared read(company.Connection(), QStringLiteral("SELECT TIPOREG FROM MOVIVA WHERE IDDOC = ?"));
  if (!read.Query({iddoc}) || !read.Row()) return false;
  return read.Text(0).trimmed() == registerCode;
}

}  // namespace crv

/*
 * Proposes the section and protocol of a new VAT document and checks its header fields against the
 * company's records. A refusal comes back either as a failed Outcome or as a text in a result
 * struct, where an empty text means there is nothing to object to. Questions and warnings are only
 * reported, and the caller has to act on them. The database is consulted for progressives,
 * duplicates and assets, while the causal and series checks work on their arguments alone.
 */
#include "entry/engine/purchase_header_rules.h"

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "common/formats.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_period_status.h"

namespace crv {

// The four trimmed key parts select the progressives row that LoadProgsez fills in. If its last
// protocol is 41, the proposal is 42.
std::optional<int> ProposeProtocolNumber(CompanyContext& company, const QString& activity,
                                         const QString& registerType, const QString& section,
                                         const QString& year) {
  TRecSezionali row;
  row.CODATT = activity.trimmed();
  row.TIPOREG = registerType.trimmed();
  row.SEZ = section.trimmed();
  row.ANNO = year.trimmed();
  if (row.CODATT.isEmpty() || row.TIPOREG.isEmpty() || row.SEZ.isEmpty() || row.ANNO.isEmpty()) return std::nullopt;
  if (!LoadProgsez(company, row)) return std::nullopt;
  return row.NRPROT + 1;
}

QString ProposeSection(CompanyContext& company, const QString& registerType, const QString& activity) {
  TMAdoConnection& db = company.Connection();
  const QString code = activity.trimmed();
  // The same optional condition goes into both queries below, and values gains the activity under
  // the same test, so placeholders and values stay in step.
  const QString ofActivity = code.isEmpty() ? QString() : QStringLiteral(" AND CODATT = ?");
  QVariantList values{registerType};
  if (!code.isEmpty()) values << code;
  const QString latest =
      db.SelectValue(QStringLiteral("SELECT SEZ FROM PROGSEZ WHERE TIPOREG = ?%1 AND trim(coalesce(SEZ, '')) <> '' "
                                    "ORDER BY DATULTREG DESC, ANNO DESC LIMIT 1")
                         .arg(ofActivity),
                     values)
          .toString()
          .trimmed();
  if (!latest.isEmpty()) return latest;
  QList<QVariantList> sections;
  // Two distinct rows are enough to tell a single section from several, hence LIMIT 2. A failed
  // query, several sections or a blank one all end in ".".
  if (db.Select(QStringLiteral("SELECT DISTINCT SEZ FROM SEZIONALI WHERE TIPOREG = ?%1 LIMIT 2").arg(ofActivity),
                values, &sections) &&
      sections.size() == 1 && !sections[0][0].toString().trimmed().isEmpty())
    return sections[0][0].toString().trimmed();
  return QStringLiteral(".");
}

// Success only means that the lookup ran or was not needed; a duplicate is reported through
// warning, which is emptied first so that an earlier text cannot linger.
Outcome CheckDuplicateDocument(CompanyContext& company, const PurchaseDocumentKey& key,
                               std::optional<QString>* warning) {
  warning->reset();
  bool numeric = false;
  const qint64 number = key.NRDOC.trimmed().toLongLong(&numeric);
  // Without a counterpart, a valid date and a whole number there is nothing to compare, so a
  // number such as "12/A" passes unchecked.
  if (key.CODANA.trimmed().isEmpty() || !key.DATDOC.isValid() || !numeric) return Outcome::Success();
  const bool withSeries = !key.SERIE.trimmed().isEmpty();
  const bool sale = key.TIPOREG == QLatin1String("2");
  QString sql = QStringLiteral(
      "SELECT NRPROT, DATREG, TOTFATT FROM MOVIVA WHERE CODANA = ? AND DATDOC = ? "
      "AND CAST(NRDOC AS INTEGER) = ? AND IDDOC <> ?");
  // The values must keep the order of the placeholders, and the optional conditions below append
  // to both together. The number is compared as an integer, so "0012" finds a document stored as
  // "12".
  QVariantList values{key.CODANA.trimmed(), key.DATDOC, number, key.IDDOC};
  if (!sale) {
    sql += QStringLiteral(" AND TIPOREG = ?");
    values << key.TIPOREG;
  }
  // With a blank series the condition is left out, so a document of whatever series can match.
  if (withSeries) {
    sql += QStringLiteral(" AND SERIE = ?");
    values << key.SERIE.trimmed();
  }
  // When several documents match, the warning names the one with the lowest IDDOC.
  sql += QStringLiteral(" ORDER BY IDDOC LIMIT 1");
  Prepared find(company.Connection(), sql);
  if (!find.Query(values)) return Outcome::Failure(find.Error());
  if (!find.Row()) return Outcome::Success();
  const QString registered = DateFromSql(find.Value(1)).toString(QStringLiteral("dd/MM/yyyy"));
  const QString total = QStringLiteral("\rtot.doc.: ") + FormatNumberText(find.Double(2), 2, true);
  if (sale)
    *warning = QStringLiteral("Documento già registrato:\rdata registrazione: ") + registered + total;
  else
    *warning = QStringLiteral("Documento già registrato:\rNr. prot.: ") + QString::number(find.Int(0)) +
               QStringLiteral("\rdel: ") + registered + total;
  return Outcome::Success();
}

Outcome CheckDocumentCausal(int causalRegister, bool selfInvoiceCausal, const QString& registerType,
                            bool selfInvoiceState) {
  // The register is compared first and as text, so a causal of the wrong register gets this
  // message even when it is not a self-invoice causal either.
  if (QString::number(causalRegister) != registerType.trimmed())
    return Outcome::Failure(QStringLiteral("Tipo causale errata ..."));
  if (selfInvoiceState && !selfInvoiceCausal)
    return Outcome::Failure(QStringLiteral("Occorre selezionare una causale di tipo autofattura UEE"));
  return Outcome::Success();
}

Outcome CheckSalesSeries(const QString& series, const QString& section) {
  const QString s = series.trimmed();
  // Case is ignored here: series "a" is accepted in section "A".
  if (s.isEmpty() || s.compare(section.trimmed(), Qt::CaseInsensitive) == 0) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("La serie del documento può essere vuota o uguale al sezionale"));
}

// With fiscal year 2023 and today in 2024, 2022 is refused, 2023 and 2024 pass without remark, and
// 2025 raises the question.
DocumentYearCheck CheckDocumentYear(CompanyContext& company, int year) {
  DocumentYearCheck check;
  const int fiscal = company.FiscalYear();
  if (year < fiscal)
    check.refusal = QStringLiteral("Anno inferiore all'esercizio fiscale corrente ...");
  else if (year > fiscal && year > company.Today().year())
    check.question = QStringLiteral("Anno superiore all'anno corrente\rProsegui comunque?");
  return check;
}

RegistrationDateCheck CheckRegistrationDate(CompanyContext& company, const RegistrationDateInput& in) {
  RegistrationDateCheck check;
  const QDate date = in.DATREG;
  // An invalid date returns an empty result, so the caller gets neither a refusal nor a warning
  // for it.
  if (!date.isValid()) return check;
  const TRecParacon& p = company.Paracon();
  // A month whose state cannot be read is not taken as open.
  VatPeriodFacts month;
  month.registrationDate = date;
  // This comes before the fiscal-year tests, so its message is the one shown when several refusals
  // would apply.
  if (const Outcome r = CheckVatLanding(company, month); !r) {
    check.refusal = r.Message();
    return check;
  }
  if (p.yearStart.isValid() && date < p.yearStart) {
    check.refusal =
        QStringLiteral("La data di registrazione non puo' essere inferiore all'inizio dell'esercizio fiscale corrente");
    return check;
  }
  // Needed besides the test above, which is skipped when yearStart is not set.
  if (date.year() < p.ANNOFISCALE) {
    check.refusal = QStringLiteral("Anno data registrazione inferiore all'esercizio fiscale corrente ...");
    return check;
  }
  // This does not end the check: the later findings are gathered as well, so the caller can ask
  // about the year first and then go on to them. A blank ANNO never counts as different.
  check.yearDiffers = !in.ANNO.trimmed().isEmpty() && in.ANNO.trimmed() != YearStr(date);
  // The text goes into refusalAfterYear rather than refusal, because it is to be shown only after
  // the question about the year.
  if (SavedYearHolds(company, date)) {
    check.refusalAfterYear = QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale");
    return check;
  }
  // The section of the date's year: the year the document has once
  // corrected.
  TRecSezionali section;
  section.CODATT = in.CODATT.trimmed();
  section.TIPOREG = in.TIPOREG;
  section.SEZ = in.NRSEZ.trimmed();
  section.ANNO = YearStr(date);
  if (!LoadProgsez(company, section)) return check;
  // The two limits are tested separately, so both warnings can appear. With a last registration on
  // 15/03, 10/03 of that year warns but 15/03 itself does not.
  if (section.DATULTREG.isValid() && date < section.DATULTREG)
    check.warnings << QStringLiteral("Ultima registrazione effettuata in data ") + DateToDMYText(section.DATULTREG);
  if (section.STPDATREG.isValid() && date < section.STPDATREG)
    check.warnings << QStringLiteral("Ultima stampa sul bollato effettuata fino alla data ") + DateToDMYText(section.STPDATREG);
  return check;
}

Outcome CheckLeasingAsset(CompanyContext& company, const QString& asset) {
  Prepared read(company.Connection(), QStringLiteral("SELECT TITUTI FROM CESPITINEW WHERE COD = ?"));
  if (!read.Query({asset.trimmed()})) return Outcome::Failure(read.Error());
  // The column is read only once a row is known to exist. An unknown code and an asset with
  // another TITUTI both fall through to the same message, while a failed query returns its own
  // error above.
  if (read.Row() && read.Int(0) == 1) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("Occorre selezionare un bene in Leasing"));
}

}  // namespace crv

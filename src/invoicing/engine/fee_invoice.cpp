/*
 * Prepares, loads and checks fee invoices around one FeeBillingSetup, which gathers the billing
 * parameters, the VAT and withholding codes and the company's own settings. The setup has to be
 * loaded first, because defaults, totals, posting checks and numbering all take it. A new invoice
 * gets its defaults, then the client's withholding flag and memo-card rows, and is then totalled;
 * a stored one is read back with its saved figures, which stay until totals are asked for. The SQL
 * written here only reads: results go into the caller's objects.
 */
#include "invoicing/engine/fee_invoice.h"

#include <QHash>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "invoicing/engine/memo_cards.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_period_status.h"

namespace crv {

namespace {

Currency AmountOf(double value) { return Currency::FromDouble(value); }

}  // namespace

// Passes on the company's side only. The CPA and withholding percentages stay out because each
// invoice carries its own in its figures.
FeeBillingRules FeeBillingSetup::Rules() const {
  FeeBillingRules rules;
  rules.withholding = OKRIT;
  rules.cpa = OKCASSA;
  rules.vatRate = feeVatRate;
  rules.taxableShare = taxableShare;
  rules.decimals = decimals;
  rules.accountsInEuro = accountsInEuro;
  return rules;
}

// Fails only on a database error. A missing row leaves the defaults in place and still succeeds,
// so gaps in the settings come to light in FeeSetupNotices and CheckFeePostingSettings.
Outcome LoadFeeBillingSetup(CompanyContext& company, FeeBillingSetup* setup) {
  *setup = FeeBillingSetup();
  TMAdoConnection& db = company.Connection();
  {
    Prepared read(db, QStringLiteral("SELECT OKRIT, OKCASSA, CODCAUPAG, CODCAUCRE, CODIVAONO, CODIVARIMB, CODATT, "
                                     "NRSEZ, SERIE, MODPROF, MODPARC FROM PARCPAR WHERE COD = '01'"));
    if (!read.Query({})) return Outcome::Failure(read.Error());
    if (read.Row()) {
      const int okrit = int(read.Int(0));
      // Any stored value other than -1 and 1 counts as no withholding.
      setup->OKRIT = okrit == -1 ? WithholdingBase::OnFees
                     : okrit == 1 ? WithholdingBase::OnFeesAndCpa
                                  : WithholdingBase::None;
      setup->OKCASSA = read.Int(1) != 0;
      // The order must match the SELECT: entry 0 takes column 2 (CODCAUPAG) and entry 8 takes
      // column 10 (MODPARC). A column inserted between them would shift every later setting.
      QString* texts[] = {&setup->CODCAUPAG, &setup->CODCAUCRE, &setup->CODIVAONO, &setup->CODIVARIMB,
                          &setup->CODATT,    &setup->NRSEZ,     &setup->SERIE,     &setup->MODPROF,
                          &setup->MODPARC};
      for (int i = 0; i < 9; ++i) *texts[i] = read.Text(2 + i).trimmed();
    }
  }
  {
    Prepared read(db, QStringLiteral("SELECT PERCIVA FROM CODIVA WHERE COD = ?"));
    if (!read.Query({setup->CODIVAONO})) return Outcome::Failure(read.Error());
    // An empty or unknown VAT code is no error here: the rate keeps its default.
    if (read.Row()) setup->feeVatRate = read.Double(0);
  }
  const TRecParacon& p = company.Paracon();
  setup->CODRIT = p.CODRIT.trimmed();
  setup->cpaRate = p.PERCCPA;
  if (!setup->CODRIT.isEmpty()) {
    Prepared read(db, QStringLiteral("SELECT PERCRIT, PERCIMP, RITSUB FROM CODRIT WHERE COD = ?"));
    if (!read.Query({setup->CODRIT})) return Outcome::Failure(read.Error());
    if (read.Row()) {
      // Separates a code that is missing from CODRIT from one that was never given, since the
      // operator is sent to a different place for each.
      setup->withholdingCodeFound = true;
      setup->withholdingRate = read.Double(0);
      setup->taxableShare = read.Double(1);
      setup->withholdingAccount = read.Text(2).trimmed();
    }
  }
  setup->decimals = company.Decimals().amount;
  // Case does not matter, so "EURO" counts as well; any other text means accounts not in euro.
  setup->accountsInEuro = p.MONETABASE.compare(QLatin1String("Euro"), Qt::CaseInsensitive) == 0;
  return Outcome::Success();
}

namespace {

// Where each setting is made, as the operator finds it from the menus.
constexpr const char* kCompanyWithholdingCode =
    "Opzioni di contabilità (Archivi, \"2.  Parametri di installazione\"), pagina Compensi a terzi: \"Codice tipo "
    "ritenute IRPEF subite\"";
constexpr const char* kCompanyCpaRate =
    "Opzioni di contabilità (Archivi, \"2.  Parametri di installazione\"), pagina Compensi a terzi: \"% Calcolo CPA "
    "professionisti\"";
constexpr const char* kWithholdingCodes = "Codici ritenute (Archivi, \"B.  Codici ritenute\")";
constexpr const char* kFeeParameters = "Parametri parcellazione (Parcellazione, \"2.  Parametri\")";

// The places hold accented letters as UTF-8 bytes, so they must be decoded as such before they go
// into a message.
QString Where(const char* place) { return QString::fromUtf8(place); }

}  // namespace

// These notices stop nothing: they explain why new invoices propose 0 %. The two about the
// withholding code exclude each other, so there are at most two in all.
QStringList FeeSetupNotices(const FeeBillingSetup& setup) {
  QStringList notices;
  if (setup.OKRIT != WithholdingBase::None) {
    if (setup.CODRIT.isEmpty())
      notices << QStringLiteral("Codice ritenuta della ditta non indicato: le parcelle propongono ritenuta 0 %.\n"
                                "Indicarlo in ") + Where(kCompanyWithholdingCode) + QStringLiteral(".");
    else if (!setup.withholdingCodeFound)
      notices << QStringLiteral("Il codice ritenuta %1 della ditta non esiste: le parcelle propongono ritenuta 0 %.\n"
                                "Inserirlo in %2 o correggerlo in %3.")
                     .arg(setup.CODRIT, Where(kWithholdingCodes), Where(kCompanyWithholdingCode));
  }
  if (setup.OKCASSA && setup.cpaRate == 0)
    notices << QStringLiteral("Percentuale C.P.A. della ditta non indicata: le parcelle propongono C.P.A. 0 %.\n"
                              "Indicarla in ") + Where(kCompanyCpaRate) + QStringLiteral(".");
  return notices;
}

// Returns the first gap it finds, so the operator corrects one setting at a time. A pro forma
// passes without any check.
Outcome CheckFeePostingSettings(CompanyContext& company, const FeeBillingSetup& setup, const FeeInvoice& invoice) {
  if (invoice.proForma) return Outcome::Success();
  const QString causalField =
      invoice.PAGATA ? QStringLiteral("Causale parcelle incassate") : QStringLiteral("Causale parcelle non incassate");
  // Paid and unpaid invoices post with different causals, and only the one this invoice will use
  // has to be filled in.
  const QString causal = invoice.PAGATA ? setup.CODCAUPAG : setup.CODCAUCRE;
  struct Required {
    QString value, caption;
  };
  // The values were trimmed when the setup was loaded, so a setting made of blanks is caught as
  // empty too.
  for (const Required& r : {Required{causal, causalField}, Required{setup.CODIVAONO, QStringLiteral("Codice iva onorari")},
                            Required{setup.CODIVARIMB, QStringLiteral(".. iva rimb. spese")},
                            Required{setup.CODATT, QStringLiteral("Codice attività")},
                            Required{setup.NRSEZ, QStringLiteral("Sezionale")}})
    if (r.value.isEmpty())
      return Outcome::Failure(QStringLiteral("\"%1\" non indicato in %2").arg(r.caption, Where(kFeeParameters)));
  Prepared kind(company.Connection(), QStringLiteral("SELECT TIPOREG FROM CAUIVA WHERE COD = ?"));
  if (!kind.Query({causal})) return Outcome::Failure(kind.Error());
  // A causal that does not exist and one of another register get the same refusal. "2" is also the
  // register type under which FeeSection looks up the numbering.
  if (!kind.Row() || kind.Text(0).trimmed() != QLatin1String("2"))
    return Outcome::Failure(QStringLiteral("La causale iva %1 (\"%2\" in %3) non è una causale del registro vendite")
                                .arg(causal, causalField, Where(kFeeParameters)));
  // The withholding settings matter only when an amount is really withheld; with TOTRIT zero the
  // invoice passes even if the company has no withholding code.
  if (invoice.figures.TOTRIT.IsZero()) return Outcome::Success();
  if (setup.CODRIT.isEmpty())
    return Outcome::Failure(QStringLiteral("Parcella con ritenuta: codice ritenuta della ditta non indicato.\nIndicarlo "
                                           "in ") +
                            Where(kCompanyWithholdingCode) + QStringLiteral("."));
  if (!setup.withholdingCodeFound)
    return Outcome::Failure(QStringLiteral("Parcella con ritenuta: il codice ritenuta %1 della ditta non esiste in %2.")
                                .arg(setup.CODRIT, Where(kWithholdingCodes)));
  if (setup.withholdingAccount.isEmpty())
    return Outcome::Failure(QStringLiteral("Parcella con ritenuta: \"Sottoconto ritenute subite\" non indicato nel "
                                           "codice ritenuta %1 in %2.")
                                .arg(setup.CODRIT, Where(kWithholdingCodes)));
  return Outcome::Success();
}

// A flag that is off gets the percentage 0, so flag and rate agree from the start. No totals are
// computed here.
void NewFeeInvoiceDefaults(const FeeBillingSetup& setup, const QDate& today, FeeInvoice& invoice) {
  FeeInvoiceFigures& f = invoice.figures;
  f.OKCLIRIT = setup.OKRIT != WithholdingBase::None;
  f.PERCRIT = f.OKCLIRIT ? setup.withholdingRate : 0;
  f.OKCLICPA = setup.OKCASSA;
  f.PERCCPA = setup.OKCASSA ? setup.cpaRate : 0;
  invoice.ANNO = YearStr(today);
  invoice.DATDOC = today;
}

// A client with a memo card follows the card, even when it says no; the company's rule serves only
// clients without one. Only the flag is decided, not the percentage.
Outcome ClientWithholding(CompanyContext& company, const FeeBillingSetup& setup, const QString& client, bool* apply) {
  Prepared read(company.Connection(), QStringLiteral("SELECT OKRIT FROM PARCSCHEDE WHERE CODCLI = ?"));
  if (!read.Query({client})) return Outcome::Failure(read.Error());
  *apply = read.Row() ? read.Int(0) != 0 : setup.OKRIT != WithholdingBase::None;
  return Outcome::Success();
}

namespace {

// The client's memo-card items as invoice rows, with their numbers and marks.
Outcome ReadMemoCardRows(CompanyContext& company, const QString& client, QList<FeeInvoiceRow>* rows) {
  rows->clear();
  Prepared read(company.Connection(), QStringLiteral("SELECT NRRIG, CODTAR, DES, IMPORTO, OKMEM FROM PARCSCHEDEMOV "
                                                     "WHERE CODCLI = ? ORDER BY NRRIG"));
  if (!read.Query({client})) return Outcome::Failure(read.Error());
  for (bool more = read.Row(); more; more = read.Next())
    rows->append({int(read.Int(0)), read.Text(1).trimmed(), read.Text(2).trimmed(), AmountOf(read.Double(3)),
                  read.Text(4).trimmed()});
  // The loop ends in the same way after the last row and after a failed read. Without this check a
  // partly read card would pass for a whole one.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

}  // namespace

// Converting keeps the rows the invoice already has; otherwise the memo card's rows replace them,
// including any the operator had typed.
Outcome ApplyFeeInvoiceClient(CompanyContext& company, const FeeBillingSetup& setup, const QString& client,
                              bool converting, FeeInvoice& invoice) {
  invoice.CODCLI = client.trimmed();
  // Without a client there is no card to read: the rows go, the totals fall to zero and the
  // withholding flag stays as it was.
  if (invoice.CODCLI.isEmpty()) {
    invoice.rows.clear();
    return ComputeFeeInvoiceTotals(company, setup, invoice);
  }
  if (Outcome r = ClientWithholding(company, setup, invoice.CODCLI, &invoice.figures.OKCLIRIT); !r) return r;
  if (!converting)
    if (Outcome r = ReadMemoCardRows(company, invoice.CODCLI, &invoice.rows); !r) return r;
  // Needed even when the rows have not changed, because the client's withholding flag enters the
  // net.
  return ComputeFeeInvoiceTotals(company, setup, invoice);
}

// A stored invoice comes back without card numbers and marks, so they are found again by comparing
// contents. The client's card is read once and each matched item is taken out of that copy.
Outcome FindProformaRowsOnMemoCard(CompanyContext& company, const QString& client, QList<FeeInvoiceRow>& rows) {
  QList<FeeInvoiceRow> card;
  if (Outcome r = ReadMemoCardRows(company, client.trimmed(), &card); !r) return r;
  for (FeeInvoiceRow& row : rows) {
    // Cleared first, so a row that matches nothing ends with number 0 and no mark instead of an
    // old link.
    row.NRRIG = 0;
    row.OKMEM.clear();
    for (qsizetype i = 0; i < card.size(); ++i) {
      const FeeInvoiceRow& item = card[i];
      // The code matches in any case, but the description must be identical and the amount equal:
      // a row edited since then finds no item.
      if (item.CODTAR.compare(row.CODTAR.trimmed(), Qt::CaseInsensitive) != 0 || item.DES != row.DES.trimmed() ||
          item.IMPORTO != row.IMPORTO)
        continue;
      // Copied before removeAt, because item refers into the list and is no longer valid
      // afterwards. If items 3 and 7 are alike, the first such row gets 3 and the second 7.
      row.NRRIG = item.NRRIG;
      row.OKMEM = item.OKMEM;
      card.removeAt(i);  // each card item answers one row
      break;
    }
  }
  return Outcome::Success();
}

// Takes the tariff kinds from PARCTAR, sums the rows by kind and then derives the other figures.
// On a failed lookup the fees and expenses have already been overwritten, so the figures must not
// be used.
Outcome ComputeFeeInvoiceTotals(CompanyContext& company, const FeeBillingSetup& setup, FeeInvoice& invoice) {
  // Each code is looked up once however many rows carry it; unknown codes are remembered as well.
  QHash<QString, std::optional<int>> kinds;
  QString error;
  Prepared read(company.Connection(), QStringLiteral("SELECT TIPORIGO FROM PARCTAR WHERE COD = ?"));
  const TariffKindOf kindOf = [&](const QString& code) -> std::optional<int> {
    auto known = kinds.constFind(code);
    if (known != kinds.constEnd()) return *known;
    std::optional<int> kind;
    // The function can return only a kind, so a database error is put aside here and checked after
    // the sum. Otherwise the row would drop out of the totals like one with an unknown code.
    if (!read.Query({code}))
      error = read.Error();
    else if (read.Row())
      kind = int(read.Int(0));
    kinds.insert(code, kind);
    return kind;
  };
  QList<FeeRow> rows;
  for (const FeeInvoiceRow& row : invoice.rows) rows.append({row.CODTAR, row.IMPORTO});
  SumFeeRows(rows, kindOf, invoice.figures);
  if (!error.isEmpty()) return Outcome::Failure(error);
  ComputeFeeInvoice(setup.Rules(), invoice.figures);
  return Outcome::Success();
}

Outcome ReadFeeInvoice(CompanyContext& company, bool proForma, qint64 iddoc, FeeInvoice* invoice) {
  *invoice = FeeInvoice();
  // Must be set before the query, which takes its PROFORMA value from the invoice itself.
  invoice->proForma = proForma;
  TMAdoConnection& db = company.Connection();
  {
    Prepared read(db, QStringLiteral("SELECT CODCLI, ANNO, SERIE, NRDOC, DATDOC, ONORARI, RIMBORSI, CPA, IVA, TOTFATT, "
                                     "IMPIRPEF, TOTRIT, NETTO, PAGATA, OKCLIRIT, PERCRIT, OKCLICPA, PERCCPA FROM PARCFAT "
                                     "WHERE PROFORMA = ? AND IDDOC = ?"));
    if (!read.Query({invoice->ProformaCode(), iddoc})) return Outcome::Failure(read.Error());
    // Given its own failure kind, so that callers can tell a missing invoice from a database
    // error.
    if (!read.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Parcella non trovata"));
    invoice->IDDOC = iddoc;
    invoice->CODCLI = read.Text(0).trimmed();
    invoice->ANNO = read.Text(1).trimmed();
    invoice->SERIE = read.Text(2).trimmed();
    invoice->NRDOC = int(read.Int(3));
    invoice->DATDOC = DateFromSql(read.Value(4));
    FeeInvoiceFigures& f = invoice->figures;
    // Same order as columns 5 to 12 of the SELECT, which is not the order of the struct: entry 4
    // is TOTFATT, from column 9.
    Currency* amounts[] = {&f.ONORARI, &f.RIMBORSI, &f.CPA, &f.IVA, &f.TOTFATT, &f.IMPIRPEF, &f.TOTRIT, &f.NETTO};
    for (int i = 0; i < 8; ++i) *amounts[i] = AmountOf(read.Double(5 + i));
    invoice->PAGATA = read.Int(13) != 0;
    f.OKCLIRIT = read.Int(14) != 0;
    f.PERCRIT = read.Double(15);
    f.OKCLICPA = read.Int(16) != 0;
    f.PERCCPA = read.Double(17);
  }
  // IDRIG gives the rows a fixed order. They get card number 0 and no mark, because neither is
  // read from this table; FindProformaRowsOnMemoCard fills them in.
  Prepared rows(db, QStringLiteral("SELECT CODTAR, DES, IMPORTO FROM PARCFATRIG WHERE IDDOC = ? ORDER BY IDRIG"));
  if (!rows.Query({iddoc})) return Outcome::Failure(rows.Error());
  for (bool more = rows.Row(); more; more = rows.Next())
    invoice->rows.append({0, rows.Text(0).trimmed(), rows.Text(1).trimmed(), AmountOf(rows.Double(2)), QString()});
  if (!rows.Error().isEmpty()) return Outcome::Failure(rows.Error());
  return Outcome::Success();
}

// Looks for stored amounts that their flag or percentage contradicts, such as a CPA of 40 with
// PERCCPA 0, which a new computation would turn into zero. The stored amounts themselves are left
// alone.
Outcome RepairFeeInvoiceFlags(CompanyContext& company, const FeeBillingSetup& setup, FeeInvoice& invoice) {
  FeeInvoiceFigures& f = invoice.figures;
  if (!f.TOTRIT.IsZero() && (!f.OKCLIRIT || f.PERCRIT == 0))
    if (Outcome r = ClientWithholding(company, setup, invoice.CODCLI, &f.OKCLIRIT); !r) return r;
  if (!f.CPA.IsZero() && (!f.OKCLICPA || f.PERCCPA == 0)) {
    f.OKCLICPA = setup.OKCASSA;
    f.PERCCPA = setup.OKCASSA ? setup.cpaRate : 0;
  }
  return Outcome::Success();
}

namespace {

// The four keys must be set before LoadProgsez, which completes the same record with the section's
// last number and dates.
TRecSezionali FeeSection(CompanyContext& company, const FeeBillingSetup& setup, int year) {
  TRecSezionali section;
  section.CODATT = setup.CODATT;
  section.TIPOREG = QStringLiteral("2");
  section.SEZ = setup.NRSEZ;
  section.ANNO = QString::number(year);
  LoadProgsez(company, section);
  return section;
}

}  // namespace

int NextFeeInvoiceNumber(CompanyContext& company, const FeeBillingSetup& setup, int year) {
  // One more than the section's last number: 41 gives 42. The number is only computed here, so a
  // second call gives the same one until the stored progressive moves.
  return FeeSection(company, setup, year).NRPROT + 1;
}

// Refusals end the check at the first one found, while warnings add up and leave the choice to the
// caller. An invalid date gets neither, so callers must test for it themselves.
FeeDateCheck CheckFeeInvoiceDate(CompanyContext& company, const FeeBillingSetup& setup, const QDate& date, int year) {
  FeeDateCheck check;
  if (!date.isValid()) return check;
  const TRecParacon& p = company.Paracon();
  // The last consolidated day is itself closed, hence <=; the first day of the fiscal year,
  // further down, is still allowed.
  if (p.lastConsolidatedVat.isValid() && date <= p.lastConsolidatedVat) {
    check.refusal = QStringLiteral("Periodo iva già consolidato fino al ") + DateToDMYText(p.lastConsolidatedVat);
    return check;
  }
  if (SavedYearHolds(company, date)) {
    check.refusal = QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale");
    return check;
  }
  if (p.yearStart.isValid() && date < p.yearStart) {
    check.refusal =
        QStringLiteral("La data del documento non può essere inferiore all'inizio dell'esercizio fiscale corrente");
    return check;
  }
  // A year of 0 means that there is none to compare with.
  if (year != 0 && year != date.year()) {
    check.refusal = QStringLiteral("Anno di riferimento data documento errato");
    return check;
  }
  // Read only once the date has passed every refusal, and for the year of the date, which year may
  // have left at 0.
  const TRecSezionali section = FeeSection(company, setup, date.year());
  // A date equal to the last one gives no warning, so several invoices may be issued on one day.
  if (section.DATULTREG.isValid() && date < section.DATULTREG)
    check.warnings << QStringLiteral("Ultimo documento emesso in data ") + DateToDMYText(section.DATULTREG);
  if (section.STPDATREG.isValid() && date < section.STPDATREG)
    check.warnings << QStringLiteral("Ultima stampa sul bollato effettuata fino alla data ") +
                          DateToDMYText(section.STPDATREG);
  return check;
}

QString CheckFeeInvoiceYear(CompanyContext& company, int year) {
  // Only earlier years are refused; the current year and later ones give an empty text, which
  // means accepted.
  if (year < company.FiscalYear()) return QStringLiteral("Anno inferiore all'esercizio fiscale corrente ...");
  return QString();
}

}  // namespace crv

/*
 * Runs the yearly depreciation through an in-memory list. LoadDepreciationList fills one row per
 * asset with its recorded quotas and its figures at the start of the year, the ComputeListRow
 * functions recompute a row from those figures, and WriteDepreciationUpdate replaces the year's
 * movements with what the list holds. RESINI and FDODED keep the start of the year, so a row can
 * be recomputed repeatedly without quotas piling up. DefineDepreciationList has to come first, as
 * it creates the fields the others look up by name. An ordinary and an anticipated quota share one
 * row of kind 2 and are separated when written.
 */
#include "assets/engine/depreciation_update.h"

#include <utility>
#include <vector>

#include "assets/engine/asset_card_rules.h"
#include "assets/engine/asset_valuation.h"
#include "assets/engine/depreciation_quota.h"
#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/maintenance_runs.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

Outcome Failed(const Prepared& p) { return Outcome::Failure(p.Error()); }

// The card's columns the list copies, in the order the selection reads them.
const char* const kCardColumns[] = {"COD",     "DES",   "DATACQ",   "DATVEN", "TOTVEN", "PNOR",  "PANT",
                                    "PRID",    "TOTACQ", "TOTINC",  "NOAMM",  "QUOTEAMM", "TETTOMAX",
                                    "RESIDUO", "MINUS", "PLUS",     "PERCDED", "CODCAT", "DATINI", "DATEND",
                                    "QUOTENOAMM"};

// Sets fields of the current row: inside an edit already open it stays
// open, otherwise the row is posted.
void SetRowFields(TDataSet& list, const std::vector<std::pair<const char*, QVariant>>& values) {
  const bool own = list.State() != dsEdit && list.State() != dsInsert;
  if (own) list.Edit();
  for (const auto& [name, value] : values) list.FieldByName(F(name))->SetValue(value);
  if (own) list.Post();
}

Currency Amount(TDataSet& list, const char* name) { return list.FieldByName(F(name))->AsCurrency(); }

// The quota record of the current row: its figures at the start of the year.
TRecQuoteAmm QuotaRecordOfRow(const CompanyContext& company, TDataSet& list) {
  // Built afresh at each call from RESINI and FDODED, not from RESIDUO, which already has the last
  // computed quota taken off.
  TRecQuoteAmm q;
  const QDate start = list.FieldByName(F("DATINI"))->AsDate();
  // The fiscal year the asset entered use, not the calendar year of the date.
  q.ANNO = YearHolding(company, start.isValid() ? start : list.FieldByName(F("DATACQ"))->AsDate());
  q.PNOR = Amount(list, "PNOR");
  q.PANT = Amount(list, "PANT");
  q.PRID = Amount(list, "PRID");
  q.TETTOMAX = Amount(list, "TETTOMAX");
  q.CODCAT = list.FieldByName(F("CODCAT"))->AsString();
  q.TOTACQ = Amount(list, "TOTACQ");
  q.TOTINC = Amount(list, "TOTINC");
  // An asset with a sale value gets a residual of 0, which brings both quotas to 0.
  q.RESIDUO = Amount(list, "TOTVEN") > Currency() ? Currency() : Amount(list, "RESINI");
  q.DEDFUND = Amount(list, "FDODED");
  q.QUOTEAMM = q.DEDFUND;
  // Worked out from cost plus increments and PERCDED; the card's NOAMM copied into the list is not
  // used.
  q.NOAMM = NonDepreciableValue(company, q.TOTACQ + q.TOTINC, Amount(list, "PERCDED"));
  return q;
}

// The year's rows of an asset summed as the list shows them.
struct YearRows {
  QString TIPO, CALCDES;
  Currency perc, amm, noamm;
};

Outcome SumYearRows(CompanyContext& company, const QString& code, const QString& year, YearRows* sum) {
  *sum = YearRows();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT TIPO, DES, PERC, AMM, NOAMM FROM MOVCESPNEW WHERE COD = ? AND ANNO = ? "
                               "ORDER BY NRIG"));
  if (!read.Query({code, year})) return Failed(read);
  bool ordinary = false, anticipated = false;
  for (; read.Row(); read.Next()) {
    const QString kind = read.Text(0).trimmed();
    // Kind 6 rows are left out: they carry a change in value rather than a quota, and as the last
    // row one would replace the kind shown.
    if (kind == QLatin1String("6")) continue;
    sum->perc += Currency::FromDouble(read.Double(2));
    sum->amm += Currency::FromDouble(read.Double(3));
    sum->noamm += Currency::FromDouble(read.Double(4));
    // The row with the highest number gives the kind and the text, since the rows come in order of
    // NRIG.
    sum->TIPO = kind;
    sum->CALCDES = read.Text(1);
    ordinary = ordinary || kind == QLatin1String("1");
    anticipated = anticipated || kind == QLatin1String("2");
  }
  if (!read.Error().isEmpty()) return Failed(read);
  // Two rows become one of kind 2, which ComputeListRowForKind treats as both together and
  // WriteDepreciationUpdate splits again. Rates and quotas are already summed at this point: 12
  // and 12 show as 24.
  if (ordinary && anticipated) {
    sum->TIPO = QStringLiteral("2");
    sum->CALCDES = QStringLiteral("AMM.TO ORD+ANTICIPATO");
  }
  return Outcome::Success();
}

// A plain copy of what the totals and the writing need from a list row.
struct ListedRow {
  QString COD, TIPO, CALCDES;
  Currency CALCPERC, CALCAMM, CALCNOAMM;
};

std::vector<ListedRow> ListedRows(TDataSet& list) {
  std::vector<ListedRow> rows;
  // Field positions are looked up once and then used on each record buffer; record numbers start
  // at 1.
  auto at = [&list](const char* name) { return list.FieldByName(F(name))->Index(); };
  const int cod = at("COD"), tipo = at("TIPO"), des = at("CALCDES"), perc = at("CALCPERC"), amm = at("CALCAMM"),
            noamm = at("CALCNOAMM");
  TRecordBuffer row;
  const int count = list.RecordCount();
  for (int n = 1; n <= count; ++n) {
    if (!list.ReadRecord(n, row)) break;
    rows.push_back({row[cod].toString().trimmed(), row[tipo].toString().trimmed(), row[des].toString(),
                    Currency::FromDouble(row[perc].toDouble()), Currency::FromDouble(row[amm].toDouble()),
                    Currency::FromDouble(row[noamm].toDouble())});
  }
  return rows;
}

}  // namespace

void DefineDepreciationList(TMemDataSet& list) {
  // Closed first so that the fields can be defined anew, which lets the function be called again
  // on an open list.
  if (list.Active()) list.Close();
  TFieldDefs& d = list.FieldDefs();
  d.Clear();
  d.Add(F("COD"), ftString, 4);
  d.Add(F("DES"), ftString, 30);
  d.Add(F("TIPO"), ftString, 1);
  d.Add(F("CALCDES"), ftString, 30);
  d.Add(F("CALCPERC"), ftFloat);
  d.Add(F("CALCAMM"), ftFloat);
  d.Add(F("PERCDED"), ftFloat);
  d.Add(F("CALCNOAMM"), ftFloat);
  d.Add(F("CODCAT"), ftString, 2);
  d.Add(F("AUTORIG"), ftAutoInc);
  for (const char* date : {"DATACQ", "DATVEN", "DATINI", "DATEND"}) d.Add(F(date), ftDate);
  // RESINI and FDODED have no column on the card; LoadDepreciationList computes them.
  for (const char* amount : {"TOTVEN", "PNOR", "PANT", "PRID", "TOTACQ", "TOTINC", "NOAMM", "QUOTEAMM", "TETTOMAX",
                             "RESIDUO", "MINUS", "PLUS", "RESINI", "FDODED"})
    d.Add(F(amount), ftFloat);
  list.Open();
}

Outcome LoadDepreciationList(CompanyContext& company, int year, TMemDataSet& list) {
  list.EmptyTable();
  const QString yearText = QString::number(year);
  const QDate end = YearBounds(company, year).last;
  TAssetValuation valuation;
  // Opened for the same year, so its residual and fund already take in the quotas recorded for
  // this year.
  valuation.Open(company, yearText);
  QStringList columns;
  for (const char* c : kCardColumns) columns << F(c);
  // A column never written (a card of a purchase) counts as 0.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %1 FROM CESPITINEW WHERE coalesce(TITUTI, 0) = 0 AND coalesce(AMMANNO, 0) = 0 "
                               "AND DATACQ <= ? AND DATINI <= ? AND coalesce(TOTVEN, 0) = 0 ORDER BY COD")
                    .arg(columns.join(QStringLiteral(", "))));
  // Selected are the assets bought and in use by the end of the year, without a sale value and
  // with TITUTI and AMMANNO at 0. A null DATINI fails the comparison and leaves the asset out.
  if (!read.Query({SqlDate(end), SqlDate(end)})) return Failed(read);
  struct Card {
    QVariantList values;
  };
  // The selection is read to its end and checked before the first row is appended, so a failed
  // read leaves the list empty instead of partly filled.
  std::vector<Card> cards;
  for (; read.Row(); read.Next()) {
    Card c;
    for (int i = 0; i < read.ColumnCount(); ++i) c.values << (read.IsNull(i) ? QVariant() : read.Value(i));
    cards.push_back(c);
  }
  if (!read.Error().isEmpty()) return Failed(read);

  for (const Card& card : cards) {
    const QString code = card.values[0].toString();
    YearRows rows;
    if (Outcome r = SumYearRows(company, code, yearText, &rows); !r) return r;
    list.Append();
    for (int i = 0; i < int(std::size(kCardColumns)); ++i) {
      TField* f = list.FindField(F(kCardColumns[i]));
      // QUOTENOAMM is read for the calculation below but has no field in the list.
      if (!f) continue;
      const QVariant& v = card.values[i];
      // Dates go through DateFromSql, and one that is not valid leaves its field unset.
      if (f->DataType() != ftDate) f->SetValue(v);
      else if (const QDate d = DateFromSql(v); d.isValid()) f->SetAsDate(d);
    }
    auto amount = [&](const char* name) { return Currency::FromDouble(card.values[columns.indexOf(F(name))].toDouble()); };
    list.FieldByName(F("TIPO"))->SetAsString(rows.TIPO);
    list.FieldByName(F("CALCDES"))->SetAsString(rows.CALCDES);
    list.FieldByName(F("CALCPERC"))->SetAsCurrency(rows.perc);
    list.FieldByName(F("CALCAMM"))->SetAsCurrency(rows.amm);
    list.FieldByName(F("CALCNOAMM"))->SetAsCurrency(rows.noamm);
    // The figures at the start of the year: those after the recorded rows
    // with the year's own quotas given back.
    Currency cost = amount("TOTACQ"), increments, residual, deductibleFund;
    // The valuation counts movements up to the chosen year; an asset it does not hold falls back
    // to the residual and fund of the card.
    if (valuation.Locate(code)) {
      increments = valuation.AssetValuationValue(QStringLiteral("TOTINC"));
      residual = valuation.AssetValuationValue(QStringLiteral("RESIDUO"));
      deductibleFund = valuation.AssetValuationValue(QStringLiteral("QUOTEAMM"));
    } else {
      residual = amount("RESIDUO");
      deductibleFund = amount("QUOTEAMM") - amount("QUOTENOAMM");
    }
    list.FieldByName(F("TOTACQ"))->SetAsCurrency(cost);
    list.FieldByName(F("TOTINC"))->SetAsCurrency(increments);
    // With quotas of 150 and 50 recorded and 600 left at the end, the year started at 800.
    list.FieldByName(F("RESINI"))->SetAsCurrency(rows.amm + residual + rows.noamm);
    // Just the deductible quota is given back, as this fund excludes the non-deductible one: 350
    // less 150 is 200.
    list.FieldByName(F("FDODED"))->SetAsCurrency(deductibleFund - rows.amm);
    list.FieldByName(F("RESIDUO"))->SetAsCurrency(residual);
    list.Post();
  }
  list.First();
  return Outcome::Success();
}

QString DepreciationKindRefusal(int year, const QString& kind) {
  const QString k = kind.trimmed();
  // The length test is needed because the comparison is made on text, where "15" would lie between
  // "1" and "7". An empty kind is refused as well.
  if (k != QLatin1String("6") && (k.size() != 1 || k < QLatin1String("1") || k > QLatin1String("7")))
    return QStringLiteral("Valore non ammesso");
  if (k == QLatin1String("2") && year >= 2008) return QString::fromUtf8(kNoAnticipatedSince2008);
  return QString();
}

void ComputeListRowForKind(const CompanyContext& company, int year, TDataSet& list) {
  TRecQuoteAmm q = QuotaRecordOfRow(company, list);
  QString kind = list.FieldByName(F("TIPO"))->AsString().trimmed();
  // Kind 2 in the list stands for ordinary plus anticipated, which the calculation knows as AUTO;
  // its own kind 2 would apply PANT alone. With PNOR 12 and PANT 12 the rate becomes 24, before
  // any halving. TIPO in the list stays 2.
  if (kind == QLatin1String("2")) kind = QStringLiteral("AUTO");
  // CALCPERC counts as an input for kind 4 alone; for the other kinds it is overwritten below with
  // the rate applied, which may have been halved for the first year.
  ComputeDepreciationQuota(company, year, kind, Amount(list, "CALCPERC"), q);
  SetRowFields(list, {{"RESIDUO", q.RESIDUO.ToDouble()},
                      {"CALCPERC", q.PERC.ToDouble()},
                      {"CALCDES", q.CALCDES},
                      {"CALCAMM", q.CALCAMM.ToDouble()},
                      {"CALCNOAMM", q.CALCNOAMM.ToDouble()}});
}

void ComputeListRowForRate(const CompanyContext& company, int year, TDataSet& list) {
  TRecQuoteAmm q = QuotaRecordOfRow(company, list);
  // Kind 4 is used whatever TIPO says, so the rate in CALCPERC applies as it stands, without the
  // first-year halving. The rate, the kind and its text are therefore not written back.
  ComputeDepreciationQuota(company, year, QStringLiteral("4"), Amount(list, "CALCPERC"), q);
  SetRowFields(list, {{"RESIDUO", q.RESIDUO.ToDouble()},
                      {"CALCAMM", q.CALCAMM.ToDouble()},
                      {"CALCNOAMM", q.CALCNOAMM.ToDouble()}});
}

DepreciationTotals ListTotals(const CompanyContext& company, TDataSet& list) {
  DepreciationTotals t;
  for (const ListedRow& row : ListedRows(list)) {
    if (row.TIPO == QLatin1String("2")) {
      // The second part is the remainder, so the two add up to the quota whatever the rounding: if
      // half of 100.01 becomes 50.01, the rest is 50.00.
      const Currency half = RoundCompanyAmount(company, row.CALCAMM / 2);
      t.AMMORD += half;
      t.AMMANT += row.CALCAMM - half;
    } else {
      t.AMMORD += row.CALCAMM;
    }
    t.NOAMM += row.CALCNOAMM;
  }
  return t;
}

Outcome WriteDepreciationUpdate(CompanyContext& company, int year, TDataSet& list, const RunProgress& progress) {
  // Copied before anything is deleted, so both passes below work on the same rows.
  const std::vector<ListedRow> rows = ListedRows(list);
  const QString yearText = QString::number(year);
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();

  progress.Phase(QStringLiteral("Cancella precedenti impostazioni"), int(rows.size()));
  for (const ListedRow& row : rows) {
    // The delete takes the year's rows of a listed asset whatever their origin, rows added by hand
    // included, and spares kind 6. The coalesce matters for a null TIPO, whose comparison would
    // give null and keep the row. Assets outside the list are not touched.
    Prepared remove(db, QStringLiteral("DELETE FROM MOVCESPNEW WHERE COD = ? AND ANNO = ? AND coalesce(TIPO, '') <> '6'"));
    if (!remove.Execute({row.COD, yearText})) return Failed(remove);
    progress.Step();
  }

  progress.Phase(QStringLiteral("Registra nuove impostazioni"), int(rows.size()));
  const QString now = SqlDateTime(company.Now());
  auto insert = [&](const QString& code, int nrig, const QString& kind, const QString& description, Currency perc,
                    Currency amm, Currency noamm) {
    // OKAUTOCREATE -1 is the mark on which ClassifyRowDeletion answers AskFirst; INC is 0 because
    // a quota does not change the asset's value.
    Prepared add(db, QStringLiteral("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, DES, PERC, INC, AMM, NOAMM, OKSTP, "
                                    "OKAUTOCREATE, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0, -1, ?, ?, ?, ?, ?, 1, 0, '')"));
    if (!add.Execute({code, yearText, nrig, kind, description, perc.ToDouble(), amm.ToDouble(), noamm.ToDouble(),
                      company.OperatorCode(), now, company.OperatorCode(), now, now}))
      return Failed(add);
    return Outcome::Success();
  };
  for (const ListedRow& row : rows) {
    const bool quota = !row.CALCAMM.IsZero() || !row.CALCNOAMM.IsZero();
    // A row without a quota leaves nothing for the year, its old rows being deleted already. Kind
    // 4 is the exception: a manual quota of 0 is stored, so that loading the list again shows the
    // manual choice.
    if (!row.TIPO.isEmpty() && (quota || row.TIPO == QLatin1String("4"))) {
      if (row.TIPO == QLatin1String("2")) {
        // A combined row becomes two: with rate 24 and quota 1000, row 0 gets 12 and 500 and row
        // -1 the same. The anticipated part takes what rounding leaves over, so the pair adds up
        // to the list's figures.
        auto half = [&](Currency v) { return RoundCompanyAmount(company, v / 2); };
        if (Outcome r = insert(row.COD, 0, QStringLiteral("2"), QStringLiteral("AMM.TO ANTICIPATO"),
                               row.CALCPERC - half(row.CALCPERC), row.CALCAMM - half(row.CALCAMM),
                               row.CALCNOAMM - half(row.CALCNOAMM));
            !r)
          return r;
        // Both numbers lie below 1, where rows added by hand start, so the two groups do not
        // collide. In order of NRIG the ordinary row comes before the anticipated one.
        if (Outcome r = insert(row.COD, -1, QStringLiteral("1"), QStringLiteral("AMM.TO ORDINARIO"),
                               half(row.CALCPERC), half(row.CALCAMM), half(row.CALCNOAMM));
            !r)
          return r;
      } else if (Outcome r = insert(row.COD, 0, row.TIPO, row.CALCDES, row.CALCPERC, row.CALCAMM, row.CALCNOAMM);
                 !r) {
        return r;
      }
    }
    // Counted also for rows that write nothing, to match the total given to Phase.
    progress.Step();
  }
  // Called inside the transaction once the new rows are in place; a failure here returns before
  // Commit.
  if (Outcome r = RecalculateAllAssetFunds(company, progress); !r) return r;
  return tx.Commit();
}

}  // namespace crv

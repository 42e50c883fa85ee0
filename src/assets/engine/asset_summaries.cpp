/*
 * Builds the six lists of the fixed-asset summaries for one year: the asset book, three checks of
 * ledger balances against asset figures, and the assets bought and sold. The Define functions lay
 * out the columns of a list, and LoadAssetSummaries then empties the lists and fills them in a
 * fixed order, stopping at the first failure. The ledger balances are read once and shared by the
 * three checks, which turn their assets into CheckedAsset records and pass them to AppendCheck for
 * grouping, totals and the ok/Err mark. The book works differently: it replays the movements of an
 * asset on top of its carried-forward amounts and sums the results by category and overall.
 */
#include "assets/engine/asset_summaries.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "assets/engine/asset_valuation.h"
#include "assets/engine/asset_register_print.h"
#include "assets/engine/asset_texts.h"
#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "ledger/engine/maintenance_runs.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

// Adds and posts one row from name/value pairs. A name the list has no field for is skipped
// silently, so a misspelt column name shows up as an empty cell and not as an error.
void Append(TMemDataSet& list, Values values) {
  list.Append();
  for (const auto& [name, value] : values) {
    TField* f = list.FindField(F(name));
    // An empty date stays empty.
    if (!f || (value.typeId() == QMetaType::QDate && !value.toDate().isValid())) continue;
    f->SetValue(value);
  }
  list.Post();
}

double D(Currency v) { return v.ToDouble(); }
// Amounts arrive from the database as doubles and become Currency here, before anything is summed
// or compared, so that sums and equality tests work on Currency and not on binary fractions.
Currency Amount(const Prepared& p, int column) { return Currency::FromDouble(p.Double(column)); }
QString DateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

struct Column {
  const char* name;
  TFieldType type;
  int size;
  const char* title;  // nullptr: hidden
};

// Rebuilds the structure of a list from scratch: an open list is closed first and its old field
// definitions are cleared, so calling this again on the same list is possible but loses its rows.
// The visible properties are set after Open because the field objects are looked up on the open
// list.
void Define(TMemDataSet& list, const std::vector<Column>& columns) {
  if (list.Active()) list.Close();
  TFieldDefs& d = list.FieldDefs();
  d.Clear();
  for (const Column& c : columns) d.Add(F(c.name), c.type, c.size);
  list.Open();
  for (const Column& c : columns) {
    TField* f = list.FieldByName(F(c.name));
    f->Visible = c.title != nullptr;
    if (c.title) f->DisplayLabel = QString::fromUtf8(c.title);
    // The three sections format positive, negative and zero values. The zero section is a single
    // blank, so a zero amount looks like an empty cell; rows that leave amounts at zero rely on
    // this to stay readable.
    if (c.type == ftFloat) f->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
}

// What the three cross-checks show of an account and its asset, then the
// check's own columns and the row kind.
struct CheckTitles {
  const char* accountDescription;
  int descriptionSize;
  const char* balance;
};

// The order of the vector is the order of the columns: the shared ones, then the check's own, then
// the hidden row kind. AppendCheck writes the shared columns by name, so renaming one here means
// changing it there too.
void DefineCheck(TMemDataSet& list, const CheckTitles& t, std::initializer_list<Column> own) {
  std::vector<Column> columns{{"CONTO", ftString, 8, "Conto"},
                              {"CONTO_DES", ftString, t.descriptionSize, t.accountDescription},
                              {"SALDOPREC", ftFloat, 0, "s/do es. prec."},
                              {"DARE", ftFloat, 0, "Dare"},
                              {"AVERE", ftFloat, 0, "Avere"},
                              {"SALDO", ftFloat, 0, t.balance},
                              {"OKERR", ftString, 3, "Ver"},
                              {"COD", ftString, 8, "Cespite"},
                              {"DES", ftString, 30, "Descrizione cespite"}};
  columns.insert(columns.end(), own.begin(), own.end());
  columns.push_back({"TIPORIGA", ftString, 1, nullptr});
  Define(list, columns);
}

// ---------------------------------------------------------------- book

// The figures of an asset, of a category, of the book, with the quotas of
// the year.
struct BookFigures : AssetBookFigures {
  // Quotas of the chosen year alone, kept apart from the funds in the base, which also include the
  // carried amounts and the earlier years.
  Currency yearDeductible, yearNonDeductible;
  void Add(const BookFigures& o) {
    *this += o;
    yearDeductible += o.yearDeductible;
    yearNonDeductible += o.yearNonDeductible;
  }
};

// One line of the book before it is written. TIPORIGA tells the kinds apart: 1 category header, C
// first row of an asset, D its further rows, T its totals, S separator, 2 category totals, 3
// general total, 4 quotas of the year. OKAUXINFO is X on a row carrying an information text and Y
// on the sale row. Amounts not set stay zero.
struct BookRow {
  QString COD, DES, ANNO, DESOPE, TIPORIGA, OKAUXINFO;
  Currency TOTACQ, INC, VALBENE, PERC, AMM, NOAMM, FDOAMM, RESIDUO;
};

void AppendBookRow(TMemDataSet& list, const BookRow& r) {
  Append(list, {{"COD", r.COD},
                {"DES", r.DES},
                {"ANNO", r.ANNO},
                {"DESOPE", r.DESOPE},
                {"TOTACQ", D(r.TOTACQ)},
                {"INC", D(r.INC)},
                {"VALBENE", D(r.VALBENE)},
                {"PERC", D(r.PERC)},
                {"AMM", D(r.AMM)},
                {"NOAMM", D(r.NOAMM)},
                {"FDOAMM", D(r.FDOAMM)},
                {"RESIDUO", D(r.RESIDUO)},
                {"TIPORIGA", r.TIPORIGA},
                {"OKAUXINFO", r.OKAUXINFO}});
}

// On a totals row the AMM and NOAMM columns hold the two accumulated parts of the fund, not quotas
// of a single year; the separate row of kind 4 gives those.
BookRow TotalsRow(const char* kind, const QString& label, const BookFigures& f) {
  BookRow r;
  r.TIPORIGA = QString::fromLatin1(kind);
  r.ANNO = QStringLiteral("»");
  r.DESOPE = label;
  r.TOTACQ = f.cost;
  r.INC = f.revaluations;
  r.VALBENE = f.value;
  r.AMM = f.deductibleFund;
  r.NOAMM = f.nonDeductibleFund;
  r.FDOAMM = f.fund;
  r.RESIDUO = f.residual;
  return r;
}

BookRow SeparatorRow() {
  BookRow r;
  r.TIPORIGA = QStringLiteral("S");
  r.DES = r.ANNO = r.DESOPE = QStringLiteral("  ");
  return r;
}

// The rows of one asset and its figures.
Outcome AssetBookRows(CompanyContext& company, const QString& code, int year, std::vector<BookRow>* rows,
                      BookFigures* f) {
  // The outputs are reset first, so nothing is left over from a previous call, and the figures
  // start at zero before the movements are added to them.
  rows->clear();
  *f = BookFigures();
  Prepared card(company.Connection(),
                QStringLiteral("SELECT DES, NOTE, DATACQ, NRPROT, CODFOR, TOTACQ, RIPTOTINC, RIPQUOTEAMM, "
                               "RIPQUOTENOAMM, TOTVEN, DATVEN, NRDOCVEN, SERIEVEN, MINUS, PLUS, CODCLI "
                               "FROM CESPITINEW WHERE COD = ?"));
  if (!card.Query({code})) return Outcome::Failure(card.Error());
  // A missing card is a failure and not an empty result; LoadBook passes it on and the whole load
  // stops.
  if (!card.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Codice cespite ") + code + QStringLiteral(" inesistente"));
  // The card's columns are read by their position in the SELECT above, so inserting a column there
  // shifts the numbers used from here on.
  const QString des = card.Text(0).trimmed(), note = card.Text(1).trimmed();
  const QDate bought = DateFromSql(card.Value(2));
  const qint64 protocol = card.Int(3);
  const QString supplier = card.Text(4).trimmed();
  f->cost = Amount(card, 5);
  f->revaluations = Amount(card, 6);
  // RIPQUOTEAMM includes the non-deductible part, so that part is taken off to get the deductible
  // one. With RIPQUOTEAMM 300 and RIPQUOTENOAMM 50 the deductible fund starts at 250, the
  // non-deductible at 50, and the fund computed below is 300 again.
  f->deductibleFund = Amount(card, 7) - Amount(card, 8);
  f->nonDeductibleFund = Amount(card, 8);
  // One carried amount other than zero is enough to label the first row as a carry-forward instead
  // of a purchase.
  const bool carried = !Amount(card, 6).IsZero() || !Amount(card, 7).IsZero() || !Amount(card, 8).IsZero();
  const Currency sale = Amount(card, 9);
  const QDate sold = DateFromSql(card.Value(10));
  const QString saleNumber = card.Text(11).trimmed(), saleSeries = card.Text(12).trimmed();
  const Currency minus = Amount(card, 13), plus = Amount(card, 14);
  const QString customer = card.Text(15).trimmed();
  // Value, fund and residual are derived from the amounts above and must be recomputed whenever
  // one of those changes. Cost 1000, no revaluation and a fund of 300 give value 1000 and residual
  // 700.
  f->value = f->cost + f->revaluations;
  f->fund = f->deductibleFund + f->nonDeductibleFund;
  f->residual = f->value - f->fund;

  // Queue of descriptive texts: note, purchase, supplier, as far as they exist. The movement rows
  // below take one each from the front and what remains gets rows of its own. With three texts and
  // two movements, the supplier ends up on an extra row.
  QStringList information;
  if (!note.isEmpty()) information << QStringLiteral(" ") + note;
  if (bought.isValid())
    information << QStringLiteral(" acq. il ") + DateText(bought) + QStringLiteral(" reg. al nr. prot.") +
                       (protocol >= 1 ? QString::number(protocol) : QString());
  if (!supplier.isEmpty()) {
    QString name;
    if (Outcome r = AccountDescriptionOf(company, QStringLiteral("F-") + supplier, &name); !r) return r;
    information << QStringLiteral(" da ") + name;
  }

  // The opening row shows the figures before any movement is applied, so it must be filled before
  // the loop below changes them.
  BookRow first;
  first.TIPORIGA = QStringLiteral("C");
  first.COD = code;
  first.DES = QStringLiteral(" ") + code + QStringLiteral("-") + des;
  first.ANNO = bought.isValid() ? QString::number(bought.year()) : QString();
  first.DESOPE = carried ? QStringLiteral("riporti ->") : QStringLiteral("Acquisto");
  first.TOTACQ = f->cost;
  first.INC = f->revaluations;
  first.VALBENE = f->value;
  first.AMM = f->deductibleFund;
  first.NOAMM = f->nonDeductibleFund;
  first.FDOAMM = f->fund;
  first.RESIDUO = f->residual;
  rows->push_back(first);

  // Movements up to and including the chosen year, in order of year and row number. The order
  // matters because the fund and residual shown on a row are running amounts. The year is bound as
  // text.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT ANNO, TIPO, PERC, INC, AMM, NOAMM FROM MOVCESPNEW WHERE COD = ? AND ANNO <= ? "
                               "ORDER BY ANNO, NRIG"));
  if (!read.Query({code, QString::number(year)})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) {
    BookRow r;
    r.TIPORIGA = QStringLiteral("D");
    // The text shares the row with a movement it has nothing to do with; the X mark lets a reader
    // of the list tell that DES holds such a text.
    if (!information.isEmpty()) {
      r.DES = information.takeFirst();
      r.OKAUXINFO = QStringLiteral("X");
    }
    const QString kind = read.Text(1).trimmed();
    r.ANNO = read.Text(0).trimmed();
    r.DESOPE = AssetOperationText(kind);
    // Kind 6 is a revaluation and changes the value; the other kinds add quotas to the fund. From
    // value 1000 and fund 300, a kind 6 row with INC 200 gives value 1200 and residual 900; a
    // following quota of 100 deductible and 20 non-deductible gives fund 420 and residual 780.
    if (kind != QLatin1String("6")) {
      const Currency amm = Amount(read, 4), noamm = Amount(read, 5);
      f->deductibleFund += amm;
      f->nonDeductibleFund += noamm;
      f->fund = f->deductibleFund + f->nonDeductibleFund;
      f->residual = f->value - f->fund;
      // Earlier years only raise the fund; the quotas of the chosen year are also collected for
      // the rows of kind 4.
      if (r.ANNO == QString::number(year)) {
        f->yearDeductible += amm;
        f->yearNonDeductible += noamm;
      }
      r.PERC = Amount(read, 2);
      r.AMM = amm;
      r.NOAMM = noamm;
      r.FDOAMM = f->fund;
      r.RESIDUO = f->residual;
    } else {
      f->revaluations += Amount(read, 3);
      f->value = f->cost + f->revaluations;
      f->residual = f->value - f->fund;
      r.INC = Amount(read, 3);
      r.VALBENE = f->value;
      r.RESIDUO = f->residual;
    }
    rows->push_back(r);
  }
  // The loop ends when there is no row, so the error text is what tells a failed read from the end
  // of the data. The other reading loops follow the same pattern.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  // Texts that found no movement row to share, including all of them when the asset has no
  // movements up to the year.
  for (const QString& text : information) {
    BookRow r;
    r.TIPORIGA = QStringLiteral("D");
    r.DES = text;
    r.OKAUXINFO = QStringLiteral("X");
    rows->push_back(r);
  }
  // A sale amount other than zero closes the asset: its value drops to the fund and nothing is
  // left to depreciate. Value 1200 and fund 420 become value 420 and residual 0. The cost in the
  // figures stays as it was, and with a zero residual the asset is left out when
  // withoutResidualZero is chosen.
  if (!sale.IsZero()) {
    f->value = f->fund;
    f->residual = Currency();
    BookRow r;
    r.TIPORIGA = QStringLiteral("D");
    r.OKAUXINFO = QStringLiteral("Y");
    if (sold.isValid()) {
      r.DES = QStringLiteral(" bene ceduto il ") + DateText(sold);
      if (!saleNumber.isEmpty())
        r.DES += QStringLiteral(" ft num. ") + saleNumber +
                 (saleSeries.isEmpty() ? QString() : QStringLiteral("/") + saleSeries);
      r.ANNO = QString::number(sold.year());
    } else {
      r.DES = QStringLiteral(" bene ceduto");
    }
    // The loss or gain is shown in the TOTACQ column of this row only and is not added to the
    // figures. When both are positive the loss is the one shown.
    if (minus > Currency()) {
      r.DESOPE = QStringLiteral("minus");
      r.TOTACQ = minus;
    } else if (plus > Currency()) {
      r.DESOPE = QStringLiteral("plus");
      r.TOTACQ = plus;
    }
    r.VALBENE = f->value;
    r.FDOAMM = f->fund;
    rows->push_back(r);
    if (!customer.isEmpty()) {
      QString name;
      if (Outcome o = AccountDescriptionOf(company, QStringLiteral("C-") + customer, &name); !o) return o;
      BookRow c;
      c.TIPORIGA = QStringLiteral("D");
      c.DES = QStringLiteral(" a ") + name;
      c.OKAUXINFO = QStringLiteral("X");
      rows->push_back(c);
    }
  }
  return Outcome::Success();
}

QString CategoryDescription(TMAdoConnection* shared, const QString& group, const QString& sector,
                            const QString& category) {
  // The description is only a label, so a missing connection, a failed query and an unknown
  // category alike give an empty text and do not stop the book.
  if (!shared) return QString();
  QList<QVariantList> rows;
  if (!shared->Select(QStringLiteral("SELECT DES FROM CESPCAT WHERE CODGRP = ? AND CODSET = ? AND CODCAT = ?"),
                      {group, sector, category}, &rows) ||
      rows.isEmpty())
    return QString();
  return rows[0][0].toString().trimmed();
}

// Closes a category: writes its totals, adds them to the general figures and clears them for the
// next one. The rows have to be written before the reset, and calling this twice for one category
// would add a second set of empty totals.
void AppendCategoryTotals(TMemDataSet& list, const QString& year, BookFigures& category, BookFigures& general) {
  AppendBookRow(list, TotalsRow("2", QStringLiteral("Tot. categoria"), category));
  if (!category.yearDeductible.IsZero() || !category.yearNonDeductible.IsZero()) {
    // Built from empty figures so that only the two quotas of the year carry an amount on this
    // row.
    BookRow r = TotalsRow("4", QStringLiteral("di cui es.") + year, BookFigures());
    r.AMM = category.yearDeductible;
    r.NOAMM = category.yearNonDeductible;
    AppendBookRow(list, r);
  }
  AppendBookRow(list, SeparatorRow());
  general.Add(category);
  category = BookFigures();
}

Outcome LoadBook(CompanyContext& company, TMAdoConnection* shared, const AssetSummaryChoice& choice, TMemDataSet& list) {
  const QString year = QString::number(choice.year);
  Prepared read(company.Connection(),
                QStringLiteral("SELECT COD, CODGRP, CODSET, CODCAT FROM CESPITINEW WHERE DATACQ <= ? AND ESCREG <> -1 "
                               "ORDER BY CODGRP, CODSET, CODCAT, DATACQ, COD"));
  if (!read.Query({SqlDate(YearBounds(company, choice.year).last)})) return Outcome::Failure(read.Error());
  struct Card {
    QString code, group, sector, category;
  };
  // The cards are collected before any asset is worked out, because AssetBookRows runs its own
  // queries on the same connection for each of them.
  std::vector<Card> cards;
  for (; read.Row(); read.Next())
    cards.push_back({read.Text(0), read.Text(1).trimmed(), read.Text(2).trimmed(), read.Text(3).trimmed()});
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());

  BookFigures category, general;
  bool first = true;
  QString current;
  for (const Card& card : cards) {
    std::vector<BookRow> rows;
    BookFigures figures;
    if (Outcome r = AssetBookRows(company, card.code, choice.year, &rows, &figures); !r) return r;
    // Skipping happens before the header test, so a category whose assets are all left out gets
    // neither header nor totals, and the skipped figures enter no sum.
    if (choice.withoutResidualZero && figures.residual.IsZero()) continue;
    const QString key = card.group + QStringLiteral("-") + card.sector + QStringLiteral("-") + card.category;
    // A change of key starts a new category. This works only because the query orders by the same
    // three codes; in another order a category would be split into several blocks.
    if (first || key != current) {
      if (!first) AppendCategoryTotals(list, year, category, general);
      BookRow header;
      header.TIPORIGA = QStringLiteral("1");
      header.COD = key;
      header.DES = CategoryDescription(shared, card.group, card.sector, card.category);
      AppendBookRow(list, header);
      current = key;
      first = false;
    }
    for (const BookRow& r : rows) AppendBookRow(list, r);
    AppendBookRow(list, TotalsRow("T", QStringLiteral("Totali .."), figures));
    AppendBookRow(list, SeparatorRow());
    category.Add(figures);
  }
  // The last category has no following key to close it, so it is closed here. If its cost, value
  // and fund are all zero, no totals row is written and the figures go straight into the general
  // ones. An empty book also takes that second way, with zeros.
  if (!first && (!category.cost.IsZero() || !category.value.IsZero() || !category.fund.IsZero()))
    AppendCategoryTotals(list, year, category, general);
  else
    general.Add(category);
  AppendBookRow(list, TotalsRow("3", QStringLiteral("Tot. generale"), general));
  if (!general.yearDeductible.IsZero() || !general.yearNonDeductible.IsZero()) {
    BookRow r = TotalsRow("4", QStringLiteral("di cui es.") + year, BookFigures());
    r.AMM = general.yearDeductible;
    r.NOAMM = general.yearNonDeductible;
    AppendBookRow(list, r);
  }
  return Outcome::Success();
}

// ---------------------------------------------------------------- ledger

struct LedgerFigures {
  // Balances by account code, as debit minus credit, so a credit balance is negative: the opening
  // ones of the year and those of the year itself.
  QHash<QString, Currency> previous, year;
};

Outcome ReadBalances(CompanyContext& company, const QString& sql, const QVariantList& values,
                     QHash<QString, Currency>* into) {
  Prepared read(company.Connection(), sql);
  if (!read.Query(values)) return Outcome::Failure(read.Error());
  // Codes are trimmed and amounts added up, so rows whose codes differ only in surrounding blanks
  // fall on the same account.
  for (; read.Row(); read.Next()) (*into)[read.Text(0).trimmed()] += Amount(read, 1);
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome ReadLedger(CompanyContext& company, const AssetSummaryChoice& c, LedgerFigures* ledger) {
  const QString saved = QStringLiteral(
      "SELECT KEYCONTO, coalesce(DAREFISC, 0) - coalesce(AVEREFISC, 0) FROM SALDIFISC WHERE ANNO = ? AND TIPOCONTO < 4 "
      "ORDER BY KEYCONTO");
  // Saved balances are stored by year, so the previous year's closing figures serve as the opening
  // ones: for 2023 the rows of 2022 fill previous and those of 2023 fill year.
  if (c.savedBalances) {
    if (Outcome r = ReadBalances(company, saved, {QString::number(c.year - 1)}, &ledger->previous); !r) return r;
    return ReadBalances(company, saved, {QString::number(c.year)}, &ledger->year);
  }
  // The opening entries of the year, on whatever day they stand: the
  // balances read the mark, not the date.
  const FiscalYearPeriod year = YearBounds(company, c.year);
  if (Outcome r = ReadBalances(company,
                               QStringLiteral("SELECT KEYCONTO, total(DARE) - total(AVERE) FROM MOVCON WHERE OKINI = -1 "
                                              "AND DATREG >= ? AND DATREG <= ? GROUP BY KEYCONTO"),
                               {SqlDate(year.first), SqlDate(year.last)}, &ledger->previous);
      !r)
    return r;
  // SALDI is read without a year, so this branch fits only a year whose running balances are still
  // the current ones, which is what AssetSummaryUsesSavedBalances decides. The left join gives
  // accounts without a balance a zero.
  return ReadBalances(company,
                      QStringLiteral("SELECT SOTTOC.COD, coalesce(SALDI.DAREFISC, 0) - coalesce(SALDI.AVEREFISC, 0) "
                                     "FROM SOTTOC LEFT JOIN SALDI ON SOTTOC.COD = SALDI.KEYCONTO ORDER BY SOTTOC.COD"),
                      {}, &ledger->year);
}

// The debits and credits of the year on an account, opening entries apart;
// 0 when they cannot be read.
std::pair<Currency, Currency> Movements(CompanyContext& company, const QString& key, int year) {
  if (year < 1980) return {};
  // The mark is also tested for NULL because in SQL a comparison with NULL is not true, and
  // unmarked entries would drop out. The total function gives 0 where nothing matches, so an
  // account without movements reads as zeros.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT total(DARE), total(AVERE) FROM MOVCON WHERE KEYCONTO = ? AND "
                               "(OKINI <> -1 OR OKINI IS NULL) AND DATREG >= ? AND DATREG <= ?"));
  if (!read.Query({key, SqlDate(YearBounds(company, year).first), SqlDate(YearBounds(company, year).last)}) || !read.Row()) return {};
  return {Amount(read, 0), Amount(read, 1)};
}

// ---------------------------------------------------------------- checks

QString TitlePrefix(int tituti, int ammanno) {
  // Only owned assets (0) look at the second value. Each prefix ends in a hyphen, which is where
  // CodeOf cuts it off again.
  switch (tituti) {
    case 0: return ammanno == -1 ? QStringLiteral("ANN-") : QStringLiteral("PRO-");
    case 1: return QStringLiteral("LEA-");
    case 2: return QStringLiteral("COM-");
    case 3: return QStringLiteral("NOL-");
    default: return QString();
  }
}

// One asset of a check: its account and the amounts it shows.
struct CheckedAsset {
  // COD is the code as shown, with the prefix of TitlePrefix in front; use CodeOf to look the
  // asset up. The account may be the placeholder set by ReadChecked instead of a real code.
  QString account, accountDes, COD, DES;
  QDate DATACQ, DATVEN;
  // Column name and amount, in the same order for every asset of a check, because AppendCheck sums
  // them by position. The names are string literals, so keeping the bare pointers is enough.
  std::vector<std::pair<const char*, Currency>> amounts;
  // The asset's share of the amount that is held against the ledger balance of its account.
  Currency compared;
};

// Appends the assets grouped by account: a header on an account's first
// asset, its further assets, then the account's totals and an empty row.
// compareNegated: the account's credit balance is what the assets make.
void AppendCheck(CompanyContext& company, TMemDataSet& list, const std::vector<CheckedAsset>& assets,
                 const LedgerFigures& ledger, int year, bool compareNegated) {
  // The index is shared by the outer and inner loops: the inner one uses up an account's assets
  // and the outer one goes on with the next account. The assets must therefore arrive with equal
  // accounts side by side.
  size_t i = 0;
  while (i < assets.size()) {
    const QString account = assets[i].account;
    // The two dots stand for assets without an account. They are looked up with an empty key and
    // no movements are read, so the group shows zeros unless the ledger itself holds an empty
    // code.
    const QString key = account == QLatin1String("..") ? QString() : account;
    const Currency balance = ledger.year.value(key);
    const auto moved = key.isEmpty() ? std::pair<Currency, Currency>() : Movements(company, key, year);
    bool headerDone = false;
    // Keeps the place of the header row, because the result of the check belongs there but is
    // known only after the last asset of the account has been added.
    TBookmark header;
    Currency compared;
    std::vector<std::pair<const char*, Currency>> sums;
    for (; i < assets.size() && assets[i].account == account; ++i) {
      const CheckedAsset& a = assets[i];
      list.Append();
      const bool isHeader = !headerDone;
      if (isHeader) {
        list.FieldByName(F("CONTO"))->SetAsString(account);
        list.FieldByName(F("CONTO_DES"))->SetAsString(a.accountDes);
        list.FieldByName(F("SALDOPREC"))->SetAsCurrency(ledger.previous.value(key));
        list.FieldByName(F("DARE"))->SetAsCurrency(moved.first);
        list.FieldByName(F("AVERE"))->SetAsCurrency(moved.second);
        list.FieldByName(F("SALDO"))->SetAsCurrency(balance);
      }
      list.FieldByName(F("COD"))->SetAsString(a.COD);
      list.FieldByName(F("DES"))->SetAsString(a.DES);
      // Only the value check defines the two date columns, so they are looked up with FindField
      // and skipped elsewhere. The amounts use FieldByName, as their columns must exist.
      if (TField* d = list.FindField(F("DATACQ")); d && a.DATACQ.isValid()) d->SetAsDate(a.DATACQ);
      if (TField* d = list.FindField(F("DATVEN")); d && a.DATVEN.isValid()) d->SetAsDate(a.DATVEN);
      for (size_t k = 0; k < a.amounts.size(); ++k) {
        list.FieldByName(F(a.amounts[k].first))->SetAsCurrency(a.amounts[k].second);
        // The list of sums grows with the first asset of the account; later ones add to the same
        // positions.
        if (sums.size() <= k) sums.push_back({a.amounts[k].first, Currency()});
        sums[k].second += a.amounts[k].second;
      }
      compared += a.compared;
      list.Post();
      if (isHeader) {
        header = list.GetBookmark();
        headerDone = true;
      }
    }
    list.Append();
    list.FieldByName(F("TIPORIGA"))->SetAsString(QStringLiteral("T"));
    list.FieldByName(F("DES"))->SetAsString(QStringLiteral("> totali"));
    for (const auto& [name, amount] : sums) list.FieldByName(F(name))->SetAsCurrency(amount);
    list.Post();
    Append(list, {{"TIPORIGA", QStringLiteral("T")}});
    // Balances are debit minus credit, so a fund stands as a negative amount. A balance of -420 is
    // shown as 420 here and agrees with assets that make 420; without the change of sign it would
    // be marked Err.
    const Currency shown = compareNegated ? -balance : balance;
    list.GotoBookmark(header);
    list.Edit();
    // The comparison is exact, with no tolerance: a difference of one cent gives Err.
    list.FieldByName(F("OKERR"))->SetAsString(shown == compared ? QStringLiteral("ok") : QStringLiteral("Err"));
    list.Post();
    // Editing the header moved the cursor back to it; this returns to the end of the list before
    // the next account is appended.
    list.Last();
  }
}

// The assets of a check, grouped by the account column.
Outcome ReadChecked(CompanyContext& company, const char* column, const QString& where, int year,
                    const QString& emptyAccount, const QString& emptyAccountDes,
                    const std::function<void(const Prepared&, CheckedAsset&)>& fill, std::vector<CheckedAsset>* out) {
  // The column name and the extra condition are pasted into the SQL text and not bound, so they
  // must be fixed texts from the code. Only the last day of the year is a bound value.
  const QString col = QStringLiteral("CESPITINEW.") + QLatin1String(column);
  Prepared read(company.Connection(),
                QStringLiteral("SELECT coalesce(%1, ''), DESCONTI.DES, CESPITINEW.COD, CESPITINEW.DES, "
                               "CESPITINEW.DATACQ, CESPITINEW.DATVEN, coalesce(CESPITINEW.TITUTI, 0), "
                               "coalesce(CESPITINEW.AMMANNO, 0) FROM CESPITINEW LEFT JOIN DESCONTI ON %1 = "
                               "DESCONTI.KEYCONTO WHERE CESPITINEW.DATACQ <= ?%2 ORDER BY coalesce(%1, ''), "
                               "CESPITINEW.COD")
                    .arg(col, where.isEmpty() ? QString() : QStringLiteral(" AND ") + where));
  if (!read.Query({SqlDate(YearBounds(company, year).last)})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) {
    CheckedAsset a;
    a.account = read.Text(0).trimmed();
    a.accountDes = read.Text(1).trimmed();
    // An asset without an account takes the substitute account if the caller gives one, otherwise
    // the placeholder below. Both changes happen after the database has sorted the rows, so the
    // order by account has to be restored at the end.
    if (a.account.isEmpty() && !emptyAccount.isEmpty()) {
      a.account = emptyAccount;
      a.accountDes = emptyAccountDes;
    }
    if (a.account.isEmpty()) {
      a.account = QStringLiteral("..");
      a.accountDes = QStringLiteral("* non riclassificati *");
    }
    a.COD = TitlePrefix(int(read.Int(6)), int(read.Int(7))) + read.Text(2);
    a.DES = read.Text(3).trimmed();
    a.DATACQ = DateFromSql(read.Value(4));
    a.DATVEN = DateFromSql(read.Value(5));
    fill(read, a);
    out->push_back(a);
  }
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  // Kept together by account, as the grouping reads them.
  std::stable_sort(out->begin(), out->end(),
                   [](const CheckedAsset& x, const CheckedAsset& y) { return x.account < y.account; });
  return Outcome::Success();
}

// Cuts off everything up to the first hyphen only, so hyphens inside the code survive: PRO-A-12
// gives A-12. Without any hyphen indexOf returns -1 and the text comes back whole.
QString CodeOf(const CheckedAsset& a) { return a.COD.mid(a.COD.indexOf(QLatin1Char('-')) + 1); }

Outcome LoadValueCheck(CompanyContext& company, int year, const LedgerFigures& ledger, TMemDataSet& list) {
  TAssetValuation valuation;
  valuation.Open(company, QString::number(year));
  const QDate end = YearBounds(company, year).last;
  std::vector<CheckedAsset> assets;
  if (Outcome r = ReadChecked(company, "CONTOPATR", QString(), year, QString(), QString(),
                              [](const Prepared&, CheckedAsset&) {}, &assets);
      !r)
    return r;
  for (CheckedAsset& a : assets) {
    const QString code = CodeOf(a);
    Currency totacq, totinc, totven;
    // An asset the valuation does not hold keeps three zero amounts but still gets its row.
    if (valuation.Locate(code)) {
      totacq = valuation.AssetValuationValue(QStringLiteral("TOTACQ"));
      totinc = valuation.AssetValuationValue(QStringLiteral("TOTINC"));
      // A sale counts only if it took place by the end of the year. With cost 1000, increases 200
      // and VALBENE 1200, an asset sold within the year leaves 0 to compare, while one sold the
      // year after still counts for 1200.
      if (a.DATVEN.isValid() && a.DATVEN <= end) totven = valuation.AssetValuationValue(QStringLiteral("VALBENE"));
    }
    a.amounts = {{"TOTACQ", totacq}, {"TOTINC", totinc}, {"TOTVEN", totven}, {"VALESERCIZIO", totacq + totinc - totven}};
    a.compared = totacq + totinc - totven;
  }
  AppendCheck(company, list, assets, ledger, year, false);
  return Outcome::Success();
}

Outcome LoadDepreciationCheck(CompanyContext& company, int year, const LedgerFigures& ledger, TMemDataSet& list) {
  // Restricts the check to assets with both codes at zero or unset, the ones TitlePrefix marks
  // PRO-.
  const QString owned = QStringLiteral("coalesce(CESPITINEW.TITUTI, 0) = 0 AND coalesce(CESPITINEW.AMMANNO, 0) = 0");
  // The year's quotas of each asset.
  QHash<QString, std::pair<Currency, Currency>> quotas;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT COD, total(AMM), total(NOAMM) FROM MOVCESPNEW WHERE ANNO = ? GROUP BY COD"));
    if (!read.Query({QString::number(year)})) return Outcome::Failure(read.Error());
    // The key is the code exactly as read, untrimmed, and so is the code that CodeOf gives back
    // below; trimming only one side would make the lookups miss and show zeros.
    for (; read.Row(); read.Next()) quotas.insert(read.Text(0), {Amount(read, 1), Amount(read, 2)});
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  QString companyAccountDes;
  // The company-wide account for non-deductible quotas stands in for assets that name none of
  // their own. If it is empty too, ReadChecked puts those assets under the placeholder.
  const QString companyAccount = company.Paracon().AMMIND.trimmed();
  if (!companyAccount.isEmpty())
    if (Outcome r = AccountDescriptionOf(company, companyAccount, &companyAccountDes); !r) return r;
  // The same assets run through both sections, grouped by a different account column. With quotas
  // of 100 deductible and 20 non-deductible, both amounts are shown in either section, but the
  // first compares 100 and the second 20.
  const struct {
    const char* title;
    const char* column;
    bool deductible;
  } sections[] = {{"* D E D U C I B I L I *", "AMMNOR", true}, {"* N O N    D E D U C I B I L I *", "AMMIND", false}};
  for (const auto& s : sections) {
    // A title row for the section, with the text in the account description column, followed by a
    // row without texts or amounts.
    Append(list, {{"CONTO_DES", QString::fromLatin1(s.title)}, {"TIPORIGA", QStringLiteral("C")}});
    Append(list, {{"TIPORIGA", QStringLiteral("T")}});
    std::vector<CheckedAsset> assets;
    if (Outcome r = ReadChecked(company, s.column, owned, year, s.deductible ? QString() : companyAccount,
                                companyAccountDes, [](const Prepared&, CheckedAsset&) {}, &assets);
        !r)
      return r;
    for (CheckedAsset& a : assets) {
      // An asset without movements in the year is not in the hash and gets two zero quotas.
      const auto q = quotas.value(CodeOf(a));
      a.amounts = {{"QUOTEAMM", q.first}, {"QUOTENOAMM", q.second}};
      a.compared = s.deductible ? q.first : q.second;
    }
    AppendCheck(company, list, assets, ledger, year, false);
  }
  return Outcome::Success();
}

Outcome LoadFundCheck(CompanyContext& company, int year, const LedgerFigures& ledger, TMemDataSet& list) {
  TAssetValuation valuation;
  // The valuation is limited by the same condition as the assets read below; the two must be
  // changed together, or assets would be listed without being found here.
  valuation.Open(company, QString::number(year),
                 QStringLiteral("coalesce(CESPITINEW.TITUTI, 0) = 0 AND coalesce(CESPITINEW.AMMANNO, 0) = 0"));
  std::vector<CheckedAsset> assets;
  if (Outcome r = ReadChecked(company, "AMMFDONOR",
                              QStringLiteral("coalesce(CESPITINEW.TITUTI, 0) = 0 AND coalesce(CESPITINEW.AMMANNO, 0) = 0"),
                              year, QString(), QString(), [](const Prepared&, CheckedAsset&) {}, &assets);
      !r)
    return r;
  for (CheckedAsset& a : assets) {
    Currency deductible, nonDeductible;
    if (valuation.Locate(CodeOf(a))) {
      deductible = valuation.AssetValuationValue(QStringLiteral("QUOTEAMM"));
      nonDeductible = valuation.AssetValuationValue(QStringLiteral("QUOTENOAMM"));
    }
    a.amounts = {{"TOTAMM", deductible}, {"TOTNOAMM", nonDeductible}};
    // One fund account takes both parts, so their sum is compared. The last argument of
    // AppendCheck is true in this check alone, because the fund is a credit balance.
    a.compared = deductible + nonDeductible;
  }
  AppendCheck(company, list, assets, ledger, year, true);
  return Outcome::Success();
}

// ---------------------------------------------------------------- bought and sold

Outcome LoadBoughtOrSold(CompanyContext& company, int year, bool bought, TMemDataSet& list) {
  // Both queries put the first eight columns in the same order, so the loop reads them by one set
  // of numbers; the purchases have two more, protocol number and registration date. The left joins
  // keep assets without a known supplier or customer, and both ends of the year are included.
  const QString sql = bought ? QStringLiteral("SELECT CESPITINEW.COD, CESPITINEW.DES, CESPITINEW.TOTACQ, CESPITINEW.CODFOR, "
                                              "FORNITO.DES, CESPITINEW.NRDOC, CESPITINEW.SERIE, CESPITINEW.DATACQ, "
                                              "CESPITINEW.NRPROT, CESPITINEW.DATREG FROM CESPITINEW LEFT JOIN FORNITO ON "
                                              "CESPITINEW.CODFOR = FORNITO.COD WHERE coalesce(TITUTI, 0) = 0 AND "
                                              "CESPITINEW.DATACQ >= ? AND CESPITINEW.DATACQ <= ? ORDER BY CESPITINEW.COD")
                             : QStringLiteral("SELECT CESPITINEW.COD, CESPITINEW.DES, CESPITINEW.TOTVEN, CESPITINEW.CODCLI, "
                                              "CLIENTI.DES, CESPITINEW.NRDOCVEN, CESPITINEW.SERIEVEN, CESPITINEW.DATVEN "
                                              "FROM CESPITINEW LEFT JOIN CLIENTI ON CESPITINEW.CODCLI = CLIENTI.COD WHERE "
                                              "coalesce(TITUTI, 0) = 0 AND CESPITINEW.DATVEN >= ? AND "
                                              "CESPITINEW.DATVEN <= ? ORDER BY CESPITINEW.COD");
  Prepared read(company.Connection(), sql);
  if (!read.Query({SqlDate(YearBounds(company, year).first), SqlDate(YearBounds(company, year).last)})) return Outcome::Failure(read.Error());
  Currency total;
  for (; read.Row(); read.Next()) {
    const Currency amount = Amount(read, 2);
    total += amount;
    if (bought)
      Append(list, {{"COD", read.Text(0)},
                    {"DES", read.Text(1)},
                    {"TOTACQ", D(amount)},
                    {"CODFOR", read.Text(3)},
                    {"DESFOR", read.Text(4)},
                    {"NRDOC", read.Text(5)},
                    {"SERIE", read.Text(6)},
                    {"DATACQ", DateFromSql(read.Value(7))},
                    {"NRPROT", read.IsNull(8) ? QVariant() : QVariant(read.Int(8))},
                    {"DATREG", DateFromSql(read.Value(9))}});
    else
      Append(list, {{"COD", read.Text(0)},
                    {"DES", read.Text(1)},
                    {"TOTVEN", D(amount)},
                    {"CODCLI", read.Text(3)},
                    {"DESCLI", read.Text(4)},
                    {"NRDOC", read.Text(5)},
                    {"SERIE", read.Text(6)},
                    {"DATVEN", DateFromSql(read.Value(7))}});
  }
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  // The total row is written only when the sum is not zero, so a year without purchases or sales
  // leaves its list empty.
  if (!total.IsZero())
    Append(list, {{"DES", QStringLiteral("Totale ->")}, {bought ? "TOTACQ" : "TOTVEN", D(total)}});
  return Outcome::Success();
}

}  // namespace

void DefineAssetBookList(TMemDataSet& list) {
  // The names must match those in AppendBookRow, since Append passes over a name it cannot find.
  // The last two columns are hidden and carry the row kind and the information mark.
  Define(list, {{"COD", ftString, 8, "Codice"},
                {"DES", ftString, 48, "Descrizione"},
                {"ANNO", ftString, 4, "Anno"},
                {"DESOPE", ftString, 14, "operazione"},
                {"TOTACQ", ftFloat, 0, "Costo orig."},
                {"INC", ftFloat, 0, "+/- rivalutaz."},
                {"VALBENE", ftFloat, 0, "Valore att."},
                {"PERC", ftFloat, 0, "% Amm."},
                {"AMM", ftFloat, 0, "quota ded."},
                {"NOAMM", ftFloat, 0, "quota ind."},
                {"FDOAMM", ftFloat, 0, "totale F.do"},
                {"RESIDUO", ftFloat, 0, "Residuo"},
                {"TIPORIGA", ftString, 1, nullptr},
                {"OKAUXINFO", ftString, 1, nullptr}});
}

void DefineAssetValueCheckList(TMemDataSet& list) {
  // The first four amounts are the ones LoadValueCheck puts into each asset. This is the check
  // that also shows the purchase and sale dates.
  DefineCheck(list, {"Descrizione sottoconto", 30, "s/do es. fisc."},
              {{"TOTACQ", ftFloat, 0, "Tot. acquisto"},
               {"TOTINC", ftFloat, 0, "+/- incr/decr."},
               {"TOTVEN", ftFloat, 0, "Tot. vendita"},
               {"VALESERCIZIO", ftFloat, 0, "Val. es. fiscale"},
               {"DATACQ", ftDate, 0, "data acquisto"},
               {"DATVEN", ftDate, 0, "data vendita"}});
}

void DefineDepreciationCheckList(TMemDataSet& list) {
  // Both quotas are columns of the one list that serves the deductible and the non-deductible
  // section.
  DefineCheck(list, {"Descrizione sottoconto", 35, "s/so es. fisc."},
              {{"QUOTEAMM", ftFloat, 0, "quote amm.to"}, {"QUOTENOAMM", ftFloat, 0, "quote non deduc."}});
}

void DefineFundCheckList(TMemDataSet& list) {
  DefineCheck(list, {"Descrizione conto", 30, "s/do es. fisc."},
              {{"TOTAMM", ftFloat, 0, "f/do amm.to"}, {"TOTNOAMM", ftFloat, 0, "f/do non deduc."}});
}

void DefineBoughtAssetList(TMemDataSet& list) {
  Define(list, {{"COD", ftString, 8, "Cod."},
                {"DES", ftString, 30, "Descrizione cespite"},
                {"TOTACQ", ftFloat, 0, "Importo "},
                {"CODFOR", ftString, 6, "Cod.F"},
                {"DESFOR", ftString, 30, "Fornitore"},
                {"NRDOC", ftString, 8, "Nr.Doc."},
                {"SERIE", ftString, 1, "S"},
                {"DATACQ", ftDate, 0, "del"},
                {"NRPROT", ftInteger, 0, "Nr.Prot."},
                {"DATREG", ftDate, 0, "Data reg."}});
}

void DefineSoldAssetList(TMemDataSet& list) {
  // NRDOC and SERIE have the same names as in the list of purchases but are filled from the number
  // and series of the sales document.
  Define(list, {{"COD", ftString, 8, "Cod."},
                {"DES", ftString, 30, "Descrizione cespite"},
                {"TOTVEN", ftFloat, 0, "Importo"},
                {"CODCLI", ftString, 6, "Cod.C"},
                {"DESCLI", ftString, 30, "Cliente"},
                {"NRDOC", ftString, 8, "Nr.Doc."},
                {"SERIE", ftString, 1, "S"},
                {"DATVEN", ftDate, 0, "del"}});
}

// Returns the reason for refusing a year, or an empty text if it is accepted. With fiscal year
// 2024, the years 2000 to 2024 pass, while 1999 and 2025 are refused.
QString AssetSummaryYearRefusal(int year, int fiscalYear) {
  if (year < 2000) return QStringLiteral("Anno minore di 2000");
  if (year > fiscalYear) return QStringLiteral("Anno maggiore di esercizio fiscale corrente");
  return QString();
}

// The running balances serve only for the current fiscal year before its fiscal save. With fiscal
// year 2024 and no save done, 2024 gives false and 2023 gives true.
bool AssetSummaryUsesSavedBalances(int year, int fiscalYear, bool fiscalSaveDone) {
  return fiscalSaveDone || year != fiscalYear;
}

Outcome LoadAssetSummaries(CompanyContext& company, TMAdoConnection* sharedTables, const AssetSummaryChoice& choice,
                           const AssetSummaryLists& lists, const RunProgress& progress) {
  // The six lists must be defined beforehand, since here they are only emptied and no columns are
  // created.
  TMemDataSet* all[] = {lists.book, lists.values, lists.depreciation, lists.funds, lists.bought, lists.sold};
  // The guards live in this vector until the function is left, on the early failure returns as
  // well, so no list is released while it is still being filled.
  std::vector<std::unique_ptr<DisabledControls>> quiet;
  for (TMemDataSet* list : all) {
    list->EmptyTable();
    quiet.push_back(std::make_unique<DisabledControls>(*list));
  }
  // The 9 is the number of Step calls below, two of them after the ledger has been read. Adding or
  // removing a step means changing it here as well.
  progress.Phase(QStringLiteral("Analisi archivi cespiti"), 9);
  // A failure returns at once without clearing anything, so the lists filled up to then keep their
  // rows and the later ones stay empty.
  if (Outcome r = LoadBook(company, sharedTables, choice, *lists.book); !r) return r;
  progress.Step();
  // Read once for the three checks, so that they compare the assets with the same balances.
  LedgerFigures ledger;
  if (Outcome r = ReadLedger(company, choice, &ledger); !r) return r;
  progress.Step();
  progress.Step();
  if (Outcome r = LoadValueCheck(company, choice.year, ledger, *lists.values); !r) return r;
  progress.Step();
  if (Outcome r = LoadDepreciationCheck(company, choice.year, ledger, *lists.depreciation); !r) return r;
  progress.Step();
  if (Outcome r = LoadFundCheck(company, choice.year, ledger, *lists.funds); !r) return r;
  progress.Step();
  if (Outcome r = LoadBoughtOrSold(company, choice.year, true, *lists.bought); !r) return r;
  progress.Step();
  if (Outcome r = LoadBoughtOrSold(company, choice.year, false, *lists.sold); !r) return r;
  progress.Step();
  // Filling leaves the cursor at the end, so the lists are put back on their first row while the
  // guards still hold.
  for (TMemDataSet* list : all) list->First();
  progress.Step();
  return Outcome::Success();
}

}  // namespace crv

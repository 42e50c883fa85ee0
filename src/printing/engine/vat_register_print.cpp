/*
 * Lays out the VAT registers, their drafts and the single art.39 register, and records a
 * definitive print in the database. The documents of the period are read into memory first; the
 * page frame then asks for cells through a callback, and a new row pulls the next line, building a
 * document's lines and totals when the previous one is used up. Page, running and document totals
 * are shared state, so the page reset has to come before the next document is built. Marks are
 * gathered during layout and written afterwards, once the documents are found to read as printed.
 */
#include "printing/engine/vat_register_print.h"

#include <QHash>
#include <memory>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/printed_content.h"

namespace crv {

namespace {

const QString kDashes = QString(132, QLatin1Char('-'));

// The number indexes the cells of a built line, which are filled the same way for the different
// layouts; a layout picks and orders them. {3, 27} takes the party name, held with up to 30
// characters, and cuts it to the 27 that column has.
struct CellRef {
  int cell;
  int cut = 0;  // the first `cut` characters; 0 the whole cell
};

// The column is the 1-based print column, the total an index into the page and running totals: 0
// gross, 1 taxable, 2 VAT, 3 account amounts, 4 withholding.
struct TotalRef {
  int column;
  int total;
};

}  // namespace

// One register's shape. The column specification and the cells go together, the n-th entry of
// cells filling the n-th column of spec; changing one without the other puts values under the
// wrong headings.
struct TVatRegisterPrint::Layout {
  QString suffix;
  QString spec;  // "%d" stands for the amount decimals, "%C" for the causal title
  std::vector<CellRef> cells;
  int labelColumn = 0;  // 0: no totals
  int labelWidth = 0;   // right-aligned in that many characters; 0 as it is
  std::vector<TotalRef> totals;
};

struct TVatRegisterPrint::Row {
  qint64 IDDOC = 0;
  int TIPOOPE = 0;
  QString DESIVA, CODCAU;
  int OKAUTOFT = 0;
  QDate DATREG, DATDOC;
  QString NRDOC, SERIE;
  int NRPROT = 0;
  Currency TOTFATT, TOTVAL;
  QString NOTE;
  double SEGNOOPE = 1;
  QString CODVAL, CODANA, TIPOREG;
  int NRPAGUNI = 0, NRRIGUNI = 0, PAGONLINE = 0;
  qint64 IDDOCFATPAG = 0;
};

struct TVatRegisterPrint::VatRow {
  QString code, tvent, tiporeg;
  double det = 0, taxable = 0, vat = 0;  // as stored, before sign and suspension
};

struct TVatRegisterPrint::Party {
  bool found = false;
  QString DES, RAGAUX, INDANA, CAP, CITTA, PR, STATO;
};

// Lookups kept for the whole run, as the same parties, causals and codes return on many documents.
// A code that is not found is stored as well, so it is not queried again; the entries are not
// refreshed while the run lasts.
struct TVatRegisterPrint::Caches {
  QHash<QString, Party> parties;
  struct Causal {
    int IVASOSP = 1, TIPOOPE = 0;
    QString DES;
  };
  QHash<QString, Causal> causals;
  QHash<QString, QString> vatCodes;
  QHash<QString, QString> accounts;
  QHash<QString, int> ledgers;
};

namespace {

// A column is title, type, width, alignment and, for amounts, decimals. The widths here add up to
// 121, which with one blank between the 12 columns makes the 132 characters of kDashes.
const QString kCostsPurchases = QStringLiteral(
    "Data reg,A,10,L;NrProt,A,6,R;Fornitore / costo,A,30,L;Nr.Doc,A,7,R;Del,A,10,L;Tot.Fatt.,#,9,R,%d;"
    "C.Iva,A,10,L;Det.,A,4,R;V,A,1,L;Imponib.,#,9,R,%d;Iva,#,9,R,%d;Causale,A,16,L");
const QString kCashPurchases = QStringLiteral(
    "Data reg,A,10,L;Prot.,A,5,R;Data doc,A,10,L;Nr.Doc,A,7,R;Lordo,#,9,R,%d;C.Iva,A,10,L;Imponib.,#,9,R,%d;"
    "Det.,A,4,R;Iva,#,8,R,%d;Data pag,A,10,L;Fornitore / descrizione,A,30,L;Netto/sp.,#,9,R,%d");
const QString kPurchases = QStringLiteral(
    "Data reg,A,10,L;NrProt,A,6,R;Fornitore,A,27,L;Nr.Doc,A,7,R;Del,A,10,L;Tot.Fatt.,#,11,R,%d;C.Iva,A,10,L;"
    "Det.,A,4,R;V,A,1,L;Imponib.,#,10,R,%d;Iva,#,10,R,%d;%C,A,16,L");
const QString kRevenueSales = QStringLiteral(
    "Data reg,A,10,L;Nr.Doc,A,7,R;Del,A,10,L;Cliente / ricavo,A,30,L;Tot.Fatt.,#,9,R,%d;C.Iva,A,10,L;"
    "Imponib.,#,9,R,%d;Iva,#,9,R,%d;Causale,A,16,L");
const QString kCashSales = QStringLiteral(
    "Data reg,A,10,L;Prot,A,4,R;Data doc,A,10,L;Nr.Doc,A,6,R;Lordo,#,9,R,%d;C.Iva,A,10,L;Imponib.,#,9,R,%d;"
    "Iva,#,8,R,%d;Data inc,A,10,L;Cliente / descrizione,A,29,L;Netto/on.,#,9,R,%d;Ritenuta,#,7,R,%d");
const QString kSales = QStringLiteral(
    "Data reg,A,10,L;Nr.Doc,A,7,R;Del,A,10,L;Cliente,A,27,L;Tot.Fatt.,#,11,R,%d;C.Iva,A,10,L;Imponib.,#,10,R,%d;"
    "Iva,#,10,R,%d;%C,A,16,L");
const QString kTakings = QStringLiteral(
    "Data reg,A,10,L;%C,A,30,L;Corrispettivo,#,13,R,%d;C.Iva,A,10,L;Imponib.,#,9,R,%d;Iva,#,9,R,%d;Note,A,30,L");
const QString kDraftPurchases = QStringLiteral(
    "Data reg,A,10,L;NrProt,A,6,R;Nr.Doc,A,7,R;Del,A,10,L;Tot.Fatt.,#,9,R,%d;C.Iva,A,10,L;Det.,A,4,R;V,A,1,L;"
    "Imponib.,#,9,R,%d;Iva,#,9,R,%d;Conto,A,8,L;Descrizione,A,27,L;S,A,1,L;Importo,#,9,R,%d");
const QString kDraftSales = QStringLiteral(
    "Data reg,A,10,L;Nr.Doc,A,7,R;Del,A,10,L;Tot.Fatt.,#,9,R,%d;C.Iva,A,10,L;Imponib.,#,9,R,%d;Iva,#,9,R,%d;"
    "Conto,A,8,L;Descrizione,A,31,L;S,A,1,L;Importo,#,9,R,%d");
const QString kDraftTakings = QStringLiteral(
    "Data reg,A,10,L;Causale,A,30,L;Tot.corr.,#,9,R,%d;C.Iva,A,10,L;Imponib.,#,9,R,%d;Iva,#,9,R,%d;"
    "Conto,A,8,L;Descrizione,A,31,L;S,A,1,L;Importo,#,9,R,%d");
const QString kArt39 = QStringLiteral(
    "Nr,A,2,R;Data reg,A,10,L;NrProt,A,6,R;Nr.Doc,A,7,R;Del,A,10,L;Tp,A,2,L;Cliente/Fornitore,A,27,L;"
    "Totale doc,#,11,R,%d;C.Iva,A,10,L;Imponib.,#,10,R,%d;Iva,A,10,R,%d;Causale,A,16,L");

// ReadDocument takes the values by position, from 0 for IDDOC to 20 for IDDOCFATPAG, so a column
// put in the middle here moves the reader's indexes. OpenRegisterRows and StillAsPrinted append
// their own WHERE.
const QString kDocumentSelect = QStringLiteral(
    "SELECT IDDOC, TIPOOPE, DESIVA, CODCAU, OKAUTOFT, DATREG, DATDOC, NRDOC, NRPROT, TOTFATT, SERIE, NOTE, "
    "SEGNOOPE, TOTVAL, CODVAL, CODANA, TIPOREG, NRPAGUNI, NRRIGUNI, PAGONLINE, IDDOCFATPAG FROM MOVIVA");
// The order by IDRIG matters twice: it sets the printed order of the VAT rows, and it keeps the
// content compared by StillAsPrinted in the order it had at printing.
const QString kVatRowsSelect = QStringLiteral(
    "SELECT CODIVA, DET, TVENT, IMP, IVA, TIPOREG FROM RIGIVA WHERE IDDOC = ? ORDER BY IDDOC, IDRIG");

const std::vector<CellRef> kPurchaseCells = {{0}, {2}, {3, 27}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}};
const std::vector<CellRef> kSaleCells = {{0}, {4}, {5}, {3, 27}, {6}, {7}, {10}, {11}, {12}};

}  // namespace

// --------------------------------------------------------------- helpers

QString RegisterKindTitle(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("REGISTRO ACQUISTI");
    case 2: return QStringLiteral("REGISTRO FATTURE EMESSE");
    case 3: return QStringLiteral("REGISTRO CORRISPETTIVI");
    case 4: return QStringLiteral("BROGLIACCIO ACQUISTI");
    case 5: return QStringLiteral("BROGLIACCIO FATTURE EMESSE");
    case 6: return QStringLiteral("BROGLIACCIO CORRISPETTIVI");
    case 7: return QStringLiteral("REGISTRO IVA UNICO ART.39");
    default: return QStringLiteral("nessuna scelta");
  }
}

// A draft shares the code of its register, so kind 4 reads the same TIPOREG 1 documents as kind 1.
// An empty code marks an unknown kind, for which OpenRegisterRows succeeds without any rows.
QString RegisterCodeOfKind(int kind) {
  switch (kind) {
    case 1: case 4: return QStringLiteral("1");
    case 2: case 5: return QStringLiteral("2");
    case 3: case 6: return QStringLiteral("3");
    case 7: return QStringLiteral("7");
    default: return QString();
  }
}

// Selection and VatRegisterBookKey both go through here, so the documents read and the book they
// are numbered in agree on the section. Takings use the fixed section A and the art.39 register an
// asterisk, whatever section was chosen.
QString RegisterSectionOfKind(int kind, const QString& nrsez) {
  if (kind == 3 || kind == 6) return QStringLiteral("A");
  if (kind == 7) return QStringLiteral("*");
  return nrsez;
}

namespace {

QString AmountText(Currency c, int decimals) { return RegisterAmountText(c, decimals); }

// Trims trailing zeros and then a bare point: 12.5000 gives 12,5 and 100.0000 gives 100. The test
// for a point ends the loop once it is gone, else the zeros of 100 would go too.
QString NumberText(double v) {
  QString s = QString::number(v, 'f', 4);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString DateCell(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(" "); }

Currency Times(Currency c, double factor) { return Currency::FromDouble(c.ToDouble() * factor); }

// "%15.<d>f" with a decimal comma.
QString Field15(Currency c, int decimals) { return AmountText(c, decimals).rightJustified(15); }

}  // namespace

// --------------------------------------------------------------- the run

TVatRegisterPrint::TVatRegisterPrint(CompanyContext& company, VatRegisterChoice choice)
    : company_(company), choice_(std::move(choice)), caches_(new Caches) {
  const int k = choice_.kind;
  draft_ = k >= 4 && k <= 6;
  art39_ = k == 7;
  // Where the company keeps the single register, kinds 1 to 3 print the page and row a document
  // has there in place of its causal.
  art39Reference_ = k >= 1 && k <= 3 && company_.Paracon().OKREGUNI;
  definitive_ = choice_.definitive && !draft_;  // a draft is never on the book
  decimals_ = company_.Paracon().NRDECBASE;
  accountingType_ = company_.Paracon().accountingType;
}

TVatRegisterPrint::~TVatRegisterPrint() { delete caches_; }

QString TVatRegisterPrint::Amount(Currency c) const { return AmountText(c, decimals_); }

// Keeps the first error. An error without text gets a general message, because the callers test
// failure_ for being non-empty and would otherwise carry on as if nothing had happened.
QString TVatRegisterPrint::Fail(const QString& error) {
  if (failure_.isEmpty()) failure_ = error.isEmpty() ? QStringLiteral("Errore di lettura dei movimenti") : error;
  return failure_;
}

TVatRegisterPrint::Row TVatRegisterPrint::ReadDocument(const Prepared& q) {
  Row r;
  r.IDDOC = q.Int(0);
  r.TIPOOPE = int(q.Int(1));
  r.DESIVA = q.Text(2).trimmed();
  r.CODCAU = q.Text(3).trimmed();
  r.OKAUTOFT = int(q.Int(4));
  r.DATREG = DateFromSql(q.Value(5));
  r.DATDOC = DateFromSql(q.Value(6));
  r.NRDOC = q.Text(7).trimmed();
  r.NRPROT = int(q.Int(8));
  r.TOTFATT = Currency::FromDouble(q.Double(9));
  r.SERIE = q.Text(10).trimmed();
  r.NOTE = q.Text(11).trimmed();
  // The sign multiplies the document's amounts, so a null or zero is read as 1; taken as it is, it
  // would print the document with zero amounts.
  r.SEGNOOPE = q.IsNull(12) || q.Double(12) == 0 ? 1 : q.Double(12);
  r.TOTVAL = Currency::FromDouble(q.Double(13));
  r.CODVAL = q.Text(14).trimmed();
  r.CODANA = q.Text(15).trimmed();
  r.TIPOREG = q.Text(16).trimmed();
  r.NRPAGUNI = int(q.Int(17));
  r.NRRIGUNI = int(q.Int(18));
  r.PAGONLINE = int(q.Int(19));
  r.IDDOCFATPAG = q.Int(20);
  return r;
}

// Positions follow kVatRowsSelect, but the values are listed in the member order of VatRow: the
// three texts first (columns 0, 2 and 5), then the three numbers (1, 3 and 4).
TVatRegisterPrint::VatRow TVatRegisterPrint::ReadVatRow(const Prepared& q) {
  return {q.Text(0).trimmed(), q.Text(2).trimmed(), q.Text(5).trimmed(), q.Double(1), q.Double(3), q.Double(4)};
}

// Every value of the document the register prints or totals; the marks
// (OKBOLL, the single register's page and place) are checked by the marking.
QByteArray TVatRegisterPrint::ContentOf(const Row& r, const std::vector<VatRow>& vatRows) {
  // Printing and checking both build their content here, so a value added or moved changes both
  // sides alike. The VAT rows are included because they can change while the document's own record
  // stays the same.
  PrintedContent content;
  content << DateCell(r.DATREG) << DateCell(r.DATDOC) << r.NRDOC << r.SERIE << double(r.NRPROT)
          << r.TOTFATT.ToDouble() << r.TOTVAL.ToDouble() << r.SEGNOOPE << r.CODANA << r.CODCAU << r.DESIVA << r.NOTE
          << r.CODVAL << r.TIPOREG << double(r.TIPOOPE) << double(r.OKAUTOFT) << double(r.PAGONLINE)
          << double(r.IDDOCFATPAG);
  for (const VatRow& v : vatRows) content << v.code << v.det << v.tvent << v.taxable << v.vat << v.tiporeg;
  return content.Take();
}

Outcome TVatRegisterPrint::StillAsPrinted(TMAdoConnection& db, const TRegisterMark& mark) {
  Prepared document(db, kDocumentSelect + QStringLiteral(" WHERE IDDOC = ?"));
  Prepared rows(db, kVatRowsSelect);
  if (!document.Query({mark.IDDOC}) || !rows.Query({mark.IDDOC}))
    return Outcome::Failure(document.Error().isEmpty() ? rows.Error() : document.Error());
  // A document that is gone compares as empty content against what was printed.
  if (!document.Row()) return SameAsPrinted(mark.printed, {});
  std::vector<VatRow> vatRows;
  // Next gives false both at the end and on an error, so the error is looked at after the loop;
  // without that, a broken read would pass for a document with fewer rows.
  for (bool row = rows.Row(); row; row = rows.Next()) vatRows.push_back(ReadVatRow(rows));
  if (!rows.Error().isEmpty()) return Outcome::Failure(rows.Error());
  return SameAsPrinted(mark.printed, ContentOf(ReadDocument(document), vatRows));
}

Outcome TVatRegisterPrint::OpenRegisterRows(bool* any) {
  *any = false;
  rows_.clear();
  rowIndex_ = -1;
  const QString anno = choice_.ANNO.trimmed();
  // The year must have four characters, begin with a digit and be above zero as a number: 2024
  // passes; 24, 0000 and 20x4 do not.
  if (anno.size() != 4 || !anno.at(0).isDigit() || anno.toInt() <= 0)
    return Outcome::Failure(QStringLiteral("Anno errato"));
  // A trial runs on from the book as a definitive print would, unless told
  // where; a draft only from where it was told.
  if (!draft_ && !choice_.start.read && (definitive_ || !choice_.start.typed.lastPage))
    if (Outcome read = ReadVatRegisterStart(company_, nullptr, &choice_); !read) return read;
  if (RegisterCodeOfKind(choice_.kind).isEmpty()) return Outcome::Success();
  QVariantList params;
  // IDDOC closes the sort, so documents equal in date, numbers and series still have one fixed
  // order, and a trial and a later definitive print list them alike.
  const QString sql = kDocumentSelect + QStringLiteral(" WHERE ") + Selection(&params) +
                      QStringLiteral(" ORDER BY DATREG, NRPROT, NRDOC, SERIE, IDDOC");
  Prepared q(company_.Connection(), sql);
  if (!q.Query(params)) return Outcome::Failure(q.Error());
  // The whole range is kept in memory: the layout walks rows_ by index and can start over from the
  // first document without querying MOVIVA again.
  while (q.Row()) {
    rows_.push_back(ReadDocument(q));
    if (!q.Next()) {
      if (!q.Error().isEmpty()) return Outcome::Failure(q.Error());
      break;
    }
  }
  const bool filtered = !choice_.SELCODCAU.trimmed().isEmpty() || !choice_.SELKEYCONTO.trimmed().isEmpty() ||
                        !choice_.SELCODIVA.trimmed().isEmpty();
  // The causal, account and VAT code filters count for drafts alone. A register takes the whole
  // selection even if they are set, as a document filtered out would leave a gap in it.
  if (filtered && draft_) {
    std::vector<Row> kept;
    for (const Row& r : rows_) {
      if (PassesFilters(r.IDDOC)) kept.push_back(r);
      if (!failure_.isEmpty()) return Outcome::Failure(failure_);
    }
    rows_.swap(kept);
  }
  page_ = progressive_ = document_ = {};
  *any = !rows_.empty();
  return Outcome::Success();
}

// Builds the WHERE text with its parameters in matching order. A definitive print uses it twice:
// to read the documents, and in StoreVatRegisterPrint to count those left after marking. The
// marking must therefore take a document out of this condition, which OKBOLL = -1 or a non-zero
// NRPAGUNI does.
QString TVatRegisterPrint::Selection(QVariantList* params) const {
  params->clear();
  // The single register takes the three register types over all activities and sections. The
  // bounds on NRPAGUNI are 0 to 0 in a definitive print, meaning not yet on a page, and 0 to 65000
  // otherwise, so a trial also shows documents already printed.
  if (art39_) {
    *params << SqlDate(choice_.DAT1) << SqlDate(choice_.DAT2) << 0 << (definitive_ ? 0 : 65000);
    return QStringLiteral("TIPOREG IN ('1', '2', '3') AND DATREG >= ? AND DATREG <= ? AND "
                          "coalesce(NRPAGUNI, 0) >= ? AND coalesce(NRPAGUNI, 0) <= ?");
  }
  QString where = QStringLiteral("TIPOREG = ? AND CODATT = ? AND NRSEZ = ? AND DATREG >= ? AND DATREG <= ?");
  *params << RegisterCodeOfKind(choice_.kind) << choice_.CODATT << RegisterSectionOfKind(choice_.kind, choice_.NRSEZ)
          << SqlDate(choice_.DAT1) << SqlDate(choice_.DAT2);
  if (definitive_) where += QStringLiteral(" AND coalesce(OKBOLL, 0) = 0");
  // Where the single register is kept, a document needs its page there before it goes on the
  // definitive register, since its row prints that page as the reference.
  if (definitive_ && company_.Paracon().OKREGUNI) where += QStringLiteral(" AND coalesce(NRPAGUNI, 0) <> 0");
  return where;
}

// An empty filter passes; those that are set must all match, and the first one that fails ends the
// check. A query error also gives false, so the caller has to look at failure_ to tell it from a
// document that does not match.
bool TVatRegisterPrint::PassesFilters(qint64 iddoc) {
  auto found = [&](const char* sql, const QString& value) {
    if (value.trimmed().isEmpty()) return true;
    Prepared q(company_.Connection(), QString::fromLatin1(sql));
    if (!q.Query({iddoc, value.trimmed()})) {
      Fail(q.Error());
      return false;
    }
    return q.Row();
  };
  return found("SELECT 1 FROM MOVIVA WHERE IDDOC = ? AND CODCAU = ?", choice_.SELCODCAU) &&
         found("SELECT 1 FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ?", choice_.SELKEYCONTO) &&
         found("SELECT 1 FROM RIGIVA WHERE IDDOC = ? AND CODIVA = ?", choice_.SELCODIVA);
}

// --------------------------------------------------------------- layout

void TVatRegisterPrint::PrepareRegisterLayout(TWinPRNREG& frame, bool laser) {
  // Built once and kept for the life of the program, so the pointer stored in layout_ stays valid
  // after this method returns.
  static const std::vector<Layout> layouts = [] {
    std::vector<Layout> l(11);
    l[0] = {QStringLiteral("  /   C O S T I"), kCostsPurchases, kPurchaseCells, 5, 0, {{6, 0}, {10, 1}, {11, 2}}};
    l[1] = {QStringLiteral("  /  S P E S E"), kCashPurchases,
            {{0}, {2}, {5}, {4}, {6}, {7}, {10}, {8}, {11}, {1}, {3}, {20}}, 4, 0,
            {{5, 0}, {7, 1}, {9, 2}, {12, 3}}};
    l[2] = {QString(), kPurchases, kPurchaseCells, 5, 0, {{6, 0}, {10, 1}, {11, 2}}};
    l[3] = {QStringLiteral("  /  R I C A V I"), kRevenueSales, kSaleCells, 4, 27, {{5, 0}, {7, 1}, {8, 2}}};
    l[4] = {QStringLiteral("  /  I N C A S S I"), kCashSales,
            {{0}, {2}, {5}, {4}, {6}, {7}, {10}, {11}, {1}, {3}, {20}, {15}}, 4, 0,
            {{5, 0}, {7, 1}, {8, 2}, {11, 3}, {12, 4}}};
    l[5] = {QString(), kSales, kSaleCells, 4, 27, {{5, 0}, {7, 1}, {8, 2}}};
    l[6] = {QString(), kTakings, {{0}, {12}, {6}, {7}, {10}, {11}, {13}}, 2, 16, {{3, 0}, {5, 1}, {6, 2}}};
    l[7] = {QString(), kDraftPurchases,
            {{0}, {2}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {16}, {18, 27}, {17}, {19}}, 4, 0,
            {{5, 0}, {9, 1}, {10, 2}}};
    l[8] = {QString(), kDraftSales, {{0}, {4}, {5}, {6}, {7}, {10}, {11}, {16}, {18}, {17}, {19}}, 3, 0,
            {{4, 0}, {6, 1}, {7, 2}}};
    l[9] = {QString(), kDraftTakings, {{0}, {12}, {6}, {7}, {10}, {11}, {16}, {18}, {17}, {19}}, 2, 27,
            {{3, 0}, {5, 1}, {6, 2}}};
    l[10] = {QString(), kArt39, {{21}, {0}, {2}, {4}, {5}, {22}, {3, 27}, {6}, {7}, {10}, {11}, {12}}, 0, 0, {}};
    return l;
  }();
  const int k = choice_.kind;
  if (k < 1 || k > 7) return;
  // The frame is kept by address for the row methods, which read its page measures, so it has to
  // outlive the layout run.
  frame_ = &frame;
  // Purchases and invoices issued have three layouts by accounting type: costs or revenues for 1,
  // cash basis for 3, the plain one for the rest. Kinds 3 to 7 have one each at kind + 3, so
  // takings are at 6 and the art.39 register at 10.
  switch (k) {
    case 1: layout_ = &layouts[accountingType_ == 1 ? 0 : accountingType_ == 3 ? 1 : 2]; break;
    case 2: layout_ = &layouts[accountingType_ == 1 ? 3 : accountingType_ == 3 ? 4 : 5]; break;
    default: layout_ = &layouts[k + 3]; break;
  }
  static const char* const titles[] = {"",
                                       "R E G I S T R O   A C Q U I S T I",
                                       "R E G I S T R O   F A T T U R E   E M E S S E",
                                       "R E G I S T R O   C O R R I S P E T T I V I",
                                       "BROGLIACCIO ACQUISTI",
                                       "BROGLIACCIO FATTURE EMESSE",
                                       "BROGLIACCIO CORRISPETTIVI",
                                       "Registro iva unico DPR 633/72 art 39/2"};
  QString title = QString::fromLatin1(titles[k]) + layout_->suffix;
  if (!choice_.DESBROGLIACCIO.trimmed().isEmpty()) title += QLatin1Char(' ') + choice_.DESBROGLIACCIO.trimmed();
  QString spec = layout_->spec;
  // With two decimals, Tot.Fatt.,#,9,R,%d becomes Tot.Fatt.,#,9,R,2. The heading put for %C has to
  // agree with cell 12, which holds the art.39 page and row under the same setting.
  spec.replace(QStringLiteral("%d"), QString::number(decimals_));
  spec.replace(QStringLiteral("%C"), company_.Paracon().OKREGUNI ? QStringLiteral("Rif. reg. Art.39")
                                                                 : QStringLiteral("Causale"));
  frame.company = choice_.company;
  // The 1 or 3 matches the footer lines the row methods fill: a rule for the art.39 register; a
  // rule, the page totals and the running totals for the others. The callback captures this
  // object, which must live as long as the frame calls it.
  frame.PrepareLayout(title, art39_ ? 1 : 3, spec,
                      [this](int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                             int& state) {
                        switch (choice_.kind) {
                          case 1: PurchasesRegisterRow(page, row, column, footer, value, text, blank, state); break;
                          case 2: SalesRegisterRow(page, row, column, footer, value, text, blank, state); break;
                          case 3: TakingsRegisterRow(page, row, column, footer, value, text, blank, state); break;
                          case 4: DraftPurchasesRow(page, row, column, footer, value, text, blank, state); break;
                          case 5: DraftSalesRow(page, row, column, footer, value, text, blank, state); break;
                          case 6: DraftTakingsRow(page, row, column, footer, value, text, blank, state); break;
                          default: Art39RegisterRow(page, row, column, footer, value, text, blank, state); break;
                        }
                      },
                      laser);
  frame.TITREG2 = art39_ ? QString() : QStringLiteral("attività: ") + choice_.CODATT_DES;
  frame.TITREG3 = art39_ || choice_.SEZIONALI_DES.isEmpty() ? QString()
                                                            : QStringLiteral("sezionale: ") + choice_.SEZIONALI_DES;
  // Every print numbers its pages after the last page of the book.
  frame.PageSuffix = choice_.ANNO.trimmed();
  frame.NRPAGE = QStringLiteral("'Pagina: '+PAGENUMBER+") + QString::number(choice_.start.LastPage());
}

Outcome TVatRegisterPrint::LayOut(TWinPRNREG& frame, int rowsPerPage, std::vector<TRegisterPage>* pages) {
  // Starts from a clean state so the same rows can be laid out again. Marks left from an earlier
  // layout would make StoreVatRegisterPrint mark a document twice, and the second update, finding
  // it marked, would stop the storing.
  failure_.clear();
  marks_.clear();
  lastPrinted_ = {};
  documentOrdinal_ = 0;
  documentOrdinalTotal_ = 0;
  // Has to agree with the offset in the frame's NRPAGE: with 12 as the last page of the book both
  // start at 13, one printed on the page, the other stored in NRPAGUNI by the art.39 marking.
  pageNumber_ = choice_.start.LastPage() + 1;
  lastPage_ = 0;
  const Outcome read = frame.RunReading(company_.Connection(), rowsPerPage, pages);
  if (!read && failure_.isEmpty()) failure_ = read.Message();
  // The row methods cannot return an error; they leave it in failure_ and stop. The pages and
  // marks gathered up to then are dropped, so a register cut off halfway is neither printed nor
  // marked.
  if (!failure_.isEmpty()) {
    pages->clear();
    marks_.clear();
    return Outcome::Failure(failure_);
  }
  return Outcome::Success();
}

// --------------------------------------------------------------- rows

void TVatRegisterPrint::PurchasesRegisterRow(int p, int r, int c, bool f, QString& v, QString& t, bool& b, int& s) {
  // Six kinds share RowOperation; layout_ and the kind in choice_ make the difference between
  // them.
  RowOperation(p, r, c, f, v, t, b, s);
}
void TVatRegisterPrint::SalesRegisterRow(int p, int r, int c, bool f, QString& v, QString& t, bool& b, int& s) {
  RowOperation(p, r, c, f, v, t, b, s);
}
void TVatRegisterPrint::TakingsRegisterRow(int p, int r, int c, bool f, QString& v, QString& t, bool& b, int& s) {
  RowOperation(p, r, c, f, v, t, b, s);
}
void TVatRegisterPrint::DraftPurchasesRow(int p, int r, int c, bool f, QString& v, QString& t, bool& b, int& s) {
  RowOperation(p, r, c, f, v, t, b, s);
}
void TVatRegisterPrint::DraftSalesRow(int p, int r, int c, bool f, QString& v, QString& t, bool& b, int& s) {
  RowOperation(p, r, c, f, v, t, b, s);
}
void TVatRegisterPrint::DraftTakingsRow(int p, int r, int c, bool f, QString& v, QString& t, bool& b, int& s) {
  RowOperation(p, r, c, f, v, t, b, s);
}

// Holds after the summary has been closed, which sets the count to its rows + 3. With 4 codes that
// is 4 + 3 + 3 = 10 lines: four rows, the heading, the total and four rules.
int TVatRegisterPrint::SummaryBlockLines(bool vat) const {
  return (vat ? vatSummaryCount_ : causalSummaryCount_) + 3;
}

// Line `index` (0-based) of a closing block; empty past its end.
QString TVatRegisterPrint::SummaryLine(bool vat, int index) const {
  // With two rows: 0 rule, 1 heading, 2 rule, 3 and 4 the rows, 5 rule, 6 the total, 7 rule. From
  // 8 on the text is empty, which tells RowOperation that the block is over.
  const int rows = vat ? int(vatSummary_.size()) : int(causalSummary_.size());
  if (index == 0 || index == 2 || index == rows + 3 || index == rows + 5) return kDashes;
  const bool purchases = choice_.kind == 1 || choice_.kind == 4;
  if (index == 1) {
    if (!vat)
      return QStringLiteral(
          "* RIEPILOGO PER CAUSALE * Cod. Descrizione causale               Totale Lordo        Imponib.   "
          "          Iva");
    return purchases ? QStringLiteral("* RIEPILOGO TOTALI IVA * Codiva iva    Totale Lordo   Imponib.Detr.       Iva "
                                      "Detr. Imponib.Indetr.     Iva indetr.")
                     : QStringLiteral("* RIEPILOGO TOTALI IVA * Codiva iva    Totale Lordo        Imponib.  Iva "
                                      "definitiva  Iva in sospeso");
  }
  if (index > rows + 5) return QString();
  const bool total = index == rows + 4;
  if (vat) {
    const TRecTotali& row = total ? vatTotal_ : vatSummary_[index - 3];
    // 25 blanks, 10 characters for the code and a space put the first amount at character 37; with
    // 15 characters an amount and a space between, they stay under the headings above. Padding
    // does not cut, so a longer description would push them right.
    QString line = QString(25, QLatin1Char(' ')) + (total ? QStringLiteral(" ") : row.description).leftJustified(10) +
                   QLatin1Char(' ');
    // Purchases show the non-deductible parts at 3 and 4, the other registers the suspended VAT at
    // 5. BuildDocumentLines puts the VAT of a TIPOREG 4 row in 5 and splits that of other rows
    // between 2 and 4.
    const std::vector<int> fields = purchases ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{0, 1, 2, 5};
    QStringList amounts;
    for (int i : fields) amounts << Field15(row.d[i], decimals_);
    return line + amounts.join(QLatin1Char(' '));
  }
  const TRecRiep& row = total ? causalTotal_ : causalSummary_[index - 3];
  QString line = QString(26, QLatin1Char(' ')) + (total ? QStringLiteral(" ") : row.CODCAU).leftJustified(4) +
                 QLatin1Char(' ') + (total ? QStringLiteral(" ") : row.description).leftJustified(30) +
                 QLatin1Char(' ');
  QStringList amounts;
  for (const Currency& a : row.a) amounts << Field15(a, decimals_);
  return line + amounts.join(QLatin1Char(' '));
}

// Answers one cell request of the frame. On entry state tells why the call is made, on return how
// to go on. Column 1 of a new body row moves to the next line and the other columns read that same
// line, so a call that comes in with rsCell must not advance.
void TVatRegisterPrint::RowOperation(int page, int row, int column, bool footer, QString& value, QString& text,
                                     bool& blank, int& state) {
  if (!failure_.isEmpty()) {
    state = rsStop;
    return;
  }
  const int rowsPerPage = frame_ ? frame_->RowsPerPage : 0;
  const int bodyLines = frame_ ? frame_->RowsBeforeFooter : 0;
  const int footerRows = frame_ ? frame_->FooterRows : 0;
  // A line asked past the page is the first line of the next one: the page
  // frame asks it before that page starts, so the next page's totals start
  // here, before its first document is built into them.
  const bool nextPage = !footer && row > rowsPerPage;
  const int line = nextPage ? 1 : row;
  if (column == 1 && !footer && state != rsCell) {
    const bool inSummary = vatMode_ || causalMode_;
    if (state == rsFirstRow) {
      vatMode_ = causalMode_ = false;
      vatIndex_ = causalIndex_ = 0;
      // Zeroing comes first: if an earlier layout stopped with a document deferred,
      // StartPageTotals restores the totals of that document, and they must be zero by then.
      ZeroRegisterTotals();
      StartPageTotals();
      ClearLines();
      ClearVatSummary();
      ClearCausalSummary();
      lastPage_ = page;
      FirstDocument();
      if (!NextLine()) {
        if (!failure_.isEmpty()) {
          state = rsStop;
          return;
        }
        // An empty range still gets the VAT summary, with its heading and a zero total.
        CloseVatSummary();
        CloseCausalSummary();
        vatMode_ = true;
        state = rsLastFooter;
        return;
      }
    } else if (!inSummary) {
      // Every new page restarts its totals, also after a break the register did not ask for.
      if (state == rsNewPageRow || nextPage || page != lastPage_) StartPageTotals();
      // Notes the page this line belongs to. NextLine below may build a document and add it to
      // page_, so the reset above cannot be moved after it.
      lastPage_ = nextPage ? page + 1 : page;
      if (!NextLine()) {
        if (!failure_.isEmpty()) {
          state = rsStop;
          return;
        }
        CloseVatSummary();
        CloseCausalSummary();
        vatMode_ = true;
        const bool fits = line + SummaryBlockLines(true) + 3 + footerRows + 2 < rowsPerPage;
        state = state == rsNewPageRow || fits ? rsLastFooter : rsLastFooterFill;
        return;
      }
      if (currentLine_ == 1 && line > 1 && line + LineCount() > bodyLines + 1) {
        // Back to before the first line: the lines are already built and are replayed on the next
        // page. Building the document again would count its totals and its mark twice.
        currentLine_ = 0;
        DeferDocumentTotals();
        state = rsFillPage;
        return;
      }
    } else {
      lastPage_ = page;
    }
  }
  state = rsCell;
  if (footer) {
    if (row == 1) {
      text = kDashes;
    } else if (row == 2 || row == 3) {
      // The footer reads the totals as they stand when it is drawn, which is why a document moved
      // to the next page has to be taken out of both arrays first.
      const auto& totals = row == 2 ? page_ : progressive_;
      if (column == layout_->labelColumn) {
        const QString label = row == 2 ? QStringLiteral("Tot.pagina") : QStringLiteral("Tot.progr.");
        value = layout_->labelWidth > 0 ? label.rightJustified(layout_->labelWidth) : label;
        return;
      }
      for (const TotalRef& t : layout_->totals)
        if (t.column == column) {
          value = Amount(totals[t.total]);
          return;
        }
      blank = true;
    } else {
      blank = true;
    }
    return;
  }
  if (vatMode_ || causalMode_) {
    const bool vat = vatMode_;
    // Each block has its own index, moved on by a call that returns a line and set back to 0 when
    // the text runs out.
    int& index = vat ? vatIndex_ : causalIndex_;
    const QString l = SummaryLine(vat, index);
    if (!l.isEmpty()) {
      ++index;
      text = l;
      return;
    }
    index = 0;
    if (vat) {
      vatMode_ = false;
      // The causal summary belongs to drafts and trials: a definitive print, or a booklet of kinds
      // 1 to 3, ends with the VAT summary.
      const bool ends = definitive_ || (choice_.booklet && choice_.kind <= 3);
      if (ends) {
        state = rsStop;
      } else {
        causalMode_ = true;
        state = rsLastFooterFill;
      }
    } else {
      causalMode_ = false;
      state = rsStop;
    }
    return;
  }
  // Lines count from 1, and 0 means none reached yet. A column beyond the layout's cells is left
  // blank rather than read past the end of the list.
  if (currentLine_ < 1 || currentLine_ > LineCount() || column > int(layout_->cells.size())) {
    blank = true;
    return;
  }
  const CellRef& ref = layout_->cells[column - 1];
  QString cell = lines_[currentLine_ - 1].cell[ref.cell];
  if (ref.cut > 0) cell = cell.left(ref.cut);
  value = cell;
}

// The single register has neither totals nor summaries, and it goes on line by line without
// checking whether a document fits the page.
void TVatRegisterPrint::Art39RegisterRow(int page, int row, int column, bool footer, QString& value, QString& text,
                                         bool& blank, int& state) {
  (void)page;
  if (!failure_.isEmpty()) {
    state = rsStop;
    return;
  }
  if (column == 1 && !footer && state != rsCell) {
    if (state == rsFirstRow) {
      ClearLines();
      FirstDocument();
      if (!NextLine()) {
        state = failure_.isEmpty() ? rsEndData : rsStop;
        return;
      }
    } else if (!NextLine()) {
      state = !failure_.isEmpty() ? rsStop : state == rsNewPageRow ? rsStop : rsEndData;
      return;
    }
  }
  state = rsCell;
  if (footer) {
    if (column == 1) {
      // The footer closes a page, so the next document built gets row 1 of the following page, the
      // pair that the marking stores in NRRIGUNI and NRPAGUNI. The single footer row of this
      // layout makes it happen once a page.
      documentOrdinal_ = 0;
      ++pageNumber_;
    }
    if (row == 1)
      text = kDashes;
    else
      blank = true;
    return;
  }
  if (currentLine_ < 1 || currentLine_ > LineCount() || column > int(layout_->cells.size())) {
    blank = true;
    return;
  }
  const CellRef& ref = layout_->cells[column - 1];
  QString cell = lines_[currentLine_ - 1].cell[ref.cell];
  if (ref.cut > 0) cell = cell.left(ref.cut);
  value = cell;
}

// --------------------------------------------------------------- documents

void TVatRegisterPrint::ClearLines() {
  lines_.clear();
  currentLine_ = 0;
}

bool TVatRegisterPrint::FirstDocument() {
  rowIndex_ = -1;
  return NextDocument();
}

bool TVatRegisterPrint::NextDocument() {
  ++rowIndex_;
  if (rowIndex_ >= int(rows_.size()) || !failure_.isEmpty()) {
    // Parks the index at the end and drops the lines, so further calls keep answering false
    // instead of showing the last document again.
    rowIndex_ = int(rows_.size());
    ClearLines();
    return false;
  }
  BuildDocumentLines();
  return failure_.isEmpty();
}

// False means either that no document is left or that a read failed; the callers look at failure_
// to tell which.
bool TVatRegisterPrint::NextLine() {
  ++currentLine_;
  if (currentLine_ <= LineCount()) return true;
  if (NextDocument()) {
    currentLine_ = 1;
    return true;
  }
  return false;
}

// The code follows a prefix, C- for customers and F- for suppliers: C-000123 is looked up as
// 000123 in CLIENTI. Null stands for another prefix, an unknown party or a read error, and of
// these the error alone sets failure_. The pointer leads into the cache, so it should be used
// before another lookup adds to it.
const TVatRegisterPrint::Party* TVatRegisterPrint::FindParty(const QString& codana) {
  const bool customer = codana.startsWith(QLatin1String("C-"));
  const bool supplier = codana.startsWith(QLatin1String("F-"));
  if (!customer && !supplier) return nullptr;
  auto it = caches_->parties.find(codana);
  if (it == caches_->parties.end()) {
    Party p;
    Prepared q(company_.Connection(),
               customer ? QStringLiteral("SELECT DES, RAGAUX, INDANA, CAP, CITTA, PR, STATO FROM CLIENTI WHERE COD = ?")
                        : QStringLiteral("SELECT DES, RAGAUX, INDANA, CAP, CITTA, PR, STATO FROM FORNITO WHERE COD = ?"));
    if (!q.Query({codana.mid(2, 6)})) {
      Fail(q.Error());
      return nullptr;
    }
    if (q.Row()) {
      p.found = true;
      p.DES = q.Text(0);
      p.RAGAUX = q.Text(1);
      p.INDANA = q.Text(2);
      p.CAP = q.Text(3);
      p.CITTA = q.Text(4);
      p.PR = q.Text(5);
      p.STATO = q.Text(6).trimmed().toUpper();
    }
    it = caches_->parties.insert(codana, p);
  }
  return it->found ? &*it : nullptr;
}

// Builds the printed lines of the current document and adds its amounts to the page, running and
// summary totals in the same pass, so it must run once per document in a layout. The parts share
// lines: names and addresses go down cell 3, while VAT rows and draft account rows fill other
// cells from the first line. A return after an error leaves the document half built, and
// NextDocument then answers false.
void TVatRegisterPrint::BuildDocumentLines() {
  const Row& r = rows_[rowIndex_];
  TMAdoConnection& db = company_.Connection();
  ClearLines();
  lines_.push_back({});
  // This reference leads into the vector and may dangle once another line is added, so it is used
  // before the first addLine; later code goes through lines_.front().
  TRecMoviva& first = lines_.front();
  auto newLine = [this]() -> TRecMoviva& {
    lines_.push_back({});
    return lines_.back();
  };
  for (TRecMoviva* l : {&first}) {
    for (int i = 0; i <= 20; ++i) l->cell[i] = QStringLiteral(" ");
  }
  // Taken before anything is added, so the difference at the end is what this document put into
  // the page, ready for DeferDocumentTotals to take back.
  const std::array<Currency, 5> before = page_;
  Currency withholding;
  const double sign = r.SEGNOOPE;
  Currency total = Times(r.TOTFATT, sign);

  auto causal = caches_->causals.find(r.CODCAU);
  if (causal == caches_->causals.end()) {
    Caches::Causal c;
    Prepared q(db, QStringLiteral("SELECT IVASOSP, TIPOOPE, DES FROM CAUIVA WHERE COD = ?"));
    if (!q.Query({r.CODCAU})) {
      Fail(q.Error());
      return;
    }
    if (q.Row()) {
      // IVASOSP decides what enters the page totals: 1 taxable and VAT, 2 the taxable alone, 3 the
      // VAT alone, with gross and taxable at zero. An invoice of 1000 plus 220 thus adds 1000 and
      // 220, 1000 and 0, or 0 and 220. A stored 0 and an unknown causal count as 1.
      c.IVASOSP = q.Int(0) == 0 ? 1 : int(q.Int(0));
      c.TIPOOPE = int(q.Int(1));
      c.DES = q.Text(2).trimmed();
    }
    causal = caches_->causals.insert(r.CODCAU, c);
  }
  const int ivasosp = causal->IVASOSP;
  if (ivasosp == 3) total = Currency();

  first.cell[22] = r.TIPOREG == QLatin1String("1")   ? QStringLiteral("Ac")
                   : r.TIPOREG == QLatin1String("2") ? QStringLiteral("Ve")
                   : r.TIPOREG == QLatin1String("3") ? QStringLiteral("Co")
                                                     : QString();
  // Padded to a fixed width: page 12 and row 3 give 00012 and 03, so the reference Pag 00012 Rig
  // 03 has 16 characters, the width of the last column on purchases and invoices.
  first.cell[23] = (QStringLiteral("00000") + QString::number(r.NRPAGUNI)).right(5);
  first.cell[24] = (QStringLiteral("00") + QString::number(r.NRRIGUNI)).right(2);

  auto withholdingOf = [&](qint64 iddoc) {
    Prepared q(db, QStringLiteral("SELECT TOTRIT FROM COMPTER WHERE IDDOC = ?"));
    if (!q.Query({iddoc})) {
      Fail(q.Error());
      return Currency();
    }
    return q.Row() ? Times(Currency::FromDouble(q.Double(0)), sign) : Currency();
  };
  if (accountingType_ == 1) {
    // The note goes in the VAT code column of the first line and stays there if the document has
    // no VAT rows; the first VAT row overwrites it.
    if (r.TIPOOPE == 2 || r.TIPOOPE == 3) first.cell[7] = r.NOTE;
  } else if (accountingType_ == 3) {
    // For TIPOOPE 1 the withholding is read under the document's own number, and only with
    // PAGONLINE above 0; for TIPOOPE 3 it is read under the document named by IDDOCFATPAG. In both
    // cases cell 1 takes the registration date.
    if (r.TIPOOPE == 1) {
      if (r.PAGONLINE > 0) {
        withholding = withholdingOf(r.IDDOC);
        first.cell[1] = DateCell(r.DATREG);
      }
      first.cell[15] = Amount(withholding);
    } else if (r.TIPOOPE == 2) {
      first.cell[7] = r.NOTE;
    } else if (r.TIPOOPE == 3) {
      withholding = withholdingOf(r.IDDOCFATPAG);
      first.cell[1] = DateCell(r.DATREG);
      first.cell[15] = Amount(withholding);
      first.cell[7] = r.NOTE;
    }
  }
  // A TIPOOPE 2 document prints its gross but does not add it to the page and running totals, and
  // it stays out of the VAT code summary.
  const bool inTotals = r.TIPOOPE != 2;
  // Overwritten by each document built, so after the layout it names the last one, whose date and
  // number StoreVatRegisterPrint stores for the book.
  lastPrinted_ = {r.DATREG, r.NRDOC, r.SERIE, r.NRPROT};
  first.cell[0] = DateCell(r.DATREG);
  first.cell[2] = QString::number(r.NRPROT);
  first.cell[4] = r.NRDOC + r.SERIE;
  first.cell[5] = DateCell(r.DATDOC);
  first.cell[6] = Amount(total);
  first.cell[12] = art39Reference_ ? QStringLiteral("Pag ") + first.cell[23] + QStringLiteral(" Rig ") + first.cell[24]
                                   : r.DESIVA;
  first.cell[13] = r.NOTE.isEmpty() ? QStringLiteral(" ") : r.NOTE;

  QString extraName;
  const Party* party = FindParty(r.CODANA);
  if (party) {
    first.cell[3] = party->DES.left(30);
    extraName = party->RAGAUX.left(30).trimmed();
    const bool home = party->STATO == QLatin1String("IT") || party->STATO == QLatin1String("XX") ||
                      party->STATO == QLatin1String("SM") || party->STATO == QLatin1String("CV");
    // Replaces the causal text for a foreign supplier on a causal of TIPOOPE 1; the states IT, XX,
    // SM and CV do not count as foreign here. With art.39 references on, the cell keeps the page
    // and row.
    if (r.CODANA.startsWith(QLatin1String("F-")) && !home && causal->TIPOOPE == 1 && !art39Reference_)
      first.cell[12] = QStringLiteral("** DOC.INTRA UEE");
  }
  // A text already beginning with CORR is left alone, so the word is not printed twice. The added
  // word and its space take 14 characters, so an art.39 reference of 16 just fills the 30 of the
  // column.
  if (choice_.kind == 3 && !first.cell[12].toUpper().startsWith(QLatin1String("CORR")))
    first.cell[12] = (QStringLiteral("Corrispettivi ") + first.cell[12]).left(30);
  if (inTotals) {
    page_[0] += total;
    progressive_[0] += total;
    page_[4] += withholding;
    progressive_[4] += withholding;
  }
  auto blankLine = [] {
    TRecMoviva l;
    for (int i = 0; i <= 20; ++i) l.cell[i] = QStringLiteral(" ");
    return l;
  };
  auto addLine = [&]() -> TRecMoviva& {
    TRecMoviva& l = newLine();
    l = blankLine();
    return l;
  };
  if (!draft_ && !extraName.isEmpty()) addLine().cell[3] = extraName;
  if (accountingType_ == 3 && party) {
    const QString address = party->INDANA.left(30).trimmed();
    if (!address.isEmpty()) addLine().cell[3] = address;
    addLine().cell[3] = (party->CAP.trimmed() + QLatin1Char(' ') + party->CITTA.trimmed() + QLatin1Char(' ') +
                         party->PR.trimmed())
                            .left(30);
  }
  if (!draft_ && !art39_ && !r.CODVAL.isEmpty() && choice_.currencyNames.contains(r.CODVAL)) {
    // The amount in currency goes in the causal column of the last line, or of a new one when that
    // cell is taken, as it is while the document has a single line.
    if (lines_.back().cell[12] != QLatin1String(" ")) addLine();
    lines_.back().cell[12] = choice_.currencyNames.value(r.CODVAL) + QStringLiteral(": ") + Amount(r.TOTVAL);
  }
  if (!art39_ && accountingType_ == 3 && r.TIPOOPE >= 1 && r.TIPOOPE <= 3) AddCashBasisAccountLines(r.IDDOC);

  // VAT rows: every one of them, however many.
  Currency docTaxable, docVat;
  // Kept to the end of the method: the content of the mark is taken from the same rows the lines
  // were built from.
  std::vector<VatRow> vatRows;
  {
    Prepared q(db, kVatRowsSelect);
    if (!q.Query({r.IDDOC})) {
      Fail(q.Error());
      return;
    }
    int i = 0;
    while (q.Row()) {
      vatRows.push_back(ReadVatRow(q));
      if (!q.Next()) {
        if (!q.Error().isEmpty()) {
          Fail(q.Error());
          return;
        }
        break;
      }
    }
    for (const VatRow& v : vatRows) {
      ++i;
      const Currency taxable = ivasosp == 3 ? Currency() : Times(Currency::FromDouble(v.taxable), sign);
      const Currency vat = Times(Currency::FromDouble(v.vat), sign);
      // A self-invoice owes all its VAT, whatever deductibility an earlier
      // release copied onto its rows from the purchase.
      const double det = r.OKAUTOFT == -1 ? 100.0 : v.det;
      // With a taxable of 100, VAT of 22 and 40 percent deductible, 40 and 8.80 are deductible.
      // The rest, 60 and 13.20, is found below by subtraction, so the two parts add up to the
      // whole even after rounding.
      const Currency dedTaxable = RoundAmount(decimals_, Times(taxable, det / 100.0));
      const Currency dedVat = RoundAmount(decimals_, Times(vat, det / 100.0));
      auto desc = caches_->vatCodes.find(v.code);
      if (desc == caches_->vatCodes.end()) {
        Prepared c(db, QStringLiteral("SELECT DESIVA FROM CODIVA WHERE COD = ?"));
        if (!c.Query({v.code})) {
          Fail(c.Error());
          return;
        }
        desc = caches_->vatCodes.insert(v.code, c.Row() ? c.Text(0).trimmed() : QString());
      }
      while (LineCount() < i) addLine();
      // VAT row i goes on line i, beside any name or address already there: a document with two
      // lines and three VAT rows ends up with three lines.
      TRecMoviva& l = lines_[i - 1];
      l.cell[7] = desc->isEmpty() ? QStringLiteral(" ") : *desc;
      l.cell[8] = NumberText(v.det) + QLatin1Char('%');
      l.cell[9] = v.tvent.isEmpty() ? QStringLiteral(" ") : v.tvent;
      l.cell[10] = Amount(taxable);
      l.cell[11] = Amount(vat);
      // The page and running totals take the full taxable and VAT; the split by deductibility goes
      // to the summary below.
      if (ivasosp == 2) {
        page_[1] += taxable;
        progressive_[1] += taxable;
      } else if (ivasosp == 3) {
        page_[2] += vat;
        progressive_[2] += vat;
      } else {
        page_[1] += taxable;
        progressive_[1] += taxable;
        page_[2] += vat;
        progressive_[2] += vat;
      }
      if (inTotals) {
        TRecTotali t;
        t.CODIVA = v.code;
        t.description = *desc;
        // A self-invoice's taxable counts as the page totals count it:
        // the summary's columns add up to its gross.
        t.d[0] = taxable + vat;
        t.d[1] = dedTaxable;
        t.d[3] = taxable - dedTaxable;
        if (v.tiporeg != QLatin1String("4")) {
          t.d[2] = dedVat;
          t.d[4] = vat - dedVat;
        } else {
          t.d[5] = dedVat;
        }
        AddVatCodeSummary(t);
      }
      docTaxable += taxable;
      docVat += vat;
    }
  }
  TRecRiep riep;
  riep.CODCAU = r.CODCAU;
  riep.a = {total, docTaxable, docVat};
  // Comes after the causal has been cached above, because AddCausalSummary takes the description
  // from that cache and does not read the database.
  AddCausalSummary(riep);
  currentLine_ = 0;

  if (draft_) {
    Prepared q(db, QStringLiteral("SELECT KEYCONTO, DARE, AVERE FROM MOVCON WHERE IDDOC = ? ORDER BY IDDOC, IDRIG"));
    if (!q.Query({r.IDDOC})) {
      Fail(q.Error());
      return;
    }
    struct AccountRow {
      QString key;
      double dare, avere;
    };
    std::vector<AccountRow> accountRows;
    while (q.Row()) {
      accountRows.push_back({q.Text(0).trimmed(), q.Double(1), q.Double(2)});
      if (!q.Next()) {
        if (!q.Error().isEmpty()) {
          Fail(q.Error());
          return;
        }
        break;
      }
    }
    int i = 0;
    for (const AccountRow& a : accountRows) {
      ++i;
      while (LineCount() < i) addLine();
      // The account rows start from the first line too, beside the VAT rows, so lines are added to
      // a draft only where its accounts outnumber those already built.
      TRecMoviva& l = lines_[i - 1];
      l.cell[16] = a.key;
      auto des = caches_->accounts.find(a.key);
      if (des == caches_->accounts.end()) {
        Prepared d(db, QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
        if (!d.Query({a.key})) {
          Fail(d.Error());
          return;
        }
        des = caches_->accounts.insert(a.key, d.Row() ? d.Text(0).trimmed() : QString());
      }
      l.cell[18] = des->isEmpty() ? QStringLiteral(" ") : *des;
      if (a.dare != 0) {
        l.cell[19] = Amount(Currency::FromDouble(a.dare));
        l.cell[17] = QStringLiteral("D");
      }
      if (a.avere != 0) {
        l.cell[19] = Amount(Currency::FromDouble(a.avere));
        l.cell[17] = QStringLiteral("A");
      }
    }
  }
  // In the art.39 register this is the document's row on its page, as the footer sets it back to
  // 0. It is printed in the Nr column and stored as NRRIGUNI.
  ++documentOrdinal_;
  ++documentOrdinalTotal_;
  lines_.front().cell[21] = QString::number(documentOrdinal_);
  lines_.front().IDDOC = r.IDDOC;
  // Collected only: written after the pages are out.
  if (definitive_)
    marks_.push_back({r.IDDOC, art39_ ? pageNumber_ : 0, art39_ ? documentOrdinal_ : 0, ContentOf(r, vatRows)});
  for (int k = 0; k < 5; ++k) document_[k] = page_[k] - before[k];
}

// Adds the document's accounts whose ledger has TIPO 2, with the name in cell 3 and the amount in
// cell 20, and sums them in total 3. It runs before the VAT rows are placed, so those can share
// the lines added here.
void TVatRegisterPrint::AddCashBasisAccountLines(qint64 iddoc) {
  TMAdoConnection& db = company_.Connection();
  Prepared q(db, QStringLiteral("SELECT KEYCONTO, DARE, AVERE FROM MOVCON WHERE IDDOC = ? ORDER BY IDDOC, IDRIG"));
  if (!q.Query({iddoc})) {
    Fail(q.Error());
    return;
  }
  struct AccountRow {
    QString key;
    Currency amount;
  };
  std::vector<AccountRow> rows;
  while (q.Row()) {
    // Debit and credit are added, so a row posted on one side gives its amount whichever side that
    // is.
    rows.push_back({q.Text(0).trimmed(), Currency::FromDouble(q.Double(1) + q.Double(2))});
    if (!q.Next()) {
      if (!q.Error().isEmpty()) Fail(q.Error());
      break;
    }
  }
  for (const AccountRow& a : rows) {
    const QString ledger = a.key.left(2);
    auto tipo = caches_->ledgers.find(ledger);
    if (tipo == caches_->ledgers.end()) {
      Prepared m(db, QStringLiteral("SELECT TIPO FROM MASTRI WHERE COD = ?"));
      if (!m.Query({ledger})) {
        Fail(m.Error());
        return;
      }
      tipo = caches_->ledgers.insert(ledger, m.Row() ? int(m.Int(0)) : 0);
    }
    if (*tipo != 2) continue;
    // A blank cell 3 on the last line is used before a line is added: without a party, the first
    // account name goes on the document's first line.
    if (!lines_.back().cell[3].trimmed().isEmpty()) {
      TRecMoviva l;
      for (int i = 0; i <= 20; ++i) l.cell[i] = QStringLiteral(" ");
      lines_.push_back(l);
    }
    Prepared d(db, QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
    if (!d.Query({a.key})) {
      Fail(d.Error());
      return;
    }
    if (d.Row()) lines_.back().cell[3] = d.Text(0).trimmed();
    lines_.back().cell[20] = Amount(a.amount);
    page_[3] += a.amount;
    progressive_[3] += a.amount;
  }
}

// --------------------------------------------------------------- totals

void TVatRegisterPrint::ZeroRegisterTotals() {
  progressive_ = {};
  document_ = {};
}

// A page starts from zero, or from the document moved onto it. The document totals are cleared
// last, as the restore reads them.
void TVatRegisterPrint::StartPageTotals() {
  if (deferred_) {
    RestoreDeferredTotals();
  } else {
    // Asked before the page's first document is built: the page starts empty.
    page_ = {};
  }
  document_ = {};
}

// BuildDocumentLines has already counted the document, so it is taken back before the footer is
// drawn. With 1000 on the page, 200 of it from the moved document, the footer shows 800; the next
// page starts at 200 and RestoreDeferredTotals makes the running total whole again.
void TVatRegisterPrint::DeferDocumentTotals() {
  for (int k = 0; k < 5; ++k) {
    page_[k] -= document_[k];
    progressive_[k] -= document_[k];
  }
  deferred_ = true;
}

void TVatRegisterPrint::RestoreDeferredTotals() {
  if (!deferred_) return;
  page_ = document_;
  for (int k = 0; k < 5; ++k) progressive_[k] += document_[k];
  deferred_ = false;
}

// --------------------------------------------------------------- summaries

void TVatRegisterPrint::ClearVatSummary() {
  vatSummary_.clear();
  vatTotal_ = {};
  vatSummaryCount_ = 0;
  vatIndex_ = 0;
}

// Keeps one row per VAT code, in the order in which the codes first appear, with the description
// found at that time.
void TVatRegisterPrint::AddVatCodeSummary(const TRecTotali& row) {
  for (TRecTotali& r : vatSummary_)
    if (r.CODIVA == row.CODIVA) {
      for (int k = 0; k < 6; ++k) r.d[k] += row.d[k];
      return;
    }
  vatSummary_.push_back(row);
  vatSummaryCount_ = int(vatSummary_.size());
}

// Sums from zero, so closing twice gives the same totals. It has to run before the block is
// measured or printed, as the total row and SummaryBlockLines depend on it.
void TVatRegisterPrint::CloseVatSummary() {
  vatTotal_ = {};
  for (const TRecTotali& r : vatSummary_)
    for (int k = 0; k < 6; ++k) vatTotal_.d[k] += r.d[k];
  vatSummaryCount_ = int(vatSummary_.size()) + 3;
}

void TVatRegisterPrint::ClearCausalSummary() {
  causalSummary_.clear();
  causalTotal_ = {};
  causalSummaryCount_ = 0;
  causalIndex_ = 0;
}

// Merges by causal code, so the causal block has one row per code, in order of first appearance.
void TVatRegisterPrint::AddCausalSummary(const TRecRiep& row) {
  for (TRecRiep& r : causalSummary_)
    if (r.CODCAU == row.CODCAU) {
      for (int k = 0; k < 3; ++k) r.a[k] += row.a[k];
      return;
    }
  TRecRiep added = row;
  auto causal = caches_->causals.find(row.CODCAU);
  if (causal != caches_->causals.end()) added.description = causal->DES;
  causalSummary_.push_back(added);
  causalSummaryCount_ = int(causalSummary_.size());
}

void TVatRegisterPrint::CloseCausalSummary() {
  causalTotal_ = {};
  for (const TRecRiep& r : causalSummary_)
    for (int k = 0; k < 3; ++k) causalTotal_.a[k] += r.a[k];
  causalSummaryCount_ = int(causalSummary_.size()) + 3;
}

// --------------------------------------------------------------- output

Outcome BuildVatRegister(TVatRegisterPrint& run, const VatRegisterOutput& output, VatRegisterPages* pages,
                         bool* any) {
  *pages = {};
  // An error and an empty range both end here; the outcome and the any flag tell the caller which
  // it was.
  if (Outcome opened = run.OpenRegisterRows(any); !opened || !*any) return opened;
  const Outcome laid = LayOutRegisterBook(
      output, [&run](TWinPRNREG& frame, bool laser) { run.PrepareRegisterLayout(frame, laser); },
      [&run](TWinPRNREG& frame, int rows, std::vector<TRegisterPage>* laidOut) { return run.LayOut(frame, rows, laidOut); },
      pages);
  if (!laid) return laid;
  // A layout without pages counts as nothing to print, even if documents were read.
  if (pages->Count() == 0) *any = false;
  return Outcome::Success();
}

// Names the book whose page numbers and progressives apply. A draft kind gives the same key as its
// register, but a draft is not definitive and so stores nothing under it.
TRecSezionali VatRegisterBookKey(const VatRegisterChoice& c) {
  const bool art39 = c.kind == 7;
  TRecSezionali key;
  key.CODATT = art39 ? QStringLiteral("*") : c.CODATT.trimmed();
  key.TIPOREG = RegisterCodeOfKind(c.kind);
  key.SEZ = RegisterSectionOfKind(c.kind, c.NRSEZ.trimmed());
  key.ANNO = c.ANNO.trimmed();
  return key;
}

Outcome ReadVatRegisterStart(CompanyContext& company, TMAdoConnection* global, VatRegisterChoice* c) {
  const TRecParacon& p = company.Paracon();
  // The register code is passed when either multi-company setting is on; otherwise it goes in
  // empty, even if the choice has one.
  return ReadBookStart(company, global, VatRegisterBookKey(*c), p.OKMULTIAZ || p.OKMULTIAZIVA ? c->CODREG : QString(),
                       &c->start);
}

Outcome StoreVatRegisterPrint(CompanyContext& company, TMAdoConnection* global, const TVatRegisterPrint& run,
                              int pagesPrinted) {
  // Trials, drafts and prints that put out no page leave the book and the marks as they are.
  if (!run.Definitive() || pagesPrinted <= 0) return Outcome::Success();
  const VatRegisterChoice& c = run.Choice();
  const bool art39 = c.kind == 7;
  TBookPrint book;
  book.progressives = VatRegisterBookKey(c);
  book.start = c.start;
  const TPrintedDocument& last = run.LastPrintedDocument();
  book.lastDate = last.DATREG;
  // Purchases store the protocol number, invoices issued the document number and series; takings
  // and the art.39 register store the date alone. A document number that is not a plain integer
  // gives 0.
  if (book.progressives.TIPOREG == QLatin1String("1")) book.lastNumber = last.NRPROT;
  if (book.progressives.TIPOREG == QLatin1String("2")) {
    book.lastNumber = last.NRDOC.toInt();
    book.lastSeries = last.SERIE;
  }
  book.pages = pagesPrinted;
  book.multiCompany = company.Paracon().OKMULTIAZ || company.Paracon().OKMULTIAZIVA;
  book.CODREG = c.CODREG;
  TMAdoConnection& db = company.Connection();
  return StoreBookPrint(company, global, book, [&]() -> Outcome {
    for (const TRegisterMark& m : run.Marks()) {
      // Checked just before marking, so a document changed between layout and storing stops here
      // instead of being marked for content that is not on the paper.
      if (Outcome same = TVatRegisterPrint::StillAsPrinted(db, m); !same) return same;
      // Only a row still unmarked: another workstation may have printed it meanwhile.
      Prepared mark(db, art39 ? QStringLiteral("UPDATE MOVIVA SET NRPAGUNI = ?, NRRIGUNI = ? WHERE IDDOC = ? AND "
                                               "coalesce(NRPAGUNI, 0) = 0")
                              : QStringLiteral("UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ? AND "
                                               "coalesce(OKBOLL, 0) = 0"));
      const bool done = art39 ? mark.Execute({m.NRPAGUNI, m.NRRIGUNI, m.IDDOC}) : mark.Execute({m.IDDOC});
      if (!done) return Outcome::Failure(mark.Error());
      // The update reaches a document only while it is unmarked, so no change means that the mark
      // was set, or the document removed, after it was read.
      if (mark.Changes() != 1)
        return RegisterMarkedMeanwhile();
    }
    // A document of the range posted meanwhile would be numbered after
    // these pages, out of the register's order.
    QVariantList params;
    // After the marking, the condition that read the documents should match nothing, as those
    // printed have dropped out of it; a count above zero comes from documents that entered the
    // range later.
    return NoneLeftUnprinted(db, QStringLiteral("SELECT count(*) FROM MOVIVA WHERE ") + run.Selection(&params), params);
  });
}

Outcome PrintVatRegisterPdf(CompanyContext& company, TMAdoConnection* global, const VatRegisterChoice& choice,
                            const QString& pdfFile, int* pages) {
  // Works on a copy because the run takes its choice when it is built, so the book's start has to
  // be in it by then. OpenRegisterRows finds it read and does not repeat the reading, which there
  // has no global connection.
  VatRegisterChoice started = choice;
  const bool draft = choice.kind >= 4 && choice.kind <= 6;
  if (started.definitive && !draft && !started.start.read)
    if (Outcome read = ReadVatRegisterStart(company, global, &started); !read) return read;
  TVatRegisterPrint run(company, started);
  // The layout and the storing are handed over as two callbacks, since the second needs the number
  // of pages printed by then.
  return PrintRegisterBookPdf(
      pdfFile, run.Definitive(),
      [&run](const VatRegisterOutput& output, VatRegisterPages* laid, bool* any) {
        return BuildVatRegister(run, output, laid, any);
      },
      [&](int printed) { return StoreVatRegisterPrint(company, global, run, printed); }, pages);
}

}  // namespace crv

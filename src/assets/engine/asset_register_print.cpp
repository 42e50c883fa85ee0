/*
 * Turns cards and their yearly rows into the lines of the asset book, hands them to the page frame
 * cell by cell and marks the printed rows afterwards. BuildAssetRegister first asks OpenAssets
 * whether there is anything to print, then has the layout run; the frame pulls its cells through
 * RegisterRow, which steps with NextLine and LoadNextAsset over the copy in memory made by
 * StartBook. That walk also gathers totals_ and marks_, so StoreAssetRegisterMarks needs the same
 * run object, after its LayOut. RegisterRow returns no Outcome: an error met there waits in
 * failure_ until LayOut reports it.
 */
#include "assets/engine/asset_register_print.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <memory>

#include "assets/engine/asset_texts.h"
#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/printed_content.h"

namespace crv {

// The order here is the index into AssetBookLine::cell, from 0 (Cod) to 11 (Residuo), while
// RegisterRow counts the same columns from 1. Moving a column means changing the cell numbers in
// ComposeAssetBookBlock and the footer's amounts as well.
const char* const kAssetRegisterColumns =
    "Cod,A,4,L;Descrizione/dat.acq/prot,A,26,L;Anno,A,4,L;Operazione,A,10,L;Costo orig,#,10,R,2;+/- riv,#,10,R,2;"
    "Valore,#,10,R,2;%Amm.,#,6,R,2;amm.to ded,#,10,R,2;amm.to ind,#,10,R,2;F.do amm,#,10,R,2;Residuo,#,10,R,2";

namespace {

const QString kDashes = QString(132, QLatin1Char('-'));

Currency Amount(const Prepared& p, int column) { return Currency::FromDouble(p.Double(column)); }

// An amount cell: empty when 0, else already as the book's amount columns
// print it (two decimals), so that the page frame takes it as it is.
QString Cell(Currency v) { return v.IsZero() ? QStringLiteral(" ") : RegisterAmountText(v, 2); }

QString DateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Each cell starts as one space, the book's empty cell, so that a line sets just the columns it
// has.
AssetBookLine BlankLine() {
  AssetBookLine l;
  l.cell.fill(QStringLiteral(" "));
  return l;
}

AssetBookLine TextLine(const QString& text) {
  AssetBookLine l = BlankLine();
  l.cell[1] = text;
  return l;
}

}  // namespace

QString AssetRegisterTitle(const QString& year) {
  return QStringLiteral("REGISTRO CESPITI AMMORTIZZABILI ") + year.trimmed();
}

// Fund and residual are summed, not derived again from the sums, because a sold asset counts a
// residual of 0 whatever its value and fund. With one asset of value 1000 and fund 400, sold, and
// another of value 500 and fund 100, the book's residual is 400, not 1500 - 500 = 1000.
AssetBookFigures& AssetBookFigures::operator+=(const AssetBookFigures& o) {
  cost += o.cost;
  revaluations += o.revaluations;
  value += o.value;
  deductibleFund += o.deductibleFund;
  nonDeductibleFund += o.nonDeductibleFund;
  fund += o.fund;
  residual += o.residual;
  return *this;
}

namespace {

// The card columns every reading selects.
const QString kCardColumns = QStringLiteral(
    "C.COD, C.DES, C.DATACQ, C.NRPROT, C.CODFOR, C.TOTACQ, C.RIPTOTINC, C.RIPQUOTEAMM, C.RIPQUOTENOAMM, C.TOTVEN, "
    "C.DATVEN, C.MINUS, C.PLUS, C.CODCLI, C.RESIDUO");

struct AssetCard {
  QString code, des, protocol, supplier, customer;
  QDate bought, sold;
  Currency cost, revaluations, carriedFund, carriedNonDeductible, sale, minus, plus, storedResidual;
};

struct AssetYearRow {
  QString ANNO, TIPO;
  int NRIG;
  Currency PERC, INC, AMM, NOAMM;
};

// Reads by position: the query must begin with kCardColumns in its order, from 0 (COD) to 14
// (RESIDUO). A column put in the middle shifts every number after it.
AssetCard CardAt(const Prepared& card) {
  AssetCard c;
  c.code = card.Text(0);
  c.des = card.Text(1);
  c.bought = DateFromSql(card.Value(2));
  c.protocol = card.IsNull(3) ? QString() : card.Text(3);
  // Trimmed, as the customer is below, so that a code of blanks counts as none and no name is
  // looked up for it.
  c.supplier = card.Text(4).trimmed();
  c.cost = Amount(card, 5);
  c.revaluations = Amount(card, 6);
  c.carriedFund = Amount(card, 7);
  c.carriedNonDeductible = Amount(card, 8);
  c.sale = Amount(card, 9);
  c.sold = DateFromSql(card.Value(10));
  c.minus = Amount(card, 11);
  c.plus = Amount(card, 12);
  c.customer = card.Text(13).trimmed();
  c.storedResidual = Amount(card, 14);
  return c;
}

// `first` is the position of ANNO: 0 where one asset is read, 1 where COD comes before it. The
// values follow the member order of AssetYearRow.
AssetYearRow YearRowAt(const Prepared& read, int first) {
  return {read.Text(first).trimmed(), read.Text(first + 1).trimmed(), int(read.Int(first + 2)),
          Amount(read, first + 3),    Amount(read, first + 4),         Amount(read, first + 5),
          Amount(read, first + 6)};
}

// Every value of the card and its rows the book prints or sums.
QByteArray AssetContent(const AssetCard& c, const std::vector<AssetYearRow>& rows) {
  // Taken when the book is composed and again before the rows are marked, then compared; a printed
  // value left out here could change in between unnoticed. OKSTP is not part of it, so a row
  // marked by an earlier print still compares equal.
  PrintedContent content;
  content << c.des << c.protocol << c.supplier << c.customer << DateText(c.bought) << DateText(c.sold)
          << c.cost.ToDouble() << c.revaluations.ToDouble() << c.carriedFund.ToDouble()
          << c.carriedNonDeductible.ToDouble() << c.sale.ToDouble() << c.minus.ToDouble() << c.plus.ToDouble()
          << c.storedResidual.ToDouble();
  // The rows go in as they were read, so both readings must sort them alike, by ANNO and NRIG.
  for (const AssetYearRow& r : rows)
    content << r.ANNO << r.TIPO << double(r.NRIG) << r.PERC.ToDouble() << r.INC.ToDouble() << r.AMM.ToDouble()
            << r.NOAMM.ToDouble();
  return content.Take();
}

// The card of `code` and its rows up to `year`; *found false without a card.
Outcome ReadAsset(CompanyContext& company, const QString& code, int year, bool* found, AssetCard* card,
                  std::vector<AssetYearRow>* rows) {
  Prepared read(company.Connection(), QStringLiteral("SELECT ") + kCardColumns +
                                          QStringLiteral(" FROM CESPITINEW C WHERE C.COD = ?"));
  if (!read.Query({code})) return Outcome::Failure(read.Error());
  *found = read.Row();
  if (!*found) return Outcome::Success();
  *card = CardAt(read);
  Prepared years(company.Connection(),
                 QStringLiteral("SELECT ANNO, TIPO, NRIG, PERC, INC, AMM, NOAMM FROM MOVCESPNEW WHERE COD = ? AND "
                                "ANNO <= ? ORDER BY ANNO, NRIG"));
  if (!years.Query({code, QString::number(year)})) return Outcome::Failure(years.Error());
  for (; years.Row(); years.Next()) rows->push_back(YearRowAt(years, 0));
  // The loop ends alike after the last row and on a read error; without this test a half-read
  // asset would pass for a whole one.
  if (!years.Error().isEmpty()) return Outcome::Failure(years.Error());
  return Outcome::Success();
}

struct BookAsset {
  AssetCard card;
  std::vector<AssetYearRow> rows;
};

// A code as the company's text columns compare it (NOCASE): ASCII letters
// without case, every other character as it is.
QString CodeKey(QString code) {
  // toUpper() would fold accented letters too, and so join codes the database keeps apart: "ab1è"
  // becomes "AB1è" here, not "AB1È".
  for (QChar& c : code)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  return code;
}

}  // namespace

// Cards with their rows, in the order read, found by their code as the
// rows' key finds them.
struct AssetRegisterBook {
  std::vector<BookAsset> assets;
  // Holds positions, not pointers, because `assets` moves its elements as it grows.
  QHash<QString, size_t> byCode;  // by CodeKey
  BookAsset* Find(const QString& code) {
    // The pointer is good until another card is added to `assets`; ReadAssets therefore looks up
    // the rows' cards after the last card is in.
    const auto found = byCode.constFind(CodeKey(code));
    return found == byCode.cend() ? nullptr : &assets[*found];
  }
};

namespace {

// The cards `cardsSql` selects (the card columns first, in the order they
// go in), each with its rows up to `year`: two ordered reads, the rows
// handed to their cards, no sort of the cards' rows joined.
Outcome ReadAssets(CompanyContext& company, const QString& cardsSql, const QVariantList& params, int year,
                   AssetRegisterBook* book) {
  *book = {};
  Prepared cards(company.Connection(), cardsSql);
  if (!cards.Query(params)) return Outcome::Failure(cards.Error());
  for (bool row = cards.Row(); row; row = cards.Next()) {
    book->assets.push_back({CardAt(cards), {}});
    book->byCode.insert(CodeKey(book->assets.back().card.code), book->assets.size() - 1);
  }
  if (!cards.Error().isEmpty()) return Outcome::Failure(cards.Error());
  Prepared years(company.Connection(),
                 QStringLiteral("SELECT COD, ANNO, TIPO, NRIG, PERC, INC, AMM, NOAMM FROM MOVCESPNEW WHERE ANNO <= ? "
                                "ORDER BY COD, ANNO, NRIG"));
  if (!years.Query({QString::number(year)})) return Outcome::Failure(years.Error());
  QString code;
  BookAsset* asset = nullptr;  // of `code`; none when its card is not read
  for (bool row = years.Row(); row; row = years.Next()) {
    // The rows come sorted by code, so a card is looked up when the code changes, not for each
    // row. The isNull test covers the start: a null QString equals an empty one, and a first row
    // with an empty code would otherwise skip its lookup. A code that differs just in case is
    // looked up again and lands on the same card.
    if (QString rowCode = years.Text(0); rowCode != code || code.isNull()) {
      code = std::move(rowCode);
      asset = book->Find(code);
    }
    if (asset) asset->rows.push_back(YearRowAt(years, 1));
  }
  if (!years.Error().isEmpty()) return Outcome::Failure(years.Error());
  return Outcome::Success();
}

// An account's description by its key ("F-" supplier, "C-" customer).
using AccountNames = std::function<Outcome(const QString& key, QString* name)>;

// Starts from the carried-over figures and moves `f` forward row by row, so that each printed fund
// and residual is the state after that row, and block->figures ends as the state after the last.
// The rows must therefore come in order of year and number. Names come through `names`, which lets
// the single asset and the whole book, with its name cache, share this code.
Outcome ComposeAssetBookBlock(const AssetCard& card, const std::vector<AssetYearRow>& rows, int year, bool movedOnly,
                              const AccountNames& names, AssetBookBlock* block) {
  *block = AssetBookBlock();
  const QString yearText = QString::number(year);
  const QString& code = card.code;
  const QString& des = card.des;
  const QDate& bought = card.bought;
  const QString& protocol = card.protocol;
  const QString& supplier = card.supplier;
  AssetBookFigures& f = block->figures;
  f.cost = card.cost;
  f.revaluations = card.revaluations;
  // The carried fund includes its non-deductible part: 300 carried, of which 50 non-deductible,
  // gives 250 and 50.
  f.deductibleFund = card.carriedFund - card.carriedNonDeductible;
  f.nonDeductibleFund = card.carriedNonDeductible;
  const bool carried = !card.revaluations.IsZero() || !card.carriedFund.IsZero() || !card.carriedNonDeductible.IsZero();
  const Currency& sale = card.sale;
  const QDate& sold = card.sold;
  const Currency &minus = card.minus, &plus = card.plus;
  const QString& customer = card.customer;
  using Row = AssetYearRow;
  // Tested before any line or mark is made, so a skipped asset leaves neither. The residual is the
  // one stored on the card, not the one worked out below.
  if (movedOnly && card.storedResidual.IsZero() &&
      std::none_of(rows.begin(), rows.end(), [&](const Row& r) { return r.ANNO == yearText; })) {
    block->skipped = true;
    return Outcome::Success();
  }

  // With a cost of 1000, carried revaluations of 200 and the fund of 300 above, the value is 1200
  // and the residual 900.
  f.value = f.cost + f.revaluations;
  f.fund = f.deductibleFund + f.nonDeductibleFund;
  f.residual = f.value - f.fund;
  AssetBookLine first = BlankLine();
  first.cell[0] = code;
  first.cell[1] = des.left(26);
  first.cell[2] = bought.isValid() ? QString::number(bought.year()) : QStringLiteral(" ");
  // One carried-over value other than 0 is enough for "riporti ->"; a card with none opens with
  // its purchase.
  first.cell[3] = carried ? QStringLiteral("riporti ->") : QStringLiteral("Acquisto");
  first.cell[4] = Cell(f.cost);
  first.cell[5] = Cell(f.revaluations);
  first.cell[6] = Cell(f.value);
  first.cell[8] = Cell(f.deductibleFund);
  first.cell[9] = Cell(f.nonDeductibleFund);
  first.cell[10] = Cell(f.fund);
  first.cell[11] = Cell(f.residual);
  block->lines.push_back(first);

  const QString purchaseText = QStringLiteral("acq. il ") + DateText(bought) + QStringLiteral(" p.") + protocol;
  QString supplierText;
  if (!supplier.isEmpty()) {
    QString name;
    if (Outcome r = names(QStringLiteral("F-") + supplier, &name); !r) return r;
    // The cut leaves 22 characters for the name after "da ", within the 26 of the description
    // column.
    supplierText = (QStringLiteral("da ") + name).left(25);
  }
  // The supplier's text shares the line of the second row if that row is printed. Otherwise this
  // stays false and the text gets a line of its own after the rows.
  bool supplierShown = false;
  bool anyRowLine = false;
  QByteArray content;  // of an asset with rows to mark
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    QString text = QStringLiteral(" ");
    if (i == 0) {
      text = purchaseText;
    } else if (i == 1 && !supplier.isEmpty()) {
      text = supplierText;
    }
    AssetBookLine l = BlankLine();
    l.cell[1] = text;
    l.cell[2] = r.ANNO;
    l.cell[3] = AssetOperationText(r.TIPO);
    bool printed = false;
    // Type 6 moves the value, any other type the fund. Going on from fund 300 and value 1200, a
    // row with AMM 100 and NOAMM 20 gives 350 deductible and 70 non-deductible, a fund of 420 and
    // a residual of 780.
    if (r.TIPO != QLatin1String("6") && (!r.AMM.IsZero() || !r.NOAMM.IsZero())) {
      f.deductibleFund += r.AMM;
      f.nonDeductibleFund += r.NOAMM;
      f.fund = f.deductibleFund + f.nonDeductibleFund;
      f.residual = f.value - f.fund;
      l.cell[7] = Cell(r.PERC);
      l.cell[8] = Cell(r.AMM);
      l.cell[9] = Cell(r.NOAMM);
      l.cell[10] = Cell(f.fund);
      l.cell[11] = Cell(f.residual);
      printed = true;
    } else if (r.TIPO == QLatin1String("6") && !r.INC.IsZero()) {
      // The fund stays as it is, so value and residual move by the same amount: INC 50 takes 1200
      // to 1250 and 780 to 830, and a negative INC lowers both.
      f.revaluations += r.INC;
      f.value = f.cost + f.revaluations;
      f.residual = f.value - f.fund;
      l.cell[5] = Cell(r.INC);
      l.cell[6] = Cell(f.value);
      l.cell[11] = Cell(f.residual);
      printed = true;
    }
    if (printed) {
      block->lines.push_back(l);
      anyRowLine = true;
      if (i == 1 && !supplier.isEmpty()) supplierShown = true;
    }
    // A row of the year is marked even when its amounts are 0 and it gave no line: what counts is
    // that it was read.
    if (r.ANNO == yearText) {
      // Built at the first row of the year and shared by the asset's other marks; an asset without
      // rows in the year does not need it.
      if (content.isEmpty()) content = AssetContent(card, rows);
      block->marks.push_back({code, r.ANNO, r.NRIG, content});
    }
  }
  if (!anyRowLine) {
    block->lines.push_back(TextLine(purchaseText));
    if (!supplier.isEmpty()) {
      block->lines.push_back(TextLine(supplierText));
      supplierShown = true;
    }
  }
  if (!supplierShown && !supplier.isEmpty()) block->lines.push_back(TextLine(supplierText));
  if (!sale.IsZero()) {
    // Value and fund keep their amounts after a sale and go into the totals so; just the residual
    // drops to 0.
    f.residual = Currency();
    AssetBookLine l = BlankLine();
    l.cell[1] = sold.isValid() ? QStringLiteral("bene ceduto il ") + DateText(sold) : QStringLiteral("bene ceduto");
    l.cell[2] = sold.isValid() ? QString::number(sold.year()) : QStringLiteral(" ");
    // The loss is looked at first; when neither amount is above 0 both cells stay empty.
    if (minus > Currency()) {
      l.cell[3] = QStringLiteral("minus");
      l.cell[4] = Cell(minus);
    } else if (plus > Currency()) {
      l.cell[3] = QStringLiteral("plus");
      l.cell[4] = Cell(plus);
    }
    // Written out, because Cell would leave a 0 empty.
    l.cell[11] = QStringLiteral("0");
    block->lines.push_back(l);
    if (!customer.isEmpty()) {
      QString name;
      if (Outcome r = names(QStringLiteral("C-") + customer, &name); !r) return r;
      block->lines.push_back(TextLine((QStringLiteral("a ") + name).left(25)));
    }
  }
  return Outcome::Success();
}

}  // namespace

Outcome BuildAssetBookBlock(CompanyContext& company, const QString& code, int year, bool movedOnly,
                            AssetBookBlock* block) {
  *block = AssetBookBlock();
  bool found = false;
  AssetCard card;
  std::vector<AssetYearRow> rows;
  if (Outcome read = ReadAsset(company, code, year, &found, &card, &rows); !read) return read;
  if (!found) return Outcome::Failure(QStringLiteral("Codice cespite ") + code + QStringLiteral(" inesistente"));
  // Lines and marks carry the code as the caller wrote it, which may differ in case from the
  // stored one.
  card.code = code;
  return ComposeAssetBookBlock(card, rows, year, movedOnly,
                               [&company](const QString& key, QString* name) {
                                 return AccountDescriptionOf(company, key, name);
                               },
                               block);
}

TAssetRegisterPrint::TAssetRegisterPrint(CompanyContext& company, AssetRegisterChoice choice)
    : company_(company), choice_(std::move(choice)) {}

TAssetRegisterPrint::~TAssetRegisterPrint() = default;

Outcome TAssetRegisterPrint::OpenAssets(bool* any) {
  *any = anyAsset_ = false;
  const int year = choice_.ANNO.trimmed().toInt();
  // toInt gives 0 for text that is not a number, so an empty year ends here too.
  if (year <= 0) return Outcome::Failure(QStringLiteral("Anno errato"));
  // An empty ESCREG keeps the asset out of the book as -1 does.
  Prepared read(company_.Connection(),
                QStringLiteral("SELECT 1 FROM CESPITINEW WHERE DATACQ <= ? AND ESCREG <> -1 LIMIT 1"));
  // Same conditions as the query in StartBook. Change both together, or the answer given here no
  // longer fits the cards the layout walks.
  if (!read.Query({SqlDate(YearBounds(company_, year).last)})) return Outcome::Failure(read.Error());
  *any = anyAsset_ = read.Row();
  return Outcome::Success();
}

bool TAssetRegisterPrint::StartBook() {
  // The old book goes first and the new one is set after a complete read, so that a failure leaves
  // LoadNextAsset with no book rather than with part of one.
  book_.reset();
  bookAsset_ = 0;
  accountNames_.clear();
  const int year = choice_.ANNO.trimmed().toInt();
  auto book = std::make_unique<AssetRegisterBook>();
  const Outcome read = ReadAssets(company_,
                                  QStringLiteral("SELECT ") + kCardColumns +
                                      QStringLiteral(" FROM CESPITINEW C WHERE C.DATACQ <= ? AND C.ESCREG <> -1 "
                                                     "ORDER BY C.DATACQ, C.COD"),
                                  {SqlDate(YearBounds(company_, year).last)}, year, book.get());
  if (!read) {
    failure_ = read.Message();
    return false;
  }
  book_ = std::move(book);
  return true;
}

Outcome TAssetRegisterPrint::AccountName(const QString& key, QString* name) {
  // The key keeps its "F-" or "C-", so a supplier and a customer with the same code do not take
  // each other's name.
  if (const auto found = accountNames_.constFind(key); found != accountNames_.cend()) {
    *name = *found;
    return Outcome::Success();
  }
  if (Outcome read = AccountDescriptionOf(company_, key, name); !read) return read;
  // Reached after a good read; a failed one is not remembered and would be tried again.
  accountNames_.insert(key, *name);
  return Outcome::Success();
}

void TAssetRegisterPrint::PrepareLayout(TWinPRNREG& frame, bool laser) {
  frame.company = choice_.company;
  // The handler holds `this`, so this object must outlive the frame's use of it.
  frame.PrepareLayout(AssetRegisterTitle(choice_.ANNO), 4, QString::fromLatin1(kAssetRegisterColumns),
                      [this](int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                             int& state) { RegisterRow(page, row, column, footer, value, text, blank, state); },
                      laser);
  frame.NRPAGE = QStringLiteral("'Pagina: '+PAGENUMBER+0");
  frame.PageSuffix = choice_.ANNO.trimmed();
}

Outcome TAssetRegisterPrint::LayOut(TWinPRNREG& frame, int rowsPerPage, std::vector<TRegisterPage>* pages) {
  failure_.clear();
  const Outcome read = frame.RunReading(company_.Connection(), rowsPerPage, pages);
  // The cards are needed during the layout alone; the marks carry their own copy of what was
  // printed.
  book_.reset();
  // An error kept by the walk comes before the frame's own message, since it names the cause of
  // the stop.
  if (!read && failure_.isEmpty()) failure_ = read.Message();
  if (!failure_.isEmpty()) {
    // Without pages and marks, a failed layout cannot lead to rows being marked as printed.
    pages->clear();
    marks_.clear();
    return Outcome::Failure(failure_);
  }
  return Outcome::Success();
}

bool TAssetRegisterPrint::LoadNextAsset() {
  const int year = choice_.ANNO.trimmed().toInt();
  const AccountNames names = [this](const QString& key, QString* name) { return AccountName(key, name); };
  // Goes on past skipped assets until one has lines. False means the end of the book or an error,
  // which failure_ tells apart.
  while (book_ && bookAsset_ < book_->assets.size()) {
    const BookAsset& asset = book_->assets[bookAsset_++];
    const Outcome r = ComposeAssetBookBlock(asset.card, asset.rows, year, choice_.TIPOSTP == 1, names, &block_);
    if (!r) {
      failure_ = r.Message();
      return false;
    }
    marks_.insert(marks_.end(), block_.marks.begin(), block_.marks.end());
    if (block_.skipped) continue;
    // The whole asset is added when its first line comes up, so totals read before its last line
    // already include it. Skipped assets do not count.
    totals_ += block_.figures;
    line_ = 0;
    return true;
  }
  return false;
}

bool TAssetRegisterPrint::NextLine() {
  // Written with line_ + 1 because block_ is empty before the first asset: size() - 1 would wrap
  // around, being unsigned.
  if (line_ + 1 < block_.lines.size()) {
    ++line_;
    return true;
  }
  if (!LoadNextAsset()) return false;
  anyLine_ = true;
  return !block_.lines.empty();
}

void TAssetRegisterPrint::RegisterRow(int, int row, int column, bool footer, QString& value, QString& text,
                                      bool& blank, int& state) {
  if (!failure_.isEmpty()) {
    state = rsStop;
    return;
  }
  // The book moves on when the first body column is asked for in a state other than rsCell; the
  // other columns of the row read the same line_. Moving on at any other column would mix two
  // lines in one row.
  if (column == 1 && !footer && state != rsCell) {
    // The whole walk starts afresh at the first row, so a second layout does not add to the totals
    // and marks of the one before.
    if (state == rsFirstRow) {
      block_ = AssetBookBlock();
      line_ = 0;
      anyLine_ = emptyRowGiven_ = false;
      totals_ = AssetBookFigures();
      marks_.clear();
      if (!StartBook()) {
        state = rsStop;
        return;
      }
    }
    if (!NextLine()) {
      if (!failure_.isEmpty()) {
        state = rsStop;
        return;
      }
      // A book without lines still has one empty row above its totals.
      if (anyLine_ || emptyRowGiven_) {
        state = rsEndData;
        return;
      }
      // Noted so that the next request, finding no line again, ends the data instead of giving
      // empty rows without end.
      emptyRowGiven_ = true;
      block_ = AssetBookBlock();
      block_.lines.push_back(BlankLine());
      line_ = 0;
    }
  }
  state = rsCell;
  if (footer) {
    if (row == 1 || row == 3) {
      text = kDashes;
      return;
    }
    // Indexed by the column number counted from 1, hence 13 places. Those left null print blank,
    // among them column 8, as percentages have no total.
    const Currency* amounts[13] = {};
    amounts[5] = &totals_.cost;
    amounts[6] = &totals_.revaluations;
    amounts[7] = &totals_.value;
    amounts[9] = &totals_.deductibleFund;
    amounts[10] = &totals_.nonDeductibleFund;
    amounts[11] = &totals_.fund;
    amounts[12] = &totals_.residual;
    if (row == 2 && column == 4) value = QStringLiteral("Totali");
    else if (row == 2 && column <= 12 && amounts[column]) value = Cell(*amounts[column]);
    else blank = true;
    return;
  }
  if (line_ >= block_.lines.size() || column > 12) {
    blank = true;
    return;
  }
  value = block_.lines[line_].cell[column - 1];
}

Outcome BuildAssetRegister(TAssetRegisterPrint& run, const AssetRegisterOutput& output, AssetRegisterPages* pages,
                           bool* any) {
  *pages = {};
  // An empty book comes back as a success with *any false and no pages, so callers must look at
  // both.
  if (Outcome opened = run.OpenAssets(any); !opened || !*any) return opened;
  return LayOutRegisterBook(
      output, [&run](TWinPRNREG& frame, bool laser) { run.PrepareLayout(frame, laser); },
      [&run](TWinPRNREG& frame, int rows, std::vector<TRegisterPage>* laidOut) { return run.LayOut(frame, rows, laidOut); },
      pages);
}

Outcome StoreAssetRegisterMarks(CompanyContext& company, const TAssetRegisterPrint& run, int pagesPrinted) {
  if (pagesPrinted <= 0 || run.Marks().empty()) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Under the write lock, in one reading: every asset reads as it was printed.
  AssetRegisterBook assets;
  // Takes all cards, without StartBook's conditions: a card whose purchase date was moved past the
  // year is still found, and its change shows in the comparison.
  if (Outcome read = ReadAssets(company, QStringLiteral("SELECT ") + kCardColumns + QStringLiteral(" FROM CESPITINEW C"),
                                {}, run.Choice().ANNO.trimmed().toInt(), &assets);
      !read)
    return read;
  const QString* checked = nullptr;
  for (const AssetRowKey& k : run.Marks()) {
    // The marks of one asset stand together, as LoadNextAsset adds them asset by asset, so each
    // asset is compared once, before its first row is updated.
    if (!checked || *checked != k.COD) {
      const BookAsset* now = assets.Find(k.COD);
      // A card that is gone is compared as empty content. Rows of later years are not read, so
      // adding one does not stop the marking.
      if (Outcome same = SameAsPrinted(k.printed, now ? AssetContent(now->card, now->rows) : QByteArray()); !same)
        return same;
      checked = &k.COD;
    }
    Prepared mark(company.Connection(),
                  QStringLiteral("UPDATE MOVCESPNEW SET OKSTP = -1 WHERE COD = ? AND ANNO = ? AND NRIG = ?"));
    if (!mark.Add(k.COD).Add(k.ANNO).Add(qint64(k.NRIG)).Run()) return Outcome::Failure(mark.Error());
  }
  // The returns above leave before this commit, so that a changed asset or a failed update does
  // not leave part of the book marked.
  return tx.Commit();
}

Outcome PrintAssetRegisterPdf(CompanyContext& company, const AssetRegisterChoice& choice, const QString& pdfFile,
                              int* pages) {
  // One run serves both steps below: the layout fills its marks and the marking reads them.
  TAssetRegisterPrint run(company, choice);
  // The rows are marked once the file is written: on the disk first.
  return PrintRegisterBookPdf(
      pdfFile, true,
      [&run](const AssetRegisterOutput& output, AssetRegisterPages* laid, bool* any) {
        return BuildAssetRegister(run, output, laid, any);
      },
      [&](int printed) { return StoreAssetRegisterMarks(company, run, printed); }, pages);
}

}  // namespace crv

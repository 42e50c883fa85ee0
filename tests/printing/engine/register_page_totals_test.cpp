// A VAT register must add up on paper, page by page: the previous
// "Tot.progr." plus this page's "Tot.pagina" gives this page's "Tot.progr.",
// and "Tot.pagina" holds exactly the documents whose first line stands on
// the page. Registers of random years are printed and read back from what
// the printer gets (the laser page store, the dot-matrix text).
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <random>

#include "common/currency.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "pdf_text.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/vat_register_print.h"
#include "support/company_context_fixture.h"

namespace crv {

// Amounts in failure messages as text.
static void PrintTo(Currency c, std::ostream* os) { *os << c.ToPlainText(4).toStdString(); }

namespace {

// One printed line as cells, each keyed by where it ends (the right edge of
// a laser text, the last character of a dot-matrix field): the amount
// columns of the data lines and of the footers end at the same place.
struct ReadCell {
  double end = 0;
  QString text;
};
using ReadLine = std::vector<ReadCell>;
using ReadPage = std::vector<ReadLine>;

std::vector<ReadPage> ReadLaserPages(const TPageStore& store) {
  std::vector<ReadPage> pages;
  const double firstLine = RegisterPageLayout(0).paper.top + RegisterPageLayout(0).headerHeight - 0.5;
  for (const TReportPage& page : store.Pages) {
    std::map<long, ReadLine> lines;  // by top, in hundredths of a unit
    for (const TPageItem& item : page.items) {
      if (item.kind != TPageItem::Text || item.rect.top() < firstLine) continue;
      lines[std::lround(item.rect.top() * 100)].push_back({item.rect.right(), item.text.trimmed()});
    }
    ReadPage read;
    for (auto& [top, line] : lines) read.push_back(line);
    pages.push_back(read);
  }
  return pages;
}

std::vector<ReadPage> ReadTextPages(const std::vector<TTextPage>& text) {
  static const QRegularExpression field(QStringLiteral("\\S+"));
  std::vector<ReadPage> pages;
  for (const TTextPage& page : text) {
    ReadPage read;
    for (int i = kRegisterTextHeaderLines; i < page.lines.size(); ++i) {
      ReadLine line;
      for (auto m = field.globalMatch(page.lines[i]); m.hasNext();) {
        const auto f = m.next();
        line.push_back({double(f.capturedEnd()), f.captured()});
      }
      read.push_back(line);
    }
    pages.push_back(read);
  }
  return pages;
}

bool IsAmount(const QString& text) {
  static const QRegularExpression amount(QStringLiteral("^-?\\d+,\\d\\d$"));
  return amount.match(text).hasMatch();
}

Currency AmountOf(const QString& text) { return Currency::FromText(text); }

// The amounts of the line that carries `label`, in column order, and where
// each ends; -1 when the page has no such line.
int FindTotals(const ReadPage& page, const QString& label, std::vector<ReadCell>* amounts) {
  amounts->clear();
  for (int i = 0; i < int(page.size()); ++i) {
    bool found = false;
    for (const ReadCell& c : page[i]) {
      if (c.text == label) found = true;
      else if (found && IsAmount(c.text)) amounts->push_back(c);
    }
    if (found) return i;
  }
  return -1;
}

class RegisterPageTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    Ctx().MutableParacon().NRDECBASE = 2;
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%', 1, 20), "
         "('10', 'ALIQUOTA 10', 'IVA 10%', 1, 10), ('4', 'ALIQUOTA 4', 'IVA 4%', 1, 4)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, IVASOSP) VALUES "
         "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 1), "
         "('NA', 'NOTA CREDITO ACQ.', 'Nota credito', '1', 1, 1, 1), "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 1), "
         "('NV', 'NOTA CREDITO VEN.', 'Nota credito', '2', 2, 1, 1), "
         "('CO', 'CORRISPETTIVI', 'Corrispettivi', '3', 1, 1, 1), "
         "('RC', 'RESO CORRISPETTIVI', 'Corrisp. resi', '3', 2, 1, 1)");
    // A second name line for some parties makes documents one line longer.
    Exec("INSERT INTO FORNITO (COD, DES, RAGAUX, STATO) VALUES ('00001', 'ROSSI SPA', '', 'IT'), "
         "('00002', 'VERDI SNC DI VERDI MARIO', 'E FIGLI', 'IT')");
    Exec("INSERT INTO CLIENTI (COD, DES, RAGAUX, STATO) VALUES ('00001', 'BIANCHI SRL', '', 'IT'), "
         "('00002', 'NERI SAS', 'DI NERI LUCA', 'IT')");
  }

  TMAdoConnection& Db() { return company.Db(); }
  CompanyContext& Ctx() { return company.Context(); }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }

  // A document of `rows` VAT rows on register `reg` ("1", "2", "3"); a
  // credit note counts with the opposite sign.
  void AddDocument(const QString& reg, int rows, bool credit, int day, std::mt19937& random, bool oneNameLine = false) {
    const qint64 iddoc = ++lastId_;
    static const char* const codes[] = {"20", "10", "4"};
    static const int rates[] = {20, 10, 4};
    std::uniform_int_distribution<qint64> cents(1, 250000);
    std::uniform_int_distribution<int> code(0, 2), party(1, 2);
    Currency total;
    for (int i = 1; i <= rows; ++i) {
      const int c = code(random);
      const Currency taxable = Currency::FromRaw(cents(random) * 100);
      const Currency vat = Currency::FromRaw((taxable.Raw() * rates[c] / 100 + 50) / 100 * 100);
      total += taxable + vat;
      Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, CODIVA, IMP, IVA, DET) VALUES (?, ?, '00001', ?, ?, ?, "
           "?, 100)",
           {iddoc, i, reg, QString::fromLatin1(codes[c]), taxable.ToDouble(), vat.ToDouble()});
    }
    const QString causal = reg == "1" ? (credit ? "NA" : "FA") : reg == "2" ? (credit ? "NV" : "FV")
                                                                            : (credit ? "RC" : "CO");
    const int who = oneNameLine ? 1 : party(random);
    const QString codana = reg == "1"   ? QString("F-0000%1").arg(who)
                           : reg == "2" ? QString("C-0000%1").arg(who)
                                        : QString();
    const QDate date = QDate(2011, 1, 1).addDays(day);
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, SEGNOOPE, "
         "TIPOOPE, DATDOC, NRDOC, CODANA, TOTFATT, OKBOLL, NRPAGUNI, NRRIGUNI) VALUES (?, ?, '00001', 'A', '2011', ?, "
         "?, ?, ?, 'Documento', ?, 1, ?, ?, ?, ?, 0, 0, 0)",
         {iddoc, reg, date.toString("MM"), SqlDate(date), int(iddoc), causal, credit ? -1 : 1, SqlDate(date),
          QString::number(iddoc), codana, total.ToDouble()});
  }

  struct Case {
    const char* name;
    int kind;
    unsigned seed;
    bool dotMatrix;
    bool definitive;
  };

  // The book of a case: a page filled to two lines above its footer, then
  // a credit note of five lines that must move whole to the next page;
  // that page filled to its footer exactly, so that the next page opens
  // with a document of 90 VAT rows; then a year of random documents.
  void WriteBook(const Case& c, int bodyLines) {
    std::mt19937 random(c.seed);
    const QString reg = QString::number(c.kind);
    NestedTransaction tx(Db());  // one commit, not one per row
    int day = 0;
    for (int i = 0; i < bodyLines - 2; ++i) AddDocument(reg, 1, false, day, random, true);
    AddDocument(reg, 5, true, day, random, true);
    for (int i = 0; i < bodyLines - 5; ++i) AddDocument(reg, 1, false, day, random, true);
    AddDocument(reg, 90, false, day, random, true);
    std::uniform_int_distribution<int> rows(1, 6), longOne(0, 14), credit(0, 6);
    for (int i = 0; i < 260; ++i) {
      day = std::min(364, day + (i % 3 == 0 ? 1 : 0));
      AddDocument(reg, longOne(random) == 0 ? 12 + rows(random) * 3 : rows(random), credit(random) == 0, day, random);
    }
    ASSERT_TRUE(tx.Commit());
  }

  VatRegisterChoice Choice(const Case& c) {
    VatRegisterChoice choice;
    choice.kind = c.kind;
    choice.CODATT = "00001";
    choice.NRSEZ = "A";
    choice.ANNO = "2011";
    choice.DAT1 = QDate(2011, 1, 1);
    choice.DAT2 = QDate(2011, 12, 31);
    choice.definitive = c.definitive;
    choice.company.name = "DITTA DI PROVA SRL";
    return choice;
  }

  Currency Sum(const QString& sql, const QString& reg) {
    return Currency::FromDouble(Db().SelectValue(sql, {reg}).toDouble());
  }

  test::CompanyContextFixture company;
  qint64 lastId_ = 0;
};

TEST_F(RegisterPageTotalsTest, EveryPageAddsUpAndCountsTheDocumentsThatStartOnIt) {
  const Case cases[] = {
      {"purchases, laser, trial", 1, 11, false, false},   {"purchases, laser, definitive", 1, 12, false, true},
      {"purchases, dot-matrix", 1, 13, true, false},       {"sales, laser, trial", 2, 21, false, false},
      {"sales, dot-matrix, definitive", 2, 22, true, true}, {"takings, laser, definitive", 3, 31, false, true},
      {"takings, dot-matrix, trial", 3, 32, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM MOVIVA");
    Exec("DELETE FROM RIGIVA");
    VatRegisterOutput output;
    output.dotMatrix = c.dotMatrix;
    const int rowsPerPage =
        c.dotMatrix ? output.pageLength - kRegisterTextHeaderLines : RegisterPageLayout(output.paperType).RowsPerPage();
    WriteBook(c, rowsPerPage - 3);

    TVatRegisterPrint run(Ctx(), Choice(c));
    VatRegisterPages laid;
    bool any = false;
    ASSERT_TRUE(BuildVatRegister(run, output, &laid, &any));
    ASSERT_TRUE(any);
    const std::vector<ReadPage> pages = c.dotMatrix ? ReadTextPages(laid.text) : ReadLaserPages(laid.store);
    ASSERT_GT(pages.size(), 20u);

    std::vector<Currency> carried;
    double grossEnd = -1;
    int pagesWithTotals = 0;
    for (int p = 0; p < int(pages.size()); ++p) {
      SCOPED_TRACE(p + 1);
      std::vector<ReadCell> pageTotals, progressives;
      const int at = FindTotals(pages[p], "Tot.pagina", &pageTotals);
      FindTotals(pages[p], "Tot.progr.", &progressives);
      if (at < 0) continue;  // the page of the causal summary
      ++pagesWithTotals;
      ASSERT_EQ(pageTotals.size(), 3u);
      ASSERT_EQ(progressives.size(), 3u);
      if (carried.empty()) carried.assign(3, Currency());
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(carried[k] + AmountOf(pageTotals[k].text), AmountOf(progressives[k].text)) << "column " << k;
        carried[k] = AmountOf(progressives[k].text);
      }
      // The document totals printed above the footer: one per document
      // whose first line is on the page.
      grossEnd = pageTotals[0].end;
      Currency starting;
      for (int i = 0; i < at; ++i)
        for (const ReadCell& cell : pages[p][i])
          if (std::abs(cell.end - grossEnd) < 0.01 && IsAmount(cell.text)) starting += AmountOf(cell.text);
      EXPECT_EQ(starting, AmountOf(pageTotals[0].text));
    }
    EXPECT_GE(pagesWithTotals, int(pages.size()) - 1);
    const QString reg = QString::number(c.kind);
    ASSERT_EQ(carried.size(), 3u);
    EXPECT_EQ(carried[0], Sum("SELECT sum(TOTFATT * SEGNOOPE) FROM MOVIVA WHERE TIPOREG = ?", reg));
    EXPECT_EQ(carried[1], Sum("SELECT sum(R.IMP * M.SEGNOOPE) FROM RIGIVA R JOIN MOVIVA M ON M.IDDOC = R.IDDOC "
                              "WHERE M.TIPOREG = ?",
                              reg));
    EXPECT_EQ(carried[2], Sum("SELECT sum(R.IVA * M.SEGNOOPE) FROM RIGIVA R JOIN MOVIVA M ON M.IDDOC = R.IDDOC "
                              "WHERE M.TIPOREG = ?",
                              reg));
    // The pages the book was written for: the credit note opens page 2,
    // the document of 90 rows opens page 3 and goes on over page 4.
    auto firstLine = [&](int page) {
      for (const ReadLine& line : pages[page])
        if (!line.empty()) return line;
      return ReadLine();
    };
    auto grossOf = [&](const ReadLine& line) -> std::optional<Currency> {
      for (const ReadCell& cell : line)
        if (std::abs(cell.end - grossEnd) < 0.01 && IsAmount(cell.text)) return AmountOf(cell.text);
      return std::nullopt;
    };
    ASSERT_TRUE(grossOf(firstLine(1)).has_value());
    EXPECT_LT(*grossOf(firstLine(1)), Currency());
    EXPECT_TRUE(grossOf(firstLine(2)).has_value());
    EXPECT_FALSE(grossOf(firstLine(3)).has_value());
  }
}

}  // namespace
}  // namespace crv

#pragma once
// The VAT registers: the purchase, issued-invoice and takings registers,
// their drafts and the single register of art. 39, as a trial print or as
// the definitive print on the stamped book. The run selects the documents,
// turns each into its block of lines (names, addresses, VAT rows, accounts),
// answers the page frame line by line with page and progressive totals,
// keeps a document on one page, closes with the summaries by VAT code and
// by causal, and collects what a definitive print writes: the marks of the
// documents, the section's print progressives and the multi-company book
// row. Those are written only after the pages reached the printer, the port
// or the file (StoreVatRegisterPrint).
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "printing/engine/grid_report.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/register_frame.h"

namespace crv {

class CompanyContext;
class Prepared;
class TMAdoConnection;

// SELREG: 1 purchases, 2 issued invoices, 3 takings, 4-6 their drafts,
// 7 the single register of art. 39.
struct VatRegisterChoice {
  int kind = 0;
  QString CODATT, NRSEZ, ANNO;
  QDate DAT1, DAT2;
  bool definitive = false;     // never for the drafts
  QString SELCODCAU, SELKEYCONTO, SELCODIVA, DESBROGLIACCIO;  // draft filters and title addition
  QString CODATT_DES, SEZIONALI_DES;
  QString CODREG;              // multi-company book
  TCompanyBlock company;
  QHash<QString, QString> currencyNames;  // VALUTE COD -> DES
  bool booklet = false;        // BookletRunning while the print was made
  // Where the print's numbering starts (a draft's only from what was
  // typed); read by the print's open (without the multi-company book) when
  // the caller brought none.
  TBookStart start;
};

QString RegisterKindTitle(int kind);
// "1", "2", "3" (drafts as their register), "7" for the single register.
QString RegisterCodeOfKind(int kind);
// The section of the progressives: NRSEZ, "A" for takings, "*" for art. 39.
QString RegisterSectionOfKind(int kind, const QString& nrsez);
// The progressives of the register the choice prints (kinds 1-3 and 7).
TRecSezionali VatRegisterBookKey(const VatRegisterChoice& choice);
// Reads where a definitive print of the choice starts: the register's
// progressives and, for a company printing on a multi-company book, that
// book's used pages.
Outcome ReadVatRegisterStart(CompanyContext& company, TMAdoConnection* global, VatRegisterChoice* choice);

// One printed line of a document: 25 cells and the document on line 1.
struct TRecMoviva {
  std::array<QString, 25> cell;
  qint64 IDDOC = 0;
};

struct TRecTotali {
  QString CODIVA, description;
  std::array<Currency, 6> d{};  // gross, ded. taxable, ded. VAT, non-ded. taxable, non-ded. VAT, suspended VAT
};

struct TRecRiep {
  QString CODCAU, description;
  std::array<Currency, 3> a{};  // gross, taxable, VAT
};

struct TRegisterMark {
  qint64 IDDOC = 0;
  int NRPAGUNI = 0;  // single register: page and place on the page
  int NRRIGUNI = 0;
  QByteArray printed;  // the document (its row and VAT rows) as the print read it
};

struct TPrintedDocument {
  QDate DATREG;
  QString NRDOC, SERIE;
  int NRPROT = 0;
};

class TVatRegisterPrint {
 public:
  TVatRegisterPrint(CompanyContext& company, VatRegisterChoice choice);
  ~TVatRegisterPrint();
  TVatRegisterPrint(const TVatRegisterPrint&) = delete;
  TVatRegisterPrint& operator=(const TVatRegisterPrint&) = delete;

  const VatRegisterChoice& Choice() const { return choice_; }
  bool Definitive() const { return definitive_; }

  // Selects the documents of the print; *any false when none is to be
  // printed. A database error is a failure, never an empty register.
  Outcome OpenRegisterRows(bool* any);
  // The documents of the register and range the print takes (for a
  // definitive print those not yet on the book): the condition on MOVIVA
  // and its values.
  QString Selection(QVariantList* params) const;
  bool PassesFilters(qint64 iddoc);

  // Title, footer lines, columns and page numbers of the register.
  void PrepareRegisterLayout(TWinPRNREG& frame, bool laser);

  // Lays the pages out; a failure of the documents' reading stops it.
  Outcome LayOut(TWinPRNREG& frame, int rowsPerPage, std::vector<TRegisterPage>* pages);

  // Row operations of the layouts (one behaviour for kinds 1-6).
  void PurchasesRegisterRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                            int& state);
  void SalesRegisterRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                        int& state);
  void TakingsRegisterRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                          int& state);
  void DraftPurchasesRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                         int& state);
  void DraftSalesRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                     int& state);
  void DraftTakingsRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                       int& state);
  void Art39RegisterRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                        int& state);

  // Document lines.
  void ClearLines();
  bool FirstDocument();
  bool NextDocument();
  bool NextLine();
  void BuildDocumentLines();
  void AddCashBasisAccountLines(qint64 iddoc);
  const std::vector<TRecMoviva>& RegisterLines() const { return lines_; }
  int LineCount() const { return int(lines_.size()); }

  // Totals: 0 gross, 1 taxable, 2 VAT, 3 net cost or revenue, 4 withholding.
  void ZeroRegisterTotals();
  void StartPageTotals();
  void DeferDocumentTotals();
  void RestoreDeferredTotals();
  const std::array<Currency, 5>& PageTotals() const { return page_; }
  const std::array<Currency, 5>& ProgressiveTotals() const { return progressive_; }

  void ClearVatSummary();
  void AddVatCodeSummary(const TRecTotali& row);
  void CloseVatSummary();
  void ClearCausalSummary();
  void AddCausalSummary(const TRecRiep& row);
  void CloseCausalSummary();
  const std::vector<TRecTotali>& VatSummary() const { return vatSummary_; }
  const std::vector<TRecRiep>& CausalSummary() const { return causalSummary_; }

  // What a definitive print writes once its pages are out.
  const std::vector<TRegisterMark>& Marks() const { return marks_; }
  const TPrintedDocument& LastPrintedDocument() const { return lastPrinted_; }
  int DocumentsPrinted() const { return documentOrdinalTotal_; }
  // Under the marking's write lock: the document reads as it was printed.
  static Outcome StillAsPrinted(TMAdoConnection& db, const TRegisterMark& mark);

 private:
  struct Layout;
  struct Row;
  struct VatRow;
  static Row ReadDocument(const Prepared& q);
  static VatRow ReadVatRow(const Prepared& q);
  static QByteArray ContentOf(const Row& r, const std::vector<VatRow>& vatRows);
  void RowOperation(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                    int& state);
  QString SummaryLine(bool vat, int index) const;
  int SummaryBlockLines(bool vat) const;
  QString Amount(Currency c) const;
  QString Fail(const QString& error);
  struct Party;
  const Party* FindParty(const QString& codana);

  CompanyContext& company_;
  VatRegisterChoice choice_;
  bool definitive_ = false;
  bool draft_ = false, art39_ = false, art39Reference_ = false;
  int decimals_ = 2;
  int accountingType_ = 0;
  std::vector<Row> rows_;
  int rowIndex_ = -1;
  std::vector<TRecMoviva> lines_;
  int currentLine_ = 0;
  std::array<Currency, 5> page_{}, progressive_{}, document_{};
  bool deferred_ = false;
  std::vector<TRecTotali> vatSummary_;
  std::vector<TRecRiep> causalSummary_;
  TRecTotali vatTotal_;
  TRecRiep causalTotal_;
  int vatSummaryCount_ = 0, causalSummaryCount_ = 0;
  bool vatMode_ = false, causalMode_ = false;
  int vatIndex_ = 0, causalIndex_ = 0;
  int lastPage_ = 0;
  int pageNumber_ = 0;        // the single register's page of the next document
  int documentOrdinal_ = 0;
  int documentOrdinalTotal_ = 0;
  TPrintedDocument lastPrinted_;
  std::vector<TRegisterMark> marks_;
  TWinPRNREG* frame_ = nullptr;
  QString failure_;
  const Layout* layout_ = nullptr;
  struct Caches;
  Caches* caches_;
};

// Where the pages of a run go.
using VatRegisterOutput = TBookOutput;

using VatRegisterPages = TRegisterBookPages;

// Selects and lays out the register; *any false (and no pages) when there
// is nothing to print.
Outcome BuildVatRegister(TVatRegisterPrint& run, const VatRegisterOutput& output, VatRegisterPages* pages,
                         bool* any);

// After the pages of a definitive print went out: the marks (only on
// documents still unmarked), the print progressives of the section (page =
// ULTPAG + pages) and, with a multi-company book, its row, all together or
// nothing. A document marked meanwhile by another workstation, changed or
// deleted since the print read it, or posted in the print's range
// meanwhile, rolls all back (kind FailureKind::Changed). A trial print
// stores nothing.
Outcome StoreVatRegisterPrint(CompanyContext& company, TMAdoConnection* global, const TVatRegisterPrint& run,
                              int pagesPrinted);

// The unattended print into a PDF file (register booklet, benchmarks):
// builds, writes the file and, when definitive, stores. *pages 0 when
// nothing was printed.
Outcome PrintVatRegisterPdf(CompanyContext& company, TMAdoConnection* global, const VatRegisterChoice& choice,
                            const QString& pdfFile, int* pages);

}  // namespace crv

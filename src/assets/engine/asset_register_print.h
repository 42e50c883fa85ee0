#pragma once
// The official fixed-asset book ("REGISTRO CESPITI AMMORTIZZABILI" and the
// year) on the official-book page frame: for every asset bought by the end
// of the year and kept in the book, its carried-over values, its rows year
// by year up to the chosen one with the running fund and residual, its
// supplier and its sale; then the book's totals. Each asset's lines are
// built when the frame reaches it. After the pages of a print went out,
// the chosen year's rows read are marked printed (OKSTP -1).
#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "printing/engine/grid_report.h"
#include "printing/engine/page_store.h"
#include "printing/engine/register_frame.h"
#include "printing/engine/text_report.h"

namespace crv {

class CompanyContext;
struct AssetRegisterBook;

QString AssetRegisterTitle(const QString& year);
extern const char* const kAssetRegisterColumns;

// The running figures of an asset, and of the book.
struct AssetBookFigures {
  Currency cost, revaluations, value, deductibleFund, nonDeductibleFund, fund, residual;
  AssetBookFigures& operator+=(const AssetBookFigures& other);
};

// One printed line, a text per column ("" or " " is an empty cell).
struct AssetBookLine {
  std::array<QString, 12> cell;
};

// A yearly row as it is marked once printed.
struct AssetRowKey {
  QString COD, ANNO;
  int NRIG = 0;
  QByteArray printed;  // the asset (its card and rows) as the print read it
};

// The lines of one asset. skipped: "moved in the year only" and the asset
// has neither a row in the year nor a residual. marks: the rows of the
// chosen year that were read.
struct AssetBookBlock {
  std::vector<AssetBookLine> lines;
  AssetBookFigures figures;
  std::vector<AssetRowKey> marks;
  bool skipped = false;
};
Outcome BuildAssetBookBlock(CompanyContext& company, const QString& code, int year, bool movedOnly,
                            AssetBookBlock* block);

struct AssetRegisterChoice {
  QString ANNO;
  int TIPOSTP = 1;  // 0 every asset, 1 those moved in the year
  TCompanyBlock company;
};

class TAssetRegisterPrint {
 public:
  TAssetRegisterPrint(CompanyContext& company, AssetRegisterChoice choice);
  ~TAssetRegisterPrint();
  const AssetRegisterChoice& Choice() const { return choice_; }

  // The assets of the book: bought by the end of the year, not excluded.
  Outcome OpenAssets(bool* any);
  void PrepareLayout(TWinPRNREG& frame, bool laser);
  Outcome LayOut(TWinPRNREG& frame, int rowsPerPage, std::vector<TRegisterPage>* pages);
  void RegisterRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                   int& state);

  const AssetBookFigures& Totals() const { return totals_; }
  const std::vector<AssetRowKey>& Marks() const { return marks_; }

 private:
  // The next line of the book; false at its end (or on a failure).
  bool NextLine();
  bool LoadNextAsset();
  // Starts the walk of the book's cards, each with its rows up to the year.
  bool StartBook();
  Outcome AccountName(const QString& key, QString* name);

  CompanyContext& company_;
  AssetRegisterChoice choice_;
  bool anyAsset_ = false;
  // The book's cards with their rows, read whole in one short read when the
  // layout starts (a company's assets fit in memory), walked in the book's
  // order: the layout and the painting hold no lock.
  std::unique_ptr<AssetRegisterBook> book_;
  size_t bookAsset_ = 0;
  QHash<QString, QString> accountNames_;  // a supplier's or customer's name, read once a print
  AssetBookBlock block_;
  size_t line_ = 0;
  bool anyLine_ = false;
  bool emptyRowGiven_ = false;
  AssetBookFigures totals_;
  std::vector<AssetRowKey> marks_;
  QString failure_;
};

using AssetRegisterPages = TRegisterBookPages;

using AssetRegisterOutput = TBookOutput;

// Lays the book out for the output. any is false when no asset is in it.
Outcome BuildAssetRegister(TAssetRegisterPrint& run, const AssetRegisterOutput& output, AssetRegisterPages* pages,
                           bool* any);

// After the pages went out (pagesPrinted above 0): the rows of the chosen
// year read by the print take OKSTP -1, all or none; none when another
// workstation changed or deleted a printed asset's card or rows meanwhile.
Outcome StoreAssetRegisterMarks(CompanyContext& company, const TAssetRegisterPrint& run, int pagesPrinted);

// The book of the choice straight into a PDF file, its rows marked once
// the file is written. pages: 0 when no asset is in the book.
Outcome PrintAssetRegisterPdf(CompanyContext& company, const AssetRegisterChoice& choice, const QString& pdfFile,
                              int* pages);

}  // namespace crv

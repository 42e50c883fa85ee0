#pragma once
// Rows of unbound selection controls for the accounting report windows:
// radio groups, dates and codes looked up in a company table, each
// registered with the window's controller and named like its field.
#include <QString>
#include <QStringList>
#include <functional>

#include "framework/form_rows.h"

class QLabel;

namespace crv {

class TDataSet;
class TDBGrid;
class TMEdit;

// The report windows' selection rows (see FormRows).
class ReportFormRows : public FormRows {
 public:
  ReportFormRows(TBaseform* form, QWidget* page) : FormRows(form, page, 8), form_(form) {}

  TMEditStr* Text(const QString& name, const QString& caption, int width) {
    return FormRows::Text(name, caption, width, width);
  }
  // A code of a company table (keyField, DES) with its description beside
  // it ("<name>_DES").
  TMEditStr* Code(const QString& name, const QString& caption, int width, const QString& table,
                  TMEditStr** description, const QString& keyField = QStringLiteral("COD"));

  // The register windows' panel (DESREG) that names the print chosen, in a
  // row of its own.
  QLabel* TitlePanel();
  // The multi-company register a book prints on (CODREG, required, with
  // MULTIREG_DES) and its first page (PAGINI): choosing a register while
  // editing proposes the page after those it has used (told to proposed).
  TMEditStr* MultiCompanyRegister(TMEditStr** description, TMEditStr** firstPage,
                                  std::function<void(const QString& book, int used)> proposed = {});

 private:
  TBaseform* form_;
};

// Enables a selection field, or disables it (emptied, read-only).
void SetFieldEnabled(TMEdit* edit, bool on);

// Sizes the columns of a report grid to hold their whole text on the screen
// and on paper (the print takes the columns' widths), measured in the
// monospaced face the page takes for Courier New, which the screen may lack.
void FitGridColumns(TDBGrid& grid, TDataSet& data);

// Amount columns held as text (ReportAmount's) are defined as wide as any
// amount prints (kReportAmountWidth). Before a print each amount column is
// shown as wide as its longest text, never narrower than width nor than
// atLeast (the totals the printer adds under it), so that the usual
// amounts keep the usual layout and a large one widens its column instead
// of failing the print or losing its last digits.
void DefineAmountTextColumns(TDataSet& rows, const QStringList& columns);
void FitAmountColumns(TDataSet& rows, const QStringList& columns, int width, int atLeast = 0);

// A report window's go-ahead: the fields committed and complete, then the
// window's own refusal if it gives one (shown), then "Conferma ed esegui la
// stampa" answered yes.
bool ConfirmPrint(TBaseform& window, const std::function<QString()>& refusal = nullptr);
// Prints a report grid's rows from the first, their columns fitted, to the
// chosen output, or to pdfFile when one is given (no question then).
bool PrintReportRows(TDBGrid& grid, TDataSet& rows, const QString& title, const QString& pdfFile = QString());

}  // namespace crv

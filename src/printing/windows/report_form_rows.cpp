/*
 * Builds the selection rows of the report windows and carries out the common steps of a report
 * print. A window lays out its fields through ReportFormRows, asks for the go-ahead with
 * ConfirmPrint and hands its grid to PrintReportRows. Column widths travel through the fields:
 * FitAmountColumns stores a DisplayWidth in each amount field, and FitGridColumns turns it into
 * pixels. FitAmountColumns therefore has to run before PrintReportRows to affect that print.
 */
#include "printing/windows/report_form_rows.h"

#include <QFontMetrics>
#include <QLabel>
#include <cmath>

#include "data/data_control.h"
#include "data/dataset.h"
#include "data/field.h"
#include "framework/dataset_model.h"
#include "framework/db_grid.h"
#include "framework/window_base.h"
#include "ledger/engine/document_archive.h"
#include "printing/engine/account_balances.h"
#include "printing/engine/report_fonts.h"
#include "printing/windows/auto_group.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"

namespace crv {

TMEditStr* ReportFormRows::Code(const QString& name, const QString& caption, int width, const QString& table,
                                TMEditStr** description, const QString& keyField) {
  // The company's own tables (activities, sections, causals, accounts ...).
  TMEditStr* code = LinkedCode(name, caption, width, {table, QString(), QString(), keyField});
  if (description) *description = code->Link.SyncField1.data();
  return code;
}

QLabel* ReportFormRows::TitlePanel() {
  auto* panel = new QLabel(Page());
  panel->setObjectName(QStringLiteral("DESREG"));
  panel->setAlignment(Qt::AlignCenter);
  panel->setAutoFillBackground(true);
  panel->setMinimumHeight(28);
  panel->setMinimumWidth(460);
  Row();
  Add(panel);
  Row();
  return panel;
}

TMEditStr* ReportFormRows::MultiCompanyRegister(TMEditStr** description, TMEditStr** firstPage,
                                                std::function<void(const QString& book, int used)> proposed) {
  TMEditStr* shown = nullptr;
  TMEditStr* code = Code(QStringLiteral("CODREG"), QStringLiteral("Stampa sul registro multiaziendale"), 4,
                         QStringLiteral("MULTIAZ"), &shown);
  // Replaces the name that Code gave the description edit, so it has to be looked up as
  // MULTIREG_DES.
  shown->setObjectName(QStringLiteral("MULTIREG_DES"));
  code->Link.DataBase = QStringLiteral("DATI_GLOBAL");
  code->PTableNew = true;
  code->Required = true;
  TMEditStr* page = Text(QStringLiteral("PAGINI"), QStringLiteral("Pag.iniz."), 6);
  page->SetInputType(esTextNum);
  TRuzevConf* conf = form_->Config;
  // Captures by value because the handler runs long after this method has returned.
  code->OnChangeValue = [conf, page, proposed](QObject*, const QString&, const QString& value) {
    // A code set outside edit mode proposes nothing, so the page number already there stays.
    if (!conf->EditMode()) return;
    // An empty code or a null DataControl counts as -1 used pages, which makes the proposed page
    // 0; a register with 12 used pages proposes 13.
    const int used = value.trimmed().isEmpty() || !DataControl
                         ? -1
                         : MultiCompanyUsedPages(DataControl->DBGlobal, value.trimmed());
    page->SetValue(QString::number(used + 1));
    if (proposed) proposed(value, used);
  };
  if (description) *description = shown;
  if (firstPage) *firstPage = page;
  return code;
}

void SetFieldEnabled(TMEdit* edit, bool on) {
  if (on)
    edit->EnableField();
  else
    edit->DisableField();
}

void FitGridColumns(TDBGrid& grid, TDataSet& data) {
  // Kept on the grid's columns too: the grid gives its columns their
  // default widths again each time the rows are read anew.
  std::vector<TGridColumn>& columns = grid.Model()->Columns();
  for (int c = 0; c < int(columns.size()); ++c) {
    TField* f = data.FindField(columns[c].FieldName);
    if (!f) continue;
    // Measured in the column's own font, which the print takes too.
    QFont mono = columns[c].Font.value_or(grid.font());
    mono.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    mono.setStyleHint(QFont::TypeWriter);
    // QFont reports -1 points when its size was set in pixels, hence the fallback to 8.
    const double points = mono.pointSizeF() > 0 ? mono.pointSizeF() : 8;
    // A display width set on the field wins over its size; the minimum of 1 keeps the sample text
    // from being empty.
    const int chars = f->DisplayWidth > 0 ? f->DisplayWidth : std::max(1, f->Size());
    const QString text(chars, QLatin1Char('0'));
    // And at the page's 96 units an inch: a screen of fewer dots or with
    // hinted advances measures the characters narrower than the page.
    const double paper = TextWidth(TReportFont::Named(QStringLiteral("Courier New"), points), text);
    // Takes the wider of the two measures, the paper one rounded up, plus 6 spare: 70 on screen
    // and 76.2 on paper give 77 + 6 = 83.
    columns[c].Width = std::max(QFontMetrics(mono).horizontalAdvance(text), int(std::ceil(paper))) + 6;
    grid.setColumnWidth(c, columns[c].Width);
  }
}

void DefineAmountTextColumns(TDataSet& rows, const QStringList& columns) {
  for (const QString& column : columns) rows.FieldDefs().Add(column, ftString, kReportAmountWidth);
}

void FitAmountColumns(TDataSet& rows, const QStringList& columns, int width, int atLeast) {
  std::vector<TField*> fields;
  std::vector<int> widest;
  for (const QString& column : columns)
    if (TField* f = rows.FindField(column)) {
      fields.push_back(f);
      widest.push_back(std::max(width, atLeast));
    }
  // Reads every row, so each column ends at the largest of width, atLeast and its longest text:
  // 14, 16 and 18 give 18, while a longest text of 10 gives 16. An empty dataset keeps the larger
  // of the two minimums.
  for (rows.First(); !rows.Eof(); rows.Next())
    for (size_t i = 0; i < fields.size(); ++i)
      widest[i] = std::max(widest[i], int(fields[i]->DisplayText().size()));
  rows.First();
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->DisplayWidth = widest[i];
}

bool ConfirmPrint(TBaseform& window, const std::function<QString()>& refusal) {
  // The commit comes first so that the value still being typed is part of the required-field
  // check.
  if (!window.CommitCurrentField() || !window.Config->CheckRequiredFields()) return false;
  if (const QString refused = refusal ? refusal() : QString(); !refused.isEmpty()) {
    ShowErrorBox(refused);
    return false;
  }
  return AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"));
}

bool PrintReportRows(TDBGrid& grid, TDataSet& rows, const QString& title, const QString& pdfFile) {
  rows.First();
  FitGridColumns(grid, rows);
  TAutoGroup report;
  report.PdfFileName = pdfFile;
  return report.PrintGrid(grid, title);
}

}  // namespace crv

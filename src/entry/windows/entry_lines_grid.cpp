/*
 * Builds the grid used to type entry lines over a data set held in memory, and checks the account
 * typed on a line. The grid looks up each account's description in DESCONTI and opens the account
 * card on F7.
 */
#include "entry/windows/entry_lines_grid.h"

#include "books/company_context.h"
#include "data/field.h"
#include "data/mem_dataset.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/operator_boxes.h"
#include "ledger/windows/account_card_dialog.h"

namespace crv {

TMDBGrid* MakeEntryLinesGrid(QWidget* parent, TRuzevConf* config, TMemDataSet& lines, QWidget* owner,
                             std::function<QDate()> date) {
  auto* grid = new TMDBGrid(parent, config);
  grid->setObjectName("ListaMovcon");
  grid->NotReadTable = true;
  grid->NotWriteTable = true;
  grid->SetDataSet(&lines);
  SetAmountColumns(*grid, lines);
  grid->LinkCol1.ColName = QStringLiteral("KEYCONTO");
  grid->LinkCol1.Table = QStringLiteral("DESCONTI");
  grid->LinkCol1.FieldKey = QStringLiteral("KEYCONTO");
  grid->LinkCol1.FieldDes = QStringLiteral("DES");
  grid->LinkCol1.LibName = QStringLiteral("SOTTOC");
  grid->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  grid->LinkCol1.AutoPTable = QStringLiteral("SOTTOC");
  grid->LinkCol1.SyncCol1 = QStringLiteral("DESCONTO");
  StyleGrid(grid);
  // The handler keeps a reference to lines and the owner pointer, so both must outlive the grid.
  // It does nothing on a line without an account or while an analysis is already open. The date
  // function is called at each key press, so the card follows a registration date changed after
  // the grid was built.
  grid->onPressF7 = [&lines, owner, date = std::move(date)](TMDBGrid*, TField*) {
    const QString account = lines.FieldByName(QStringLiteral("KEYCONTO"))->AsString().trimmed();
    if (account.isEmpty() || TWinDlgSpunta::AnalysisOpen()) return;
    TWinDlgSpunta analysis(owner);
    analysis.PresetTo = date();
    analysis.ShowAccountMovements(account);
  };
  return grid;
}

bool RefusesSummaryAccount(TField* field) {
  const int kind = CurrentCompanyContext().Connection()
                       .SelectValue(QStringLiteral("SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?"),
                                    {field->AsString().trimmed()})
                       .toInt();
  // Only account types 1 and 2 are refused; a type of 0 or 3 passes without a message.
  if (kind != 1 && kind != 2) return false;
  ShowErrorBox(QStringLiteral("Non è possibile indicare un conto riepilogativo clienti o fornitori"));
  return true;
}

}  // namespace crv

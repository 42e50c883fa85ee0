// Searches, ordering, print and export of the overview's list.
#include <QFileDialog>
#include <QPushButton>

#include "framework/operator_boxes.h"
#include "common/output_files.h"
#include "data/db_errors.h"
#include "data/disabled_controls.h"
#include "data/field.h"
#include "data/mem_dataset.h"
#include "framework/appexec_view.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_print_hook.h"
#include "framework/db_grid.h"
#include "shell/overview/overview_display.h"
#include "shell/overview/query_studio.h"

namespace crv {

// Looks for a company whose name begins with the typed text, since loPartialKey accepts a partial
// match. Nothing happens if no InputBox is set, the operator cancels or no value comes back.
void TWinDlgQueryStudio::BFINDClick() {
  QVariantList values;
  if (!InputBox || !InputBox(QStringLiteral("Ricerca ..."), QStringLiteral("Ragione sociale, B, 30"), values) ||
      values.isEmpty())
    return;
  try {
    DITTE->Locate(QStringLiteral("DES"), values.first(), loPartialKey);
  } catch (const EDatabaseError&) {
  }
}

void TWinDlgQueryStudio::BFINDFIELDClick() {
  // With no current cell Qt returns column -1, which becomes 0, so the search falls back to the
  // first column.
  const int column = std::max(0, ListaDitte->currentIndex().column());
  TField* field = ListaDitte->Model()->ColumnField(column);
  if (!field) return;
  QVariantList values;
  // The prompt is built from the field itself, so the input suits the column being searched. Focus
  // returns to the grid whether or not a search was made.
  if (InputBox && InputBox(QStringLiteral("Ricerca ..."), ColumnSearchInputList(*field), values) && !values.isEmpty()) {
    try {
      DITTE->Locate(field->FieldName(), values.first(), loPartialKey);
    } catch (const EDatabaseError&) {
    }
  }
  ListaDitte->setFocus(Qt::OtherFocusReason);
}

void TWinDlgQueryStudio::ListaDittePressF3() {
  if (BFINDFIELD->isEnabled()) BFINDFIELDClick();
}

void TWinDlgQueryStudio::ListaDitteTitleBtnClick(int column) {
  TField* field = ListaDitte->Model()->ColumnField(column);
  if (field) DITTE->SetOrderBy(field->FieldName());
}

void TWinDlgQueryStudio::BPRINTClick() {
  DisabledControls quiet(*DITTE);
  PrintGridReport(*ListaDitte, QStringLiteral("Elenco ditte e versione archivi"));
}

void TWinDlgQueryStudio::BEXPORTClick() {
  // A chooser set in ExportChooser takes the place of the standard file dialog.
  ExportGridToFile(*DITTE, ExportChooser ? ExportChooser : ExportFileChooser(ChooseExportFile));
}

}  // namespace crv

/*
 * Shows a modal list and reports what the operator picked through Action, ChosenRecord and
 * ChosenText. Execute runs in one of two modes: over a code table lent by the quadro, marked by
 * codeTable_, or over TableDati, filled from the data files by the reader that the .HRC list
 * configures. The settings must be in place before Execute, since it reads them at once. Buttons
 * and keys lead to the same click methods, which set the results and close the dialog; nothing is
 * written to the data files here.
 */
#include "taxforms/windows/record_list_window.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/operator_windows.h"
#include "framework/progress_window.h"
#include "common/text_routines.h"
#include "data/ado_table.h"
#include "framework/db_grid.h"
#include "framework/form_placement.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/lists/win_formsel.h"
#include "framework/lists/win_inpbox.h"
#include "taxforms/windows/preview_window.h"

namespace crv {

TWinHrec::TWinHrec(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WinHrec"));
  setWindowTitle(QStringLiteral(" Lista ..."));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  PANEL_FORM = new QFrame(this);
  PANEL_FORM->setObjectName(QStringLiteral("PANEL_FORM"));
  auto* form = new QVBoxLayout(PANEL_FORM);
  auto* menu = new QHBoxLayout;
  // The buttons refuse the focus, so a click leaves it in the grid, whose current column the sort
  // and the column search work on.
  auto button = [&](QLayout* row, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(PANEL_FORM);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
  };
  BFIRST = button(menu, "BFIRST", QStringLiteral("|<"), QStringLiteral("Primo record"));
  BPRIOR = button(menu, "BPRIOR", QStringLiteral("<"), QStringLiteral("Record precedente"));
  BNEXT = button(menu, "BNEXT", QStringLiteral(">"), QStringLiteral("Record seguente"));
  BLAST = button(menu, "BLAST", QStringLiteral(">|"), QStringLiteral("Ultimo record"));
  BANTE = button(menu, "BANTE", QStringLiteral("Anteprima"), QStringLiteral("Visualizza i records\nin modalità anteprima .. "));
  BFIND = button(menu, "BFIND", QStringLiteral("Cerca"), QStringLiteral("Ricerca [F3]"));
  BPRINT = button(menu, "BPRINT", QStringLiteral("Stampa"), QStringLiteral("Stampa [F5]"));
  BFINDFIELD = button(menu, "BFINDFIELD", QStringLiteral("Valore"), QStringLiteral("Ricerca valore\nsu colonna corrente [ Alt-F3 ]"));
  BSORT = button(menu, "BSORT", QStringLiteral("Ordina"), QStringLiteral("Ordina la lista \nsu colonna corrente"));
  menu->addStretch(1);
  PANEL_EDIT = new QFrame(PANEL_FORM);
  PANEL_EDIT->setObjectName(QStringLiteral("PANEL_EDIT"));
  auto* edit = new QHBoxLayout(PANEL_EDIT);
  edit->setContentsMargins(0, 0, 0, 0);
  BVAR = button(edit, "BVAR", QStringLiteral("Varia"), QStringLiteral("Varia [Ctrl-Invio]"));
  BDEL = button(edit, "BDEL", QStringLiteral("Elimina"), QStringLiteral("Elimina [DEL]"));
  BNEW = button(edit, "BNEW", QStringLiteral("Aggiungi"), QStringLiteral("Aggiungi [INS]"));
  menu->addWidget(PANEL_EDIT);
  BOK = button(menu, "BOK", QStringLiteral("ok"), QStringLiteral("Conferma [F2]"));
  BCANCEL = button(menu, "BCANCEL", QStringLiteral("Esci"), QStringLiteral("Esci [ESC]"));
  form->addLayout(menu);
  Lista = new TDBGrid(PANEL_FORM);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->SetReadOnly(true);
  form->addWidget(Lista, 1);
  box->addWidget(PANEL_FORM);
  PANEL_EDIT->hide();
  connect(Lista, &QTableView::doubleClicked, this, [this] { BOKClick(); });
  connect(BOK, &QToolButton::clicked, this, [this] { BOKClick(); });
  connect(BVAR, &QToolButton::clicked, this, [this] { BOKClick(); });
  connect(BNEW, &QToolButton::clicked, this, [this] { BNEWClick(); });
  connect(BDEL, &QToolButton::clicked, this, [this] { BDELClick(); });
  connect(BCANCEL, &QToolButton::clicked, this, [this] { BCANCELClick(); });
  connect(BFIND, &QToolButton::clicked, this, [this] { BFINDClick(); });
  connect(BFINDFIELD, &QToolButton::clicked, this, [this] { BFINDFIELDClick(); });
  connect(BSORT, &QToolButton::clicked, this, [this] { BSORTClick(); });
  connect(BANTE, &QToolButton::clicked, this, [this] { ShowPreview(); });
  connect(BPRINT, &QToolButton::clicked, this, [this] {
    if (Lista->DataSet()) PrintGridReport(*Lista, windowTitle());
  });
  // One body for the four movement buttons, given the dataset step to call. It does nothing in
  // code-table mode, where the grid shows another dataset than TableDati.
  auto move = [this](void (TDataSet::*step)()) {
    if (!codeTable_ && TableDati.Active()) (TableDati.*step)();
  };
  connect(BFIRST, &QToolButton::clicked, this, [move] { move(&TDataSet::First); });
  connect(BPRIOR, &QToolButton::clicked, this, [move] { move(&TDataSet::Prior); });
  connect(BNEXT, &QToolButton::clicked, this, [move] { move(&TDataSet::Next); });
  connect(BLAST, &QToolButton::clicked, this, [move] { move(&TDataSet::Last); });
}

TWinHrec::~TWinHrec() = default;

// The flag is kept beside the panel because BNEWClick and BDELClick test it too: the Insert and
// Delete keys reach them even while the panel is hidden.
void TWinHrec::SetEditPanelVisible(bool visible) {
  editAllowed_ = visible;
  PANEL_EDIT->setVisible(visible);
}

// Clears the results of the previous use first, so every early return leaves Action at 0 and no
// record chosen.
bool TWinHrec::Execute(const QString& name, int listNumber, const QString& caption, const QString& key) {
  Action = 0;
  ChosenRecord = 0;
  ChosenText.clear();
  codeTable_ = nullptr;
  if (!Initialised) {
    ShowErrorBox(QStringLiteral("Modulo HRec non inizializzato"));
    return false;
  }
  // Laid over an area, the window loses its frame and title bar; showEvent then puts the title in
  // TitleLabel.
  setWindowFlag(Qt::FramelessWindowHint, AreaControl != nullptr);
  const QString trimmed = name.trimmed();
  if (trimmed == QLatin1String("CODATT") || trimmed == QLatin1String("COMUNI")) {
    QString index = QStringLiteral("PrimaryKey");
    QString title = QString::fromUtf8("Lista codici attività");
    TMAdoTable* table = TableCodAtt;
    if (trimmed == QLatin1String("COMUNI")) {
      table = TableComuni;
      title = QStringLiteral("Lista comuni");
      const int choice =
          SelectFromTextList(QStringLiteral("Tabella Comuni"), QStringLiteral("Ricerca per codice,Ricerca per comune"));
      // Leaving the choice here returns before the table's index has been touched.
      if (choice == 0) return false;
      index = choice == 1 ? QStringLiteral("PrimaryKey") : QStringLiteral("FindKey");
    }
    if (!table) {
      ShowErrorBox(QStringLiteral("Tabella: ") + trimmed + QStringLiteral(" non assegnata."));
      return false;
    }
    codeTable_ = table;
    // The table belongs to the quadro and is only borrowed, so its index is put back once the
    // dialog closes.
    const QString previous = table->IndexName();
    table->SetIndexName(index);
    if (!table->Active()) table->Open();
    Lista->SetDataSet(table);
    StyleGrid(Lista);
    SeekNearestKey(*table, TKeyValues{TKeyValue(key)});
    BSORT->setEnabled(false);
    setWindowTitle(caption.isEmpty() ? title : caption);
    const bool ok = exec() == QDialog::Accepted;
    table->SetIndexName(previous);
    codeTable_ = nullptr;
    return ok;
  }
  BSORT->setEnabled(true);
  const QString path = Folders.program + QLatin1Char('/') + trimmed + QStringLiteral(".HRC");
  if (!QFile::exists(path)) {
    ShowErrorBox(QStringLiteral("Non esiste il file: ") + path);
    return false;
  }
  reader_ = std::make_unique<TRecordListReader>(Folders, PriceDecimals, QuantityDecimals, OpenFile);
  // A plain host stands in when none was given, so the reader has an object to ask in either case.
  QuadroHost absent;
  const Outcome chosen = reader_->ChooseList(path, listNumber, Host ? *Host : absent);
  // A failure without a message ends the use silently; one with a message is shown first.
  if (!chosen) {
    if (!chosen.Message().isEmpty()) ShowErrorBox(chosen.Message());
    return false;
  }
  setWindowTitle(caption.isEmpty() ? reader_->List().title : caption);
  // The window is reused, so the grid may still hold TableDati from the last list. It is detached
  // during the refill and attached again when the rows are complete.
  Lista->SetDataSet(nullptr);
  ProgressOpen(QStringLiteral("Lettura in corso ..."), 0);
  reader_->FillList(TableDati, [](int done, int total) {
    // The total is known only from the first row on, so the progress window opens with 0 and is
    // opened again with the real total at row 1.
    if (done == 1) ProgressOpen(QStringLiteral("Lettura in corso ..."), total);
    ProgressStep(QString(), 1);
  });
  ProgressClose();
  Lista->SetDataSet(&TableDati);
  // Field names count from 1 and the title list from 0: FLD1 takes title 0. A column without a
  // title gets an empty label.
  for (int c = 1; c <= reader_->List().columns.size(); ++c) {
    const QString title = reader_->List().columnTitles.value(c - 1);
    TableDati.FieldByName(QStringLiteral("FLD") + QString::number(c))->DisplayLabel = title;
  }
  // Hidden from the operator but needed in the table: PositionOn and TakeSelection find the record
  // through it.
  TableDati.FieldByName(QStringLiteral("AUTOIDREC"))->Visible = false;
  StyleGrid(Lista);
  // An empty list still opens when editing is allowed, so that a first record can be added;
  // otherwise it is refused with a message.
  if (TableDati.RecordCount() > 0) {
    // A key that is not a number converts to 0, and PositionOn goes to the first row when no row
    // has that record.
    PositionOn(key.toInt());
  } else if (!editAllowed_) {
    ShowErrorBox(QStringLiteral("Tabella vuota ..."));
    reader_->CloseFiles();
    return false;
  }
  const bool ok = exec() == QDialog::Accepted;
  // Closed only after the dialog, because TakeSelection reads the chosen row again through the
  // reader.
  reader_->CloseFiles();
  return ok;
}

void TWinHrec::PositionOn(int record) {
  if (!TableDati.Locate(QStringLiteral("AUTOIDREC"), record)) TableDati.First();
}

// Sets the chosen record and text from the current row. A code table gives them directly, the text
// being its first field; a file list has the reader load the row again and takes the text from
// column 1. An empty list, a failed read or an exception leaves record 0, which the callers take
// as no selection.
void TWinHrec::TakeSelection() {
  ChosenRecord = 0;
  ChosenText.clear();
  try {
    if (codeTable_) {
      ChosenRecord = codeTable_->FieldByName(QStringLiteral("AUTOIDREC"))->AsInteger();
      ChosenText = codeTable_->FieldCount() > 0 ? codeTable_->Fields(0)->AsString() : QString();
      return;
    }
    if (!reader_ || !TableDati.Active() || TableDati.IsEmpty()) return;
    if (!reader_->ReadRow(TableDati.FieldByName(QStringLiteral("AUTOIDREC"))->AsInteger())) return;
    ChosenRecord = reader_->CurrentRecord(1);
    char type = 'A';
    reader_->ColumnValue(1, &ChosenText, &type);
  } catch (const std::exception&) {
    ChosenRecord = 0;
    ChosenText.clear();
  }
}

// With no record under the cursor, confirming counts as leaving: Action stays 0 and Execute
// returns false.
void TWinHrec::BOKClick() {
  TakeSelection();
  if (ChosenRecord <= 0) {
    Action = 0;
    reject();
    return;
  }
  Action = 2;
  accept();
}

// Accepts with record 0, so the caller must look at Action before it uses ChosenRecord.
void TWinHrec::BNEWClick() {
  if (!editAllowed_) return;
  ChosenRecord = 0;
  ChosenText.clear();
  Action = 1;
  accept();
}

// Only reports the wish to delete: the dialog closes with Action 3 and the row is still there.
void TWinHrec::BDELClick() {
  if (!editAllowed_) return;
  TakeSelection();
  if (ChosenRecord <= 0) return;  // an empty list has nothing to delete
  Action = 3;
  accept();
}

void TWinHrec::BCANCELClick() {
  Action = 0;
  ChosenRecord = 0;
  ChosenText.clear();
  reject();
}

// The grid counts columns from 0 and the fields from 1, so column 2 sorts by FLD3.
void TWinHrec::BSORTClick() {
  if (codeTable_ || !TableDati.Active()) return;
  const int column = Lista->SelectedIndex();
  if (column >= 0) TableDati.SetOrderBy(QStringLiteral("FLD") + QString::number(column + 1));
}

void TWinHrec::BFINDClick() {
  QuadroHost absent;
  QuadroHost& host = Host ? *Host : absent;
  QStringList values;
  if (codeTable_) {
    // The index picked in Execute decides what is asked for, as SeekKey searches on the index in
    // use: a code of 4 characters or a description of 30.
    const bool byCode = codeTable_->IndexName() == QLatin1String("PrimaryKey");
    if (!host.InputBox(QStringLiteral("Ricerca ..."),
                       byCode ? QStringLiteral("Codice,A,4") : QStringLiteral("Descrizione,A,30"), &values))
      return;
    SeekKey(*codeTable_, TKeyValues{TKeyValue(values.value(0))});
    return;
  }
  if (!reader_ || reader_->List().searchSpec.isEmpty()) return;
  const QString spec = reader_->List().searchSpec;
  if (!host.InputBox(QStringLiteral("Ricerca ..."), spec, &values)) return;
  // Counts the values filled in before the first empty one. A, B and an empty value give 2; when
  // all are filled the scan leaves 0 and the next line takes their full number.
  int c = 0;
  for (int i = 0; i < values.size() && !c; ++i)
    if (values.at(i).isEmpty()) c = i;
  if (c == 0) c = int(values.size());
  // A single value is read as a record number, not as field text.
  if (c == 1) {
    PositionOn(values.value(0).toInt());
    return;
  }
  QStringList fields;
  QVariantList keys;
  // At most five values are used. Each field name is the first comma part of its entry in the
  // specification: the entry Codice,A,4 gives Codice.
  for (int i = 0; i < qMin(c, 5); ++i) {
    fields << GetField(GetField(spec, QLatin1Char(';'), i), QLatin1Char(','), 0);
    keys << values.value(i);
  }
  // One key is passed as a plain value, several as a list in the order of the field names; the
  // beginning of a value is enough to match.
  TableDati.Locate(fields.join(QLatin1Char(';')), keys.size() == 1 ? keys.first() : QVariant(keys), loPartialKey);
}

// Builds a one-field input box from the column under the cursor, then looks for the typed text in
// that column, ignoring case and accepting the beginning of a value.
void TWinHrec::BFINDFIELDClick() {
  QuadroHost absent;
  QuadroHost& host = Host ? *Host : absent;
  TDataSet* data = Lista->DataSet();
  const int column = Lista->SelectedIndex();
  if (!data || column < 0 || column >= data->FieldCount()) return;
  TField* field = data->Fields(column);
  QString spec;
  if (codeTable_) {
    const QString size = QString::number(field->Size());
    spec = field->FieldName() == QLatin1String("COD")   ? QStringLiteral("Codice,A,") + size
           : field->FieldName() == QLatin1String("DES") ? QStringLiteral("Descrizione,A,") + size
                                                         : field->FieldName() + QStringLiteral(",A,") + size;
  } else if (reader_ && column < reader_->List().columns.size()) {
    const THRecField& def = reader_->List().columns.at(column);
    const QString title = reader_->List().columnTitles.value(column);
    // Types F and P are turned into B and C for the input box; the others pass unchanged. A column
    // without title, type or width cannot be asked for.
    QString type = QString(QLatin1Char(def.type));
    if (type == QLatin1String("F")) type = QStringLiteral("B");
    if (type == QLatin1String("P")) type = QStringLiteral("C");
    if (title.isEmpty() || def.type == 0 || def.width == 0) return;
    spec = title + QLatin1Char(',') + type + QLatin1Char(',') + QString::number(def.width);
  }
  QStringList values;
  if (!host.InputBox(QStringLiteral("Ricerca ..."), spec, &values)) return;
  data->Locate(field->FieldName(), values.value(0), loPartialKey | loCaseInsensitive);
}

// Opens the preview on the current record and afterwards moves the list to the record it ended on.
// EndingRecord starts as the chosen record, so a preview that leaves it alone brings the list back
// to the same row. The flag stops a second preview while one is open.
void TWinHrec::ShowPreview() {
  if (previewing_ || codeTable_) return;
  TakeSelection();
  previewing_ = true;
  TWinPCAnteprima preview(this);
  preview.ProgramFolderKind = ProgramFolderKind;
  preview.HostControl = PANEL_FORM;
  preview.EndingRecord = ChosenRecord;
  preview.Execute(QuadroName, Model, Year, Company, LinkedCompany, ChosenRecord);
  previewing_ = false;
  PositionOn(preview.EndingRecord);
}

// Escape is caught here instead of being left to QDialog, so that BCANCELClick clears the results
// before the dialog closes.
void TWinHrec::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: BOKClick(); return;
    case Qt::Key_Escape: BCANCELClick(); return;
    case Qt::Key_Insert: BNEWClick(); return;
    case Qt::Key_Delete: BDELClick(); return;
    case Qt::Key_F2: BOKClick(); return;
    case Qt::Key_F3:
      if (event->modifiers() & Qt::AltModifier) BFINDFIELDClick();
      else BFINDClick();
      return;
    case Qt::Key_F5:
      if (Lista->DataSet()) PrintGridReport(*Lista, windowTitle());
      return;
    default: QDialog::keyPressEvent(event);
  }
}

// Over an area the window borrows the quadro's title label and keeps the old text, which done puts
// back.
void TWinHrec::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (AreaControl) {
    PlaceFormOverPanel(this, AreaControl);
    if (TitleLabel) {
      savedTitle_ = TitleLabel->Text();
      TitleLabel->SetText(windowTitle());
    }
  } else {
    PlaceFormOnMonitor(this, 0, 0.75);
  }
  Lista->setFocus();
}

// Both accept and reject end here, so the borrowed title is restored whichever way the dialog
// closes.
void TWinHrec::done(int result) {
  if (AreaControl && TitleLabel) TitleLabel->SetText(savedTitle_);
  QDialog::done(result);
}

}  // namespace crv

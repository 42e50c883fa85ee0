/*
 * Edits the activities of CODATT together with two lists of register sections, one for purchases
 * and one for sales. The lists live in memory datasets with one row per letter, and the position
 * of a row is its index in SectionDescriptions. After a record is read, ReadSections loads both
 * arrays and ShowSections rebuilds the rows; on saving, each grid's write hook turns its rows back
 * into an array with Descriptions and passes it to the engine. Deleting an activity removes its
 * sections after the base window has deleted the record.
 */
#include "ledger/windows/activities_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/disabled_controls.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/small_controls.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

namespace {

// Gives a list its two columns. The labels are set after Open because they are put on the fields
// of the open dataset, and the order matters: column 0 is the letter, which NewSectionsGrid makes
// read-only.
void ShapeSections(TMemDataSet& sections) {
  sections.FieldDefs().Add(QStringLiteral("SEZ"), ftString, 1);
  sections.FieldDefs().Add(QStringLiteral("DES"), ftString, 30);
  sections.Open();
  sections.Fields(0)->DisplayLabel = QStringLiteral("S");
  sections.Fields(1)->DisplayLabel = QStringLiteral("Descrizione");
}

}  // namespace

TWinCODATT::TWinCODATT(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCODATT");
  setWindowTitle(QStringLiteral("Attività esercitate"));
  ProcedureNo = kActivitiesProcedure;
  Master->SetTableName(QStringLiteral("CODATT"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("CODATT");
  Config->ClassPrint = QStringLiteral("CODATT");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice attività,B,5");
  ShapeSections(SEZACQ);
  ShapeSections(SEZVEN);

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Nr.Att."), 5, 6);
  COD->Required = true;
  COD->HelpOnLine = QStringLiteral("Codice attività");
  DES = r.Upper("DES", QStringLiteral("Descrizione attività"), 50, 45);
  DES->Required = true;
  DES->HelpOnLine = QStringLiteral("Descrizione attività");
  r.Row();
  TVENT = r.Choice("TVENT", QStringLiteral("Ventilazione ?"), {QStringLiteral("Soggetta"), QStringLiteral("Non soggetta")},
                   1);
  TIPOLIQIVA = r.Choice("TIPOLIQIVA", QStringLiteral("Regime iva ( quadro G )"),
                        ItemTexts({"0. Normale", "1. Agenzie viaggio (74/ter)", "2. Beni usati", "3. Operazioni esenti",
                                   "4. Agriturismo", "5. Ass. forfait agricoltura", "6. Spett.li viagg./contr. minori",
                                   "7. Agricoltura Art.34 regime speciale", "8. Attività agricole connesse Art.34/bis"}));
  r.Row();
  CODGRP = r.Code("CODGRP", QStringLiteral("Settore cespiti"), 2, QStringLiteral("CESPGRP"), QStringLiteral("DATI_TABELLE"));
  CODGRP->Required = true;
  CODSET = r.Code("CODSET", QString(), 2, QStringLiteral("CESPSET"), QStringLiteral("DATI_TABELLE"), QStringLiteral("CESPSET"),
                  QStringLiteral("CODSET"));
  CODSET->Required = true;
  CODSET->HelpOnLine = QStringLiteral("Settore cespiti, [F3] - Lista");
  // Only the sectors of the activity's group.
  CODSET->Link.WhereSubsel = QStringLiteral("CESPSET.CODGRP = %1");
  r.Row();
  PROFISC = r.Number("PROFISC", QStringLiteral("Prorata / % detraibilità iva   Es. fisc."), 2, 7);
  PROSUCC = r.Number("PROSUCC", QStringLiteral("Es. succ."), 2, 7);
  r.Row();
  CODISTAT = r.Code("CODISTAT", QStringLiteral("Codice attività fino al 31.12.2003 "), 6, QStringLiteral("OLDATT_STUDIO"),
                    QStringLiteral("DATI_TABELLE"), QStringLiteral("OLDATT"));
  r.Row();
  ATECOFIN = r.Code("ATECOFIN", QStringLiteral("Codice attività dal 01.01.2004 ( ATECOFIN 2004 )"), 6,
                    QStringLiteral("NEWATT"), QStringLiteral("DATI_TABELLE"));
  r.Row();
  ATECO2007 = r.Code("ATECO2007", QStringLiteral("Codice attività tabella ATECO 2007"), 6, QStringLiteral("ATT2007"),
                     QStringLiteral("DATI_TABELLE"));
  r.Row();
  TIPOATT = r.Choice("TIPOATT", QStringLiteral("Attività particolari"),
                     ItemTexts({"0 - No", "1 - Distributori di carburante", "2 - Autotrasportatori"}));
  ORDIVA = r.Digits("ORDIVA", QStringLiteral("Eventuale ordine intercalare Iva "), 2);

  auto* grids = new QHBoxLayout;
  // Builds one captioned list and returns its grid; the two calls place purchases on the left and
  // sales on the right with equal stretch.
  auto column = [&](const QString& caption, const QString& name, TMemDataSet* sections) {
    auto* box = new QVBoxLayout;
    auto* title = new TMPanel(area);
    title->setText(caption);
    box->addWidget(title);
    TMDBGrid* grid = NewSectionsGrid(area, name, sections);
    box->addWidget(grid, 1);
    grids->addLayout(box, 1);
    return grid;
  };
  ListaSezAcq = column(QStringLiteral(" Sezionali registro acquisti .."), QStringLiteral("ListaSezAcq"), &SEZACQ);
  ListaSezVen = column(QStringLiteral(" Sezionali registro vendite .."), QStringLiteral("ListaSezVen"), &SEZVEN);
  r.Layout()->addLayout(grids, 1);
  // Must follow the creation of both grids: ShowSections picks a grid by dataset and uses the
  // pointer straight away. The empty arrays give 26 lettered rows without descriptions.
  ShowSections(SEZACQ, {});
  ShowSections(SEZVEN, {});
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  COD->OnValid = [this](QObject*, bool& abort) { CODValid(abort); };
  TIPOLIQIVA->OnDefault = [this](QObject*) { TIPOLIQIVA->SetValue(0); };
  PROFISC->OnDefault = [this](QObject*) { PROFISC->SetValue(Currency::FromUnits(100)); };
  PROSUCC->OnDefault = [this](QObject*) { PROSUCC->SetValue(Currency::FromUnits(100)); };
  // The sector lookup depends on the group. The new group replaces %1 in the WhereSubsel
  // condition, and the sector already entered is then tested again, since it may not belong to
  // that group.
  CODGRP->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    CODSET->Link.WhereP1 = now;
    CODSET->TestLinkRecord();
  };
  Config->onAfterRead = [this](QObject*, bool& abort) {
    // Set here as well, so the sector lookup follows the group of the record just read without
    // relying on the change handler of CODGRP.
    CODSET->Link.WhereP1 = CODGRP->Value();
    abort = !ReadSections();
  };
  // Each grid writes its own register type; a failed write sets abort, so the save does not carry
  // on as if the sections were stored.
  ListaSezAcq->onWriteData = [this](QObject*, bool& abort) { abort = !WriteSections(SEZACQ, kPurchaseRegister); };
  ListaSezVen->onWriteData = [this](QObject*, bool& abort) { abort = !WriteSections(SEZVEN, kSalesRegister); };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event != MC_OnNewEditMode) return;
    // A new activity has section A in both registers unless emptied.
    SectionDescriptions purchases, sales;
    purchases[0] = QStringLiteral("Acquisti");
    sales[0] = QStringLiteral("Vendite");
    ShowSections(SEZACQ, purchases);
    ShowSections(SEZVEN, sales);
  };
  resize(900, 700);
}

// Makes a grid over a fixed set of rows. Inserting and deleting are disabled because Descriptions
// identifies a section by its position: one row removed in the middle would shift the later
// descriptions to the wrong letters.
TMDBGrid* TWinCODATT::NewSectionsGrid(QWidget* page, const QString& name, TMemDataSet* sections) {
  auto* grid = new TMDBGrid(page, Config);
  grid->setObjectName(name);
  // The rows come from ReadSections through onAfterRead, not from the window's own table.
  grid->NotReadTable = true;
  grid->DisableInsert = true;
  grid->DisableDelete = true;
  grid->SetDataSet(sections);
  grid->HelpOnLine = {QStringLiteral("Sezionale"), QStringLiteral("Descrizione del sezionale")};
  StyleGrid(grid);
  grid->Model()->Columns()[0].ReadOnly = true;
  grid->setMinimumHeight(200);
  return grid;
}

// Collects the DES column into an array by row order: the first row goes to index 0, section "A",
// the third to index 2, section "C". Descriptions are trimmed, so one made of blanks becomes
// empty.
SectionDescriptions TWinCODATT::Descriptions(TMemDataSet& sections) {
  SectionDescriptions out;
  // A description still being typed is in the edit buffer; posting it first makes it part of the
  // result, and the walk below can then move off the row.
  if (sections.State() == dsEdit || sections.State() == dsInsert) sections.Post();
  // The walk moves the dataset's cursor, so the operator's current row is kept and restored.
  const TBookmark mark = sections.GetBookmark();
  int i = 0;
  // The bound of 26 keeps the index inside the letters "A" to "Z"; with fewer rows the remaining
  // entries keep their initial value.
  for (sections.First(); !sections.Eof() && i < 26; sections.Next(), ++i)
    out[i] = sections.FieldByName(QStringLiteral("DES"))->AsString().trimmed();
  sections.GotoBookmark(mark);
  return out;
}

void TWinCODATT::ShowSections(TMemDataSet& sections, const SectionDescriptions& descriptions) {
  // Always the 26 rows "A" to "Z": clearing the window empties the lists.
  TMDBGrid* grid = &sections == &SEZACQ ? ListaSezAcq : ListaSezVen;
  // The earlier setting is kept and put back at the end, so a caller that had already disabled the
  // grid's events finds them still disabled.
  const bool events = grid->DisableEvent;
  grid->DisableEvent = true;
  {
    // The inner block ends the life of this guard before the grid's events are restored, so the
    // rebuild is over for the controls while the events are still off.
    DisabledControls quiet(sections);
    // A half-edited row is dropped rather than posted, because the whole content is about to be
    // replaced.
    if (sections.State() == dsEdit || sections.State() == dsInsert) sections.Cancel();
    sections.EmptyTable();
    for (int i = 0; i < 26; ++i) {
      sections.Append();
      sections.FieldByName(QStringLiteral("SEZ"))->SetAsString(SectionLetter(i));
      sections.FieldByName(QStringLiteral("DES"))->SetAsString(descriptions[i]);
      sections.Post();
    }
    sections.First();
  }
  grid->DisableEvent = events;
}

// Loads both registers before touching either list, so a failed read leaves the rows as they were
// and returns false, which aborts the reading of the record. With no code or no current row
// nothing is queried and both lists show empty descriptions; that counts as success.
bool TWinCODATT::ReadSections() {
  SectionDescriptions purchases, sales;
  const QString code = COD->Value();
  if (!code.isEmpty() && Master->Active() && !Master->IsEmpty()) {
    CompanyContext company = CurrentCompanyContext();
    Outcome r = ReadActivitySections(company, code, kPurchaseRegister, &purchases);
    // The sales are read only if the purchases succeeded, so r holds the first failure for the
    // message below.
    if (r) r = ReadActivitySections(company, code, kSalesRegister, &sales);
    if (!r) {
      ShowErrorBox(r.Message());
      return false;
    }
  }
  ShowSections(SEZACQ, purchases);
  ShowSections(SEZVEN, sales);
  return true;
}

// Stores one list under the code now in COD and the given register type. The result is inverted
// into the abort flag by the grid hooks.
bool TWinCODATT::WriteSections(TMemDataSet& sections, const QString& registerType) {
  CompanyContext company = CurrentCompanyContext();
  const SectionDescriptions d = Descriptions(sections);
  const Outcome r = WriteActivitySections(company, COD->Value(), registerType, d);
  if (!r) ShowWindowError(r.Message());
  return r.Ok();
}

// Tests the code of a new activity only; an existing one would be found as its own duplicate. The
// code is trimmed first, so " * " is refused like "*".
void TWinCODATT::CODValid(bool& abort) {
  if (Config->StatusForm() != sfNEW) return;
  const QString code = COD->Value().trimmed();
  if (code == QLatin1String("*")) {
    ShowErrorBox(QStringLiteral("Codice riservato per indicare il riepilogo di tutte le attività"));
    abort = true;
    return;
  }
  // An empty code is not looked up here; COD is marked as Required in the constructor.
  if (!code.isEmpty() && RefuseExistingCode(Master->Connection(), QStringLiteral("CODATT"), code)) abort = true;
}

bool TWinCODATT::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  // RefuseWhenUsed answers true when the deletion must stop, hence the negation: an activity named
  // in the CODATT column of MOVIVA stays.
  return !RefuseWhenUsed(QStringLiteral("MOVIVA"), QStringLiteral("CODATT"), COD->Value(),
                         QStringLiteral("Ci sono movimenti iva collegati non è possibile cancellare"));
}

bool TWinCODATT::DeleteRecord() {
  // Taken before the base call, so the sections are deleted by the right code whatever the edits
  // hold once the record is gone.
  const QString code = COD->Value();
  if (!TWinTabelle::DeleteRecord()) return false;
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = DeleteActivitySections(company, code);
  if (!r) ShowWindowError(r.Message());
  // A failure on the sections makes the whole deletion report false, even though the base step
  // succeeded.
  return r.Ok();
}

}  // namespace crv

/*
 * Checks the numbering of a year's documents, for one activity or for all, and lists the findings
 * in a grid that can be printed. InitDisplay has to run first, because it loads what the other
 * methods rely on: the fiscal year that ANNOValid compares with and the activity codes that
 * ConfirmNew goes through. ConfirmNew prepares bugTable once and then calls AnalyseNumbering for
 * one activity after another, all on that same table, which is also the one Lista shows and
 * PrintRecord prints.
 */
#include "yearend/windows/numbering_analysis_window.h"

#include <QDate>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/grid_columns.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "ledger/windows/register_form_rows.h"
#include "yearend/engine/numbering_analysis.h"
#include "yearend/windows/run_window_frame.h"

namespace crv {

namespace {

const std::vector<ShownGridColumn> kColumns = {
    {"ID", "»", "A", true},       {"CODATT", " Attivita' ", "A", true}, {"TIPOREG", " Reg ", "A", true},
    {"NRSEZ", " Sez ", "A", true}, {"SERIE", " Serie ", "A", true},    {"RIGA", " Analisi ...", "A", true, 420},
};

}  // namespace

TWinANASER::TWinANASER(QWidget* parent) : TWinNormal(parent) {
  QWidget* area = FrameRunWindow(*this, "WinANASER", QStringLiteral("Analisi numerazione documenti"), kProcedure);
  RegisterFormRows r(this, area, 8);
  ANNO = r.Digits("ANNO_", QStringLiteral("Anno"), 4);
  ANNO->Required = true;
  ANNO->HelpOnLine = QStringLiteral("Anno di registrazione dei documenti da analizzare");
  r.Row();
  SELCODATT = r.Code("SELCODATT_", QStringLiteral("Codice attività da analizzare ( vuoto = Tutte )"), 5,
                     QStringLiteral("CODATT"));
  SELCODATT->HelpOnLine = QStringLiteral("Codice attività da analizzare ( vuoto = tutte le attività )");
  // The description field belongs to the link of the code field and is not created here;
  // SELCODATTChangeValue tests it for null before use.
  CODATT_DES = SELCODATT->Link.SyncField1;
  r.Row();
  TESTSERIE = r.Check("TESTSERIE_", QStringLiteral("Più serie vendite con stesso sezionale?"));
  TESTSERIE->HelpOnLine =
      QStringLiteral("Barrare la casella se per uno stesso sezionale di vendite sono state usate più serie di fatture");
  r.Row();
  DefineNumberingList(bugTable);
  Lista = NewListGrid(area, Config, "Lista", bugTable, kColumns);
  r.Layout()->addWidget(Lista, 1);
  ANNO->OnValid = [this](QObject*, bool& abort) { ANNOValid(abort); };
  SELCODATT->OnChangeValue = [this](QObject*, const QString&, const QString&) { SELCODATTChangeValue(); };
  Config->FocusNEW = ANNO;
  resize(820, 560);
}

void TWinANASER::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  LoadActivityCodes(true);
  {
    // The inner block ends the silent scope as soon as the year is set, so the calls below run
    // outside it.
    SilentScope silent(Config);
    ANNO->SetValue(QString::number(RecParacon.ANNOFISCALE));
  }
  // Called directly so that the text for an empty code is shown from the start, before the
  // operator changes anything.
  SELCODATTChangeValue();
  OfferPrintOnly(*this);
  SaveKeyState();
  UpdateKeyPanel();
}

// The current fiscal year is the lowest one accepted. With 2011 as fiscal year, 2011 and 2012 pass
// and 2010 is refused; text that is not a number counts as 0 and is refused as well.
void TWinANASER::ANNOValid(bool& abort) {
  if (ANNO->Value().trimmed().toInt() >= RecParacon.ANNOFISCALE) return;
  ShowErrorBox(QStringLiteral("Anno inferiore all'esercizio fiscale corrente ..."));
  abort = true;
}

void TWinANASER::SELCODATTChangeValue() {
  if (CODATT_DES && SELCODATT->Value().trimmed().isEmpty())
    CODATT_DES->SetValue(QStringLiteral("Tutte le attività ..."));
}

bool TWinANASER::ConfirmNew() {
  if (!CommitCurrentField()) return false;
  if (!AskConfirmation(QStringLiteral("Esegui analisi numerazione?"))) return false;
  const QString year = ANNO->Value().trimmed();
  const QString chosen = SELCODATT->Value().trimmed();
  // Without a chosen code the first 99 loaded activities are analysed, or fewer if there are not
  // that many. A chosen code makes a list of one, so the loop below serves both cases.
  const QStringList activities = chosen.isEmpty() ? ActivityCodes.mid(0, 99) : QStringList{chosen};
  CompanyContext company = CurrentCompanyContext();
  const bool events = Lista->DisableEvent;
  Lista->DisableEvent = true;
  StartNumberingList(bugTable, year);
  ProgressOpen(QStringLiteral("Analisi numerazione ..."), int(activities.size()));
  // Progress has two levels: the main bar advances once per activity, while these callbacks drive
  // the inner bar from within the analysis of each one.
  RunProgress documents;
  documents.phase = [](const QString& text, int total) { ProgressOpenSub(text, total); };
  documents.step = [] { ProgressStepSub(); };
  for (const QString& activity : activities) {
    // An error ends the analysis; what was found so far stays listed.
    if (!AnalyseNumbering(company, year, activity, TESTSERIE->Value(), bugTable, documents)) break;
    ProgressStep();
  }
  ProgressClose();
  // The list goes back to its first row before the grid's events return to their earlier setting.
  bugTable.First();
  Lista->DisableEvent = events;
  return false;
}

bool TWinANASER::PrintRecord() {
  PrintGridReport(*Lista, QStringLiteral("ANALISI NUMERAZIONE DOCUMENTI\rData verifica: ") +
                              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  return true;
}

}  // namespace crv

/*
 * Runs the archive check and shows what it finds in a grid, from which the repairable rows can be
 * corrected or the list printed. CheckArchives fills bugTable, the grid displays it, and
 * RepairArchives later works on the same set, so a repair depends on the check before it. The
 * repair button carries the state between the two: it is enabled by a check that reports something
 * repairable and disabled while a check or repair is under way. Both runs silence the grid's
 * events while they work on the set.
 */
#include "yearend/windows/archive_check_window.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/colour.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/grid_columns.h"
#include "framework/grids/mdb_grid.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "printing/windows/run_progress_window.h"
#include "yearend/engine/archive_check.h"
#include "yearend/windows/run_window_frame.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

const std::vector<ShownGridColumn> kColumns = {
    {"TABLENAME", "Tabella", "A", true}, {"IDDOC", "Prog. Doc", "#", true}, {"IDRIG", "Rig", "#", true},
    {"OKAUTOCOR", "AutoCor", "A", true}, {"OKFATTO", "okey", "A", true},    {"INFO", "Info", "A", true, 540},
    {"BUG", "Problema ...", "A", true, 240},
};

// Finds the named column through the data set of the cell being drawn and reads it from the row
// buffer by index. A missing data set, a missing column or a short buffer gives an empty string,
// which never equals "X", so the cell keeps its normal look.
QString RowText(const TField& field, const TRecordBuffer& row, const char* name) {
  const TField* f = field.DataSet() ? field.DataSet()->FindField(F(name)) : nullptr;
  return f && f->Index() < int(row.size()) ? row[f->Index()].toString() : QString();
}

}  // namespace

TWinVERIFICA::TWinVERIFICA(QWidget* parent) : TWinNormal(parent) {
  QWidget* area = FrameRunWindow(*this, "WinVERIFICA", QStringLiteral("Verifica archivi"), kProcedure);
  auto* column = new QVBoxLayout(area);
  auto* top = new QHBoxLayout();
  Etichetta = new QLabel(QStringLiteral("Verifica automatica archivi ..."), area);
  Etichetta->setObjectName("Etichetta");
  BAUTOCOR = new QPushButton(QStringLiteral("Correggi in automatico"), area);
  BAUTOCOR->setObjectName("BAUTOCOR");
  BAUTOCOR->setToolTip(QStringLiteral("Correggi in automatico \r\nle righe con 'X' al campo AutoCor ..."));
  // Stays off until a check has reported repairable rows.
  BAUTOCOR->setEnabled(false);
  top->addWidget(Etichetta, 1);
  top->addWidget(BAUTOCOR);
  column->addLayout(top);
  // The set is prepared before the grid is created over it.
  DefineAnomalyList(bugTable);
  Lista = NewListGrid(area, Config, "Lista", bugTable, kColumns);
  // Repairable rows stand out; repaired ones are greyed.
  Lista->OnCellLook = [](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    if (RowText(field, row, "OKAUTOCOR") == QLatin1String("X")) look.background = ColorFromBgr(15654608);
    // Tested second on purpose: a row with "X" in both columns ends up with the repaired
    // background, not the repairable one.
    if (RowText(field, row, "OKFATTO") == QLatin1String("X")) {
      look.background = ColorFromBgr(15658734);
      look.color = Qt::black;
    }
  };
  column->addWidget(Lista, 1);
  connect(BAUTOCOR, &QPushButton::clicked, this, [this] { BAUTOCORClick(); });
  resize(900, 520);
}

void TWinVERIFICA::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  OfferPrintOnly(*this);
  SaveKeyState();
  UpdateKeyPanel();
}

// Returns false on every path, a completed check included: the outcome is shown in the window
// itself. The button goes off first, so a failed check leaves no repair on offer.
bool TWinVERIFICA::ConfirmNew() {
  if (!AskConfirmation(QStringLiteral("Esegui verifica archivi?"))) return false;
  BAUTOCOR->setEnabled(false);
  CompanyContext company = CurrentCompanyContext();
  ArchiveCheckResult result;
  Outcome r = Outcome::Success();
  {
    // The block ends the life of the progress window before any error box or final label appears.
    TRunProgressWindow shown(QStringLiteral("Verifica archivi ..."), QStringLiteral("Interrompi verifica?"));
    ArchiveCheckProgress progress;
    progress.rows = shown.Progress();
    // Called with a step number as the check advances; it updates both the label in this window
    // and the progress bar belonging to that step.
    progress.started = [this](int step) {
      Etichetta->setText(ArchiveCheckStepLabel(step));
      ProgressSetPosition(ArchiveCheckStepBar(step), step);
    };
    // The earlier value is put back rather than a plain false, so events that were already
    // disabled stay so.
    const bool events = Lista->DisableEvent;
    Lista->DisableEvent = true;
    r = CheckArchives(company, bugTable, progress, &result);
    Lista->DisableEvent = events;
  }
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  // An interrupted check still arrives here as a success. The label tells the two apart, and the
  // rows found up to then can enable the repair.
  Etichetta->setText(result.interrupted ? QStringLiteral("Verifica terminata ... ( * INTERROTTA *)")
                                        : QStringLiteral("Verifica terminata ..."));
  BAUTOCOR->setEnabled(result.repairable);
  return false;
}

// The button is disabled before the question so that a second click cannot start another repair.
// Declining or failing enables it again; after a success it stays off until a new check.
void TWinVERIFICA::BAUTOCORClick() {
  BAUTOCOR->setEnabled(false);
  if (!AskConfirmation(QStringLiteral("Correggi in automatico le righe con [X] nel campo AutoCor?"))) {
    BAUTOCOR->setEnabled(true);
    return;
  }
  CompanyContext company = CurrentCompanyContext();
  int repaired = 0;
  LeftDocuments left;
  Outcome r = Outcome::Success();
  {
    ProgressWindowRun shown;
    const bool events = Lista->DisableEvent;
    Lista->DisableEvent = true;
    r = RepairArchives(company, bugTable, shown.Progress(), &repaired, &left);
    Lista->DisableEvent = events;
  }
  // Repaints the rows so that OnCellLook is asked again with the values the repair left. This
  // happens before the failure test, so a failed run is redrawn too.
  Lista->viewport()->update();
  if (!r) {
    ShowErrorBox(r.Message());
    BAUTOCOR->setEnabled(true);
    return;
  }
  // The same box function also serves for the completion message, here with 1 as second argument.
  ShowErrorBox(QStringLiteral("Auto correzione terminata"), 1);
  ShowNotices(LeftDocumentsNotice(left));
}

bool TWinVERIFICA::PrintRecord() {
  // Prints from the grid as it stands, without running the check again.
  PrintGridReport(*Lista, QStringLiteral("VERIFICA ARCHIVI\rData verifica: ") +
                              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  return true;
}

}  // namespace crv

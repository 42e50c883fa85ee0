/*
 * Prints the fee certificates, or the list of invoices with withholding, from a small form with
 * year, payee and type of print. ConfirmNew checks the fields and asks for confirmation, then
 * RunPrint has the engine build the text lines, copies them into the in-memory table STAMPA and
 * prints that table through the hidden grid ListaStampa.
 */
#include "printing/windows/fee_certificates_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

TWinSTPCOMP::TWinSTPCOMP(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSTPCOMP");
  setWindowTitle(QStringLiteral("Stampa compensi a terzi"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("STPCOMP");
  Config->ClassPrint = QStringLiteral("STPCOMP");
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("Stampa"));
  // The key panel stays: it is where the operator sees F2 start the print.

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  ANNO = r.Text("ANNO", QStringLiteral("Anno di competenza"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  r.Row();
  SELCODFOR = r.Code("SELCODFOR", QStringLiteral("Percipiente"), 6, QStringLiteral("FORNITO"), &FORNITO1_DES);
  FORNITO1_DES->setObjectName("FORNITO1_DES");
  SELCODFOR->HelpOnLine = QStringLiteral("Codice fornitore, a vuoto = Tutti");
  r.Row();
  SELTIPO = r.Radio("SELTIPO", QStringLiteral(" » Tipo stampa ...."),
                    {QStringLiteral("&0 - Nessuna scelta ..."), QStringLiteral("&1 - Certificazione ritenute versate"),
                     QStringLiteral("&2 - Elenco fatture c/ritenuta registrate nell'anno")});
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  // One text column carries a whole print line. The grid on it is never shown: it supplies the
  // layout of the report, and its fixed-pitch font keeps the columns aligned within the line.
  STAMPA.FieldDefs().Add(QStringLiteral("RIGA"), ftString, 134);
  STAMPA.Open();
  STAMPA.Fields(0)->DisplayLabel = QStringLiteral(" ");
  STAMPA.Fields(0)->DisplayWidth = 132;
  ListaStampa = new TDBGrid(this);
  ListaStampa->setObjectName("ListaStampa");
  ListaStampa->SetDataSet(&STAMPA);
  StyleGrid(ListaStampa);
  SetGridFont(ListaStampa, QStringLiteral("Courier New"), 8);
  ListaStampa->hide();

  Config->FocusNEW = ANNO;
  ANNO->OnDefault = [this](QObject*) { ANNO->SetValue(QString::number(CurrentCompanyContext().FiscalYear())); };
  resize(640, 300);
}

TWinSTPCOMP::~TWinSTPCOMP() = default;

void TWinSTPCOMP::InitDisplay() {
  TWinNormal::InitDisplay();
  SELTIPO->SetValue(0);
  SaveKeyState();
  UpdateKeyPanel();
}

FeeCertificateChoice TWinSTPCOMP::Choice() const {
  return {ANNO->Value().trimmed().toInt(), SELCODFOR->Value().trimmed(), SELTIPO->Value()};
}

// Answers false on every path, even after a successful print, so the caller cannot learn from it
// whether anything was printed; RunPrint returns that.
bool TWinSTPCOMP::ConfirmNew() {
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  if (SELTIPO->Value() == 0) {
    ShowErrorBox(QStringLiteral("Indicare il tipo di stampa"));
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"))) return false;
  RunPrint();
  return false;
}

bool TWinSTPCOMP::RunPrint() {
  CompanyContext company = CurrentCompanyContext();
  const FeeCertificateChoice choice = Choice();
  QStringList lines;
  QString message;
  // There are two ways to end without a print: a failed outcome, or a success that carries a
  // message for the operator. Both are checked before STAMPA is touched.
  if (Outcome built = BuildFeeCertificates(company, choice, &lines, &message); !built) {
    ShowErrorBox(built.Message());
    return false;
  }
  if (!message.isEmpty()) {
    ShowErrorBox(message);
    return false;
  }
  STAMPA.EmptyTable();
  for (const QString& line : lines) {
    STAMPA.Append();
    // An empty line becomes a single blank, so the row still holds a value and keeps its place in
    // the print.
    STAMPA.Fields(0)->SetAsString(line.isEmpty() ? QStringLiteral(" ") : line);
    STAMPA.Post();
  }
  const bool printed = PrintReportRows(*ListaStampa, STAMPA, FeeCertificatesTitle(choice), PdfFileName);
  STAMPA.EmptyTable();
  return printed;
}

}  // namespace crv

/*
 * Edits the definition of the takings columns as one form over the CORDEF table. The constructor
 * binds the table and lays out a line of VAT code, causal and account for each column; FormCreate
 * then asks for the single row to exist, and InitForm leaves modification as the permitted action.
 * The three arrays share one index, so the same position in each belongs to the same column.
 */
#include "yearend/windows/takings_grid_definition_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/ado_table.h"
#include "framework/lookups/code_lookups.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/single_row_parameters.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinCORDEF::TWinCORDEF(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCORDEF");
  setWindowTitle(QStringLiteral("Impostazione griglia corrispettivi"));
  ProcedureNo = kProcedure;
  Master->SetTableName(QStringLiteral("CORDEF"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassPrint = QStringLiteral("CORDEF");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  // The key of the single row stays hidden, but the form still needs a field for it, as
  // PrimaryField points there.
  auto* cod = r.Text("COD", QString(), 2);
  cod->setVisible(false);
  Config->PrimaryField = cod;
  r.Row();
  const struct {
    const char* text;
    int width;
  } kHeadings[] = {{"", 30}, {"Codice iva", 260}, {"Codice causale", 260},
                   {"Sottoconto partita ( se <> da cassa contanti )", 320}};
  for (const auto& h : kHeadings) {
    auto* label = new QLabel(QString::fromUtf8(h.text), area);
    label->setFixedWidth(h.width);
    r.Add(label);
  }
  for (int n = 0; n < kTakingsColumns; ++n) {
    // Field names count from 1 and the arrays from 0: n = 0 binds CODIVA1, CODCAU1 and CONTO1.
    const QString i = QString::number(n + 1);
    r.Row();
    auto* line = new QLabel(QStringLiteral(" %1 ").arg(i), area);
    line->setFixedWidth(30);
    r.Add(line);
    CODIVA[size_t(n)] = r.VatCode("CODIVA" + i, QString());
    CODIVA[size_t(n)]->HelpOnLine = QStringLiteral("Codice iva colonna ") + i;
    TMEditStr* causal = r.Code("CODCAU" + i, QString(), 4, QStringLiteral("CAUIVA"));
    causal->HelpOnLine = QStringLiteral("Codice causale colonna ") + i;
    causal->Link.ObjName = QStringLiteral("COR");
    causal->Link.FieldDes = QStringLiteral("DESIVA");
    CODCAU[size_t(n)] = causal;
    TMEditStr* account = r.Account("CONTO" + i, QString());
    account->HelpOnLine = QStringLiteral("Sottoconto partita ( se <> da cassa contanti ), [F3] Lista");
    // The account comes from the chart's search; no choice, no account.
    account->OnSelView = [](TMEditStr*, const QString&, const QString&, QString& value, bool& abort) {
      abort = !SelectAccount(value, true) || value.trimmed().isEmpty();
    };
    CONTO[size_t(n)] = account;
  }
  // Only the first column must have a VAT code and a causal; the others may stay blank.
  CODIVA[0]->Required = true;
  CODCAU[0]->Required = true;
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->FocusNEW = CODIVA[0];
  Config->FocusVAR = CODIVA[0];
  resize(960, 360);
}

void TWinCORDEF::FormCreate() {
  TWinTabelle::FormCreate();
  CompanyContext company = CurrentCompanyContext();
  // A failure is shown in a box and does not stop the creation of the form.
  if (const Outcome r = EnsureSingleRow(company, QStringLiteral("CORDEF"), {}, {}); !r) ShowErrorBox(r.Message());
}

void TWinCORDEF::InitForm() {
  TWinTabelle::InitForm();
  // Set after the base call so that these values stand: the row can be neither added nor deleted.
  KeyState[keNew] = false;
  KeyState[keDel] = false;
  KeyState[keVar] = true;
}

}  // namespace crv

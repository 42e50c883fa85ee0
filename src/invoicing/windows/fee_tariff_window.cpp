/*
 * Builds the entry window of the fee tariff: the constructor ties the inherited master table to
 * PARCTAR and lays out code, description, kind and amount. It adds no handlers of its own; the
 * work on the records is left to TWinTabelle, which is set up through Master and Config.
 */
#include "invoicing/windows/fee_tariff_window.h"

#include <QVBoxLayout>

#include "data/ado_table.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinPARCTAR::TWinPARCTAR(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinPARCTAR");
  setWindowTitle(QStringLiteral("Voci fatturazione e tariffario parcelle"));
  ProcedureNo = kFeeTariffProcedure;
  Master->SetTableName(QStringLiteral("PARCTAR"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("PARCTAR");
  Config->ClassPrint = QStringLiteral("PARCTAR");
  Config->FindFieldName = QStringLiteral("COD");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Cod."), 4, 5);
  COD->Required = true;
  r.Row();
  DES = r.Text("DES", QStringLiteral("Descrizione"), 40);
  r.Row();
  TIPORIGO = r.Choice("TIPORIGO", QStringLiteral("Tipo voce"), {QStringLiteral("Onorario"), QStringLiteral("Rimborso spese")});
  r.Row();
  IMPORTO = r.Number("IMPORTO", QStringLiteral("Importo"), 2, 14);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  // A new item starts at its code, the key; a change starts past it, at the description.
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  resize(620, 260);
}

}  // namespace crv

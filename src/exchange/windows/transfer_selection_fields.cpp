/*
 * Creates and fills the fields that say what a transfer covers, for the windows that share them.
 * Build must come first: it sets the widget pointers, null until then, that Load, Store and
 * ApplyPeriodicity use without a check. Load and Store carry the choices between a TRecTrasfPar
 * and the widgets. ApplyPeriodicity changes only which period fields can be edited, never their
 * values.
 */
#include "exchange/windows/transfer_selection_fields.h"

#include "framework/form_rows.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {

void TransferSelectionFields::Build(FormRows& r, const QString& fromCaption, const QString& toCaption,
                                    const QString& progCaption, int activityDescriptionChars) {
  CODATT = r.LinkedCode("CODATT", QStringLiteral("Attività:"), 5,
                        CodeLink{QStringLiteral("CODATT"), QString(), QStringLiteral("DEFAULT")},
                        activityDescriptionChars);
  r.Row();
  DADATA = r.Date("DADATA", fromCaption);
  ADATA = r.Date("ADATA", toCaption);
  r.Row();
  // The "..." entry takes position 0, so a position equals the calendar month: 3 is Marzo. The
  // number kept in the record depends on this order, and the quarters below follow the same
  // scheme.
  MESE = r.Choice("MESE", QStringLiteral("Mese:"),
                  {QStringLiteral("..."), QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                   QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"), QStringLiteral("Luglio"),
                   QStringLiteral("Agosto"), QStringLiteral("Settembre"), QStringLiteral("Ottobre"),
                   QStringLiteral("Novembre"), QStringLiteral("Dicembre")});
  TRIMESTRE = r.Choice("TRIMESTRE", QStringLiteral("Trimestre:"),
                       {QStringLiteral("..."), QStringLiteral("1° Trimestre"), QStringLiteral("2° Trimestre"),
                        QStringLiteral("3° Trimestre"), QStringLiteral("4° Trimestre")});
  r.Row();
  ANNO = r.Text("ANNO", QStringLiteral("Anno:"), 4);
  PROG = r.Text("PROG", progCaption, 5);
  r.Row();
  r.Heading(QStringLiteral(" Cosa trasferire "));
  CheckFattACQ = r.Check("CheckFattACQ", QStringLiteral("Fatture acquisto"));
  CheckFattVEN = r.Check("CheckFattVEN", QStringLiteral("Fatture emesse"));
  r.Row();
  CheckCORRISP = r.Check("CheckCORRISP", QStringLiteral("Corrispettivi"));
  CheckMOVPRIMA = r.Check("CheckMOVPRIMA", QStringLiteral("Movimenti Prima Nota"));
}

void TransferSelectionFields::Load(const TRecTrasfPar& p) {
  CODATT->SetValue(p.CODATT);
  CheckFattACQ->SetValue(p.CheckFattAcq);
  CheckFattVEN->SetValue(p.CheckFattVen);
  CheckCORRISP->SetValue(p.CheckCorrisp);
  CheckMOVPRIMA->SetValue(p.CheckMOVPRIMA);
  ANNO->SetValue(p.ANNO);
  // The progressive goes through ShownTransferProg on its way in, while Store takes back the text
  // as it stands in the field, trimmed.
  PROG->SetValue(ShownTransferProg(p.PROG));
  // Numbers from the record are held within the lists: a quarter of 6 shows as 4, and a negative
  // one as 0, the "..." entry. The month is bounded in the same way to 0-12.
  TRIMESTRE->SetValue(qBound(0, p.TRIM, 4));
  MESE->SetValue(qBound(0, p.MESE, 12));
  DADATA->SetValue(p.DADATA);
  ADATA->SetValue(p.ADATA);
}

void TransferSelectionFields::Store(TRecTrasfPar* p) const {
  p->CODATT = CODATT->Value().trimmed();
  p->CheckFattAcq = CheckFattACQ->Value();
  p->CheckFattVen = CheckFattVEN->Value();
  p->CheckCorrisp = CheckCORRISP->Value();
  p->CheckMOVPRIMA = CheckMOVPRIMA->Value();
  p->ANNO = ANNO->Value().trimmed();
  p->PROG = PROG->Value().trimmed();
  // Month, quarter and dates are stored whichever of them the periodicity leaves enabled, so a
  // reader of the record must look at SCELTA to know which one counts.
  p->TRIM = TRIMESTRE->Value();
  p->MESE = MESE->Value();
  // Only the day is kept; date() drops the time of the field's value.
  p->DADATA = DADATA->Value().date();
  p->ADATA = ADATA->Value().date();
}

void TransferSelectionFields::ApplyPeriodicity(int scelta) {
  switch (scelta) {
    case 1:
    case 2:
      MESE->setEnabled(false);
      TRIMESTRE->setEnabled(false);
      DADATA->setEnabled(true);
      ADATA->setEnabled(true);
      break;
    case 3:
      MESE->setEnabled(true);
      TRIMESTRE->setEnabled(false);
      DADATA->setEnabled(false);
      ADATA->setEnabled(false);
      break;
    case 4:
      MESE->setEnabled(false);
      TRIMESTRE->setEnabled(true);
      DADATA->setEnabled(false);
      ADATA->setEnabled(false);
      break;
    // The manual choice, 0, changes nothing here: the fields stay enabled or disabled as they
    // were.
    default:
      break;
  }
}

}  // namespace crv

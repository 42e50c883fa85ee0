/*
 * Lets the operator maintain the ANACOM table through the global connection. The constructor binds
 * the table, lays out the fields and attaches the handlers that work while a record is edited: the
 * VAT number and the tax code are refused when another row has them, a typed tax code fills in the
 * birth data, and a typed postal code fills in the town. FormValid adds the one rule that concerns
 * two fields together, when the record as a whole is checked.
 */
#include "ledger/windows/common_counterparties_window.h"

#include <QVBoxLayout>

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/counterparties.h"
#include "registry/windows/registry_form.h"

namespace crv {

// The connection is borrowed: the duplicate check uses global_ for as long as the window lives, so
// the caller must keep it alive.
TWinANACOM::TWinANACOM(TMAdoConnection* global, QWidget* parent) : TWinTabelle(parent), global_(global) {
  setObjectName("WinANACOM");
  setWindowTitle(QStringLiteral("Anagrafica comune clienti/fornitori"));
  ProcedureNo = kCommonCounterpartiesProcedure;
  Master->SetConnection(global);
  Master->SetTableName(QStringLiteral("ANACOM"));
  Master->SetIndexName(QStringLiteral("DES"));
  Config->ClassView = QStringLiteral("ANACOM");
  Config->ClassPrint = QStringLiteral("ANACOM");
  Config->SyncKey = QStringLiteral("PrimaryKey");

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  ID = r.Shown("ID", QStringLiteral("nr. rif. interno"), 8);
  ID->NotWriteTable = true;
  VARDAT = r.Date("VARDAT", QStringLiteral("Data ult. var."));
  VARDAT->NotWriteTable = true;
  VARDAT->SetReadOnlyStyle();
  r.Row();
  DES = r.Upper("DES", QStringLiteral("Ragione sociale"), 30);
  DES->Required = true;
  RAGAUX = r.Text("RAGAUX", QString(), 30);
  r.Row();
  INDANA = r.Text("INDANA", QStringLiteral("Indirizzo"), 30);
  CAP = r.Text("CAP", QStringLiteral("Cap"), 5);
  CITTA = r.Text("CITTA", QStringLiteral("Città"), 21);
  PR = r.Upper("PR", QStringLiteral("Pr"), 2, 3);
  STATO = r.Code("STATO", QStringLiteral("Stato ..."), 2, QStringLiteral("STATI"), QStringLiteral("DATI_TABELLE"), 20);
  r.Row();
  PIVA = r.Text("PIVA", QStringLiteral("Partita iva"), 12);
  PIVA->SetInputType(esPIva);
  CODFISC = r.Upper("CODFISC", QStringLiteral("Codice fiscale"), 16);
  CODFISC->SetInputType(esCodFisc);
  PFISICA = r.Choice("PFISICA", QStringLiteral("Tipologia ditta"),
                     {QStringLiteral("Persona fisica"), QStringLiteral("Soggetto diverso")});
  // With this split the choice stores -1 for a natural person and 0 for any other.
  PFISICA->SetSplit(1);
  r.Row();
  COGNOME = r.Upper("COGNOME", QStringLiteral("Cognome"), 30);
  NOME = r.Upper("NOME", QStringLiteral("Nome"), 20);
  r.Row();
  DATNASC = r.Date("DATNASC", QStringLiteral("Data nascita"));
  SESSO = r.Choice("SESSO", QString(), {QStringLiteral(".."), QStringLiteral("M"), QStringLiteral("F")});
  COMNASC = r.Upper("COMNASC", QString(), 30);
  PRNASC = r.Upper("PRNASC", QString(), 2, 3);
  r.Row();
  PERCCPA = r.Number("PERCCPA", QStringLiteral("% cpa"), 2, 6);
  TIPOPREV = r.Choice("TIPOPREV", QStringLiteral("Trattamento previdenziale"),
                      {QStringLiteral("0 - Nessuna gestione ..."), QStringLiteral("1 - Professionista con CPA "),
                       QStringLiteral("2 - Agente con ENASARCO"),
                       QStringLiteral("3 - INPS straordinaria iscritti altre forme previd."),
                       QStringLiteral("4 - INPS straord. NON iscritti altre forme previd."),
                       QStringLiteral("5 - Altro ..."), QStringLiteral("6 - ENPALS")});
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = ID;
  Config->PrimaryDes = DES;
  Config->FocusNEW = DES;
  Config->FocusVAR = DES;

  // Makes the duplicate check for one field. The inner handler runs long after this call, so it
  // holds its own copy of the field pointer. The field's object name serves as the column name in
  // the lookup.
  auto unique = [this](TMEditStr* field) {
    return [this, field](QObject*, bool& abort) {
      const QString value = field->text().trimmed().toUpper();
      // An empty value passes, since either of the two fields may be blank; FormValid catches the
      // case where both are.
      if (!Config->EditMode() || value.isEmpty()) return;
      qint64 other = 0;
      // The record's own number is passed so that it does not count as a duplicate of itself:
      // saving row 12 with its VAT number unchanged looks for rows other than 12. A new record has
      // no number yet and passes 0.
      const Outcome checked =
          OtherAnacomId(*global_, field->objectName(), value, Config->StatusForm() == sfNEW ? 0 : ID->Value().toLongLong(), &other);
      // A lookup that fails refuses the value as well, because its uniqueness is then unknown.
      if (!checked) {
        ShowErrorBox(checked.Message());
        abort = true;
      } else if (other > 0) {
        ShowErrorBox(QStringLiteral("Ditta già inserita in anagrafica comune al numero: ") + QString::number(other));
        abort = true;
      }
    };
  };
  PIVA->OnValid = unique(PIVA);
  CODFISC->OnValid = unique(CODFISC);
  CODFISC->OnChangeValue = [this](QObject*, const QString&, const QString& code) {
    // Reacts only while the cursor is in the field, so a value set by the program or by loading a
    // record does not overwrite the stored birth data.
    if (!Config->EditMode() || !CODFISC->Focused()) return;
    BirthData birth;
    // A code that cannot be decoded, such as one still incomplete, leaves the four birth fields as
    // they are.
    if (!DecodeBirthData(DataControl->DBTabelle, code, &birth, Today())) return;
    DATNASC->SetValue(birth.date);
    SESSO->SetValue(birth.sex);
    COMNASC->SetValue(birth.place);
    PRNASC->SetValue(birth.province);
  };
  CAP->OnChangeValue = [this](QObject*, const QString&, const QString& cap) {
    if (!Config->EditMode() || !CAP->Focused()) return;
    Municipality town;
    // The lookup can succeed without finding a town; in that case, and on failure, the town and
    // province already entered stay.
    if (MunicipalityOfPostalCode(DataControl->DBTabelle, cap, &town) && town.found) {
      CITTA->SetValue(town.name);
      PR->SetValue(town.province);
    }
  };
  resize(980, 480);
}

// The general checks run first, and their refusal ends the validation. After that a tax code alone
// or a VAT number alone is enough; only a record with neither is refused.
bool TWinANACOM::FormValid() {
  if (!TWinTabelle::FormValid()) return false;
  if (PIVA->Value().isEmpty() && CODFISC->Value().isEmpty()) {
    ShowErrorBox(QStringLiteral("Indicare la partita iva e/o il codice fiscale della ditta"));
    return false;
  }
  return true;
}

}  // namespace crv

/*
 * Builds and runs the modal form for one year's opening VAT credit and export plafond, with a row
 * per month. The engine's functions load and save the figures, and figures_ holds them between
 * those calls and the fields. Loading goes from ReloadYear through ShowFigures to the fields;
 * saving goes from OfferSave through ReadFigures back into figures_. Two flags steer this: loaded_
 * says the figures shown may be saved, and loading_ silences the change handlers while code fills
 * the fields. A save must be offered before a reload, because the reload overwrites figures_.
 */
#include "vat/windows/vat_year_parameters_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "framework/ruzev_conf.h"
#include "vat/windows/ventilation_purchases_dialog.h"

namespace crv {
namespace {

const char* const kMonths[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                 "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

}  // namespace

TWinDlgParaiva::TWinDlgParaiva(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgParaiva");
  setWindowTitle(QStringLiteral(" Credito iniziale iva e plafond"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Anno"), area));
  ANNOREG = new TMEditStr(area, Config);
  ANNOREG->setObjectName("ANNOREG");
  ANNOREG->setMaxLength(4);
  ANNOREG->SetLenVis(5);
  top->addWidget(ANNOREG);
  top->addWidget(new QLabel(QStringLiteral("Def."), area));
  OKDEF = NewDisplayEdit(area, Config, QStringLiteral("OKDEF"), 1);
  OKDEF->SetColorField(cfInfoField1);
  OKDEF->setToolTip(QStringLiteral("X = Dati definitivi"));
  top->addWidget(OKDEF);
  BLOAD = new QPushButton(QStringLiteral("Lettura dati .."), area);
  BLOAD->setObjectName("BLOAD");
  BLOAD->setToolTip(QStringLiteral("Rileggi i dati\r\ndall'archivio .."));
  BLOAD->setFocusPolicy(Qt::NoFocus);
  BPARAVENT = new QPushButton(QStringLiteral("Acquisti ventilaz."), area);
  BPARAVENT->setObjectName("BPARAVENT");
  BPARAVENT->setFocusPolicy(Qt::NoFocus);
  top->addWidget(BLOAD);
  top->addWidget(BPARAVENT);
  top->addStretch(1);
  box->addLayout(top);
  for (TMEditStr* e : {ANNOREG, OKDEF}) e->NotReadTable = e->NotWriteTable = true;

  auto* grid = new QGridLayout;
  // Makes a two-decimal field that accepts negatives, kept out of the framework's table reading
  // and writing because ShowFigures and ReadFigures move the values. It starts read-only;
  // ApplyEditability later opens the ones the operator may type in.
  auto amount = [&](const QString& name) {
    auto* e = new TMEditNum(area, Config);
    e->setObjectName(name);
    e->SetNrDec(2);
    e->SetLenVis(12);
    e->SetEnableNeg(true);
    e->NotReadTable = e->NotWriteTable = true;
    e->SetReadOnlyStyle();
    return e;
  };
  auto line = [&](int row, const QString& number, const QString& caption, TMEditNum* e, int column = 0) {
    grid->addWidget(new QLabel(number, area), row, column);
    grid->addWidget(new QLabel(caption, area), row, column + 1);
    grid->addWidget(e, row, column + 2);
  };
  line(0, "01", QStringLiteral("Credito iva anno precedente non chiesto a rimborso"), CREDIVA = amount("CREDIVA"));
  line(1, "02", QStringLiteral("Plafond al 1 gennaio"), PLAINI = amount("PLAINI"));
  grid->addWidget(new QLabel(QStringLiteral("Incrementi"), area), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Utilizzi int./intra"), area), 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("Utilizzi import."), area), 2, 4);
  // The number shown runs three ahead of the month: January (m = 0) gets "04", sits in grid row 3
  // and names its fields PLA01, UTI01 and UTI01_IMP; December (m = 11) gets "15" in row 14. The
  // totals therefore start at grid row 15.
  for (int m = 0; m < 12; ++m) {
    const QString mm = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
    grid->addWidget(new QLabel(QStringLiteral("%1").arg(m + 4, 2, 10, QLatin1Char('0')), area), 3 + m, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(kMonths[m]), area), 3 + m, 1);
    grid->addWidget(PLA[m] = amount("PLA" + mm), 3 + m, 2);
    grid->addWidget(UTI[m] = amount("UTI" + mm), 3 + m, 3);
    grid->addWidget(UTI_IMP[m] = amount("UTI" + mm + "_IMP"), 3 + m, 4);
  }
  line(15, "17", QStringLiteral("Plafond utilizzabile"), PLATOT = amount("PLATOT"));
  line(16, "18", QStringLiteral("Plafond utilizzato"), PLAUTI = amount("PLAUTI"));
  line(17, "19", QStringLiteral("Plafond residuo"), PLARES = amount("PLARES"));
  box->addLayout(grid);
  box->addStretch(1);

  // ANNOREG already holds the new year when this runs, so the figures still on screen are offered
  // for saving under oldValue. Saving them under the field's current value would file them in the
  // wrong year.
  ANNOREG->OnChangeValue = [this](QObject*, const QString& oldValue, const QString&) {
    if (loading_) return;
    OfferSave(oldValue.trimmed());
    loaded_ = false;
    ReloadYear();
  };
  connect(BLOAD, &QPushButton::clicked, this, [this] {
    OfferSave(ANNOREG->Value().trimmed());
    loaded_ = false;
    ReloadYear();
  });
  connect(BPARAVENT, &QPushButton::clicked, this, [this] {
    if (ANNOREG->Value().trimmed().isEmpty()) return;
    TWinDLGCALCIVA_F1 dialog(this);
    dialog.Execute(ANNOREG->Value().trimmed());
  });
  for (TMEditNum* e : std::initializer_list<TMEditNum*>{CREDIVA, PLAINI})
    e->OnChangeValue = [this](QObject*, double, double) {
      if (!loading_) UpdateTotals();
    };
  // The monthly increments feed the totals as well. The two usage columns have no handler, since
  // ApplyEditability never opens them for typing.
  for (TMEditNum* e : PLA)
    e->OnChangeValue = [this](QObject*, double, double) {
      if (!loading_) UpdateTotals();
    };
  BPARAVENT->setEnabled(false);
  Config->FocusVAR = ANNOREG;
  resize(840, 640);
}

TWinDlgParaiva::~TWinDlgParaiva() = default;

void TWinDlgParaiva::Execute() {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  ApplyEditability();
  // A year left from an earlier opening is reread directly. On an empty field, setting the fiscal
  // year triggers the change handler, which does the loading; its OfferSave does nothing because
  // loaded_ is still false.
  if (!ANNOREG->Value().trimmed().isEmpty())
    ReloadYear();
  else
    ANNOREG->SetValue(QString::number(company_->FiscalYear()));
  // Only OK leads to an offer to save; closing in another way drops what was typed. Clearing
  // loaded_ afterwards keeps those figures from being offered again before the next load.
  if (ShowModal() == mrOk) OfferSave(ANNOREG->Value().trimmed());
  loaded_ = false;
}

// Commits the field being typed in, so that the ReadFigures of the later save finds its value.
bool TWinDlgParaiva::ConfirmVar() { return CommitCurrentField(); }

// Loads the year in ANNOREG into figures_ and shows it with loading_ set, so that filling the
// fields does not set off UpdateTotals halfway, which would read fields not yet filled back into
// figures_.
void TWinDlgParaiva::ReloadYear() {
  bool loaded = false;
  loading_ = true;
  const Outcome r = LoadVatYearParameters(*company_, ANNOREG->Value().trimmed(), &figures_, &loaded);
  ShowFigures();
  loading_ = false;
  if (!r) ShowErrorBox(r.Message());
  // Both the flag from the load and its outcome must be good. Otherwise the fields stay read-only,
  // the ventilation button is disabled and OfferSave does nothing.
  loaded_ = loaded && r;
  BPARAVENT->setEnabled(loaded_);
  ApplyEditability();
}

// Takes the year as a parameter because ANNOREG may already show another one. Nothing is asked
// when no year is loaded or the year is definitive. A refusal leaves figures_ as it was, without
// the fields being read.
void TWinDlgParaiva::OfferSave(const QString& year) {
  if (!loaded_ || figures_.Definitive()) return;
  if (!AskConfirmation(QStringLiteral("Salva i dati correnti ?"))) {
    ShowErrorBox(QStringLiteral("Le modifiche effettuate non sono state salvate"));
    return;
  }
  ReadFigures();
  const Outcome r = SaveVatYearParameters(*company_, year, figures_);
  ShowErrorBox(r ? QStringLiteral("Salvataggio dati eseguito con successo")
                 : QStringLiteral("Errore durante il salvataggio dei dati\rLe modifiche effettuate non sono state "
                                  "salvate"),
               r ? 1 : 0);
}

// Reads the typed figures, which also recomputes the totals in figures_, then writes back only the
// three total fields. The operator's own fields are not touched while typing.
void TWinDlgParaiva::UpdateTotals() {
  ReadFigures();
  loading_ = true;
  PLATOT->SetValue(figures_.PLATOT);
  PLAUTI->SetValue(figures_.PLAUTI);
  PLARES->SetValue(figures_.PLARES);
  loading_ = false;
}

// Takes back just the fields that can be typed in. The monthly usage stays in figures_ as loaded,
// and the totals are recomputed from the result rather than read from their fields.
void TWinDlgParaiva::ReadFigures() {
  figures_.CREDIVA = CREDIVA->Value();
  figures_.PLAINI = PLAINI->Value();
  for (int m = 0; m < 12; ++m) figures_.PLA[m] = PLA[m]->Value();
  figures_.UpdateTotals();
}

void TWinDlgParaiva::ShowFigures() {
  OKDEF->SetValue(figures_.OKDEF);
  CREDIVA->SetValue(figures_.CREDIVA);
  PLAINI->SetValue(figures_.PLAINI);
  for (int m = 0; m < 12; ++m) {
    PLA[m]->SetValue(figures_.PLA[m]);
    UTI[m]->SetValue(figures_.UTI[m]);
    UTI_IMP[m]->SetValue(figures_.UTI_IMP[m]);
  }
  PLATOT->SetValue(figures_.PLATOT);
  PLAUTI->SetValue(figures_.PLAUTI);
  PLARES->SetValue(figures_.PLARES);
}

// Opens the credit, the opening plafond and the twelve increments when a year is loaded and not
// definitive. It has to run again after each load, since either condition may have changed.
void TWinDlgParaiva::ApplyEditability() {
  const bool editable = loaded_ && !figures_.Definitive();
  for (TMEditNum* e : std::initializer_list<TMEditNum*>{CREDIVA, PLAINI})
    editable ? e->SetEditableStyle() : e->SetReadOnlyStyle();
  for (TMEditNum* e : PLA) editable ? e->SetEditableStyle() : e->SetReadOnlyStyle();
}

}  // namespace crv

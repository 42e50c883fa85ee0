/*
 * Shows one year's forecast rows in two grids, one typed by hand and one projected, and stores the
 * typed rows together with the inclusion switches. Execute runs a visit: LoadForecast fills
 * forecast_, FillGrids copies it into the two memory sets, and the cell handlers keep the totals
 * current. On confirmation StoreForecast builds a new Forecast through TakeForecast and passes it
 * to the engine. The handlers also react to changes made by code, so guard_ silences the grid
 * handlers and loading_ the switch handlers during such changes. The switches save their flag as
 * soon as they are clicked, apart from the row store.
 */
#include "analysis/windows/year_end_forecast_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/windows/analysis_grids.h"
#include "analysis/windows/analysis_panels.h"
#include "analysis/windows/sub_account_codes_dialog.h"
#include "books/account_keys.h"
#include "books/company_context.h"
#include "books/flag_values.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "common/rounding.h"
#include "framework/colour.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "ledger/windows/account_card_dialog.h"
#include "ledger/windows/balances_window.h"

namespace crv {
namespace {

// Background of rows that the loaded forecast no longer allows to count.
constexpr int kGreyBgr = 15921906;
// Background of a filled group cell in the projected list.
constexpr int kCaptionBgr = 15326673;

}  // namespace

bool ShowYearEndForecast(CompanyContext& company, const QString& year) {
  if (const Outcome r = RefreshForecast(company, year); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  return true;
}

// Builds the controls, the field lists of both sets and the handlers, without reading data. The
// handlers look up year_ and forecast_ each time they run, so wiring them once serves each later
// Execute.
TWinDlgNoteFisc::TWinDlgNoteFisc(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgNoteFisc");
  setWindowTitle(QStringLiteral(" Ulteriori dati di previsione bilancio di fine anno"));
  BOK->setText(QStringLiteral("salva"));
  BCANCEL->setText(QStringLiteral("esci"));
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral(" Esercizio fiscale "), area));
  ANNO = NewDisplayEdit(area, Config, QStringLiteral("ANNO"), 4);
  top->addWidget(ANNO);
  top->addWidget(new QLabel(QStringLiteral(" [F3] varia riclassificazione sottoconto   [F7] visualizza mastrino "), area));
  top->addStretch(1);
  box->addLayout(top);

  auto* body = new QHBoxLayout;
  PageControl = new QTabWidget(area);
  PageControl->setObjectName("PageControl");
  // The five captioned fields match, in order, the five HelpOnLine and TypeInput entries given to
  // the grid below. Adding or moving a column means changing all three lists. The fields with a
  // null caption hold row data that needs no heading.
  DefineGridSet(MOVCON_MEM, {{"KEYCONTO", "Conto", ftString, 8},
                             {"DESCONTO", "Descrizione conto", ftString, 30},
                             {"DARE", "Dare", ftFloat},
                             {"AVERE", "Avere", ftFloat},
                             {"DES", "Note", ftString, 50},
                             {"NRIG", nullptr, ftInteger},
                             {"ANNO", nullptr, ftString, 4},
                             {"IDRIG", nullptr, ftInteger}});
  // The description follows from the account code and is filled by onFieldChange, so it is not for
  // typing.
  MOVCON_MEM.FieldByName("DESCONTO")->ReadOnly = true;
  // OKAMM and OKRATEI have no caption: the OnCellLook handler of this list reads them to tell
  // depreciation rows from accrual rows.
  DefineGridSet(MOVAUTO_MEM, {{"DES", "Gruppo", ftString, 50},
                              {"KEYCONTO", "Conto", ftString, 8},
                              {"DESCONTO", "Descrizione conto", ftString, 30},
                              {"DARE", "Dare", ftFloat},
                              {"AVERE", "Avere", ftFloat},
                              {"NRIG", nullptr, ftInteger},
                              {"ANNO", nullptr, ftString, 4},
                              {"IDRIG", nullptr, ftInteger},
                              {"OKAUTO", nullptr, ftString, 1},
                              {"OKAMM", nullptr, ftString, 1},
                              {"OKRATEI", nullptr, ftString, 1}});
  ListaMovcon = NewAnalysisGrid(PageControl, Config, QStringLiteral("ListaMovcon"), &MOVCON_MEM, false);
  ListaMovcon->DisableInsert = ListaMovcon->DisableDelete = false;
  ListaMovcon->HelpOnLine = {QStringLiteral("Sottoconto, [C] per Clienti, [F] per Fornitori, [F3] Lista, [F5] Saldi, [F7] Mov.cont"),
                             QStringLiteral("Descrizione sottoconto"),
                             QStringLiteral("Importo [DARE], [F5] Saldi, [F7] Mov.cont."),
                             QStringLiteral("Importo [AVERE], [F5] Saldi, [F7] Mov.cont."), QStringLiteral("Note")};
  ListaMovcon->TypeInput = {"B", "A", "#,0", "#,0", "A"};
  TMGridLink& link = ListaMovcon->LinkCol1;
  link.ColName = QStringLiteral("KEYCONTO");
  link.Table = QStringLiteral("DESCONTI");
  link.FieldKey = QStringLiteral("KEYCONTO");
  link.FieldDes = QStringLiteral("DES");
  link.LibName = QStringLiteral("SOTTOC");
  link.ObjName = QStringLiteral("DEFAULT");
  link.AutoPTable = QStringLiteral("SOTTOC");
  link.SyncCol1 = QStringLiteral("DESCONTO");
  ListaAuto = NewAnalysisGrid(PageControl, Config, QStringLiteral("ListaAuto"), &MOVAUTO_MEM);
  ListaAuto->HelpOnLine = {QStringLiteral("Gruppo"), QStringLiteral("Sottoconto, [F5] Saldi, [F7] Mov.cont"),
                           QStringLiteral("Descrizione sottoconto"), QStringLiteral("Importo [DARE], [F5] Saldi, [F7] Mov.cont."),
                           QStringLiteral("Importo [AVERE], [F5] Saldi, [F7] Mov.cont.")};
  ListaAuto->TypeInput = {"A", "A", "A", "#,0", "#,0"};
  PageControl->addTab(ListaMovcon, QStringLiteral("Inserimento manuale"));
  PageControl->addTab(ListaAuto, QStringLiteral("Automatico (amm.ti/ratei-risc)"));
  body->addWidget(PageControl, 1);

  auto* right = new QVBoxLayout;
  CommandColumn commands(area, Config, right);
  commands.Label(QStringLiteral("includi \r\nsimulazione"));
  OKSIM_MAN = commands.Check("OKSIM_MAN", QStringLiteral("Dati manuali"));
  OKSIM_AMM = commands.Check("OKSIM_AMM", QStringLiteral("Amm.ti"));
  OKSIM_RATEI = commands.Check("OKSIM_RATEI", QStringLiteral("Ratei / risc.ti"));
  BOPENBILVER = commands.Button("BOPENBILVER", QStringLiteral("Bilancio di verifica"));
  BPRINT = commands.Button("BPRINT", QStringLiteral("stampa"), QStringLiteral("Stampa il contenuto \r\ndella lista corrente .."));
  BEXPORT = commands.Button("BEXPORT", QStringLiteral("esporta"),
                            QStringLiteral("Esporta su file il \r\ncontenuto della lista corrente"));
  right->addStretch(1);
  body->addLayout(right);
  box->addLayout(body, 1);

  // The account of the row on one line, the totals under it: one line
  // would be wider than the window.
  auto* info = new QHBoxLayout;
  auto* totals = new QHBoxLayout;
  INFODES = NewDisplayEdit(area, Config, QStringLiteral("INFODES"), 32);
  info->addWidget(INFODES);
  // The edit pointer is taken by reference, so the member named in the call is set here. Before
  // its call that member holds no usable pointer.
  auto amount = [&](QHBoxLayout* line, TMEditNum*& e, const char* name, const char* caption) {
    line->addWidget(new QLabel(QString::fromUtf8(caption), area));
    e = NewShownAmount(area, Config, QString::fromLatin1(name));
    line->addWidget(e);
  };
  amount(info, INFOFISC, "INFOFISC", "Fisc");
  amount(info, INFOCORR, "INFOCORR", "cor");
  info->addStretch(1);
  totals->addStretch(1);
  amount(totals, TOTDARE, "TOTDARE", "Totale Dare");
  amount(totals, TOTAVERE, "TOTAVERE", "Totale Avere");
  amount(totals, SALDO, "SALDO", "Totale Dare - Avere");
  box->addLayout(info);
  box->addLayout(totals);
  // This class fills both fields itself, so the form's own reading and writing of table columns
  // has to leave them out.
  INFODES->NotReadTable = INFODES->NotWriteTable = true;
  ANNO->NotReadTable = ANNO->NotWriteTable = true;

  // The test is on the whole year and not on the row, so either the entire manual list is grey or
  // none of it. Highlighted cells keep their own colour.
  ListaMovcon->OnCellLook = [this](const TField&, const TRecordBuffer&, TDBGrid::TCellLook& look) {
    if (!look.highlighted && !forecast_.allowed.currentYear) look.background = ColorFromBgr(kGreyBgr);
  };
  ListaAuto->OnCellLook = [this](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    if (look.highlighted) return;
    auto value = [&](const char* name) {
      const int i = MOVAUTO_MEM.FieldByName(QString::fromLatin1(name))->Index();
      return i < int(row.size()) ? row[i].toString() : QString();
    };
    // A row is greyed by its own kind alone: with depreciation barred and accruals allowed, a row
    // with OKAMM "X" turns grey while one with OKRATEI "X" stays as it was.
    const bool off = (value("OKAMM") == "X" && !forecast_.allowed.depreciation) ||
                     (value("OKRATEI") == "X" && !forecast_.allowed.accruals);
    if (off) look.background = ColorFromBgr(kGreyBgr);
    // Comes after the grey so that a group heading keeps the caption colour even when its row is
    // switched off.
    if (field.FieldName() == "DES" && !row[field.Index()].toString().isEmpty())
      look.background = ColorFromBgr(kCaptionBgr);
  };
  // Refuses summary accounts before the value is accepted. The description returned by the lookup
  // is ignored; the call is made for LastAccountKind, which has to be read before another lookup
  // takes place. An empty key passes, since clearing the account is permitted.
  ListaMovcon->onFieldValidate = [this](TField* field, bool& abort) {
    if (guard_ || field->FieldName() != "KEYCONTO") return;
    const QString key = field->AsString().trimmed();
    if (key.isEmpty()) return;
    GetAccountDescription(key);
    if (LastAccountKind == 1 || LastAccountKind == 2) {
      ShowErrorBox(QStringLiteral("Non è possibile indicare un conto riepilogativo clienti o fornitori"));
      abort = true;
    }
  };
  // Keeps a row on one side, DARE or AVERE, and completes it when its account changes. Other
  // columns, such as the note, affect no total and are ignored.
  ListaMovcon->onFieldChange = [this](TField* field) {
    const QString name = field->FieldName();
    if (guard_ || (name != "KEYCONTO" && name != "DARE" && name != "AVERE")) return;
    // The SetValue calls below change fields of the same set. Without the guard they could
    // re-enter this handler and act on a row that is only half updated.
    guard_ = true;
    TField* debit = MOVCON_MEM.FieldByName("DARE");
    TField* credit = MOVCON_MEM.FieldByName("AVERE");
    if (name == "KEYCONTO") {
      // A row without an account must not weigh on the totals, so both amounts go to zero.
      if (field->AsString().trimmed().isEmpty()) {
        debit->SetValue(0.0);
        credit->SetValue(0.0);
      } else if (!SALDO->Value().IsZero() && debit->AsFloat() == 0 && credit->AsFloat() == 0) {
        // The row that brings the forecast back to balance.
        const double balance = SALDO->Value().ToDouble();
        // SALDO is Dare minus Avere as of the last UpdateTotals. With SALDO at -150 the new row
        // gets DARE 150; with SALDO at 80 it gets AVERE 80. A row that already has an amount is
        // left alone.
        if (balance < 0) debit->SetValue(-balance);
        else credit->SetValue(balance);
      }
      SetText(MOVCON_MEM, "DESCONTO", GetAccountDescription(field->AsString().trimmed()));
    } else if (name == "DARE" && field->AsFloat() != 0) {
      // Typing DARE 100 on a row with AVERE 40 leaves 100 and 0. A typed zero does not touch the
      // other side, so clearing one amount never wipes its counterpart.
      credit->SetValue(0.0);
    } else if (name == "AVERE" && field->AsFloat() != 0) {
      debit->SetValue(0.0);
    }
    // Has to be released before UpdateTotals, which returns at once while guard_ is set.
    guard_ = false;
    UpdateTotals();
    // Runs last because it reads the current row, and UpdateTotals walks the whole set before it
    // comes back to that row.
    if (name == "KEYCONTO") ShowAccountInfo(true);
  };
  // Deleting a row edits no field, so onFieldChange would not bring the totals up to date.
  ListaMovcon->onRigAfterDelete = [this](QObject*, bool&) { UpdateTotals(); };
  for (TMDBGrid* grid : {ListaMovcon, ListaAuto}) {
    grid->onPressF3 = [this](TMDBGrid* g, TField*) { AccountKey(g, Qt::Key_F3); };
    grid->onPressF5 = [this](TMDBGrid* g, TField*) { AccountKey(g, Qt::Key_F5); };
    grid->onPressF7 = [this](TMDBGrid* g, TField*) { AccountKey(g, Qt::Key_F7); };
  }
  // The handler has no result to return, so storeFailed_ carries the outcome of the store to
  // ConfirmVar.
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event == MC_EndVAR_OK) storeFailed_ = !StoreForecast();
  };
  // Every state the switches take runs their handling.
  OKSIM_MAN->OnChangeValue = [this](QObject*, bool, bool) { OKSIM_MANClick(); };
  OKSIM_AMM->OnChangeValue = [this](QObject*, bool, bool) { OKSIM_AMMClick(); };
  OKSIM_RATEI->OnChangeValue = [this](QObject*, bool, bool) { OKSIM_RATEIClick(); };
  connect(BOPENBILVER, &QPushButton::clicked, this, [this] { BOPENBILVERClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });

  // Top right of the screen, 900 wide on screens wider than 800.
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    // An available width of 1920 gives 900, 850 gives 850, and 800 or less is used in full.
    const int width = r.width() > 800 ? qMin(900, r.width()) : r.width();
    // QRect::right() is the last column inside the rectangle, hence the +1: with columns 0 to 1919
    // and a width of 900, the window starts at 1020 and ends at 1919.
    setGeometry(r.right() - width + 1, r.top(), width, r.height() - 26);
  } else {
    resize(900, 600);
  }
}

// Adds the result of the store to the base confirmation. The flag is cleared first because the
// control event may set it during the base call, and a failure left from an earlier attempt would
// otherwise block this one. After a failed store the edit status and control mode are set again,
// so the operator can correct the rows and save once more.
bool TWinDlgNoteFisc::ConfirmVar() {
  storeFailed_ = false;
  if (!TWinDialog::ConfirmVar()) return false;
  if (!storeFailed_) return true;
  // A store that failed keeps the window open with the rows typed.
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  return false;
}

// SetValue also triggers the change handler of the box; callers that only display a stored state
// set loading_ around the call.
void TWinDlgNoteFisc::SetSwitch(TMCheckBox* box, bool on) { box->SetValue(on); }

// Reads the forecast of year_ and brings grids, switches and totals into line with it. The result
// reports the engine's load only; a warning is shown but does not make it false.
bool TWinDlgNoteFisc::LoadForecast() {
  guard_ = true;
  CompanyContext company = CurrentCompanyContext();
  // The crv:: prefix is needed: inside the class the bare name finds this member, not the engine's
  // function. The same holds in StoreForecast.
  const Outcome r = crv::LoadForecast(company, year_, &forecast_);
  // Runs whatever the outcome, so the grids agree with forecast_ and keep no rows from an earlier
  // load.
  FillGrids();
  guard_ = false;
  // The switches of the year; a projection already posted stays included.
  loading_ = true;
  // While loading_ is set the click handlers return at once. Otherwise merely opening the window
  // would write the flags back and set Changed.
  SetSwitch(OKSIM_MAN, GetFlagBool(year_, QStringLiteral("OKSIM_MAN"), false));
  SetSwitch(OKSIM_AMM, GetFlagBool(year_, QStringLiteral("OKSIM_AMM"), false));
  SetSwitch(OKSIM_RATEI, GetFlagBool(year_, QStringLiteral("OKSIM_RATEI"), false));
  loading_ = false;
  // Here the click handler does run, but with depreciation barred and the box ticked it returns
  // without saving. The tick is shown while the stored flag keeps its value. Accruals work the
  // same way.
  if (!forecast_.allowed.depreciation) SetSwitch(OKSIM_AMM, true);
  if (!forecast_.allowed.accruals) SetSwitch(OKSIM_RATEI, true);
  if (!r) ShowErrorBox(r.Message());
  if (!forecast_.warning.isEmpty()) ShowErrorBox(forecast_.warning);
  // Needs guard_ released above, or the totals would still be those of the previous rows.
  UpdateTotals();
  return r.Ok();
}

// Rebuilds both sets from forecast_. The caller holds guard_ so that the field changes made here
// are not taken for typing.
void TWinDlgNoteFisc::FillGrids() {
  WindowGridsRefill refill(this);
  for (TMemDataSet* set : {&MOVCON_MEM, &MOVAUTO_MEM}) {
    set->DisableControls();
    set->EmptyTable();
  }
  int n = 0;
  for (const ForecastRow& row : forecast_.manual) {
    MOVCON_MEM.Append();
    SetText(MOVCON_MEM, "KEYCONTO", row.KEYCONTO);
    SetText(MOVCON_MEM, "DESCONTO", row.DESCONTO);
    SetNumber(MOVCON_MEM, "DARE", row.DARE.ToDouble());
    SetNumber(MOVCON_MEM, "AVERE", row.AVERE.ToDouble());
    SetText(MOVCON_MEM, "DES", row.DES);
    // Rows are numbered from 1 in the order of the forecast, whatever number they had before.
    SetNumber(MOVCON_MEM, "NRIG", ++n);
    SetText(MOVCON_MEM, "ANNO", year_);
    MOVCON_MEM.Post();
  }
  for (const ForecastRow& row : forecast_.projected) {
    MOVAUTO_MEM.Append();
    SetText(MOVAUTO_MEM, "DES", row.DES);
    SetText(MOVAUTO_MEM, "KEYCONTO", row.KEYCONTO);
    SetText(MOVAUTO_MEM, "DESCONTO", row.DESCONTO);
    // A projected row without an account is a heading. Its amounts are left unset instead of being
    // written as 0.
    if (!row.KEYCONTO.isEmpty()) {
      SetNumber(MOVAUTO_MEM, "DARE", row.DARE.ToDouble());
      SetNumber(MOVAUTO_MEM, "AVERE", row.AVERE.ToDouble());
    }
    SetText(MOVAUTO_MEM, "OKAUTO", row.OKAUTO);
    SetText(MOVAUTO_MEM, "OKAMM", row.OKAMM);
    SetText(MOVAUTO_MEM, "OKRATEI", row.OKRATEI);
    MOVAUTO_MEM.Post();
  }
  for (TMemDataSet* set : {&MOVCON_MEM, &MOVAUTO_MEM}) {
    set->First();
    set->EnableControls();
  }
}

// Starts from a copy of forecast_ and replaces only the manual rows, so the projected part goes
// back as it was loaded, whatever the automatic grid holds. DESCONTO is not carried over, as it
// can be looked up from the account. A row still being typed must be posted before this is called.
Forecast TWinDlgNoteFisc::TakeForecast() {
  Forecast f = forecast_;
  f.manual.clear();
  MOVCON_MEM.DisableControls();
  for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
    ForecastRow row;
    row.KEYCONTO = TextOf(MOVCON_MEM, "KEYCONTO");
    row.DES = TextOf(MOVCON_MEM, "DES");
    row.DARE = Currency::FromDouble(MOVCON_MEM.FieldByName("DARE")->AsFloat());
    row.AVERE = Currency::FromDouble(MOVCON_MEM.FieldByName("AVERE")->AsFloat());
    f.manual.append(row);
  }
  MOVCON_MEM.First();
  MOVCON_MEM.EnableControls();
  return f;
}

// Stores the rows and the three switches in one engine call. The guard stays on while the rows are
// posted and walked, so none of that starts a recount.
bool TWinDlgNoteFisc::StoreForecast() {
  guard_ = true;
  // The row under the cursor may still be in edit; posting it first makes its last typed values
  // part of what is stored.
  if (MOVCON_MEM.State() == dsEdit || MOVCON_MEM.State() == dsInsert) MOVCON_MEM.Post();
  const ForecastSwitches switches{OKSIM_MAN->Value(), OKSIM_AMM->Value(), OKSIM_RATEI->Value()};
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = crv::StoreForecast(company, TakeForecast(), switches);
  guard_ = false;
  if (!r) {
    ShowErrorBox(QString::fromUtf8(kForecastNotStored));
    return false;
  }
  // Reached only after a successful store. A failure leaves Changed as it was, which may already
  // be true from a switch click.
  Changed = true;
  ShowErrorBox(QString::fromUtf8(kForecastStored), 1);
  return true;
}

// Adds up the manual rows and shows both totals and their difference. It can be called in the
// middle of typing: the edit is closed, the rows are summed, and the same row is opened again.
void TWinDlgNoteFisc::UpdateTotals() {
  if (guard_) return;
  // The row being typed is stored first and taken up again afterwards.
  Currency debit, credit;
  // Must be read before CheckBrowseMode, which ends the edit and with it the state tested here.
  const bool editing = MOVCON_MEM.State() == dsEdit || MOVCON_MEM.State() == dsInsert;
  try {
    MOVCON_MEM.DisableControls();
    MOVCON_MEM.CheckBrowseMode();
    // The loop moves the cursor to the end of the set, so the place is marked first. Controls are
    // off meanwhile, or the grid would follow each step.
    const TBookmark here = MOVCON_MEM.GetBookmark();
    for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
      debit += Currency::FromDouble(MOVCON_MEM.FieldByName("DARE")->AsFloat());
      credit += Currency::FromDouble(MOVCON_MEM.FieldByName("AVERE")->AsFloat());
    }
    MOVCON_MEM.GotoBookmark(here);
    MOVCON_MEM.EnableControls();
    // An empty set has no row to take up again, for example after the last one was deleted.
    if (editing && !MOVCON_MEM.IsEmpty()) MOVCON_MEM.Edit();
  } catch (const std::exception&) {
    // The matching call above is skipped when something throws, and the grid would stay
    // disconnected from its set.
    MOVCON_MEM.EnableControls();
  }
  // Each total is rounded before the subtraction, so the three figures shown agree: 100.10 and
  // 40.00 give 60.10. SALDO is negative when Avere is the larger, and the balancing in
  // onFieldChange depends on that sign.
  const Currency d = RoundAmount(2, debit), c = RoundAmount(2, credit);
  TOTDARE->SetValue(d);
  TOTAVERE->SetValue(c);
  SALDO->SetValue(d - c);
}

// With inside false the three fields are cleared. Otherwise they describe the current row of the
// manual set, so the cursor has to be on the wanted row before the call.
void TWinDlgNoteFisc::ShowAccountInfo(bool inside) {
  if (!inside) {
    INFODES->SetValue(QString());
    INFOFISC->SetValue(Currency());
    INFOCORR->SetValue(Currency());
    return;
  }
  const QString key = TextOf(MOVCON_MEM, "KEYCONTO");
  INFODES->SetValue(" " + TextOf(MOVCON_MEM, "DESCONTO"));
  QList<QVariantList> rows;
  CurrentCompanyContext().Connection().Select(QStringLiteral("SELECT DAREFISC, AVEREFISC, DAREPROG, AVEREPROG FROM SALDI WHERE KEYCONTO = ?"),
                              {key}, &rows);
  // An account with no row in SALDI gets four zeros, so both figures show 0. With DAREFISC 500 and
  // AVEREFISC 200, INFOFISC shows 300.
  const QVariantList r = rows.value(0, QVariantList{0, 0, 0, 0});
  INFOFISC->SetValue(Currency::FromDouble(r[0].toDouble()) - Currency::FromDouble(r[1].toDouble()));
  INFOCORR->SetValue(Currency::FromDouble(r[2].toDouble()) - Currency::FromDouble(r[3].toDouble()));
}

// Saves the flag at once, without waiting for the rows to be stored, and sets Changed because the
// analyses may now include different data.
void TWinDlgNoteFisc::OKSIM_MANClick() {
  if (loading_ || guard_) return;
  SetFlagBool(year_, QStringLiteral("OKSIM_MAN"), QString(), OKSIM_MAN->Value());
  Changed = true;
}

// The switch can be changed only while depreciation is still a projection. Once it is barred,
// unticking shows a message and the tick is put back, with nothing saved.
void TWinDlgNoteFisc::OKSIM_AMMClick() {
  if (loading_ || guard_) return;
  if (!forecast_.allowed.depreciation) {
    if (!OKSIM_AMM->Value()) {
      ShowErrorBox(QString::fromUtf8("Scritture ammortamento già generate"));
      // Setting the value calls this handler again. The box is then ticked, so the second call
      // shows no message and returns, which ends the recursion.
      OKSIM_AMM->SetValue(true);
    }
    return;
  }
  SetFlagBool(year_, QStringLiteral("OKSIM_AMM"), QString(), OKSIM_AMM->Value());
  Changed = true;
}

// Follows OKSIM_AMMClick step by step, with allowed.accruals as the condition.
void TWinDlgNoteFisc::OKSIM_RATEIClick() {
  if (loading_ || guard_) return;
  if (!forecast_.allowed.accruals) {
    if (!OKSIM_RATEI->Value()) {
      ShowErrorBox(QString::fromUtf8("Scritture rilevazione ratei/risconti già generate"));
      OKSIM_RATEI->SetValue(true);
    }
    return;
  }
  SetFlagBool(year_, QStringLiteral("OKSIM_RATEI"), QString(), OKSIM_RATEI->Value());
  Changed = true;
}

// F5 and F7 do nothing on a row without an account, such as a heading in the projected list. Any
// other key is handled as F3, which needs an account with a description and tells the operator
// when there is none.
void TWinDlgNoteFisc::AccountKey(TMDBGrid* grid, int key) {
  TMemDataSet& set = grid == ListaMovcon ? MOVCON_MEM : MOVAUTO_MEM;
  const QString account = TextOf(set, "KEYCONTO");
  if (key == Qt::Key_F5) {
    if (!account.isEmpty()) ShowAccountBalance(account);
    return;
  }
  if (key == Qt::Key_F7) {
    if (account.isEmpty()) return;
    TWinDlgSpunta movements(this);
    movements.ShowAccountMovements(account);
    return;
  }
  if (account.isEmpty() || GetAccountDescription(account).isEmpty()) {
    ShowErrorBox(QStringLiteral("Riga non valida\rnon contiene un sottoconto"));
    return;
  }
  TWinDLGRICAUE_F1 editor(this);
  editor.Execute(account);
  // Changed is only ever raised here, so an editor closed without changes does not hide an earlier
  // one.
  if (editor.Changed) Changed = true;
}

// OnConsultation is supplied by the host; until it is set the button has no effect.
void TWinDlgNoteFisc::BOPENBILVERClick() {
  // The trial balance through the host's consultation, as a menu item
  // whose hint is "BILVER" and tag -99.
  if (OnConsultation) OnConsultation(QStringLiteral("BILVER"));
}

void TWinDlgNoteFisc::BPRINTClick() {
  // Page 0 is the manual list because the constructor adds it first. The export relies on the same
  // order.
  const bool manual = PageControl->currentIndex() == 0;
  const QString title = QStringLiteral("Dati di previsione bilancio di fine anno\r") +
                        (manual ? QStringLiteral("annotazioni manuali") : QStringLiteral("proiezioni amm.ti/retei e risc.")) +
                        QStringLiteral("\resercizio fiscale ") + year_;
  TMemDataSet& set = manual ? MOVCON_MEM : MOVAUTO_MEM;
  set.DisableControls();
  PrintGridReport(manual ? *ListaMovcon : *ListaAuto, title);
  // The list goes back to its first row after printing, not to the row that was current before.
  set.First();
  set.EnableControls();
}

void TWinDlgNoteFisc::BEXPORTClick() {
  ExportGridToFile(PageControl->currentIndex() == 0 ? static_cast<TDataSet&>(MOVCON_MEM) : MOVAUTO_MEM,
                   ChooseExportFile);
}

// Runs one complete visit for a year and returns when the window closes; the caller then reads
// Changed. If the parameters cannot be loaded it returns before showing anything, with Changed
// already false.
void TWinDlgNoteFisc::Execute(const QString& year) {
  year_ = year;
  Changed = false;
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  ANNO->SetValue(year);
  ANNO->SetReadOnlyStyle();
  PageControl->setCurrentIndex(0);
  // The result is not tested: after a failed load the message has been shown and the window still
  // opens.
  LoadForecast();
  // Has to follow the load, so that the values kept as original are those of this year.
  Config->StoreOriginalValues();
  ShowModal();
  SetStatus(sfNORMAL);
  // The sets are emptied under the guard so that no handler reacts, and the next Execute does not
  // start with this year's rows.
  guard_ = true;
  MOVCON_MEM.EmptyTable();
  MOVAUTO_MEM.EmptyTable();
  guard_ = false;
}

}  // namespace crv

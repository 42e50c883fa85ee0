/*
 * Shows the sub-accounts of the chart in a grid for one mode, lets the operator type codes into
 * it, and writes each edited row back as it is left. Execute sets the mode and the filter
 * switches, LoadList copies the engine's rows into the in-memory set Dettagli, and
 * ListaDettagliRigPost sends the current row to the engine again. The flag loaded_ ties these
 * together: write-back, printing and export do nothing until a load has succeeded. A second flag,
 * filtering_, silences the switches while code is setting them. BOKClick leaves the selected
 * sub-account in ChosenCode and LocateCode for the caller.
 */
#include "analysis/windows/chart_reclassification_list.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/engine/reclassification_modes.h"
#include "analysis/windows/reclassification_copy_dialog.h"
#include "books/company_context.h"
#include "books/company_values.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "analysis/windows/analysis_grids.h"
#include "analysis/windows/analysis_panels.h"
#include "data/field.h"
#include "data/read_only_field.h"
#include "framework/colour.h"
#include "framework/export_file_dialog.h"
#include "framework/form_placement.h"
#include "framework/form_rows.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_str.h"
#include "framework/overview_mode.h"

namespace crv {
namespace {

// These colours go through ColorFromBgr, with blue in the high byte and red in the low one: 255 is
// pure red and 8388608 (0x800000) a dark blue.
constexpr int kSeparatorBgr = 15658734;
constexpr int kNegativeBgr = 255;
constexpr int kIncomeStatementBgr = 7510673;
constexpr int kBalanceSheetBgr = 11642767;
constexpr int kLedgerBgr = 8388608;

struct Column {
  const char* name;
  const char* caption;
  // Any other value is the width of a string field; DefineDetails makes the choice.
  int size;  // 0: an amount
  bool editable;
};
// Order matters here: ApplyModeColumns builds its help texts and input types by position over the
// visible columns, so a column added or moved in this table needs the same change there.
const Column kColumns[] = {
    {"MASTRO", "Ma", 2, false},
    {"MASTRO_DES", "Mastro", 30, false},
    {"CONTO", "Co", 2, false},
    {"CONTO_DES", "Conto", 30, false},
    {"COD", "Sottoc.", 8, false},
    {"DES", "Descrizione ", 30, true},
    {"PE", "T", 1, false},
    {"CLASSE", "REco", 6, true},
    {"CLASSE_DES", "Riclassificazione economica", 30, false},
    {"RICACOMODO", "Codice", 6, true},
    {"RICACOMODO_DES", "Riclassificazione società di comodo", 50, false},
    {"RICACAPITALE", "Codice", 6, true},
    {"RICACAPITALE_DES", "Riclassificazione prospetto capitale / riserve", 50, false},
    {"RICAPLURI", "Codice", 6, true},
    {"RICAPLURI_DES", "Riclassificazione costi / ricavi pluriennali", 50, false},
    {"RICADARE", "RicaUee Dare", 16, true},
    {"RICAAVERE", "RicaUee Avere", 16, true},
    {"SALDOINI", "Saldo iniziale", 0, false},
    {"DARE", "Dare", 0, false},
    {"AVERE", "Avere", 0, false},
    {"SALDOFISC", "Saldo fiscale", 0, false},
};
// Carried in each row without being shown. LoadList fills them next to the four visible totals.
const char* const kHiddenAmounts[] = {"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG"};

// The two code columns of a mode with their help lines.
struct ModeColumns {
  // The modes "X" and "B" have no entry, which is how they end up without code columns.
  const char* mode;
  const char *first, *second;
  const char *firstHelp, *secondHelp;
};
// In mode "U" both columns hold codes that can be typed; in the other modes the second is the
// read-only description of the first.
const ModeColumns kModeColumns[] = {
    {"E", "CLASSE", "CLASSE_DES", "Codice riclassificazione economica, [F3] Lista / Modifica",
     "Riclassificazione economica"},
    {"COM", "RICACOMODO", "RICACOMODO_DES", "Codice riclassificazione società di comodo, [F3] Lista / Modifica",
     "Riclassificazione prospetto società di comodo"},
    {"CAP", "RICACAPITALE", "RICACAPITALE_DES", "Codice riclass. prospetto capitale/riserve, [F3] Lista / Modifica",
     "Riclassificazione prospetto capitale/riserve"},
    {"PLU", "RICAPLURI", "RICAPLURI_DES", "Codice riclass. costi/ricavi pluriennali, [F3] Lista / Modifica",
     "Riclassificazione costi/ricavi pluriennali"},
    {"U", "RICADARE", "RICAAVERE", "Riclassificazione UE per saldo in dare, [F3] Lista / Modifica",
     "Riclassificazione UE per saldo in avere, [F3] Lista / Modifica"},
};

// Returns null for a mode without codes, so callers must test the result before using it.
const ModeColumns* ColumnsOfMode(const QString& mode) {
  for (const ModeColumns& m : kModeColumns)
    if (mode == QLatin1String(m.mode)) return &m;
  return nullptr;
}

// Covers the four visible amounts, which mode "X" hides.
bool IsAmount(const QString& name) {
  return name == "SALDOINI" || name == "DARE" || name == "AVERE" || name == "SALDOFISC";
}

// An empty table name keeps the link's column but leaves it with no table to look in; LinkColumns
// uses that form while the list is being filled.
void SetLink(TMGridLink& link, const QString& column, const QString& table, const QString& description) {
  link.ColName = column;
  link.Table = table;
  link.DataBase = QStringLiteral("DATI_TABELLE");
  link.FieldKey = QStringLiteral("COD");
  link.FieldDes = QStringLiteral("DES");
  link.LibName = table;
  link.ObjName = QStringLiteral("DEFAULT");
  link.AutoPTable = table;
  link.SyncCol1 = description;
}

}  // namespace

// Builds the controls first and attaches the handlers last, so the starting values set on the way
// do not trigger a load.
TWinDlgRicaSot::TWinDlgRicaSot(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgRicaSot");
  setWindowTitle(QStringLiteral("Riclassificazione piano dei conti"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  BOK->setText(QStringLiteral("Selez."));

  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QWidget(area);
  top->setObjectName("PANEL_TOP");
  FormRows r(this, top);
  MASTRO = r.LinkedCode("MASTRO", QStringLiteral("Mastro"), 2, CodeLink{.table = QStringLiteral("MASTRI"), .database = {}, .listName = {}}, 30);
  MASTRO->SetInputType(esTextNum);
  MASTRO->HelpOnLine = QStringLiteral("Codice mastro, [F3] - Lista");
  // The description box is found under the name derived from its code field and then renamed; if
  // there is none, the step is skipped.
  if (auto* d = top->findChild<TMEditStr*>("MASTRO_DES")) d->setObjectName("MASTRI_DES");
  CONTO = r.LinkedCode("CONTO", QStringLiteral("Conto"), 2, CodeLink{.table = QStringLiteral("CONTI"), .database = {}, .listName = {}}, 30);
  CONTO->SetInputType(esTextNum);
  CONTO->Link.ConstKey1 = MASTRO;  // CONTI.COD is "MM-CC"
  // Limits the accounts to those of the chosen ledger. The value for %1 is the WhereP1 that the
  // MASTRO handler below keeps up to date.
  CONTO->Link.WhereSubsel = QStringLiteral("MASTRO='%1'");
  CONTO->HelpOnLine = QStringLiteral("Codice conto, [F3] - Lista");
  if (auto* d = top->findChild<TMEditStr*>("CONTO_DES")) d->setObjectName("CONTI_DES");
  r.Stretch();
  box->addWidget(top);
  for (TMEditStr* e : {MASTRO, CONTO}) e->NotReadTable = e->NotWriteTable = true;

  auto* body = new QHBoxLayout;
  auto* commands = new QVBoxLayout;
  CommandColumn column(area, Config, commands);
  BLOAD = column.Button("BLOAD", QStringLiteral("Lettura dati .."));
  BPRINT = column.Button("BPRINT", QStringLiteral("stampa"), QStringLiteral("Stampa"));
  BEXPORT = column.Button("BEXPORT", QStringLiteral("esporta"), QStringLiteral("Esporta su file .."));
  column.Label(QStringLiteral("visualizza .."));
  OKSALDO = column.Check("OKSALDO", QString::fromUtf8("Saldo «» 0"));
  // Set before OnChangeValue is assigned, so ticking the box here starts no load.
  OKSALDO->SetValue(true);
  OKRICA = column.Check("OKRICA", QStringLiteral("Non riclass."));
  OKSOLORICA = column.Check("OKSOLORICA", QStringLiteral("Solo riclass."));
  BCOPY = column.Button("BCOPY", QStringLiteral("copia da altra ditta"));
  commands->addStretch(1);
  body->addLayout(commands);

  // The fields must exist before the grid is bound to Dettagli, and the grid must exist before
  // LinkColumns fills its links.
  DefineDetails();
  ListaDettagli = new TMDBGrid(area, Config);
  ListaDettagli->setObjectName("ListaDettagli");
  ListaDettagli->NotReadTable = ListaDettagli->NotWriteTable = true;
  ListaDettagli->DisableInsert = ListaDettagli->DisableDelete = true;
  ListaDettagli->SetDataSet(&Dettagli);
  body->addWidget(ListaDettagli, 1);
  box->addLayout(body, 1);
  LinkColumns(true);

  // Works in layers: bold type and text colours first, then an early exit for highlighted cells,
  // then separator rows, then the colours that depend on the value. A later layer overrides an
  // earlier one, so the order counts.
  ListaDettagli->OnCellLook = [this](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    const QString name = field.FieldName();
    // Reads another column of the row being painted, not of the dataset's current record, which
    // may be a different row. A row shorter than the field index gives an empty value.
    auto value = [&row, this](const char* column) {
      const int i = Dettagli.FieldByName(QString::fromLatin1(column))->Index();
      return i < int(row.size()) ? row[i] : QVariant();
    };
    if (name == "MASTRO_DES") {
      look.font.setBold(true);
      if (!look.highlighted) look.color = ColorFromBgr(kLedgerBgr);
    } else if (name == "PE") {
      look.font.setBold(true);
      // White text sits on the coloured background chosen further down; BPRINTClick switches it to
      // black for the duration of the print.
      if (!look.highlighted) look.color = printingBlack_ ? QColor(Qt::black) : QColor(Qt::white);
    }
    // A highlighted cell keeps its selection colours, so from here on it gets no background and no
    // warning colour.
    if (look.highlighted) return;
    // Separator rows end here and skip the amount and code tests, as their other fields are empty.
    if (value("TIPORIGA").toString() == "T") {
      look.background = ColorFromBgr(kSeparatorBgr);
      look.color = Qt::black;
      return;
    }
    // A balance of -120.50 turns red, while zero and positive balances keep the default colour.
    if ((name == "SALDOINI" || name == "SALDOFISC") && row[field.Index()].toDouble() < 0)
      look.color = ColorFromBgr(kNegativeBgr);
    if (name == "PE") {
      const QString kind = row[field.Index()].toString();
      if (kind == "E") look.background = ColorFromBgr(kIncomeStatementBgr);
      if (kind == "P") look.background = ColorFromBgr(kBalanceSheetBgr);
    }
    // The test relies on codeTables_, which LoadList reads before it adds the first row.
    if ((name == "RICADARE" || name == "RICAAVERE") && !codeTables_.EuUsable(row[field.Index()].toString()))
      look.color = ColorFromBgr(kNegativeBgr);
  };
  ListaDettagli->onRigPost = [this](QObject*, bool&) { ListaDettagliRigPost(); };

  connect(BLOAD, &QPushButton::clicked, this, [this] { BLOADClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  connect(BCOPY, &QPushButton::clicked, this, [this] { BCOPYClick(); });
  // The new ledger must be in WhereP1 before TestLinkRecord runs, or the account would be checked
  // against the previous one. The list is then emptied, because its rows belong to the old filter.
  MASTRO->OnChangeValue = [this](QObject*, const QString&, const QString& ledger) {
    CONTO->Link.WhereP1 = ledger;
    CONTO->TestLinkRecord();
    ClearList();
  };
  CONTO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ClearList(); };
  // Loads only when a changed ledger or account, or a failed load, has left the list unloaded.
  // Passing through the field again just moves the focus to the grid.
  CONTO->OnExitEnter = [this](QObject*, bool&) {
    if (!loaded_) LoadList();
    ListaDettagli->setFocus(Qt::OtherFocusReason);
  };
  OKSALDO->OnChangeValue = [this](QObject*, bool, bool) {
    if (!filtering_) LoadList();
  };
  // The two filters exclude each other; the reload runs once.
  auto exclusive = [this](TMCheckBox* other) {
    // With OKSOLORICA on, ticking OKRICA calls SetValue(false) on the former; its own handler
    // finds filtering_ set and returns, and the single LoadList follows with both switches
    // settled. Unticking one leaves both off, so neither filter applies.
    return [this, other](QObject* sender, bool, bool on) {
      if (filtering_) return;
      filtering_ = true;
      if (on) other->SetValue(false);
      filtering_ = false;
      LoadList();
      (void)sender;
    };
  };
  OKRICA->OnChangeValue = exclusive(OKSOLORICA);
  OKSOLORICA->OnChangeValue = exclusive(OKRICA);
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
  Config->FocusVAR = MASTRO;
  resize(1100, 640);
  PlaceFormOnMonitor(this, 1280, 0.8);
}

// Declares the fields, opens the set, and only then sets labels, read-only state and visibility,
// which need the field objects. Because non-editable columns become read-only here, LoadList has
// to write them through WriteReadOnlyField.
void TWinDlgRicaSot::DefineDetails() {
  TFieldDefs& defs = Dettagli.FieldDefs();
  for (const Column& c : kColumns) {
    if (c.size)
      defs.Add(QString::fromLatin1(c.name), ftString, c.size);
    else
      defs.Add(QString::fromLatin1(c.name), ftCurrency);
  }
  // TIPORIGA marks separator rows with "T"; the cell colouring and CurrentRow both depend on it.
  defs.Add(QStringLiteral("TIPORIGA"), ftString, 1);
  defs.Add(QStringLiteral("CLASSIFICAZIONE"), ftInteger);
  defs.Add(QStringLiteral("TIPO"), ftInteger);
  for (const char* a : kHiddenAmounts) defs.Add(QString::fromLatin1(a), ftCurrency);
  Dettagli.Open();
  for (const Column& c : kColumns) {
    TField* f = Dettagli.FieldByName(QString::fromLatin1(c.name));
    f->DisplayLabel = QString::fromUtf8(c.caption);
    f->ReadOnly = !c.editable;
  }
  for (const char* hidden : {"TIPORIGA", "CLASSIFICAZIONE", "TIPO"})
    Dettagli.FieldByName(QString::fromLatin1(hidden))->Visible = false;
  for (const char* a : kHiddenAmounts) Dettagli.FieldByName(QString::fromLatin1(a))->Visible = false;
}

// Points the grid's three lookup links at their columns. With withTables false the links stay in
// place but name no table, the state LoadList needs during a fill.
void TWinDlgRicaSot::LinkColumns(bool withTables) {
  const QString table = mode_ == "COM" ? QStringLiteral("RICACOMODO")
                        : mode_ == "CAP" ? QStringLiteral("RICACAPITALE")
                        : mode_ == "PLU" ? QStringLiteral("RICAPLURI")
                                         : QStringLiteral("RICAECO");
  // The economic table is the one whose column has a different name. Mode "COM" links RICACOMODO
  // to the table RICACOMODO with description RICACOMODO_DES, while mode "E" links CLASSE to
  // RICAECO with CLASSE_DES.
  const QString column = table == "RICAECO" ? QStringLiteral("CLASSE") : table;
  SetLink(ListaDettagli->LinkCol1, column, withTables ? table : QString(), column + QStringLiteral("_DES"));
  SetLink(ListaDettagli->LinkCol2, QStringLiteral("RICADARE"), withTables ? QStringLiteral("RICAUEE") : QString(),
          QString());
  SetLink(ListaDettagli->LinkCol3, QStringLiteral("RICAAVERE"), withTables ? QStringLiteral("RICAUEE") : QString(),
          QString());
}

// Shows the columns that belong to the current mode and rebuilds the help texts and input types to
// match. It must run again after mode_ changes; LoadList does so on each load.
void TWinDlgRicaSot::ApplyModeColumns() {
  const ModeColumns* modeColumns = ColumnsOfMode(mode_);
  const bool chart = mode_ == "X", trial = mode_ == "B";
  for (const Column& c : kColumns) {
    TField* f = Dettagli.FieldByName(QString::fromLatin1(c.name));
    const QString name = f->FieldName();
    bool visible = true;
    // The prefixes catch every code column and its description. With no entry for the mode they
    // are all hidden; otherwise just the mode's pair stays visible.
    if (name.startsWith("CLASSE") || name.startsWith("RICA"))
      visible = modeColumns && (name == QLatin1String(modeColumns->first) || name == QLatin1String(modeColumns->second));
    if (IsAmount(name)) visible = !chart;
    f->Visible = visible;
    f->DisplayWidth = (chart || trial) && (name == "MASTRO_DES" || name == "CONTO_DES" || name == "DES") ? 32 : 0;
  }
  // One entry per visible column, in table order: 7 in mode "X", 7 + 4 = 11 in mode "B", and 7 + 2
  // + 4 = 13 in a mode with codes.
  QStringList help = {QStringLiteral("codice mastro"), QStringLiteral("descrizione mastro"),
                      QStringLiteral("codice conto"), QStringLiteral("descrizione conto"),
                      QStringLiteral("codice sottoconto"), QStringLiteral("descrizione sottoconto"),
                      QStringLiteral("Tipo E = Economico, P = Patrimoniale")};
  QStringList types = {"A", "A", "A", "A", "A", "A", "A"};
  if (modeColumns) {
    help << QString::fromUtf8(modeColumns->firstHelp) << QString::fromUtf8(modeColumns->secondHelp);
    // Mode "U" has a second code column, so it gets the same input type as the first instead of
    // the one used for descriptions.
    types << "B" << (mode_ == "U" ? "B" : "A");
  }
  if (!chart) {
    help << QStringLiteral("Saldo inizio esercizio") << QStringLiteral("Totale Dare nell'esercizio")
         << QStringLiteral("Totale Avere nell'esercizio") << QStringLiteral("Saldo fine esercizio");
    types << "#,0" << "#,0" << "#,0" << "#,0";
  }
  ListaDettagli->HelpOnLine = help;
  ListaDettagli->TypeInput = types;
}

// Clearing loaded_ along with the rows keeps write-back, print and export from acting on an empty
// list.
void TWinDlgRicaSot::ClearList() {
  Dettagli.EmptyTable();
  loaded_ = false;
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
}

// Refills the list from the database under the current mode and filters. The grid is locked down,
// filled and released again before any error is shown, so a failed load still leaves it usable. It
// ends on the first row, and callers that want another one must locate it afterwards.
void TWinDlgRicaSot::LoadList() {
  loaded_ = false;
  ListaDettagli->DisableEvent = true;
  // Rows are appended below, so inserting is allowed for the length of the fill and forbidden
  // again afterwards.
  ListaDettagli->DisableInsert = ListaDettagli->DisableDelete = false;
  // The rows bring their own descriptions, so the links do without tables until the fill is over.
  LinkColumns(false);
  Dettagli.EmptyTable();
  Dettagli.DisableControls();
  // Read once and kept for later loads. A failure is reported, and the list is attempted all the
  // same.
  if (!codeTables_.loaded) {
    if (const Outcome r = LoadReclassificationCodeTables(DataControl->DBTabelle, &codeTables_); !r)
      ShowErrorBox(r.Message());
  }
  ReclassificationListFilter filter;
  filter.MASTRO = MASTRO->Value();
  filter.CONTO = CONTO->Value();
  filter.nonZeroBalance = OKSALDO->Value();
  filter.notReclassified = OKRICA->Value();
  filter.onlyReclassified = OKSOLORICA->Value();
  RunProgress progress;
  progress.phase = [](const QString& title, int total) { ProgressOpen(title, total); };
  progress.step = [] { ProgressStep(); };
  QList<ReclassificationListRow> rows;
  const Outcome r = LoadReclassificationList(CurrentCompanyContext().Connection(), codeTables_, mode_, filter, progress, &rows);
  ProgressClose();
  // Most columns are read-only for the operator, so a plain SetValue is wrapped in
  // WriteReadOnlyField.
  auto set = [this](const char* name, const QVariant& value) {
    TField* f = Dettagli.FieldByName(QString::fromLatin1(name));
    WriteReadOnlyField(*f, [&] { f->SetValue(value); });
  };
  auto amount = [this](const char* name, Currency value) { SetAmount(Dettagli, name, value); };
  for (const ReclassificationListRow& row : rows) {
    Dettagli.Append();
    // A separator gets nothing but its mark. Its COD stays empty, so BOKClick treats it as no
    // choice.
    if (row.separator) {
      set("TIPORIGA", QStringLiteral("T"));
    } else {
      set("MASTRO", row.MASTRO);
      set("MASTRO_DES", row.MASTRO_DES);
      set("CONTO", row.CONTO);
      set("CONTO_DES", row.CONTO_DES);
      set("COD", row.COD);
      set("DES", row.DES);
      set("PE", row.PE);
      set("CLASSE", row.CLASSE);
      set("CLASSE_DES", row.CLASSE_DES);
      set("RICACOMODO", row.RICACOMODO);
      set("RICACOMODO_DES", row.RICACOMODO_DES);
      set("RICACAPITALE", row.RICACAPITALE);
      set("RICACAPITALE_DES", row.RICACAPITALE_DES);
      set("RICAPLURI", row.RICAPLURI);
      set("RICAPLURI_DES", row.RICAPLURI_DES);
      set("RICADARE", row.RICADARE);
      set("RICAAVERE", row.RICAAVERE);
      set("CLASSIFICAZIONE", row.CLASSIFICAZIONE);
      set("TIPO", row.TIPO);
      amount("DAREINI", row.DAREINI);
      amount("AVEREINI", row.AVEREINI);
      amount("DAREFISC", row.DAREFISC);
      amount("AVEREFISC", row.AVEREFISC);
      amount("DAREPROG", row.DAREPROG);
      amount("AVEREPROG", row.AVEREPROG);
      // These four totals come from the row's own methods, not from stored members like the six
      // amounts above.
      amount("SALDOINI", row.SALDOINI());
      amount("DARE", row.DARE());
      amount("AVERE", row.AVERE());
      amount("SALDOFISC", row.SALDOFISC());
    }
    Dettagli.Post();
  }
  // Visibility is settled while the controls are still disabled, so StyleGrid works on the columns
  // of the right mode.
  ApplyModeColumns();
  Dettagli.EnableControls();
  StyleGrid(ListaDettagli, true);
  Dettagli.First();
  ListaDettagli->DisableInsert = ListaDettagli->DisableDelete = true;
  LinkColumns(true);
  ListaDettagli->DisableEvent = false;
  // loaded_ is still false here, so edits are not written back and print and export refuse to run.
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  loaded_ = true;
  // An empty result counts as loaded, but there is nothing to print or export.
  const bool any = Dettagli.RecordCount() > 0;
  BPRINT->setEnabled(any);
  BEXPORT->setEnabled(any);
}

// Collects what the write-back and BOKClick need from the current record: the separator mark, the
// sub-account, its description and the codes. The amounts are left at their defaults, so the
// result must not be used for totals. The const_cast is there because FieldByName is called on a
// const member.
ReclassificationListRow TWinDlgRicaSot::CurrentRow() const {
  auto text = [this](const char* name) {
    return const_cast<TMemDataSet&>(Dettagli).FieldByName(QString::fromLatin1(name))->AsString().trimmed();
  };
  ReclassificationListRow row;
  row.separator = text("TIPORIGA") == "T";
  row.COD = text("COD");
  row.DES = text("DES");
  row.CLASSE = text("CLASSE");
  row.RICACOMODO = text("RICACOMODO");
  row.RICACAPITALE = text("RICACAPITALE");
  row.RICAPLURI = text("RICAPLURI");
  row.RICADARE = text("RICADARE");
  row.RICAAVERE = text("RICAAVERE");
  return row;
}

// Runs when the grid posts a row. The check on loaded_ keeps posts made during a fill from being
// written to the database.
void TWinDlgRicaSot::ListaDettagliRigPost() {
  if (!loaded_) return;
  CompanyContext company = CurrentCompanyContext();
  bool written = false;
  const Outcome r = WriteReclassificationListRow(company, DataControl->DBTabelle, mode_, CurrentRow(), &written);
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  // Set and never cleared here, so one written row is enough to tell the caller to reload, even if
  // a later write fails.
  if (written) Changed = true;
}

void TWinDlgRicaSot::BLOADClick() {
  ClearList();
  LoadList();
  ListaDettagli->setFocus(Qt::OtherFocusReason);
}

// printingBlack_ has to cover the whole PrintGridReport call, since the cell colouring reads it;
// resetting it brings back white text on screen.
void TWinDlgRicaSot::BPRINTClick() {
  if (!loaded_ || !BPRINT->isEnabled()) return;
  Dettagli.DisableControls();
  printingBlack_ = true;
  PrintGridReport(*ListaDettagli, windowTitle());
  printingBlack_ = false;
  Dettagli.EnableControls();
}

void TWinDlgRicaSot::BEXPORTClick() {
  if (!loaded_ || !BEXPORT->isEnabled()) return;
  ExportGridToFile(Dettagli, ChooseExportFile);
}

void TWinDlgRicaSot::BCOPYClick() {
  if (!BCOPY->isEnabled()) return;
  TWinDLGRICAFISC_F1 copy(this);
  if (copy.Execute(mode_)) LoadList();
}

// Commits the open field and posts the pending row before reading the code, so the last edit is in
// the dataset when the window closes. If the field cannot be committed, the window stays open.
void TWinDlgRicaSot::BOKClick() {
  if (!CommitCurrentField()) return;
  if (Dettagli.State() == dsEdit || Dettagli.State() == dsInsert) Dettagli.Post();
  ChosenCode = loaded_ && Dettagli.RecordCount() > 0 ? CurrentRow().COD : QString();
  Chosen = !ChosenCode.isEmpty();
  // With nothing chosen, the code the caller passed in survives, so the caller can still return to
  // its starting row.
  LocateCode = ChosenCode.isEmpty() ? LocateCode : ChosenCode;
  SetModalResult(mrOk);
}

// Prepares the window for one mode, loads the list, and blocks until the dialog closes. Form
// preparation happens once; the mode, switches and results are set on each call.
void TWinDlgRicaSot::Execute(const QString& mode) {
  mode_ = mode;
  const ReclassificationMode* kind = FindReclassificationMode(mode);
  setWindowTitle(kind && !kind->caption.isEmpty() ? kind->caption : QStringLiteral("Riclassificazione piano dei conti"));
  if (OverviewMode)
    setWindowTitle(windowTitle() + QStringLiteral(" (") + CurrentCompanyCode + "-" + CurrentCompanyName + ")");
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  const bool codes = CodingMode(mode);
  BCOPY->setEnabled(codes);
  // Without this guard each SetValue below could start its own load, ahead of the one made on
  // purpose further down.
  filtering_ = true;
  // In a mode without codes both filters on reclassification are taken off as well as disabled,
  // because LoadList reads their values even when the boxes are disabled.
  if (!codes) {
    OKRICA->SetValue(false);
    OKSOLORICA->SetValue(false);
  }
  // This mode shows no balances, so accounts with a zero balance must not be filtered out.
  if (mode == "X") OKSALDO->SetValue(false);
  filtering_ = false;
  OKRICA->setEnabled(codes);
  OKSOLORICA->setEnabled(codes);
  LinkColumns(true);
  LoadList();
  // LoadList ends on the first row, so the search has to come after it.
  if (!LocateCode.isEmpty()) Dettagli.Locate(QStringLiteral("COD"), LocateCode, loCaseInsensitive);
  Chosen = false;
  Changed = false;
  ShowModal();
  SetStatus(sfNORMAL);
  // The rows go when the dialog closes; ChosenCode, LocateCode and Changed remain for the caller.
  Dettagli.EmptyTable();
  loaded_ = false;
}

}  // namespace crv

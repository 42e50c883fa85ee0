/*
 * Shows and edits one year's statement of costs and revenues: a PROSEM record for the title and
 * entry id, and its lines in the in-memory DETAIL_MEM. Reading the record fills the lines through
 * the onAfterRead hook, while saving and deleting hand them to the engine from the onBeforeWrite
 * and onBeforeDelete hooks. Year and Mode pick the record and the engine's data in each of these
 * steps, so Year has to be set before Locate builds the key from it. The year buttons are closed
 * during editing, which keeps Year and the lines being edited together.
 */
#include "yearend/windows/costs_revenues_statement_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_table.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/win_formsel.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "ledger/windows/account_card_dialog.h"
#include "ledger/windows/balances_window.h"
#include "ledger/windows/register_form_rows.h"
#include "yearend/engine/costs_revenues_statement.h"
#include "yearend/engine/fiscal_save.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// The mode is fixed for the window's life. It picks the caption and the procedure number here and
// goes along with Year in the engine calls later; a value other than kInitialStatement is treated
// as the final statement.
TWinPROSEMP::TWinPROSEMP(int mode, QWidget* parent) : TWinTabelle(parent), Mode(mode) {
  setObjectName("WinPROSEMP");
  const QString caption = mode == kInitialStatement ? QStringLiteral("Prospetto iniziale costi e ricavi")
                                                    : QStringLiteral("Prospetto finale costi e ricavi");
  setWindowTitle(caption);
  ProcedureNo = mode == kInitialStatement ? kInitialProcedure : kFinalProcedure;
  Master->SetTableName(QStringLiteral("PROSEM"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassPrint = QStringLiteral("PROSEMP");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  LAB_TITPRO = new QLabel(area);
  LAB_TITPRO->setObjectName("LAB_TITPRO");
  QFont bold = LAB_TITPRO->font();
  bold.setBold(true);
  LAB_TITPRO->setFont(bold);
  r.Add(LAB_TITPRO);
  r.Row();
  ANNO = r.Text("ANNO", QString(), 4);
  MESE = r.Text("MESE", QString(), 2);
  // The key fields stay out of sight because the operator changes year with the two buttons and
  // not by typing a key.
  ANNO->setVisible(false);
  MESE->setVisible(false);
  Config->PrimaryField = ANNO;
  LAB_ANNO = new QLabel(area);
  LAB_ANNO->setObjectName("LAB_ANNO");
  BANNOPREC = new QPushButton(QStringLiteral("<"), area);
  BANNOPREC->setToolTip(QStringLiteral("Visualizza anno\r\nprecedente"));
  BANNOSUCC = new QPushButton(QStringLiteral(">"), area);
  BANNOSUCC->setToolTip(QStringLiteral("Visualizza anno\r\nsuccessivo"));
  r.Add(new QLabel(QStringLiteral("cambia anno"), area));
  r.Add(BANNOPREC);
  r.Add(LAB_ANNO);
  r.Add(BANNOSUCC);
  r.Row();
  DES = r.Text("DES", QStringLiteral("Titolo del prospetto"), 75, 70);
  DES->Required = true;
  r.Row();
  // The columns must be defined before the grid is attached and before the FieldByName calls
  // below, which use the returned fields at once.
  DefineStatementLines(DETAIL_MEM);
  Lista = new TMDBGrid(area, Config);
  Lista->setObjectName("Lista");
  // The lines are loaded by onAfterRead and written by onBeforeWrite, so the grid is told to leave
  // table access alone.
  Lista->NotReadTable = true;
  Lista->NotWriteTable = true;
  Lista->SetDataSet(&DETAIL_MEM);
  DETAIL_MEM.FieldByName(F("TIPORIG"))->Visible = false;
  DETAIL_MEM.FieldByName(F("KEYCONTO"))->DisplayLabel = QStringLiteral("Conto");
  DETAIL_MEM.FieldByName(F("DESCONTO"))->DisplayLabel = QStringLiteral("Descrizione conto");
  DETAIL_MEM.FieldByName(F("DESCONTO"))->ReadOnly = true;
  DETAIL_MEM.FieldByName(F("COSTI"))->DisplayLabel = QStringLiteral("Costi");
  DETAIL_MEM.FieldByName(F("RICAVI"))->DisplayLabel = QStringLiteral("Ricavi");
  DETAIL_MEM.FieldByName(F("ANNOTAZIONI"))->DisplayLabel = QStringLiteral("Note");
  SetAmountColumns(*Lista, DETAIL_MEM);
  // The account typed in KEYCONTO is looked up in DESCONTI, and DESCONTO is the column kept in
  // step with it. That is why DESCONTO is read-only above.
  Lista->LinkCol1.ColName = QStringLiteral("KEYCONTO");
  Lista->LinkCol1.Table = QStringLiteral("DESCONTI");
  Lista->LinkCol1.FieldKey = QStringLiteral("KEYCONTO");
  Lista->LinkCol1.FieldDes = QStringLiteral("DES");
  Lista->LinkCol1.LibName = QStringLiteral("SOTTOC");
  Lista->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  Lista->LinkCol1.AutoPTable = QStringLiteral("SOTTOC");
  Lista->LinkCol1.SyncCol1 = QStringLiteral("DESCONTO");
  Lista->HelpOnLine = {QStringLiteral("Sottoconto, [C] per Clienti, [F] per Fornitori, [F3] Lista, [F7] Mov.cont, "
                                      "[F8] Nuovo")};
  StyleGrid(Lista);
  r.Layout()->addWidget(Lista, 1);
  // Reads the account at the moment of the key press, from the dataset's current line. Trimming
  // makes a line holding just spaces count as having no account.
  auto account = [this] { return DETAIL_MEM.FieldByName(F("KEYCONTO"))->AsString().trimmed(); };
  Lista->onPressF5 = [account](TMDBGrid*, TField*) {
    if (!account().isEmpty()) ShowAccountBalance(account());
  };
  Lista->onPressF7 = [this, account](TMDBGrid*, TField*) {
    // Nothing opens on a line without an account or while another analysis is already open. The
    // dialog is a local object, so it lasts no longer than this handler.
    if (account().isEmpty() || TWinDlgSpunta::AnalysisOpen()) return;
    TWinDlgSpunta analysis(this);
    analysis.PresetTo = CurrentCompanyContext().YearEnd();
    analysis.ShowAccountMovements(account());
  };
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  SetKeyCaption(7, QStringLiteral(" Ins. Auto"), QStringLiteral("Inserimento automatico righi"));

  connect(BANNOPREC, &QPushButton::clicked, this, [this] { ShowYear(Year - 1); });
  connect(BANNOSUCC, &QPushButton::clicked, this, [this] { ShowYear(Year + 1); });
  Config->onAfterRead = [this](QObject*, bool&) {
    CompanyContext company = CurrentCompanyContext();
    // The earlier value is kept and put back, not simply set to false, so a caller that had
    // already switched the grid's events off finds them still off.
    const bool events = Lista->DisableEvent;
    Lista->DisableEvent = true;
    if (const Outcome r = LoadStatementLines(company, Year, Mode, DETAIL_MEM); !r) ShowErrorBox(r.Message());
    Lista->DisableEvent = events;
  };
  // The lines and the entry are written inside the save: a refused save
  // keeps the earlier ones. A refusal is told once the transaction is
  // over; the entry's state refusing a deletion, by the deletion's cycle.
  const auto refused = [this](const Outcome& why) {
    // Both conditions are needed to leave the message to the deletion: any other refusal, during a
    // deletion or a save, is shown here. In both cases the calling hook then sets abort.
    if (Config->StatusForm() == sfDEL && IsRecordStateRefusal(why.kind()))
      StorageFailure = why.Reason();
    else
      ShowWindowError(why);
  };
  Config->onBeforeWrite = [this, refused](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    qint64 entry = 0;
    // The entry id left by the previous save is read before WriteStatement, which receives it
    // together with the variable for the new id.
    const qint64 previous = Master->FieldByName(F("IDDOC"))->AsInteger();
    const Outcome r = WriteStatement(company, Year, Mode, DES->Value().trimmed(), previous, DETAIL_MEM, &entry);
    if (!r) {
      refused(r);
      abort = true;
      return;
    }
    // The hook runs before the record is stored, so the new entry id is saved with it. After a
    // refusal the return above leaves IDDOC as it was.
    Master->FieldByName(F("IDDOC"))->SetAsInteger(int(entry));
  };
  Config->onBeforeDelete = [this, refused](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    // The parts go before the record itself, while its IDDOC can still be read.
    const Outcome r = DeleteStatementParts(company, Year, Mode, Master->FieldByName(F("IDDOC"))->AsInteger());
    if (!r) {
      refused(r);
      abort = true;
    }
  };
  // Key 7 adds lines and works just in editing; key 5 works just outside it. The year buttons
  // depend on the same state, so they are set again at each change.
  Config->OnChangeStatus = [this](TRuzevConf*, TStatusForm, TStatusForm) {
    SetKeyButton(5, !Config->EditMode());
    SetKeyButton(7, Config->EditMode());
    RefreshYearButtons();
  };
  Config->FocusVAR = DES;
  resize(900, 600);
}

// Paracon is loaded first because its fiscal year and its saved flag govern the year buttons, the
// modification and the automatic lines. A failed load without a text is passed over silently. The
// window starts on the company's fiscal year.
void TWinPROSEMP::FormCreate() {
  TWinTabelle::FormCreate();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  CompanyContext company = CurrentCompanyContext();
  Year = company.FiscalYear();
  if (const Outcome r = EnsureStatement(company, Year, Mode); !r) ShowErrorBox(r.Message());
}

// The changes follow the base call so that they have the last word on the keys. New is closed: the
// statement of the year comes from EnsureStatement, not from the operator.
void TWinPROSEMP::InitForm() {
  TWinTabelle::InitForm();
  KeyState[keNew] = false;
  KeyState[keLink] = false;
  KeyState[keView] = false;
  KeyState[keVar] = true;
  KeyState[keDel] = true;
  KeyState[kePrint] = true;
}

// Locate requeries the table, so it runs only when the base has managed to open it.
bool TWinPROSEMP::TableOpen() {
  if (!TWinTabelle::TableOpen()) return false;
  Locate();
  return true;
}

// Year and month together form the key: for 2024 it looks for ANNO "2024" and the month
// StatementMonth gives for the mode. The labels are written from Year and not from the record. It
// moves the position only; the lines are loaded by a later read.
void TWinPROSEMP::Locate() {
  Master->Requery();
  Master->Locate(QStringLiteral("ANNO;MESE"), QVariantList{QString::number(Year), StatementMonth(Mode)});
  LAB_TITPRO->setText(windowTitle() + QStringLiteral(" anno ") + QString::number(Year));
  LAB_ANNO->setText(QString::number(Year));
  RefreshYearButtons();
}

void TWinPROSEMP::RefreshYearButtons() {
  const bool editing = Config->EditMode();
  BANNOPREC->setEnabled(!editing);
  // The way forward ends at the current fiscal year: with ANNOFISCALE 2024 the button is open on
  // 2023 and closed on 2024. Backwards there is no limit here, since ShowYear ignores a year
  // without a statement.
  BANNOSUCC->setEnabled(!editing && Year < RecParacon.ANNOFISCALE);
}

void TWinPROSEMP::ShowYear(int year) {
  CompanyContext company = CurrentCompanyContext();
  // The check comes before Year changes, so a move to a year without a statement leaves the year,
  // the labels and the lines as they were.
  if (!StatementExists(company, year, Mode)) return;
  Year = year;
  // The record has to be found before ReadRecord, and Year set before both, because the
  // onAfterRead hook loads the lines of Year.
  Locate();
  ReadRecord();
}

bool TWinPROSEMP::CanModify() {
  if (Year == RecParacon.ANNOFISCALE) return true;
  ShowErrorBox(QStringLiteral("Variazione possibile solo per l'esercizio fiscale corrente"));
  return false;
}

// Puts the chosen kind of lines into DETAIL_MEM, from where they reach the tables at the next save
// through onBeforeWrite. It therefore does nothing outside editing, and it refuses once the fiscal
// data have been saved.
void TWinPROSEMP::AddAutomaticLines() {
  if (!Config->EditMode()) return;
  if (RecParacon.OKSAVEFISC) {
    ShowErrorBox(QStringLiteral("E' stato gia' eseguito il salvataggio dati fiscali"));
    return;
  }
  const QString year = QString::number(Year);
  // This starting value serves the initial statement, whose branch offers a single choice and
  // leaves it unchanged.
  StatementAutoLines which = StatementAutoLines::AccrualOpenings;
  QString question;
  if (Mode == kInitialStatement) {
    if (SelectFromTextList(QString(), QStringLiteral("Inserisci rettifiche apertura risconti")) <= 0) return;
    question = QStringLiteral("Aggiungi in automatico rettifiche apertura risconti anno ") + year;
  } else {
    // The two choices are parted by the comma, and their order must match the tests below: 1 is
    // depreciation, 2 the accrual closings, zero or less means nothing was chosen.
    const int chosen = SelectFromTextList(
        QString(), QStringLiteral("Inserisci quote di ammortamento,Inserisci rettifiche chiusura ratei/risconti"));
    if (chosen <= 0) return;
    which = chosen == 1 ? StatementAutoLines::Depreciation : StatementAutoLines::AccrualClosings;
    question = chosen == 1 ? QStringLiteral("Aggiungi in automatico quote ammortamenti anno ") + year
                           : QStringLiteral("Aggiungi in automatico rettifiche chiusura ratei/risc. anno ") + year;
  }
  if (!AskConfirmation(question)) return;
  CompanyContext company = CurrentCompanyContext();
  int added = 0;
  const bool events = Lista->DisableEvent;
  Lista->DisableEvent = true;
  const Outcome r = AddAutomaticStatementLines(company, which, DETAIL_MEM, &added);
  Lista->DisableEvent = events;
  if (!r) ShowErrorBox(r.Message());
}

bool TWinPROSEMP::PrintRecord() {
  // The field being typed is committed first, so that its value is in the grid when it is printed.
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  if (!AskConfirmation(QStringLiteral("Esegui la stampa del prospetto?"))) return false;
  if (DETAIL_MEM.IsEmpty()) {
    ShowErrorBox(QStringLiteral("Non ci sono dati da stampare"));
    return false;
  }
  const QString year = QString::number(Year);
  PrintGridReport(*Lista, (Mode == kInitialStatement ? QStringLiteral("ANNOTAZIONI INIZIALI COSTI E RICAVI")
                                                     : QStringLiteral("ANNOTAZIONI FINALI COSTI E RICAVI")) +
                              QStringLiteral("\rRILEV. AI FINI DEI REDDITI\rESERCIZIO FISCALE ") + year);
  return true;
}

}  // namespace crv

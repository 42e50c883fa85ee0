/*
 * Edits a client's billing memo card in a window that walks the CLIENTI table. The constructor
 * builds the fields and grids and hooks the card to the base window's events: after a client is
 * read, ReadCard fills the card fields, the item rows held in memory and the list of fee invoices;
 * after a write, WriteCard gathers fields and rows and hands them to WriteMemoCard as one card.
 * While the operator edits items, the grid's events check the mark and keep the row numbers in
 * sequence. Code that fills or renumbers the rows itself switches those events off first.
 */
#include "invoicing/windows/memo_cards_window.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/disabled_controls.h"
#include "common/dates.h"
#include "common/formats.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "invoicing/engine/memo_cards.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

const char* const kMonths[12] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu", "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};

QString AmountText(Currency amount) { return FormatNumberText(amount.ToDouble(), 2, true); }

}  // namespace

TWinPARCMOV::TWinPARCMOV(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinPARCMOV");
  setWindowTitle(QStringLiteral("Schede promemoria fatturazione"));
  ProcedureNo = kMemoCardsProcedure;
  Master->SetTableName(QStringLiteral("CLIENTI"));
  Master->SetIndexName(QStringLiteral("RAGSOC"));
  Config->ClassView = QStringLiteral("CLIPARC");
  Config->ClassPrint = QStringLiteral("CLIPARC");
  Config->FindFieldName = QStringLiteral("DES");

  // The order of these definitions matters: the titles, TypeInput, HelpOnLine and the read-only
  // column below all go by position. IMPORTO is at index 3, so it takes the title "Importo" and
  // the input type "#,2"; a field inserted before it would shift them all.
  PARCSCHEDEMOV_MEM.FieldDefs().Add(QStringLiteral("NRRIG"), ftInteger, 0);
  PARCSCHEDEMOV_MEM.FieldDefs().Add(QStringLiteral("CODTAR"), ftString, 4);
  PARCSCHEDEMOV_MEM.FieldDefs().Add(QStringLiteral("DES"), ftString, 50);
  PARCSCHEDEMOV_MEM.FieldDefs().Add(QStringLiteral("IMPORTO"), ftFloat, 0);
  PARCSCHEDEMOV_MEM.FieldDefs().Add(QStringLiteral("OKMEM"), ftString, 1);
  PARCSCHEDEMOV_MEM.Open();
  const QStringList titles = {QStringLiteral("Nr."), QStringLiteral("Cod."), QStringLiteral("Descrizione"),
                              QStringLiteral("Importo"), QStringLiteral("X")};
  for (int i = 0; i < titles.size(); ++i) PARCSCHEDEMOV_MEM.Fields(i)->DisplayLabel = titles[i];
  PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("CODTAR"))->Required = true;
  PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("CODTAR"))->DisplayWidth = 6;

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Cliente"), 6, 7);
  DES = r.Text("DES", QString(), 30);
  r.Row();
  RAGAUX = r.Text("RAGAUX", QString(), 30);
  r.Row();
  INDANA = r.Text("INDANA", QStringLiteral("Indirizzo"), 30);
  CAP = r.Text("CAP", QString(), 5);
  CITTA = r.Text("CITTA", QString(), 21);
  PR = r.Upper("PR", QString(), 2, 3);
  // The client is only shown: the card is what this window edits.
  for (TMEditStr* shown : {COD, DES, RAGAUX, INDANA, CAP, CITTA, PR}) {
    shown->NotEnableVar = true;
    shown->NotWriteTable = true;
  }
  r.Heading(QStringLiteral(" Scheda promemoria"));
  CATFAT = r.Upper("CATFAT_", QStringLiteral("Categoria"), 4, 5);
  CATFAT->HelpOnLine = QStringLiteral("Categoria di fatturazione");
  OKRIT = r.YesNo("OKRIT_", QStringLiteral("Applica ritenuta ?"));
  r.Row();
  // The number in the name is m + 1 padded to two digits: m = 0 gives OK01_ with the label Gen, m
  // = 11 gives OK12_ with Dic. ReadCard and WriteCard use the same zero-based index on
  // card.months.
  for (int m = 0; m < 12; ++m) OKMESE[m] = r.Check(QStringLiteral("OK%1_").arg(m + 1, 2, 10, QLatin1Char('0')), kMonths[m]);

  ListaMov = new TMDBGrid(area, Config);
  ListaMov->setObjectName("ListaMov");
  // Read with the client, written whole at every save.
  ListaMov->NotReadTable = true;
  ListaMov->NotWriteTable = true;
  ListaMov->TabToNextRow = true;
  ListaMov->SetDataSet(&PARCSCHEDEMOV_MEM);
  ListaMov->TypeInput = {QString(), QStringLiteral("B"), QString(), QStringLiteral("#,2"), QStringLiteral("B")};
  ListaMov->HelpOnLine = {QString(), QStringLiteral("Codice voce: [F3] Lista"), QStringLiteral("Descrizione"),
                          QStringLiteral("Importo"), QString::fromLatin1(kMemoMarkMessage)};
  // The tariff item gives the row its description and amount.
  ListaMov->LinkCol1.ColName = QStringLiteral("CODTAR");
  ListaMov->LinkCol1.Table = QStringLiteral("PARCTAR");
  ListaMov->LinkCol1.FieldKey = QStringLiteral("COD");
  ListaMov->LinkCol1.FieldDes = QStringLiteral("DES,IMPORTO");
  ListaMov->LinkCol1.LibName = QStringLiteral("PARCTAR");
  ListaMov->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  ListaMov->LinkCol1.SyncCol1 = QStringLiteral("DES");
  ListaMov->LinkCol1.SyncCol2 = QStringLiteral("IMPORTO");
  StyleGrid(ListaMov);
  // The row number can't be typed, as ReadCard, onRigCreate and NumberItems set it from the row's
  // place.
  ListaMov->Model()->Columns()[0].ReadOnly = true;
  ListaMov->setMinimumHeight(200);
  r.Layout()->addWidget(ListaMov, 1);

  r.Heading(QStringLiteral(" Parcelle emesse"));
  // The ten columns match, in order, the ten cells ReadCard builds for an invoice; change both
  // together.
  ListaParcelle = new QTableWidget(0, 10, area);
  ListaParcelle->setObjectName("ListaParcelle");
  ListaParcelle->setHorizontalHeaderLabels({QStringLiteral("Data doc"), QStringLiteral("NrDoc"), QStringLiteral("S"),
                                            QStringLiteral("Onorario"), QStringLiteral("Iva"),
                                            QStringLiteral("Rimb.Spese"), QStringLiteral("Tot.parcella"),
                                            QStringLiteral("Netto"), QStringLiteral("Ritenuta"),
                                            QStringLiteral("Inc")});
  ListaParcelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListaParcelle->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListaParcelle->verticalHeader()->hide();
  ListaParcelle->setFocusPolicy(Qt::NoFocus);
  ListaParcelle->setMinimumHeight(140);
  r.Layout()->addWidget(ListaParcelle, 1);
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = CATFAT;
  Config->FocusVAR = CATFAT;
  // ReadCard and WriteCard return true on success while the events expect true to abort, hence the
  // negation.
  Config->onAfterRead = [this](QObject*, bool& abort) { abort = !ReadCard(); };
  Config->onAfterWrite = [this](QObject*, bool& abort) { abort = !WriteCard(); };
  ListaMov->onFieldValidate = [this](TField* field, bool& abort) { OKMEMValidate(field, abort); };
  // A new item takes the number of its place at once; the others follow
  // when it is posted or one is deleted.
  ListaMov->onRigCreate = [this](QObject*, bool&) {
    PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("NRRIG"))->SetAsInteger(PARCSCHEDEMOV_MEM.RecNo());
  };
  ListaMov->onRigPost = [this](QObject*, bool&) { NumberItems(); };
  ListaMov->onRigAfterDelete = [this](QObject*, bool&) { NumberItems(); };
  resize(900, 700);
}

// The keys are switched off after the base setup, so nothing it does can turn them on again.
void TWinPARCMOV::InitForm() {
  TWinTabelle::InitForm();
  KeyState[keNew] = false;
  KeyState[keDel] = false;
}

// Lets other fields through and acts on OKMEM only while the window is in edit mode. The mark is
// judged trimmed and in upper case; one that IsMemoMark refuses shows the message and aborts.
void TWinPARCMOV::OKMEMValidate(TField* field, bool& abort) {
  if (!Config->EditMode() || field->FieldName().compare(QLatin1String("OKMEM"), Qt::CaseInsensitive) != 0) return;
  const QString mark = field->AsString().trimmed().toUpper();
  if (!IsMemoMark(mark)) {
    ShowErrorBox(QString::fromLatin1(kMemoMarkMessage));
    abort = true;
    return;
  }
  // Stores the cleaned form only when it differs, so a validation set off by this very write would
  // find equal text and write nothing more.
  if (mark != field->AsString()) field->SetAsString(mark);
}

// Walks the rows in their current order and rewrites just the numbers that are out of place. After
// the second of four rows is deleted, 1, 3, 4 remain: the first is kept, 3 becomes 2 and 4 becomes
// 3.
void TWinPARCMOV::NumberItems() {
  TDataSet& items = PARCSCHEDEMOV_MEM;
  // A row still being edited or inserted must not be left by the walk below, so numbering waits
  // for the browse state.
  if (items.State() != dsBrowse || items.IsEmpty()) return;
  const bool events = ListaMov->DisableEvent;
  // The posts below would otherwise call onRigPost and so this method again. The former value is
  // put back at the end, not a plain false, so a caller that had already disabled events keeps
  // them off.
  ListaMov->DisableEvent = true;
  {
    // The inner braces end this object's life before the grid's events come back on.
    DisabledControls quiet(items, DisabledControls::RestorePosition);
    int n = 0;
    for (items.First(); !items.Eof(); items.Next()) {
      TField* number = items.FieldByName(QStringLiteral("NRRIG"));
      // The increment sits inside the comparison, so n advances on rows that are skipped too.
      if (number->AsInteger() == ++n) continue;
      items.Edit();
      number->SetAsInteger(n);
      items.Post();
    }
  }
  ListaMov->DisableEvent = events;
}

// Gathers everything into locals before touching the screen. If either read fails, the error is
// shown and false returned with the fields and rows still as they were.
bool TWinPARCMOV::ReadCard() {
  MemoCard card;
  QList<MemoCardItem> items;
  QList<ClientFeeInvoice> invoices;
  const QString client = COD->Value();
  // With no client code, or no current client, nothing is read and the empty locals clear the
  // card, the items and the invoice list.
  if (!client.isEmpty() && Master->Active() && !Master->IsEmpty()) {
    CompanyContext company = CurrentCompanyContext();
    Outcome r = ReadMemoCard(company, client, &card, &items);
    if (r) r = ReadClientFeeInvoices(company, client, &invoices);
    if (!r) {
      ShowErrorBox(r.Message());
      return false;
    }
  }
  // A client without a card shows empty card fields.
  CATFAT->SetValue(card.CATFAT);
  // Zero stands for no and -1 for yes. Only a card that was found with OKRIT false gives 0, so a
  // client without a card starts at yes, and saving it unchanged stores OKRIT as true.
  OKRIT->SetValue(card.found && !card.OKRIT ? 0 : -1);
  for (int m = 0; m < 12; ++m) OKMESE[m]->SetValue(card.months[m]);
  const bool events = ListaMov->DisableEvent;
  // Loading is not operator input: the handlers that number and validate rows must not run for
  // each appended row.
  ListaMov->DisableEvent = true;
  {
    DisabledControls quiet(PARCSCHEDEMOV_MEM);
    PARCSCHEDEMOV_MEM.EmptyTable();
    int n = 0;
    for (const MemoCardItem& item : items) {
      PARCSCHEDEMOV_MEM.Append();
      // Numbers come from the place in the list read, starting at 1.
      PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("NRRIG"))->SetAsInteger(++n);
      PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("CODTAR"))->SetAsString(item.CODTAR);
      PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("DES"))->SetAsString(item.DES);
      PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("IMPORTO"))->SetAsFloat(item.IMPORTO.ToDouble());
      PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("OKMEM"))->SetAsString(item.OKMEM);
      PARCSCHEDEMOV_MEM.Post();
    }
    // Appending leaves the cursor on the last row, so it goes back to the top.
    if (!PARCSCHEDEMOV_MEM.IsEmpty()) PARCSCHEDEMOV_MEM.First();
  }
  ListaMov->DisableEvent = events;

  ListaParcelle->setRowCount(int(invoices.size()));
  for (int row = 0; row < invoices.size(); ++row) {
    const ClientFeeInvoice& i = invoices[row];
    const QStringList cells = {DateToDMYText(DateFromSql(i.DATDOC)), QString::number(i.NRDOC), i.SERIE, AmountText(i.ONORARI),
                               AmountText(i.IVA), AmountText(i.RIMBORSI), AmountText(i.TOTFATT),
                               AmountText(i.NETTO), AmountText(i.TOTRIT),
                               i.PAGATA ? QStringLiteral("Si") : QStringLiteral("No")};
    for (int c = 0; c < cells.size(); ++c) {
      // The table takes ownership of the item and deletes the one it replaces at that cell.
      auto* item = new QTableWidgetItem(cells[c]);
      // Columns 3 to 8 hold the amounts, from Onorario to Ritenuta, and align right.
      if (c >= 3 && c <= 8) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      ListaParcelle->setItem(row, c, item);
    }
  }
  return true;
}

// Builds the card afresh from the screen and passes it with the full list of items. On failure the
// message is shown and false makes the write event abort.
bool TWinPARCMOV::WriteCard() {
  // A row still open is posted first, so that its typed values are in the dataset before the loop
  // moves through it.
  if (PARCSCHEDEMOV_MEM.State() == dsEdit || PARCSCHEDEMOV_MEM.State() == dsInsert) PARCSCHEDEMOV_MEM.Post();
  MemoCard card;
  card.CATFAT = CATFAT->Value().trimmed();
  card.OKRIT = OKRIT->Value() != 0;
  for (int m = 0; m < 12; ++m) card.months[m] = OKMESE[m]->Value();
  QList<MemoCardItem> items;
  // Items go out in row order without NRRIG: their place in the list carries the sequence.
  for (PARCSCHEDEMOV_MEM.First(); !PARCSCHEDEMOV_MEM.Eof(); PARCSCHEDEMOV_MEM.Next())
    items.append({PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("CODTAR"))->AsString().trimmed(),
                  PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("DES"))->AsString().trimmed(),
                  Currency::FromDouble(PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("IMPORTO"))->AsFloat()),
                  PARCSCHEDEMOV_MEM.FieldByName(QStringLiteral("OKMEM"))->AsString().trimmed().toUpper()});
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = WriteMemoCard(company, COD->Value(), card, items);
  if (!r) ShowWindowError(r.Message());
  return r.Ok();
}

}  // namespace crv

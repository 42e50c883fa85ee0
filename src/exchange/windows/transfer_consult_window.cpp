/*
 * Lists a company's stored transfers and shows the VAT documents and journal entries of the one
 * chosen. Choosing a line closes the transfer on show, opens the new database and runs one query
 * for each grid. Shown holds the path of the transfer on show, and the keys that delete, mark or
 * send again work from it. Those that delete or send again first copy the path and close the
 * database, because closing and refilling the list clear Shown.
 */
#include "exchange/windows/transfer_consult_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/failure_reason.h"
#include "books/company_context.h"
#include "common/company_paths.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_send_again.h"
#include "exchange/windows/transfer_list_captions.h"
#include "exchange/windows/transfer_sending.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/lists/win_formsel.h"
#include "framework/mcombo_box.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "printing/windows/auto_group.h"

namespace crv {

namespace {

// Holds index 0 of the list, which OpenChosenTransfer reads as no transfer chosen.
const QString kFirstLine = QStringLiteral("<scegli il trasferimento>");

// Serves both queries, so each field is looked up first: the journal query selects IDDOC but no
// NRDOC.
void Format(TMAdoQuery& query) {
  for (const char* name : {"IDDOC", "NRDOC"})
    if (TField* f = query.FindField(QLatin1String(name))) f->DisplayFormat = QStringLiteral("###,###,###,###");
  CaptionTransferList(query);
}

}  // namespace

TWinConsCont::TWinConsCont(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinConsCont");
  setWindowTitle(QStringLiteral(" Consultazione movimenti contabili"));
  ProcedureNo = kProcedure;
  Config->ClassPrint = QStringLiteral("TRASFFAT");
  SetKeyCaption(5, QStringLiteral("Stampa"));
  SetKeyCaption(7, QStringLiteral("Elimina"));
  SetKeyCaption(10, QStringLiteral("Ritrasferisci"));
  SetKeyCaption(11, QStringLiteral("Copia"));
  for (int key : {3, 4, 6}) SetKeyCaption(key, QString());
  companyFolder_ = GetCompanyFolder(CurrentCompanyCode);
  operatorFolder_ = CurrentSession().operatorFolder;

  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Cliccare per selezione"), area));
  SCEPERIODO = new QComboBox(area);
  SCEPERIODO->setObjectName("SCEPERIODO");
  SCEPERIODO->setMinimumContentsLength(28);
  // The window opens with the keyboard on the transfers: the arrows choose one.
  Config->FocusNEW = SCEPERIODO;
  top->addWidget(SCEPERIODO);
  top->addWidget(new QLabel(QStringLiteral("Ordinamento"), area));
  ORDINAMENTO = new TMComboBox(area, Config);
  ORDINAMENTO->setObjectName("ORDINAMENTO");
  ORDINAMENTO->addItems({QStringLiteral("Data e Numero Documento"), QStringLiteral("Ragione Sociale")});
  ORDINAMENTO->NotReadTable = ORDINAMENTO->NotWriteTable = true;
  top->addWidget(ORDINAMENTO);
  top->addStretch(1);
  box->addLayout(top);
  // Builds a heading with its count label, then a read-only grid under it, and ties the query to
  // DB_Trasfert, which is not open yet. The grid is returned and the label handed back through
  // total.
  auto grid = [&](const char* name, const QString& title, TMAdoQuery& query, QLabel** total) {
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(title, area));
    head->addStretch(1);
    *total = new QLabel(QString(), area);
    head->addWidget(*total);
    box->addLayout(head);
    auto* g = new TDBGrid(area);
    g->setObjectName(QString::fromLatin1(name));
    g->SetReadOnly(true);
    box->addWidget(g, 1);
    query.SetConnection(&DB_Trasfert);
    return g;
  };
  ListaMovIVA = grid("ListaMovIVA", QStringLiteral("  Movimenti iva"), QueryMov, &TOTRECPANEL);
  TOTRECPANEL->setObjectName("TOTRECPANEL");
  ListaGioCon = grid("ListaGioCon", QStringLiteral("  Prima nota"), QueryGio, &TOTRECPANEL2);
  TOTRECPANEL2->setObjectName("TOTRECPANEL2");
  // Connected before the first FillTransferList, which therefore needs filling_ to keep its own
  // changes to the list from opening transfers.
  connect(SCEPERIODO, &QComboBox::currentIndexChanged, this, [this] { OpenChosenTransfer(); });
  ORDINAMENTO->OnChangeValue = [this](QObject*, int, int) {
    if (!Shown.isEmpty()) ShowTransferLists();
  };
  // Packs the stored database again and hands the package to the destination dialog. A packing
  // failure is shown and ends the attempt; the success message needs a true answer from the
  // sending.
  SendAgain = [this](const QString& database) {
    QString package;
    if (!DataControl) return;
    if (Outcome r = RepackStoredTransfer(CurrentCompanyContext().Connection(), database, &package); !r) {
      ShowErrorBox(r.Message());
      return;
    }
    if (SendTrasfFile(package, operatorFolder_, this))
      ShowErrorBox(QStringLiteral("Trasferimento effettuato con successo."), 1);
  };
  FillTransferList();
  resize(900, 600);
}

// The grids are child widgets, deleted by the QWidget base after the query members are gone, so
// they must let go of the queries here.
TWinConsCont::~TWinConsCont() { CloseTransfer(); }

void TWinConsCont::InitDisplay() {
  TWinNormal::InitDisplay();
  for (int key : {3, 4, 6, 8}) SetKeyButton(key, false);
  for (int key : {5, 7, 10, 11}) SetKeyButton(key, true);
  SaveKeyState();
  UpdateKeyPanel();
}

// Clearing and adding lines move the current index and would fire the change signal, so filling_
// mutes it. OpenChosenTransfer is then called once by hand: with index 0 it leaves no transfer
// open and Shown empty.
void TWinConsCont::FillTransferList() {
  filling_ = true;
  SCEPERIODO->clear();
  QDir dir(companyFolder_);
  dir.setNameFilters({QStringLiteral("T-*.mdb")});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Unsorted | QDir::IgnoreCase);
  SCEPERIODO->addItem(kFirstLine);
  // Only transfers that were sent: one whose export died before marking
  // its rows is not a stored transfer.
  for (const QString& name : dir.entryList())
    if (name.compare(QStringLiteral("T-vuoto.mdb"), Qt::CaseInsensitive) != 0 && DataControl &&
        CheckStoredTransfer(CurrentCompanyContext().Connection(), dir.filePath(name)))
      SCEPERIODO->addItem(name);
  SCEPERIODO->setCurrentIndex(0);
  filling_ = false;
  OpenChosenTransfer();
}

// Goes from the outside in: grids off the queries, queries closed, then the connection they read
// through. Deleting or repacking a transfer calls this before touching its file.
void TWinConsCont::CloseTransfer() {
  ListaMovIVA->SetDataSet(nullptr);
  ListaGioCon->SetDataSet(nullptr);
  QueryMov.Close();
  QueryGio.Close();
  DB_Trasfert.Close();
}

void TWinConsCont::OpenChosenTransfer() {
  if (filling_) return;
  const QString path = QDir(companyFolder_).filePath(SCEPERIODO->currentText());
  CloseTransfer();
  // The file is looked for again, since it may have gone from the folder after the list was
  // filled.
  if (SCEPERIODO->currentIndex() <= 0 || !QFileInfo::exists(path)) {
    Shown.clear();
    TOTRECPANEL->clear();
    TOTRECPANEL2->clear();
    return;
  }
  // After a failed opening Shown is empty, so the keys find no transfer to work on.
  if (!DB_Trasfert.Open(path)) {
    ShowErrorBox(FailureWithReason(QStringLiteral("File ") + path + QStringLiteral(" non leggibile"), DB_Trasfert.LastError()));
    Shown.clear();
    return;
  }
  // Set before the lists are read, because their error message names it. It stays set if the
  // reading fails, so a damaged transfer can still be deleted with F7.
  Shown = path;
  ShowTransferLists();
}

bool TWinConsCont::ShowTransferLists() {
  // Value 1 is the order by name; any other value gives the order by date.
  const bool byName = ORDINAMENTO->Value() == 1;
  ListaMovIVA->SetDataSet(nullptr);
  ListaGioCon->SetDataSet(nullptr);
  QueryMov.Close();
  QueryGio.Close();
  // The LEFT JOIN keeps a document whose CODANA has no row in DESCONTI; it is listed without a
  // name.
  QueryMov.SetSql(QStringLiteral("SELECT MOVIVA.IDDOC, MOVIVA.DESIVA, MOVIVA.DATREG, MOVIVA.NRDOC, MOVIVA.DATDOC, "
                                 "DESCONTI.DES, MOVIVA.TOTFATT FROM MOVIVA LEFT JOIN DESCONTI ON DESCONTI.KEYCONTO = "
                                 "MOVIVA.CODANA ") +
                  (byName ? QStringLiteral("ORDER BY DESCONTI.DES") : QStringLiteral("ORDER BY MOVIVA.DATDOC, MOVIVA.NRDOC")));
  // Only rows with OKIVA at 0 are listed. With no name column here, the order by name uses the
  // description DESMOV.
  QueryGio.SetSql(QStringLiteral("SELECT GIOCON.IDDOC, GIOCON.DESMOV, GIOCON.DATREG FROM GIOCON WHERE OKIVA = 0 ") +
                  (byName ? QStringLiteral("ORDER BY GIOCON.DESMOV") : QStringLiteral("ORDER BY GIOCON.DATREG")));
  // Open reports failure by throwing. If only the second query fails the first is closed too, and
  // the grids, detached above, stay empty.
  try {
    QueryMov.Open();
    QueryGio.Open();
  } catch (const std::exception& e) {
    // A damaged stored transfer is named, never shown half.
    ShowErrorBox(QStringLiteral("File ") + Shown + QStringLiteral(" non leggibile: ") + QString::fromUtf8(e.what()));
    QueryMov.Close();
    QueryGio.Close();
    return false;
  }
  Format(QueryMov);
  Format(QueryGio);
  TOTRECPANEL->setText(QStringLiteral(" Rec: %1").arg(QueryMov.RecordCount()));
  TOTRECPANEL2->setText(QStringLiteral(" Rec: %1").arg(QueryGio.RecordCount()));
  ListaMovIVA->SetDataSet(&QueryMov);
  ListaGioCon->SetDataSet(&QueryGio);
  StyleGrid(ListaMovIVA);
  StyleGrid(ListaGioCon);
  return true;
}

// Prints the grid itself, so the rows come in the order chosen on screen. An empty list, a closed
// query or another answer prints nothing.
void TWinConsCont::PrintLists() {
  const int choice =
      SelectFromTextList(QStringLiteral("Stampa .."),
                         QStringLiteral("1 - Stampa lista movimenti iva, 2 - Stampa lista prima nota"));
  TAutoGroup report;
  if (choice == 1 && QueryMov.Active() && QueryMov.RecordCount() > 0)
    report.PrintGrid(*ListaMovIVA, QStringLiteral("Lista movimenti iva trasferiti"));
  else if (choice == 2 && QueryGio.Active() && QueryGio.RecordCount() > 0)
    report.PrintGrid(*ListaGioCon, QStringLiteral("Lista movimenti prima nota trasferiti"));
}

void TWinConsCont::PRESS_F7Click() {
  if (!AskConfirmation(QStringLiteral("Vuoi eliminare il trasferimento corrente?"))) return;
  if (Shown.isEmpty()) return;
  // The path is copied because Shown is cleared, and the database is closed because Windows does
  // not delete a file that is held open.
  const QString database = Shown;
  CloseTransfer();
  Shown.clear();
  QFile::remove(database);
  // The package has the database's name with another extension: T-12.mdb goes with T-12.zip in the
  // same folder. If there is none, the removal just fails and the list is refilled.
  QFile::remove(QFileInfo(database).path() + QLatin1Char('/') + QFileInfo(database).completeBaseName() +
                QStringLiteral(".zip"));
  FillTransferList();
}

void TWinConsCont::PRESS_F10Click() {
  if (Shown.isEmpty()) {
    ShowErrorBox(QStringLiteral("Nessun trasferimento scelto: scegliere prima il trasferimento da ritrasferire"));
    return;
  }
  const QString name = QFileInfo(Shown).fileName();
  if (!AskConfirmation(QStringLiteral("I movimenti del trasferimento ") + name +
                       QStringLiteral(" saranno trasferiti di nuovo con la prossima esportazione, con un nuovo "
                                      "numero: confermare?")))
    return;
  // The marking is done through the company's connection, with the stored transfer left open on
  // screen. Zero marked rows is no failure: it gets a message of its own.
  int marked = 0;
  if (const Outcome r = MarkStoredTransferToSendAgain(CurrentCompanyContext().Connection(), Shown, &marked); !r) {
    ShowErrorBox(r);
    return;
  }
  ShowErrorBox(marked > 0 ? QStringLiteral("%1 movimenti del trasferimento %2 da trasferire di nuovo").arg(marked).arg(name)
                          : QStringLiteral("Nessun movimento del trasferimento %1 risulta trasferito: saranno "
                                           "comunque inviati con la prossima esportazione")
                                .arg(name),
               1);
}

void TWinConsCont::PRESS_F11Click() {
  if (Shown.isEmpty()) return;
  const QString database = Shown;
  CloseTransfer();
  // A transfer whose rows are not marked as sent is never sent.
  if (Outcome r = DataControl ? CheckStoredTransfer(CurrentCompanyContext().Connection(), database) : Outcome::Failure(QString()); !r) {
    ShowErrorBox(r.Message());
    FillTransferList();
    return;
  }
  // Going back to index 0 fires OpenChosenTransfer, which clears Shown; from here on only the
  // local copy of the path is good. The events are then processed so the emptied window is painted
  // before the sending starts.
  SCEPERIODO->setCurrentIndex(0);
  QCoreApplication::processEvents();
  if (SendAgain) SendAgain(database);
}

}  // namespace crv

// The main menu, the rules that show and enable its items for the open
// company, and the company readiness check.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "books/company_values.h"
#include "books/paracon.h"
#include "framework/menu_keys.h"
#include "framework/outcome_box.h"
#include "framework/window_run_values.h"
#include "shell/mainform/company_readiness.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/session_values.h"

namespace crv {

namespace {

const char* const kRuleProperty = "crvRuleOn";
const char* const kProcedureProperty = "crvProcedure";
const char* const kConsultationProperty = "crvConsultation";
const char* const kManualProperty = "crvManual";

struct ManualItem {
  const char* name;
  const char* caption;
  const char* file;
  bool separatorAfter;
};
const ManualItem kManuals[] = {
    {"mnuManuale01", "01.  Installazione", "01_Installazione.pdf", false},
    {"mnuManuale02", "02.  Note tecniche", "02_Note tecniche.pdf", false},
    {"mnuManuale03", "03.  Guida rapida", "03_Guida rapida.pdf", false},
    {"mnuManuale04", "04.  Casi particolari", "04_Casi particolari.pdf", true},
    {"mnuManuale05", "05.  Ditte", "05_Ditte.pdf", false},
    {"mnuManuale06", "06.  Archivi", "06_Archivi.pdf", false},
    {"mnuManuale07", "07.  Contabilità", "07_Contabilità.pdf", false},
    {"mnuManuale08", "08.  Magazzino", "08_Magazzino.pdf", false},
    {"mnuManuale09", "09.  Parcellazione", "09_Parcellazione.pdf", false},
    {"mnuManuale10", "10.  Iva", "10_Iva.pdf", false},
    {"mnuManuale11", "11.  Cespiti", "11_Cespiti.pdf", false},
    {"mnuManuale12", "12.  Consultazioni", "12_Consultazioni.pdf", false},
    {"mnuManuale13", "13.  Stampe", "13_Stampe.pdf", false},
    {"mnuManuale14", "14.  Utility", "14_Utility.pdf", false},
    {"mnuManuale15", "15.  Trasferimento", "15_Trasferimento.pdf", true},
    {"mnuManuale16", "16.  Fiscali", "16_Fiscali.pdf", false},
    {"mnuManuale17", "17.  Copie", "17_Copie.pdf", false},
    {"mnuManuale18", "18.  Rete locale e Terminal Server", "18_Rete e terminal.pdf", true},
    {"mnuManuale19", "19.  Analisi di bilancio Basilea 2", "19_Basilea.pdf", true},
    {"mnuManuale30", "30.  Anagrafica comune CorvelaQv + Nembrio", "30_Anagrafica comune.pdf", false},
};

// The consultations about open items, hidden when the company keeps none.
const char* const kOpenItemConsultations[] = {"mnuESTRATTICONTO", "mnuPARTCLI",  "mnuSCADCLI",
                                              "mnuINCASSI",       "mnuCOMPENSAZIONI", "mnuPARTFOR",
                                              "mnuSCADFOR",       "mnuPAGAMENTI", "mnuPARTCONT"};

}  // namespace

QAction* TMainForm::MenuItem(const QString& name) const { return items_.value(name); }

QAction* TMainForm::AddProcedureItem(QMenu* menu, const QString& name, const QString& caption, int n) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setProperty(kProcedureProperty, n);
  connect(a, &QAction::triggered, this, [this, n] { RunProcedure(n); });
  items_.insert(name, a);
  return a;
}

QAction* TMainForm::AddConsultationItem(QMenu* menu, const QString& name, const QString& caption,
                                        const QString& code) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setStatusTip(code);
  a->setProperty(kConsultationProperty, code);
  connect(a, &QAction::triggered, this, [this, code] { RunConsultation(code, 0); });
  items_.insert(name, a);
  return a;
}

QAction* TMainForm::AddCommandItem(QMenu* menu, const QString& name, const QString& caption,
                                   const std::function<void()>& handler) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, handler);
  items_.insert(name, a);
  return a;
}

void TMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto menu = [&](const char* name, const char* caption) {
    QMenu* m = bar->addMenu(QString::fromUtf8(caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    connect(m, &QMenu::aboutToShow, this, &TMainForm::RefreshMenuAvailability);
    ChooseNumberedEntriesByKey(m);
    return m;
  };
  auto P = [&](QMenu* m, const char* name, const char* caption, int n) {
    return AddProcedureItem(m, name, QString::fromUtf8(caption), n);
  };
  auto C = [&](QMenu* m, const char* name, const char* caption, const char* code) {
    return AddConsultationItem(m, name, QString::fromUtf8(caption), code);
  };
  auto X = [&](QMenu* m, const char* name, const char* caption, const std::function<void()>& h) {
    return AddCommandItem(m, name, QString::fromUtf8(caption), h);
  };

  mnuFile = menu("mnuFile", "&Ditte");
  P(mnuFile, "mnuGruppi", "1.  Archivio gruppi", 202);
  P(mnuFile, "mnuUser", "2.  Archivio utenti", 203);
  P(mnuFile, "mnuDitte", "3.  Archivio ditte", 204);
  P(mnuFile, "mnuANACOM", "4.  Anagrafica comune clienti / fornitori", 205);
  P(mnuFile, "mnuRegMultiAz", "5.  Registri multiaziendali", 206);
  X(mnuFile, "mnuSelDitta", "6.  Scelta ditta corrente", [this] { CompanyChoiceClick(); });
  P(mnuFile, "mnuDOMATTI", "7.  Archivio domiciliazione atti", 208);
  P(mnuFile, "mnuANAGRA", "8.  Dati anagrafici ditta corrente", 209);
  P(mnuFile, "mnuAGENDA", "9.  Agenda appuntamenti", 211);
  mnuFile->addSeparator();
  X(mnuFile, "mnuEsportaDitta", "A.  Esporta ditta", [this] { ExportCompanyClick(); });
  X(mnuFile, "mnuImportaDitta", "B.  Importa ditta", [this] { ImportCompanyClick(); });
  mnuFile->addSeparator();
  X(mnuFile, "mnuExit", "X.  Uscita dal programma", [this] { close(); });

  mnuArchivi = menu("mnuArchivi", "&Archivi");
  P(mnuArchivi, "mnuANADITTA", "1.  Anagrafica instestazione registri", 252);
  P(mnuArchivi, "mnuPARACON", "2.  Parametri di installazione", 253);
  P(mnuArchivi, "mnuCODATT", "3.  Attività e registri sezionali", 254);
  P(mnuArchivi, "mnuCORDEF", "4.  Configurazione griglia corrispettivi", 255);
  P(mnuArchivi, "mnuWIZPAGCF", "5.  Configurazione rilevazione paghe", 256);
  P(mnuArchivi, "mnuPARAF24", "6.  Configurazione registrazioni Mod.F24", 257);
  mnuArchivi->addSeparator();
  P(mnuArchivi, "mnuMASTRI", "7.  Mastri", 258);
  P(mnuArchivi, "mnuCONTI", "8.  Conti", 259);
  P(mnuArchivi, "mnuSOTTOC", "9.  Sottoconti", 260);
  P(mnuArchivi, "mnuCODIVA", "A.  Codici iva", 265);
  P(mnuArchivi, "mnuCODRIT", "B.  Codici ritenute", 266);
  P(mnuArchivi, "mnuCENTRI", "C.  Centri di costo/ricavo", 267);
  P(mnuArchivi, "mnuUNIPRO", "D.  Unità produttive", 268);
  P(mnuArchivi, "mnuCAUIVA", "E.  Causali iva", 269);
  P(mnuArchivi, "mnuCAUCON", "F.  Causali di contabilità", 270);
  P(mnuArchivi, "mnuCLIENTI", "G.  Clienti", 271);
  P(mnuArchivi, "mnuFORNITO", "H.  Fornitori", 272);
  P(mnuArchivi, "mnuTABPAGA", "I.  Tabella tipologie di pagamento", 273);

  mnuContabi = menu("mnuContabi", "&Contabilità");
  P(mnuContabi, "mnuFATACQ", "1.  Fatture di acquisto", 302);
  P(mnuContabi, "mnuFATVEN", "2.  Fatture emesse", 303);
  P(mnuContabi, "mnuCORRISP", "3.  Corrispettivi", 304);
  P(mnuContabi, "mnuCORMESE", "4.  Inserimento con griglia mensile", 305);
  P(mnuContabi, "mnuMOVCON", "5.  Prima nota", 306);
  P(mnuContabi, "mnuWIZPAG", "6.  Inserimento guidato paghe", 307);
  P(mnuContabi, "mnuRATEI", "7.  Archivio ratei / risconti", 308);
  mnuContabi->addSeparator();
  P(mnuContabi, "mnuSIMULA", "A.  Simulazione di chiusura", 309);
  P(mnuContabi, "mnuIMPTEAM", "B.   Importa dati esterni", 311);

  mnuMAGAZZINO = menu("mnuMAGAZZINO", "&Magazzino");
  P(mnuMAGAZZINO, "mnuCATMAG", "1.  Categoria Prodotti", 352);
  P(mnuMAGAZZINO, "mnuPRODOTTI", "2.  Prodotti", 353);
  P(mnuMAGAZZINO, "mnuFATTDES", "3.  Disegno modello fattura", 354);
  P(mnuMAGAZZINO, "mnuMAGACQ", "4.  Carico acquisti", 355);
  P(mnuMAGAZZINO, "mnuMAGVEN", "5.  Scarico vendite", 356);
  P(mnuMAGAZZINO, "mnuSTPFATT", "6.  Emissione fatture", 357);

  mnuParcelle = menu("mnuParcelle", "&Parcellazione");
  P(mnuParcelle, "mnnPARCTAR", "1.  Tariffe", 402);
  P(mnuParcelle, "mnuPARCPARA", "2.  Parametri", 403);
  P(mnuParcelle, "mnuPARCDES", "3.  Disegno modelli parcelle", 404);
  P(mnuParcelle, "mnuPARCMOV", "4.  Schede promemoria parcelle x cliente", 405);
  X(mnuParcelle, "mnuPARCPRO", "5.  Parcelle proforma", [this] { FeeBillingClick(406); })
      ->setProperty(kProcedureProperty, 406);
  X(mnuParcelle, "mnuPARCFAT", "6.  Emissione manuale parcelle definitive", [this] { FeeBillingClick(407); })
      ->setProperty(kProcedureProperty, 407);
  P(mnuParcelle, "mnnPARCAUTO", "7.  Emissione automatica parcelle da schede promemoria", 408);

  mnuIva = menu("mnuIva", "&Iva");
  C(mnuIva, "mnuPARAIVA", "1.  Riporti da esercizi precedenti / Plafond", "PARAIVA");
  C(mnuIva, "mnuLIQUIVA", "2.  Liquidazione Iva", "LIQUIVA");
  P(mnuIva, "mnuVERSTRIB", "3.  Versamenti ed altre imposte da pagare", 454);
  C(mnuIva, "mnuSTPIVA", "4.  Stampa prospetti Iva", "STPIVA");
  mnuIva->addSeparator();
  C(mnuIva, "mnuCLOSEIVA", "A.  Consolida periodo", "CLOSEIVA");
  C(mnuIva, "mnuOPENIVA", "B.  Riapri periodo", "OPENIVA");
  C(mnuIva, "mnuALLCLIFOR", "C.  Allegati clienti e fornitori", "ALLCLIFOR");

  mnuGesCesp = menu("mnuGesCesp", "C&espiti");
  P(mnuGesCesp, "mnuCESPITI", "1.  Archivio cespiti", 503);
  P(mnuGesCesp, "mnuPROSPAMM", "2.  Prospetto ammortamenti", 504);
  C(mnuGesCesp, "mnuINFOCESPITI", "3.  Libro cespiti e prospetti informativi", "INFOCESPITI");
  P(mnuGesCesp, "mnuSTPCESP", "4.  Stampa registro cespiti", 505);

  mnuQUERY = menu("mnuQUERY", "C&onsultazioni");
  C(mnuQUERY, "mnuMASTRINI", "1.  Mastrini", "MASTRINI");
  C(mnuQUERY, "mnuESTRATTICONTO", "2.  Estratti conto", "ESTRATTICONTO");
  C(mnuQUERY, "mnuPARTCLI", "3.  Partite clienti", "PARTCLI");
  C(mnuQUERY, "mnuSCADCLI", "4.  Scadenze clienti", "SCADCLI");
  C(mnuQUERY, "mnuINCASSI", "5.  Incassi", "INCASSI");
  C(mnuQUERY, "mnuCOMPENSAZIONI", "6.  Compensazioni cli/for", "COMPENSAZIONI");
  C(mnuQUERY, "mnuPARTFOR", "7.  Partite Fornitori", "PARTFOR");
  C(mnuQUERY, "mnuSCADFOR", "8.  Scadenze fornitori", "SCADFOR");
  C(mnuQUERY, "mnuPAGAMENTI", "9.  Pagamenti", "PAGAMENTI");
  C(mnuQUERY, "mnuPARTCONT", "A.  Partite contabili", "PARTCONT");
  C(mnuQUERY, "mnuCOMPFOR", "B.  Compensi a terzi", "COMPFOR");
  C(mnuQUERY, "mnuCOMPCLI", "C.  Documenti emessi c/ritenuta", "COMPCLI");

  mnuStampe = menu("mnuStampe", "&Stampe");
  P(mnuStampe, "mnuREGISTRI", "1.  Registri iva", 602);
  X(mnuStampe, "mnuSTPRIEP", "2.  Registro riepilogativo Iva", [this] { SummaryRegisterClick(); })
      ->setProperty(kProcedureProperty, 603);
  P(mnuStampe, "mnuSTPGIO", "3.  Giornale di contabilità", 604);
  P(mnuStampe, "mnuINVENTARIO", "4.  Gestione libro Inventario", 605);
  P(mnuStampe, "mnuSTPCOMP", "5.  Certificazioni compensi a terzi", 606);
  P(mnuStampe, "mnuBILVER", "6.  Bilancio di verifica", 607);
  P(mnuStampe, "mnuSTPCON", "7.  Situazione patrimoniale ed economica", 608);
  P(mnuStampe, "mnuSTAMPASC", "8.  Schede movimenti contabili ( mastrini )", 609);
  P(mnuStampe, "mnuAUTOSTP", "9.  Stampa automatica registri e prospetti iva", 614);
  mnuStampe->addSeparator();
  P(mnuStampe, "mnuINTREG", "X.  Intesta registri per la vidimazione", 613);

  mnuUtility = menu("mnuUtility", "&Utility");
  P(mnuUtility, "mnuPROSEMPINI", "1.  Prospetto iniziale costi e ricavi semplificati", 652);
  P(mnuUtility, "mnuPROSEMPEND", "2.  Prospetto fine anno costi e ricavi semplificati", 653);
  P(mnuUtility, "mnuRIORDPRO", "3.  Riordino protocollo acquisti", 654);
  P(mnuUtility, "mnuSBLOCCA", "4.  Sbloccaggio movimenti sul bollato", 655);
  P(mnuUtility, "mnuSAVEFISC", "5.  Salvataggio dati esercizio fiscale", 656);
  P(mnuUtility, "mnuVERIFICA", "6.  Verifica integrità archivi", 657);
  P(mnuUtility, "mnuANASER", "7.  Analizza progressione numerazione documenti", 658);
  P(mnuUtility, "mnuPROGSEZ", "8.  Gestione contatori NrProt. e pagine registri", 659);
  P(mnuUtility, "mnuChiusura", "9.  Chiusura automatica", 660);
  mnuUtility->addSeparator();
  X(mnuUtility, "mnuNEWANNO", "A.  Cambio esercizio", [this] { ChangeFiscalYearClick(); });
  P(mnuUtility, "mnuApertura", "B.  Apertura automatica", 662);
  X(mnuUtility, "mnuRESTARTCONT", "C.  Ricalcolo saldi contabilità",
    [this] { MaintenanceClick("mnuRESTARTCONT"); });
  X(mnuUtility, "mnuRESTARTDESCONTI", "D.  Ricostruzione tabella anagrafica conti",
    [this] { MaintenanceClick("mnuRESTARTDESCONTI"); });
  X(mnuUtility, "mnuRESTARTCESPITI", "E.  Ricalcolo progressivo fondi amm.to / residuo cespiti",
    [this] { MaintenanceClick("mnuRESTARTCESPITI"); });
  X(mnuUtility, "mnuRESTARTTIPOREG", "F.  Ricalcolo prospetto info IVA - AutoFt",
    [this] { MaintenanceClick("mnuRESTARTTIPOREG"); });
  mnuUtility->addSeparator();
  X(mnuUtility, "mnuGENSTO", "G.  Crea storico", [this] { CloseAllThenRun(667); })
      ->setProperty(kProcedureProperty, 667);
  X(mnuUtility, "mnuSETSTO", "H.  Consulta storico", [this] { HistoryChoiceClick(); })
      ->setProperty(kProcedureProperty, 668);
  X(mnuUtility, "mnuEXITSTO", "I.  Esci da consultazione storico", [this] { LeaveHistoryClick(); });
  P(mnuUtility, "mnuRIAPRIANNO", "L.  Ripristina esercizio precedente", 669);
  mnuUtility->addSeparator();
  X(mnuUtility, "mnuIMPANATEAM", "Y.  Importa anagrafica da TeamSystem", [this] { TeamSystemImportClick(); });
  X(mnuUtility, "mnuCONVANAGRA", "&Z  Riesegui importazione anagrafica", [this] { RegistryReimportClick(); });
  SetItemRule("mnuIMPANATEAM", false);
  SetItemRule("mnuCONVANAGRA", false);

  mnuTRASF = menu("mnuTRASF", "&Trasferimento");
  X(mnuTRASF, "mnuIMPMOVCON", "1.  Importa contabilità cliente", [this] { CloseAllThenRun(702); })
      ->setProperty(kProcedureProperty, 702);
  X(mnuTRASF, "mnuEXPCLI", "2.  Esporta rettifiche effettuate a cliente", [this] { CloseAllThenRun(703); })
      ->setProperty(kProcedureProperty, 703);
  P(mnuTRASF, "mnuCONSEXP", "3.  Consulta esportazioni effettuate", 704);
  P(mnuTRASF, "mnuCONFEXP", "4.  Parametri configurazione esportazione", 705);
  for (const char* hidden : {"mnuEXPCLI", "mnuCONSEXP", "mnuCONFEXP"}) MenuItem(hidden)->setVisible(false);

  mnuManuale = menu("mnuManuale", "Manuale");
  for (const ManualItem& m : kManuals) {
    const QString file = QString::fromUtf8(m.file);
    QAction* a = X(mnuManuale, m.name, m.caption, [this, file] { ManualClick(file); });
    a->setStatusTip(file);
    a->setProperty(kManualProperty, file);
    if (m.separatorAfter) mnuManuale->addSeparator();
  }

  mnuUPDATE = menu("mnuUPDATE", "OnLine");

  mnuHelp = menu("mnuHelp", "?");
  X(mnuHelp, "mnuCALC", "&Calcolatrice", [this] { ShowCalculator(); });
}

void TMainForm::SetItemRule(const QString& name, bool enabled) {
  if (QAction* a = MenuItem(name)) {
    a->setProperty(kRuleProperty, enabled);
    RefreshMenuAvailability();
  }
}

void TMainForm::SetItemVisible(const QString& name, bool visible) {
  if (QAction* a = MenuItem(name)) a->setVisible(visible);
}

bool TMainForm::CommandAvailable(const QString& name) const {
  const MainFormServices& s = MainServices();
  if (name == "mnuSelDitta") return bool(s.OpenCompany) && bool(s.OpenDockedList);
  if (name == "mnuEsportaDitta") return bool(s.ExportDitta);
  if (name == "mnuImportaDitta") return bool(s.ImportDitta);
  if (name == "mnuNEWANNO") return bool(s.ChangeFiscalYear);
  if (name == "mnuRESTARTCONT") return bool(s.RecalculateBalances);
  if (name == "mnuRESTARTDESCONTI") return bool(s.RebuildAccountDescriptions);
  if (name == "mnuRESTARTCESPITI") return bool(s.RecalculateDepreciationFunds);
  if (name == "mnuRESTARTTIPOREG") return bool(s.RecalculateSelfInvoiceInfo);
  if (name == "mnuEXITSTO") return bool(s.OpenCompany);
  if (name == "mnuIMPANATEAM") return bool(s.ImportAnaTeam);
  if (name == "mnuCONVANAGRA") return bool(s.ImportCompanyRegistries);
  return true;
}

void TMainForm::RefreshMenuAvailability() {
  for (QAction* a : std::as_const(items_)) {
    bool on = a->property(kRuleProperty).isValid() ? a->property(kRuleProperty).toBool() : true;
    const QVariant procedure = a->property(kProcedureProperty);
    const QVariant consultation = a->property(kConsultationProperty);
    const QVariant manual = a->property(kManualProperty);
    if (procedure.isValid())
      on = on && ProcedureAvailable(procedure.toInt());
    else if (consultation.isValid())
      on = on && bool(ConsultationOf(consultation.toString()));
    else if (manual.isValid())
      on = on && QFileInfo(ManualPath(manual.toString())).isFile();
    else
      on = on && CommandAvailable(a->objectName());
    a->setEnabled(on);
  }
  for (auto it = buttonProcedures_.cbegin(); it != buttonProcedures_.cend(); ++it) {
    QPushButton* b = it.key();
    const bool rule = b->property(kRuleProperty).isValid() ? b->property(kRuleProperty).toBool() : true;
    b->setEnabled(rule && it.value()());
  }
}

void TMainForm::SetButtonRule(QPushButton* button, bool enabled) {
  button->setProperty(kRuleProperty, enabled);
  const auto it = buttonProcedures_.constFind(button);
  button->setEnabled(enabled && (it == buttonProcedures_.cend() || it.value()()));
}

void TMainForm::ShowCompanyMenus(bool on) {
  for (QMenu* m : {mnuArchivi, mnuContabi, mnuParcelle, mnuIva, mnuGesCesp, mnuStampe, mnuUtility, mnuTRASF})
    m->menuAction()->setVisible(on);
  for (QPushButton* b : CompanyButtons()) SetButtonRule(b, on);
}

QList<QPushButton*> TMainForm::CompanyButtons() const {
  return {PRESS_F[1], PRESS_F[2], PRESS_F[3], PRESS_F[4], PRESS_F[5],  PRESS_F[6],
          PRESS_F[7], PRESS_F[8], PRESS_F[9], PRESS_F[10], PRESS_F[12], BPIANOCONTI};
}

bool TMainForm::CheckCompanyReady() {
  const CompanyReadiness r = CheckCompanyReadiness();
  for (const QString& message : r.messages) ShowErrorBox(message);
  return r.ready;
}

void TMainForm::ApplyCompanyMenus() {
  const bool companyOpen = DataControl && DataControl->DBDitta.Connected();
  if (companyOpen) ShowOnFailure(LoadParacon(QStringLiteral("01")));
  RefreshStatusPanels();
  const int type = CompanyAccountingType;
  if (companyOpen && !SessionStandardArchive() && CheckCompanyReady()) {
    for (QMenu* m : {mnuContabi, mnuIva, mnuGesCesp, mnuStampe, mnuUtility, mnuTRASF}) m->menuAction()->setVisible(true);
    mnuParcelle->menuAction()->setVisible(type == 2 || type == 3);
    for (const char* name : {"mnuANADITTA", "mnuCLIENTI", "mnuFORNITO", "mnuCENTRI"}) SetItemRule(name, true);
    for (QPushButton* b : CompanyButtons()) SetButtonRule(b, true);
    const char* const ordinaryOnly[] = {"mnuCAUCON", "mnuMOVCON", "mnuWIZPAG", "mnuSTPGIO",
                                        "mnuSTAMPASC", "mnuChiusura", "mnuApertura"};
    if (type == 1 || type == 3 || type == 0 || type == 2) {
      const bool simplified = type == 1 || type == 3;
      for (const char* name : ordinaryOnly) SetItemRule(name, !simplified);
      SetButtonRule(PRESS_F[5], !simplified);
      SetButtonRule(PRESS_F[7], !simplified);
      SetItemRule("mnuPROSEMPINI", simplified);
      SetItemRule("mnuPROSEMPEND", simplified);
    }
    SetItemRule("mnuSAVEFISC", !HistoryConsultation);
    SetItemRule("mnuNEWANNO", !HistoryConsultation);
    SetItemRule("mnuGENSTO", !HistoryConsultation);
    SetItemRule("mnuEXITSTO", HistoryConsultation);
    mnuTRASF->menuAction()->setVisible(!HistoryConsultation);
    ApplyTitleColour();
    const bool openItems = !RecParacon.openItemsOff && type != 1 && type != 3;
    for (const char* name : kOpenItemConsultations) SetItemVisible(name, openItems);
    MenuItem("mnuCOMPFOR")->setText(openItems ? "B.  Compensi a terzi" : "2.  Compensi a terzi");
    MenuItem("mnuCOMPCLI")->setText(openItems ? "C.  Documenti emessi c/ritenuta" : "3.  Documenti emessi c/ritenuta");
    MenuItem("mnuSAVEFISC")->setText(RecParacon.OKSAVEFISC ? "5.  Rimozione salvataggio dati es.fiscale"
                                                           : "5.  Salvataggio dati esercizio fiscale");
  } else {
    for (QMenu* m : {mnuContabi, mnuParcelle, mnuIva, mnuGesCesp, mnuStampe, mnuUtility, mnuTRASF})
      m->menuAction()->setVisible(false);
    for (const char* name : {"mnuANADITTA", "mnuCLIENTI", "mnuFORNITO", "mnuCENTRI"}) SetItemRule(name, false);
    for (QPushButton* b : CompanyButtons()) SetButtonRule(b, false);
    if (type == 1 || type == 3) SetItemRule("mnuCAUCON", false);
    if (type == 0 || type == 2) SetItemRule("mnuCAUCON", true);
  }
  RefreshMenuAvailability();
}

}  // namespace crv

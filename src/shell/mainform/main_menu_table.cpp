/*
 * Holds the whole main menu as a constant table, one line per menu, entry or separator, and hands
 * it out through MainMenuTable. Small builder functions fill only the fields their kind of line
 * needs, so a line's kind shows in which fields are set: a procedure number, a consultation code,
 * a command or a manual. The order of the lines carries the structure, since a menu line is
 * followed by its own entries. Commands receive the form and their own line as arguments, so the
 * table itself refers to no window object.
 */
#include "shell/mainform/main_menu_table.h"

#include <QString>

#include "shell/mainform/main_form.h"

namespace crv {

namespace {

using Command = MainMenuLine::Command;

// The menu is given as a pointer to a member of TMainForm, not as a QMenu, so the table can be a
// compile-time constant before any form exists; the real menu is reached only by applying the
// pointer to a form. The rules are bit flags joined with |, as in kCompanyMenu | kBooksMenu. Here
// and in the builders below, the designated fields must keep the order in which MainMenuLine
// declares them, or the code does not compile.
constexpr MainMenuLine Menu(QMenu* TMainForm::*menu, const char* name, const char* caption, unsigned rules = 0) {
  return {.menu = menu, .name = name, .caption = caption, .rules = rules};
}

// An entry that runs procedure n.
constexpr MainMenuLine P(const char* name, const char* caption, int n, unsigned rules = 0) {
  // The number is the entry's whole action: mnuGruppi carries 202 and neither a command nor a
  // consultation code. It is independent of the number in the caption, which only the user sees;
  // the caption "9." of mnuAGENDA goes with procedure 211.
  return {.name = name, .caption = caption, .procedure = n, .rules = rules};
}

// An entry that runs a consultation.
constexpr MainMenuLine C(const char* name, const char* caption, const char* code, unsigned rules = 0) {
  // The consultation is identified by a text code in place of a procedure number, and the
  // procedure field keeps its default. The code is separate from the entry's name, although the
  // two often look alike, as with mnuMASTRINI and MASTRINI.
  return {.name = name, .caption = caption, .consultation = code, .rules = rules};
}

// An entry that runs a command of the main window; with n, the command
// stands for procedure n.
constexpr MainMenuLine X(const char* name, const char* caption, Command command, int n = 0, unsigned rules = 0) {
  // n comes before rules, so an entry that has rules but no procedure must pass an explicit 0, as
  // mnuNEWANNO does before kOutsideHistory; without it the flags would be taken for a procedure
  // number. The number reaches the command only if its lambda reads the line: kFeeBilling passes
  // 406 on, while the lambda of mnuSTPRIEP ignores its line and the 603 in it.
  return {.name = name, .caption = caption, .procedure = n, .command = command, .rules = rules};
}

// An entry that opens a manual.
constexpr MainMenuLine M(const char* name, const char* caption, const char* file) {
  // Takes the bare file name without a folder. Some names contain spaces or accented letters, and
  // the text has to match the file exactly. There is no rules parameter, so the rules of a manual
  // entry keep their default.
  return {.name = name, .caption = caption, .manual = file};
}

// Sets no field at all, so a separator is told from the other lines by having neither menu nor
// action. A new kind of line must therefore set at least one field of its own.
constexpr MainMenuLine Separator() { return MainMenuLine{}; }

// One command serves several entries because it takes the procedure from the line that was chosen:
// mnuPARCPRO arrives as 406 and mnuPARCFAT as 407. Such an entry needs its number in the table,
// otherwise FeeBillingClick gets the default.
constexpr Command kFeeBilling = [](TMainForm& f, const MainMenuLine& l) { f.FeeBillingClick(l.procedure); };
// For procedures that go through CloseAllThenRun instead of being started as a plain P entry, such
// as 667 for creating the history copy and 702 for importing a client's books. Turning one of them
// into a P entry would lose that detour.
constexpr Command kCloseAllThenRun = [](TMainForm& f, const MainMenuLine& l) { f.CloseAllThenRun(l.procedure); };
// Here the entry's name is the argument, not a number: choosing mnuRESTARTCONT calls
// MaintenanceClick with the text "mnuRESTARTCONT". The names of the four entries that use this
// command are therefore part of its behaviour, and renaming one in the table also changes what
// MaintenanceClick receives.
constexpr Command kMaintenance = [](TMainForm& f, const MainMenuLine& l) { f.MaintenanceClick(QString::fromUtf8(l.name)); };

// An entry belongs to the nearest Menu line above it, so moving a line past a Menu line moves it
// to another menu. Rules appear at both levels: mnuContabi has them for the menu, and mnuMOVCON
// inside it adds kOrdinaryOnly for itself. Opposite flags mark entries for opposite situations,
// such as kOutsideHistory on mnuGENSTO and kHistoryOnly on mnuEXITSTO. The & in a caption marks
// the Qt shortcut letter. mnuUPDATE has no entries in this table.
constexpr MainMenuLine kMainMenu[] = {
    Menu(&TMainForm::mnuFile, "mnuFile", "&Ditte"),
    P("mnuGruppi", "1.  Archivio gruppi", 202),
    P("mnuUser", "2.  Archivio utenti", 203),
    P("mnuDitte", "3.  Archivio ditte", 204),
    P("mnuANACOM", "4.  Anagrafica comune clienti / fornitori", 205),
    P("mnuRegMultiAz", "5.  Registri multiaziendali", 206),
    X("mnuSelDitta", "6.  Scelta ditta corrente", [](TMainForm& f, const MainMenuLine&) { f.CompanyChoiceClick(); }),
    P("mnuDOMATTI", "7.  Archivio domiciliazione atti", 208),
    P("mnuANAGRA", "8.  Dati anagrafici ditta corrente", 209),
    P("mnuAGENDA", "9.  Agenda appuntamenti", 211),
    Separator(),
    X("mnuEsportaDitta", "A.  Esporta ditta", [](TMainForm& f, const MainMenuLine&) { f.ExportCompanyClick(); }),
    X("mnuImportaDitta", "B.  Importa ditta", [](TMainForm& f, const MainMenuLine&) { f.ImportCompanyClick(); }),
    Separator(),
    X("mnuExit", "X.  Uscita dal programma", [](TMainForm& f, const MainMenuLine&) { f.close(); }),

    Menu(&TMainForm::mnuArchivi, "mnuArchivi", "&Archivi", kCompanyMenu),
    P("mnuANADITTA", "1.  Anagrafica instestazione registri", 252, kReadyCompanyEntry),
    P("mnuPARACON", "2.  Parametri di installazione", 253),
    P("mnuCODATT", "3.  Attività e registri sezionali", 254),
    P("mnuCORDEF", "4.  Configurazione griglia corrispettivi", 255),
    P("mnuWIZPAGCF", "5.  Configurazione rilevazione paghe", 256),
    P("mnuPARAF24", "6.  Configurazione registrazioni Mod.F24", 257),
    Separator(),
    P("mnuMASTRI", "7.  Mastri", 258),
    P("mnuCONTI", "8.  Conti", 259),
    P("mnuSOTTOC", "9.  Sottoconti", 260),
    P("mnuCODIVA", "A.  Codici iva", 265),
    P("mnuCODRIT", "B.  Codici ritenute", 266),
    P("mnuCENTRI", "C.  Centri di costo/ricavo", 267, kReadyCompanyEntry),
    P("mnuUNIPRO", "D.  Unità produttive", 268),
    P("mnuCAUIVA", "E.  Causali iva", 269),
    P("mnuCAUCON", "F.  Causali di contabilità", 270, kOrdinaryOnly),
    P("mnuCLIENTI", "G.  Clienti", 271, kReadyCompanyEntry),
    P("mnuFORNITO", "H.  Fornitori", 272, kReadyCompanyEntry),
    P("mnuTABPAGA", "I.  Tabella tipologie di pagamento", 273),

    Menu(&TMainForm::mnuContabi, "mnuContabi", "&Contabilità", kCompanyMenu | kBooksMenu),
    P("mnuFATACQ", "1.  Fatture di acquisto", 302),
    P("mnuFATVEN", "2.  Fatture emesse", 303),
    P("mnuCORRISP", "3.  Corrispettivi", 304),
    P("mnuCORMESE", "4.  Inserimento con griglia mensile", 305),
    P("mnuMOVCON", "5.  Prima nota", 306, kOrdinaryOnly),
    P("mnuWIZPAG", "6.  Inserimento guidato paghe", 307, kOrdinaryOnly),
    P("mnuRATEI", "7.  Archivio ratei / risconti", 308),
    Separator(),
    P("mnuSIMULA", "A.  Simulazione di chiusura", 309),
    P("mnuIMPTEAM", "B.   Importa dati esterni", 311),

    Menu(&TMainForm::mnuMAGAZZINO, "mnuMAGAZZINO", "&Magazzino"),
    P("mnuCATMAG", "1.  Categoria Prodotti", 352),
    P("mnuPRODOTTI", "2.  Prodotti", 353),
    P("mnuFATTDES", "3.  Disegno modello fattura", 354),
    P("mnuMAGACQ", "4.  Carico acquisti", 355),
    P("mnuMAGVEN", "5.  Scarico vendite", 356),
    P("mnuSTPFATT", "6.  Emissione fatture", 357),

    Menu(&TMainForm::mnuParcelle, "mnuParcelle", "&Parcellazione", kCompanyMenu | kBooksMenu | kFeeBillingMenu),
    P("mnnPARCTAR", "1.  Tariffe", 402),
    P("mnuPARCPARA", "2.  Parametri", 403),
    P("mnuPARCDES", "3.  Disegno modelli parcelle", 404),
    P("mnuPARCMOV", "4.  Schede promemoria parcelle x cliente", 405),
    X("mnuPARCPRO", "5.  Parcelle proforma", kFeeBilling, 406),
    X("mnuPARCFAT", "6.  Emissione manuale parcelle definitive", kFeeBilling, 407),
    P("mnnPARCAUTO", "7.  Emissione automatica parcelle da schede promemoria", 408),

    Menu(&TMainForm::mnuIva, "mnuIva", "&Iva", kCompanyMenu | kBooksMenu),
    C("mnuPARAIVA", "1.  Riporti da esercizi precedenti / Plafond", "PARAIVA"),
    C("mnuLIQUIVA", "2.  Liquidazione Iva", "LIQUIVA"),
    P("mnuVERSTRIB", "3.  Versamenti ed altre imposte da pagare", 454),
    C("mnuSTPIVA", "4.  Stampa prospetti Iva", "STPIVA"),
    Separator(),
    C("mnuCLOSEIVA", "A.  Consolida periodo", "CLOSEIVA"),
    C("mnuOPENIVA", "B.  Riapri periodo", "OPENIVA"),
    C("mnuALLCLIFOR", "C.  Allegati clienti e fornitori", "ALLCLIFOR"),

    Menu(&TMainForm::mnuGesCesp, "mnuGesCesp", "C&espiti", kCompanyMenu | kBooksMenu),
    P("mnuCESPITI", "1.  Archivio cespiti", 503),
    P("mnuPROSPAMM", "2.  Prospetto ammortamenti", 504),
    C("mnuINFOCESPITI", "3.  Libro cespiti e prospetti informativi", "INFOCESPITI"),
    P("mnuSTPCESP", "4.  Stampa registro cespiti", 505),

    Menu(&TMainForm::mnuQUERY, "mnuQUERY", "C&onsultazioni"),
    C("mnuMASTRINI", "1.  Mastrini", "MASTRINI"),
    C("mnuESTRATTICONTO", "2.  Estratti conto", "ESTRATTICONTO", kOpenItemsEntry),
    C("mnuPARTCLI", "3.  Partite clienti", "PARTCLI", kOpenItemsEntry),
    C("mnuSCADCLI", "4.  Scadenze clienti", "SCADCLI", kOpenItemsEntry),
    C("mnuINCASSI", "5.  Incassi", "INCASSI", kOpenItemsEntry),
    C("mnuCOMPENSAZIONI", "6.  Compensazioni cli/for", "COMPENSAZIONI", kOpenItemsEntry),
    C("mnuPARTFOR", "7.  Partite Fornitori", "PARTFOR", kOpenItemsEntry),
    C("mnuSCADFOR", "8.  Scadenze fornitori", "SCADFOR", kOpenItemsEntry),
    C("mnuPAGAMENTI", "9.  Pagamenti", "PAGAMENTI", kOpenItemsEntry),
    C("mnuPARTCONT", "A.  Partite contabili", "PARTCONT", kOpenItemsEntry),
    C("mnuCOMPFOR", "B.  Compensi a terzi", "COMPFOR"),
    C("mnuCOMPCLI", "C.  Documenti emessi c/ritenuta", "COMPCLI"),

    Menu(&TMainForm::mnuStampe, "mnuStampe", "&Stampe", kCompanyMenu | kBooksMenu),
    P("mnuREGISTRI", "1.  Registri iva", 602),
    X("mnuSTPRIEP", "2.  Registro riepilogativo Iva",
      [](TMainForm& f, const MainMenuLine&) { f.SummaryRegisterClick(); }, 603),
    P("mnuSTPGIO", "3.  Giornale di contabilità", 604, kOrdinaryOnly),
    P("mnuINVENTARIO", "4.  Gestione libro Inventario", 605),
    P("mnuSTPCOMP", "5.  Certificazioni compensi a terzi", 606),
    P("mnuBILVER", "6.  Bilancio di verifica", 607),
    P("mnuSTPCON", "7.  Situazione patrimoniale ed economica", 608),
    P("mnuSTAMPASC", "8.  Schede movimenti contabili ( mastrini )", 609, kOrdinaryOnly),
    P("mnuAUTOSTP", "9.  Stampa automatica registri e prospetti iva", 614),
    Separator(),
    P("mnuINTREG", "X.  Intesta registri per la vidimazione", 613),

    Menu(&TMainForm::mnuUtility, "mnuUtility", "&Utility", kCompanyMenu | kBooksMenu),
    P("mnuPROSEMPINI", "1.  Prospetto iniziale costi e ricavi semplificati", 652, kSimplifiedOnly),
    P("mnuPROSEMPEND", "2.  Prospetto fine anno costi e ricavi semplificati", 653, kSimplifiedOnly),
    P("mnuRIORDPRO", "3.  Riordino protocollo acquisti", 654),
    P("mnuSBLOCCA", "4.  Sbloccaggio movimenti sul bollato", 655),
    P("mnuSAVEFISC", "5.  Salvataggio dati esercizio fiscale", 656, kOutsideHistory),
    P("mnuVERIFICA", "6.  Verifica integrità archivi", 657),
    P("mnuANASER", "7.  Analizza progressione numerazione documenti", 658),
    P("mnuPROGSEZ", "8.  Gestione contatori NrProt. e pagine registri", 659),
    P("mnuChiusura", "9.  Chiusura automatica", 660, kOrdinaryOnly),
    Separator(),
    X("mnuNEWANNO", "A.  Cambio esercizio", [](TMainForm& f, const MainMenuLine&) { f.ChangeFiscalYearClick(); }, 0,
      kOutsideHistory),
    P("mnuApertura", "B.  Apertura automatica", 662, kOrdinaryOnly),
    X("mnuRESTARTCONT", "C.  Ricalcolo saldi contabilità", kMaintenance),
    X("mnuRESTARTDESCONTI", "D.  Ricostruzione tabella anagrafica conti", kMaintenance),
    X("mnuRESTARTCESPITI", "E.  Ricalcolo progressivo fondi amm.to / residuo cespiti", kMaintenance),
    X("mnuRESTARTTIPOREG", "F.  Ricalcolo prospetto info IVA - AutoFt", kMaintenance),
    Separator(),
    X("mnuGENSTO", "G.  Crea storico", kCloseAllThenRun, 667, kOutsideHistory),
    X("mnuSETSTO", "H.  Consulta storico", [](TMainForm& f, const MainMenuLine&) { f.HistoryChoiceClick(); }, 668),
    X("mnuEXITSTO", "I.  Esci da consultazione storico",
      [](TMainForm& f, const MainMenuLine&) { f.LeaveHistoryClick(); }, 0, kHistoryOnly),
    P("mnuRIAPRIANNO", "L.  Ripristina esercizio precedente", 669),
    Separator(),
    X("mnuIMPANATEAM", "Y.  Importa anagrafica da TeamSystem",
      [](TMainForm& f, const MainMenuLine&) { f.TeamSystemImportClick(); }, 0, kMenuRuledOff),
    X("mnuCONVANAGRA", "&Z  Riesegui importazione anagrafica",
      [](TMainForm& f, const MainMenuLine&) { f.RegistryReimportClick(); }, 0, kMenuRuledOff),

    Menu(&TMainForm::mnuTRASF, "mnuTRASF", "&Trasferimento", kCompanyMenu | kBooksMenu | kOutsideHistory),
    X("mnuIMPMOVCON", "1.  Importa contabilità cliente", kCloseAllThenRun, 702),
    X("mnuEXPCLI", "2.  Esporta rettifiche effettuate a cliente", kCloseAllThenRun, 703, kMenuHidden),
    P("mnuCONSEXP", "3.  Consulta esportazioni effettuate", 704, kMenuHidden),
    P("mnuCONFEXP", "4.  Parametri configurazione esportazione", 705, kMenuHidden),
    P("mnuCANCSOSP", "5.  Cancellazioni ricevute sospese", 706),
    P("mnuVARIATI", "6.  Documenti variati in entrambe le sedi", 707),

    Menu(&TMainForm::mnuManuale, "mnuManuale", "Manuale"),
    M("mnuManuale01", "01.  Installazione", "01_Installazione.pdf"),
    M("mnuManuale02", "02.  Note tecniche", "02_Note tecniche.pdf"),
    M("mnuManuale03", "03.  Guida rapida", "03_Guida rapida.pdf"),
    M("mnuManuale04", "04.  Casi particolari", "04_Casi particolari.pdf"),
    Separator(),
    M("mnuManuale05", "05.  Ditte", "05_Ditte.pdf"),
    M("mnuManuale06", "06.  Archivi", "06_Archivi.pdf"),
    M("mnuManuale07", "07.  Contabilità", "07_Contabilità.pdf"),
    M("mnuManuale08", "08.  Magazzino", "08_Magazzino.pdf"),
    M("mnuManuale09", "09.  Parcellazione", "09_Parcellazione.pdf"),
    M("mnuManuale10", "10.  Iva", "10_Iva.pdf"),
    M("mnuManuale11", "11.  Cespiti", "11_Cespiti.pdf"),
    M("mnuManuale12", "12.  Consultazioni", "12_Consultazioni.pdf"),
    M("mnuManuale13", "13.  Stampe", "13_Stampe.pdf"),
    M("mnuManuale14", "14.  Utility", "14_Utility.pdf"),
    M("mnuManuale15", "15.  Trasferimento", "15_Trasferimento.pdf"),
    Separator(),
    M("mnuManuale16", "16.  Fiscali", "16_Fiscali.pdf"),
    M("mnuManuale17", "17.  Copie", "17_Copie.pdf"),
    M("mnuManuale18", "18.  Rete locale e Terminal Server", "18_Rete e terminal.pdf"),
    Separator(),
    M("mnuManuale19", "19.  Analisi di bilancio Basilea 2", "19_Basilea.pdf"),
    Separator(),
    M("mnuManuale30", "30.  Anagrafica comune CorvelaQv + Nembrio", "30_Anagrafica comune.pdf"),

    Menu(&TMainForm::mnuUPDATE, "mnuUPDATE", "OnLine"),

    Menu(&TMainForm::mnuHelp, "mnuHelp", "?"),
    X("mnuCALC", "&Calcolatrice", [](TMainForm& f, const MainMenuLine&) { f.ShowCalculator(); }),
};

}  // namespace

// The span carries the length of the array, so lines can be added or removed without a count to
// keep in step. It copies nothing: it points at the constant table, which lives as long as the
// program, so callers may keep the span or pointers to its lines but cannot change them.
std::span<const MainMenuLine> MainMenuTable() { return kMainMenu; }

}  // namespace crv

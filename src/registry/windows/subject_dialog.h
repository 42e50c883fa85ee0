#pragma once
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "registry/engine/partner_roles.h"
#include "registry/engine/partners.h"
#include "registry/engine/registry_context.h"
#include "registry/engine/subject_history.h"
#include "registry/engine/subject_links.h"
#include "registry/engine/subject_rules.h"
#include "registry/engine/subject_store.h"

class QLabel;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace crv {

class RegistryContext;
class TMComboBox;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TMMemo;
class TMRXDBGrid;

// The dialog " Gestione dati anagrafica comune": one subject of the common
// registry with every detail table, on nine pages. It is opened for a tax
// code; a tax code the registry lacks starts a new subject, which stays in
// the dialog after its first save so that the pages needing a saved
// subject (partners, local units, reference fields) can be used.
class TWinDLGANAGRA : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDLGANAGRA(QWidget* parent = nullptr);
  ~TWinDLGANAGRA() override;

  // What the caller presets for a subject the registry does not hold yet.
  NewSubjectPresets Presets;

  // Shows the subject of the tax code modally; an empty tax code is refused
  // ("Indicare il codice fiscale nella scheda della ditta").
  bool Execute(const QString& taxCode);
  // Makes the dialog ready for the tax code without showing it; false when
  // the registry is not open or the subject cannot be read.
  bool Prepare(const QString& taxCode);
  // The save of "ok": questions, history, every table; true when saved.
  bool SaveSubject();
  // Moves to another subject, saving the changes first (false: stayed).
  bool MoveToSubject(const QString& taxCode);

  // The subjects picked in the last registry search (codes), walked by the
  // previous and next buttons, and the search itself ("cerca ditta ..").
  QStringList PickedCodes;
  std::function<bool(QString& taxCode)> SearchSubject;

  QString SubjectCode() const;
  bool SubjectExisted() const { return existedAtPrepare_; }
  const HistoryBlocks& KeptHistory() const { return kept_; }

  // ---- header
  TMEditStr *CODFISC, *COD, *DES;
  TMComboBox* TIPOSOG;
  QTabWidget* PAGINE;
  QPushButton *BPAGPREC, *BPAGSUCC, *BCERCA, *BDITTAPREC, *BDITTASUCC;
  // ---- "Anagrafica"
  TMEditStr *COGNOME, *NOME, *NASCCOD, *NASCCITTA, *NASCPR, *RAGSOC, *NATGIU;
  TMEditDate *DATNASC, *DATCOST, *LEGDATVAR, *DOMDATVAR;
  TMComboBox *SESSO, *STATCIV, *NAZIONALITA;
  TMEditStr *LEGCOD, *LEGCAP, *LEGCITTA, *LEGPR, *LEGTIPOLOGIA, *LEGVIA, *LEGNUMCIV, *LEGFRAZIONE;
  TMEditStr *DOMDIV, *DOMCOD, *DOMCAP, *DOMCITTA, *DOMPR, *DOMTIPOLOGIA, *DOMVIA, *DOMNUMCIV, *DOMFRAZIONE;
  TMEditStr *CODREG, *CODENTE, *ETA_OGGI, *ETA_ANNO;
  QLabel* LABEL_ETA_ANNO;
  QPushButton *BSTOLEG, *BSTODOM, *BSTORAP;
  // ---- "Varie"
  TMEditStr *TEL, *FAX, *EMAIL, *INDCORCOD, *INDCORCITTA, *INDCORCAP, *INDCORPR, *INDCORIND;
  TMComboBox *INDCORTIPO, *INDCORTIT;
  TMEditStr *ATTICOD;
  TMDBGrid* GRID_ANAREC;
  // ---- "Rapp. leg"
  TMEditStr *RAPCOD, *RAPCODCAR;
  TMEditDate* RAPDATCAR;
  // ---- "Iscrizioni"
  TMEditStr *PIVA, *REGIMPNUM, *ISCR_CODFISC;
  TMEditDate *PIVADATCESS, *ATTDATEND;
  TMComboBox *TIPOCDC, *TIPOSEDE, *SEDETIPO, *SCRCONTIPO;
  TMEditStr *SCRCONSOGG, *SCRCONUNILOC, *SCRCONTEL, *SCRCONFAX, *SCRCONNOTE, *SCRCONOK;
  TMEditDate *SCRCONDATA, *SCRCONDATAATT, *SCRCONDATVAR;
  TMEditStr *ATT2007;
  TMDBGrid *GRID_ANAINAIL, *GRID_ANAALTREISCR, *GRID_ANAATT, *GRID_ANALICENZE;
  // ---- "Unità locali"
  TMRXDBGrid* GRID_ANALOC;
  QPushButton *BLOCNEW, *BLOCVAR, *BLOCDEL;
  // ---- "Identificazione"
  TMEditStr *CODPROF, *IDETERZO, *DOCDES;
  TMComboBox* TIPODOC;
  // ---- "Società / imp.fam."
  TMEditStr *SIGLA, *IMPRFAM, *IMPRCON, *SOCUNICO, *ALTRUIDIROK;
  TMEditNum* QUOTATIT;
  QTabBar* SOCI_TAB;
  TMRXDBGrid* GRID_ANASOCI;
  TMEditNum *SOCI_TOTPERC, *SOCI_TOTEURO;
  TMEditDate *SOCI_DAL, *SOCI_AL;
  TMEditStr* SOCI_NRSTO;
  QPushButton *BSOCNEW, *BSOCSTO, *BSOCVAR, *BSOCDEL, *BSOCPRINT;
  // ---- "Gestione dich."
  TMEditStr *ICIACCT1, *ICIACCT2, *ICIACCT3, *OPZ_CODREG, *IRAPCODAGE, *OKMENS, *OKTRIM, *OKMENSPRE,
      *OKTRIMPRE;
  TMComboBox* TIPOLIQ;
  // ---- "Flag / note"
  TMEditStr *OKCONT, *OKFISC, *OKPAGHE, *OKCLIENTE, *OKAZIENDA, *OKPROF;
  TMRXDBGrid* GRID_LINKS;
  TMMemo* NOTEDITTA;

  // The in-memory rows the controls and grids edit.
  TMemDataSet Subject, Deeds, Returns, Registrations, Company, Records, Identification;
  TMemDataSet Contacts, Insurance, OtherRegistrations, Activities, Licences;
  TMemDataSet Units, Partners, Links;

  // The partners' print ("Stampa elenco soci"): title and the grid; set
  // by the program when a grid print is available.
  static std::function<void(TWinDLGANAGRA& dialog, const QString& title)> PrintPartners;
  QString PartnersPrintTitle() const;

  // Partner commands of the partners page (also the buttons).
  bool NewPartner();
  bool ChangePartner();
  bool DeletePartnerOrHistory();
  bool SavePartnersToHistory();
  void ShowComposition(int tab);
  // Local unit commands.
  bool NewUnit();
  bool ChangeUnit();
  bool DeleteUnit();
  // History consultation of STOLEG, STODOM or STORAP: the list of the
  // subject's rows; true with the FINOAL of a row the operator deleted there.
  void OpenHistory(const QString& table);
  static std::function<bool(TWinDLGANAGRA& dialog, const QString& table, const QString& code, QDate* deleteRow)>
      HistoryList;

  bool ConfirmVar() override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool ConfirmNew() override;

 private:
  void BuildHeader();
  void BuildSubjectPage(QWidget* page);
  void BuildVariousPage(QWidget* page);
  void BuildRepresentativePage(QWidget* page);
  void BuildRegistrationsPage(QWidget* page);
  void BuildUnitsPage(QWidget* page);
  void BuildIdentificationPage(QWidget* page);
  void BuildCompanyPage(QWidget* page);
  void BuildReturnsPage(QWidget* page);
  void BuildFlagsPage(QWidget* page);
  void BuildPartnersPage(QWidget* page);
  void BuildButtons();
  void ConnectRules();
  void ShapeDataSets();

  // Loading and saving.
  bool LoadByTaxCode(const QString& taxCode);
  void ClearAll();
  void ShowSubject(const SubjectData& data);
  SubjectData GatherSubject();
  void TakeUnchanged();
  void RefreshHistoryButtons();
  void LoadUnits(const QString& positionOn = QString());
  void LoadPartnerTabs();
  void LoadLinks();
  void ShowAges();
  bool AskSaveQuestions();
  double PartnersPercent() const;
  bool FamilyBusiness() const;

  // Dependent-field rules.
  void ApplyKindRule(bool askForExisting);
  void UpdateDescription();
  void ApplyDomicileRule();
  void ApplyCorrespondenceRule();
  void ApplySeatRule();
  void ApplyRecordsRule();
  void ApplyDeedsRule();
  void ApplyDocumentRule();
  void ApplyFamilyRule(TMEditStr* governing);
  void ApplySettlementRule();
  void ApplyClientRule();
  void ApplyAllRules();
  void ShowRepresentative();
  void ShowReferenced(TMEditStr* field, const QString& missingMessage);
  void NewReferenced(TMEditStr* field);
  bool RefuseOwnCode(TMEditStr* field);

  std::optional<RegistryContext> Context() const;

  PartnerRoles roles_;
  HistoryBlocks kept_;
  bool existedAtPrepare_ = false;
  bool loading_ = false;
  int previousKind_ = 0;
  bool gridsReadable_ = true;
  QList<SavedComposition> saved_;
  QString composition_ = QStringLiteral("00");
  QList<PartnerLine> partnerLines_;
};

}  // namespace crv

#pragma once
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

#include "data/ado_connection.h"
#include "framework/export_file_dialog.h"
#include "framework/window_dialog.h"

class QGroupBox;
class QPushButton;

namespace crv {

class TDBGrid;
class TMAdoQuery;
class TMEditStr;
class TMemDataSet;

// The office overview of the client companies (" Operazioni multi ditta"):
// one row per company with its accounting type, the schema version of its
// database and its annual VAT settlement of the previous year. An action on
// a row makes that company current; closing the window makes the company
// current at opening current again.
class TWinDlgQueryStudio : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgQueryStudio(QWidget* parent = nullptr);
  ~TWinDlgQueryStudio() override;

  // The whole life of the window: loads the list, shows it modally and
  // restores the company current at opening. The argument is kept only.
  void Execute(const QString& argument);
  // Opens in the modify status with its controls in modify mode.
  void InitDisplay() override;

  // ---- components
  TMEditStr *CODDITTA, *DESDITTA, *CODFISC, *ANNO;
  TDBGrid* ListaDitte;
  std::unique_ptr<TMemDataSet> DITTE;
  std::unique_ptr<TMAdoQuery> QueryDitte;
  TMAdoConnection DBScan;
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BFIND, *BFINDFIELD;
  QPushButton *BPIANOCONTI, *BRICAUE, *BRICAFISC, *BLIQUIVA, *BCALCIVANN, *BUPDATEARC, *BANAVERS;

  // ---- handlers
  void BLOADClick();
  void BPRINTClick();
  void BEXPORTClick();
  void BFINDClick();
  void BFINDFIELDClick();
  void BPIANOCONTIClick() { OpenForCompany(QStringLiteral("PIANOCONTI")); }
  void BRICAUEClick() { OpenForCompany(QStringLiteral("BILUEE")); }
  void BRICAFISCClick() { OpenForCompany(QStringLiteral("RICAFISC")); }
  void BLIQUIVAClick() { OpenForCompany(QStringLiteral("LIQUIVA")); }
  void BCALCIVANNClick();
  void BUPDATEARCClick();
  void BANAVERSClick();
  void ListaDitteTitleBtnClick(int column);
  void ListaDittePressF3();
  void DITTEAfterScroll();

  // ---- work
  void LoadList();
  void ClearList();
  // Reads the version of the company's database into the DITTE row being
  // edited (VERS, NOAGG, TIPORIGA); "..." when it cannot be read.
  QString ScanCompanyVersion(const QString& companyCode);
  // Opens the company (which brings its database to the current schema);
  // false when the company opening refused it.
  bool UpdateCompanyArchives(const QString& companyCode);
  void ShowCurrentCompany();
  void OpenForCompany(const QString& action);
  void RefreshVatColumns(const QString& action);
  void RunAnnualVat();

  // ---- state
  QString VatYear;
  QString OpeningCompany;
  bool ListLoaded = false;
  bool VersionAnalysis = false;
  QString Argument;

  // ---- what the window asks the operator for, replaceable by tests
  // The search box: caption, field list, the typed values.
  std::function<bool(const QString& caption, const QString& fieldList, QVariantList& values)> InputBox;
  ExportFileChooser ExportChooser;

  // Whether the consultation of a menu code can run here; the buttons of
  // the others stay disabled. Empty: every one the callback receives.
  std::function<bool(const QString& code)> ConsultationAvailable;

  // F3 in the list searches in the current column.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;

 private:
  QString RowText(const QString& field) const;
  void RescanCurrentRow();
  void SetActionButtonsEnabled(bool enabled);
  void RunConsultation(const QString& action);
  QPushButton* AddButton(QGroupBox* box, const QString& name, const QString& caption);
  void BuildColumns();
};

// The annual VAT settlement of the current company, provided by the VAT
// windows: whether a year is settled quarterly, and the settlement run at
// once for a year and period. Until they register, the overview offers no
// annual VAT calculation.
struct AnnualVatServices {
  std::function<bool(const QString& year)> IsQuarterlyVatYear;
  std::function<void(const QString& year, int period)> RunSettlement;
};
void RegisterAnnualVatServices(AnnualVatServices services);
const AnnualVatServices& RegisteredAnnualVatServices();

}  // namespace crv

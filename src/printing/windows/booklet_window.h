#pragma once
// TWinDLGAUTOSTP (" Gestione fascicolo registri contabili"): the booklet of
// a year's VAT books. Shows which months have VAT documents and how far each
// print is filed, and produces the chosen prints period by period into
// their archive PDFs (printing/engine/booklet_generation.h).
#include <QString>
#include <array>
#include <functional>

#include "framework/window_dialog.h"
#include "printing/engine/booklet_generation.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace crv {

class TScheduling;

class TWinDLGAUTOSTP : public TWinDialog {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 614;
  explicit TWinDLGAUTOSTP(QWidget* parent = nullptr);
  ~TWinDLGAUTOSTP() override;

  // The automatic print of the VAT summaries (kind 9), which lives with the
  // settlement windows: set by the program's registration.
  static std::function<bool(int kind, const QString& year, int period)> VatSummariesAutoPrint;
  // Opens the booklet viewer for a year; BAPRI stays disabled without it.
  static std::function<void(const QString& year)> OpenViewer;

  // Shows the year (the fiscal year when empty); true when closed with OK.
  bool Execute(const QString& year);
  void SetYearButtons(int year);
  void YearButtonClick(int year);
  void LoadData();
  void RefreshStatus();
  void SelectPeriodo(int tag, bool ticked);
  void OKALLClick(bool ticked);
  void STPACQClick();
  // The generation of what is ticked; false when nothing was chosen.
  bool Generate();
  TBookletChoice Choice() const;

  // Replaceable by tests: the automatic print of a kind, and the Esc
  // question asked between prints (true: stop).
  std::function<bool(int kind, const QString& year, int period)> AutoPrint;
  std::function<bool()> StopRequested;

  int BookletYear = 0;
  bool QuarterlyLayout = false;
  std::array<QPushButton*, 5> SELANNO{};
  QLabel* DESDITTA;
  QCheckBox *OKMENSILE, *OKTRIMESTRALE;
  TScheduling *TestRegistrazioni, *TestStampe;
  QCheckBox *STPUNI39, *STPACQ, *STPVEN, *STPCOR, *STPPROSP, *STPRIEP, *BROGLACQ, *BROGLVEN, *OKALL;
  std::array<QCheckBox*, 13> PeriodBoxes{};  // STP_01 ... STP_12, STP_ANN
  QRadioButton *OKAUTO, *OKRIGENERA;
  QPushButton *BLOAD, *BSTAMPA, *BAPRI;

 private:
  bool RunAutoPrint(int kind, const QString& year, int period);
  std::array<bool, 4> documents_{};  // registers 1-3 with documents in the year
  QButtonGroup* years_;
};

}  // namespace crv

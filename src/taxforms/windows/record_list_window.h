#pragma once
#include <QDialog>
#include <QPointer>

#include <memory>

#include "data/mem_dataset.h"
#include "taxforms/engine/pcode_types.h"
#include "taxforms/engine/quadro_host.h"
#include "taxforms/engine/record_list.h"

class QFrame;
class QLabel;
class QToolButton;

namespace crv {

class TDBGrid;
class TMAdoTable;
class TWinPCAnteprima;

// " Lista ...": the records of a quadro's data files as its .HRC list
// defines them, to pick one, ask for a new one or delete one; also the pick
// list of the activity codes and the municipalities.
class TWinHrec : public QDialog {
  Q_OBJECT
 public:
  explicit TWinHrec(QWidget* parent = nullptr);
  ~TWinHrec() override;

  // Settings given by the quadro before each use.
  bool Initialised = false;
  QString QuadroName, Model, Year, Company, LinkedCompany;
  TVirtualPath ProgramFolderKind = vPathProgram;
  TRecordListReader::Folders Folders;
  int PriceDecimals = 2, QuantityDecimals = 2;
  TMAdoTable* TableCodAtt = nullptr;
  TMAdoTable* TableComuni = nullptr;
  QPointer<QWidget> AreaControl;
  QuadroLabel* TitleLabel = nullptr;
  QuadroHost* Host = nullptr;  // the list chooser and the input boxes
  // How the data files are read (as the run under way sees them); none:
  // the disk.
  RecordSourceOpener OpenFile;

  // Shows the list modally; true when it closed with OK.
  bool Execute(const QString& name, int listNumber, const QString& caption, const QString& key);
  void SetEditPanelVisible(bool visible);
  // Results.
  int Action = 0;  // 0 none, 1 new, 2 chosen, 3 delete
  int ChosenRecord = 0;
  QString ChosenText;

  void BOKClick();
  void BNEWClick();
  void BDELClick();
  void BCANCELClick();
  void BFINDClick();
  void BFINDFIELDClick();
  void BSORTClick();
  void ShowPreview();

  TDBGrid* Lista;
  TMemDataSet TableDati;
  QFrame *PANEL_FORM, *PANEL_EDIT;
  QToolButton *BFIRST, *BPRIOR, *BNEXT, *BLAST, *BANTE, *BFIND, *BPRINT, *BFINDFIELD, *BSORT, *BVAR, *BDEL, *BNEW,
      *BOK, *BCANCEL;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void TakeSelection();
  void PositionOn(int record);

  std::unique_ptr<TRecordListReader> reader_;
  TMAdoTable* codeTable_ = nullptr;  // code-table mode
  // New records and deletions are offered: the edit panel is meant to show
  // (its visibility says nothing before the window shows).
  bool editAllowed_ = false;
  QString savedTitle_;
  bool previewing_ = false;
};

}  // namespace crv

#pragma once
// TDocDesign: the print-model designer. Data fields, fixed texts, separator
// lines, expressions and pictures are placed with the mouse on a page-sized
// surface, their properties edited, the page and printer settings of the
// model set, and the model tried on a stored document. The model logic is
// in TModelDesign (invoicing/engine/model_design.h); this window wires the
// controls to it.
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace crv {

class TEditMove;
class TImageMove;
class TPropert;
class TShapeMove;
class TStaticTextMove;
class TWinPosCampo;

// The white page the fields lie on; its coordinates are page positions.
class TDesignSurface : public QWidget {
  Q_OBJECT
 public:
  explicit TDesignSurface(QWidget* parent = nullptr);
  std::function<void(QMouseEvent* event)> OnMouseDown, OnMouseMove;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class TDocDesign : public QDialog {
  Q_OBJECT
 public:
  explicit TDocDesign(QWidget* parent = nullptr);
  ~TDocDesign() override;

  // Loads the field list (ModelsFolder/fieldListName), rebuilds TempLbl.$$$
  // and shows the window maximised and modal. A page size of 0 x 0 lets
  // the surface fill the window.
  int Execute(const QString& fieldListName, int pageWidthMm = 0, int pageHeightMm = 0);
  // Everything Execute does before showing the window.
  void Prepare(const QString& fieldListName, int pageWidthMm = 0, int pageHeightMm = 0);
  // The field list and the tree (CaricaLabel).
  void CaricaLabel();

  TModelDesign Design;
  TModelSession Session;  // CurrentModelField and the scratch list entry
  TFieldList FieldList;
  QString FieldListName;
  QString ScratchPath;

  // ---- toolbar
  QPushButton *Carica, *Salva, *BCANCEL, *Anteprima;
  QFontComboBox* FontDefault;
  QComboBox* SizeDefault;
  QToolButton *Corsivo, *Grassetto, *Sottolineato, *ModeInsertCampi, *SpeedButton1;
  QCheckBox *Griglia, *SnapX, *SnapY;
  QSpinBox *GridX, *GridY;
  QComboBox *TipoPagina, *Cpi, *CAghi;
  QSpinBox *ALarg, *ALung, *ATest, *PageAltez, *PageLargh, *TopMargine, *LeftMargine, *PageTest, *Corpo, *RighiDoc,
      *NrRighe, *Copia, *Porta;
  QToolButton *SVertUp, *SVertDown, *HorizLeft, *HorizRight;
  QRadioButton *AutoColonna, *NoAutoIns, *AutoRiga;
  QRadioButton *OrigineDocumenti, *OrigineOrdini;  // ProceduraOrigine
  QCheckBox* EleDoc;
  // ---- left side, surface and field grid
  QTreeWidget* ListaCampi;
  QLineEdit *Riga, *Col;
  QCheckBox* GridCampi;
  QTableWidget* ElencoCampi;
  QScrollArea* EventScrollbox1;
  TDesignSurface* Surface;
  TShapeMove *RigaSplit1, *RigaSplit2, *TopMarg, *LeftMarg;
  QMenu* PopupMenu;

  // ---- design state
  QString SelectedName;
  int SelectedNumber = 0;
  QString SelectedKind;
  QPointer<TStaticTextMove> CurrentText;
  QPointer<TImageMove> CurrentPicture;
  int ChosenEntry = 0;
  bool PlaceMode = false;
  bool PictureMode = false;
  qint64 ChosenDocument = 0;
  QRect LastField;  // the last field created or selected

  // ---- operations
  void Activate();
  bool ChooseModel();                   // Carica
  void LoadModelFile(const QString& path);
  void SaveClick();                     // Salva
  void PreviewClick();                  // Anteprima
  bool CloseQuestion();                 // Esci: true when the window closes
  void EntryChosen(QTreeWidgetItem* item);
  void SurfaceMouseDown(const QPoint& at, Qt::MouseButton button);
  void PlaceField(const QPoint& at);
  void InsertPicture(const QPoint& at);
  void FieldMouseDown(QWidget* control, QMouseEvent* event);
  void FieldMouseUp(QWidget* control, QMouseEvent* event);
  void SelectControl(QWidget* control);
  void StoreControl(QWidget* control);
  void FineMove(int dx, int dy);
  void ShowProprieta();
  void DeleteField();
  void EditTextField();
  void EditPosition(int row);
  void ChangeDefaultFont();
  QWidget* Control(int number) const { return controls_.value(number); }
  int ControlCount() const { return int(controls_.size()); }
  int GridLineCount() const { return int(gridLines_.size()); }

  // ---- replaceable by tests
  // The model file dialogs: nothing for a cancelled dialog.
  std::function<std::optional<QString>(bool save)> ModelFileDialog;
  std::function<QString()> PictureDialog;
  std::function<void(TPropert& dialog)> RunProperties;
  std::function<bool(TWinPosCampo& dialog)> RunPosition;
  std::function<qint64()> ChooseDocument;
  // Prints the preview of a model on a document: true when it was shown.
  std::function<bool(const QString& modelFile, qint64 document, bool orders)> PrintPreview;
  // The most instalments and VAT rates the documents of the company open
  // carry (ReadMostDocumentParts); a model holding that many is told no
  // limit.
  std::function<TPartCounts()> MostDocumentParts;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildToolbar(QWidget* panel);
  void BuildSides(QWidget* left);
  void ConnectPageSettings();
  void ShowPageSettings();
  void PageSettingChanged();
  // Refuses a page setting the printers could not print: the message names
  // the box and the reason, and the box takes its stored value back.
  void RefuseSetting(QSpinBox* box, const QString& problem);
  // A page changed from kept (a page type, pitch or printer chosen) with
  // which the printer could not print the model whole: the page goes back
  // to kept and the operator is told which fields no longer fit. True when
  // refused.
  bool RefusePage(const ModelPageRecord& kept);
  // A field placed, moved or edited where its printer could not print it
  // whole: the operator is told why and nothing is stored. True when refused.
  // A new field whose box crosses an edge of the paper is not placed (its
  // room is checked once it is stored); a change that would make a field
  // no longer print whole (ChangeProblem) is not taken. Both say why.
  bool RefuseField(const ModelFieldRecord& record);
  bool RefuseChange(const ModelFieldRecord& record);
  void LayLines();
  void DrawGrid();
  void ClearGrid();
  void ClearFields();
  QWidget* MakeControl(const TDesignField& field);
  TStaticTextMove* MakeText(const ModelFieldRecord& record, int tag);
  void Wire(QWidget* control);
  void Redraw(QWidget* control, const ModelFieldRecord& record);
  void RefreshGrid();
  void SetCaption();
  void MarkModified();
  int LineHeight(const ModelFieldRecord& record) const;
  int HorizontalRange() const;
  int VerticalRange() const;
  bool SaveBeforeLeaving();
  // The documents the model will not print (TModelDesign::PartLimits), told
  // as information when it opens and again after a save that changed them;
  // a part whose lines skip one (TModelDesign::PartGaps) or hold one twice
  // (TModelDesign::PartRepeats) is warned of when it opens and at every
  // save.
  void TellPartLimits(bool onlyWhenChanged);
  bool AskForModel();
  bool DefaultPreview(const QString& modelFile, qint64 document, bool orders);

  QMap<int, QWidget*> controls_;
  QList<TShapeMove*> gridLines_;
  QPoint clickPoint_;
  QPointer<TEditMove> editor_;
  int pageWidthMm_ = 0, pageHeightMm_ = 0;
  bool asking_ = false;
  bool closing_ = false;
  bool loading_ = false;
  QString toldLimits_;
};

}  // namespace crv

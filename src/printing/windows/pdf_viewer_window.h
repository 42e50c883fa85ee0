#pragma once
// TWinDLGVisualPDF (" Visualizza fascicolo"): the booklet of a company year
// as a tree of print kinds, activities, sections and periods beside the
// selected PDF, with page moves, zoom and four outputs (print, copy, e-mail,
// a PDF opened on the desktop) of a page, a document, a group or the whole
// booklet.
#include <QDialog>
#include <functional>

#include "printing/engine/booklet_document.h"
#include "printing/engine/booklet_output.h"

class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace crv {

class TWinDLGVisualPDF : public QDialog {
  Q_OBJECT
 public:
  explicit TWinDLGVisualPDF(QWidget* parent = nullptr);
  ~TWinDLGVisualPDF() override;

  // Builds the booklet and its tree and shows the window modally.
  void Execute(const QString& companyCode, const QString& year, const QString& taxCode,
               const QString& companyName);
  // Builds the booklet and the tree and shows the first document, without
  // waiting (Execute's first half).
  bool Load(const QString& companyCode, const QString& year, const QString& taxCode, const QString& companyName);

  // Opens the entry's file in the viewer; the document buttons follow.
  void ShowFile(int entry);
  void SelectEntry(int entry);
  int SelectedEntry() const { return selected_; }
  int CurrentPage() const;  // 0-based
  int PageCount() const;
  void GoToPage(int page);
  // Writes the output file of mode (1 print, 2 copy, 3 e-mail, 4 PDF) after
  // asking its extent; the file, empty when cancelled or failed (the
  // failure shown).
  QString PrepareOutput(int mode);

  void BPRINTClick();
  void BCOPIAClick();
  void BEMAILClick();
  void BCREAPDFClick();

  // Replaceable by tests: the extent asked (false: cancelled), the copy's
  // destination (empty: cancelled), the print options (false: cancelled).
  std::function<bool(int mode, class TWinVisualPDFSelPrint& dialog)> AskExtent;
  std::function<QString()> AskCopyDestination;
  std::function<bool()> AskPrintOptions;

  TmDocument Booklet;
  QTreeWidget* SELPAGINE;
  QLabel *TITDOC, *SUBTITLE, *ANNORIF, *LAB_PAGINA;
  QPdfView* PDFViewer;
  QPushButton *BNRPAG1, *BNRPAG4, *BZOOM1, *BZOOM2, *BEMAIL, *BCOPIA, *BREFRESH, *BNEXT, *BPREV, *BPRINT,
      *BCREAPDF, *BPREVPAG, *BNEXTPAG, *BEXIT;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillTree();
  void EnableDocumentButtons(bool enabled);
  void UpdatePageLabel();

  QPdfDocument* document_;
  std::vector<QTreeWidgetItem*> nodes_;  // per booklet entry, null when hidden
  int selected_ = -1;
  int first_ = -1;
  QString companyName_, taxCode_;
};

}  // namespace crv

#pragma once
// TPreviewForm ("Anteprima stampa"): the preview of every page report. It
// shows the pages of a page store, zooms, shows page thumbnails, prints
// (running the report again, or the loaded pages as they are), saves the
// print in our own format or as PDF, and loads a saved print back.
#include <QDialog>
#include <QSizeF>
#include <functional>

#include "common/outcome.h"
#include "printing/engine/page_store.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSplitter;

namespace crv {

class TPreviewPageView;

// Thumbnail cell geometry of a thumbnail grid `gridWidth` wide.
struct TThumbGeometry {
  int columnWidth = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;  // also the row height
  int offset = 0;         // horizontal offset of the picture
};
TThumbGeometry ThumbGeometry(int gridWidth, int textHeight, QSizeF paper, bool portrait);

class TPreviewForm : public QDialog {
  Q_OBJECT
 public:
  // `rerun` makes the pages again (printing from the preview runs the
  // report again); empty for a preview that only loads saved prints.
  TPreviewForm(TPageStore& store, std::function<Outcome(TPageStore&)> rerun, QWidget* parent = nullptr);
  ~TPreviewForm() override;

  bool Printing = false;
  int PrintedPages = 0;
  // Pages the printer took from this preview, over all its prints (a
  // definitive register stores only what reached the paper).
  int PagesSentToPrinter = 0;
  bool LoadedFromFile = false;

  QLabel* Status;
  QLabel* Titolo_testo;
  QLabel* LAB_ELABORAZIONE;
  QProgressBar* ProgressBar;
  QListWidget* ThumbGrid;
  QPushButton *BHOME, *BPREV, *BNEXT, *BEND, *BPRINT, *BZOOMINC, *BZOOMDEC, *BZOOMPAGE, *BZOOMWIDTH, *BZOOM100,
      *BThumb, *BSAVE, *BLOAD, *BESCI, *BSAVEINTERNET, *BLOADINTERNET;

  int CurrentPage() const { return current_; }  // 1-based
  int PageCount() const { return store_.Count(); }
  int Zoom() const { return zoom_; }
  void ShowPage(int page);
  void SetZoom(int percent);
  void FitPage();
  void FitWidth();
  void UpdatePageStatus();

  // The print button's work.
  void PrintClick();
  // The save button's work: mode 1 saved print, 2 PDF.
  void SaveOrExport(int mode, const QString& fileName);
  void SaveClick();
  void LoadClick();
  void Load(const QString& fileName);
  // Writes a PDF of the pages: to `fileName`, or when blank to a file of
  // the operator's folder named by the print's title and the moment; unless
  // silent the file is opened, or the operator told where it is.
  static Outcome ExportPdf(TPreviewForm* preview, const TPageStore& store, const QString& fileName, bool silent);

  // Replaceable by tests: the file dialogs and the print dialog (false when
  // cancelled; fills the printer, range and copies).
  std::function<QString(int& mode)> SaveFileChooser;
  std::function<QString()> LoadFileChooser;
  std::function<bool(QPrinter& printer, int& from, int& to)> PrintDialogRunner;
  // Hears every text the status line shows.
  std::function<void(const QString& text)> StatusShown;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void PagesReady();
  void FillThumbnails();
  void ApplyInitialZoom();

  TPageStore& store_;
  std::function<Outcome(TPageStore&)> rerun_;
  TPreviewPageView* view_;
  QScrollArea* scroll_;
  QSplitter* Splitter1;
  int current_ = 1;
  int zoom_ = 100;
  bool zoomedOnShow_ = false;
};

}  // namespace crv

#pragma once
// TZRPreviewForm: the preview of a text report, page by page as the port
// will get it; saves the pages as a text file and prints them on a port
// chosen with TWinZRSetup.
#include <QDialog>
#include <functional>
#include <vector>

#include "printing/engine/text_report.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace crv {

class TWinZRSetup;

class TZRPreviewForm : public QDialog {
  Q_OBJECT
 public:
  TZRPreviewForm(const std::vector<TTextPage>& pages, const QString& title, QWidget* parent = nullptr);

  QLabel* Status;
  QLabel* LAB_ELABORAZIONE;
  QProgressBar* ProgressBar;
  QPlainTextEdit* PageView;
  QPushButton *BHOME, *BPREV, *BNEXT, *BEND, *BPRINT, *BSAVE, *SETUP, *BESCI;

  int CurrentPage() const { return current_; }
  int PageCount() const { return int(pages_.size()); }
  void ShowPage(int page, bool caretAtEnd = false);
  void UpdatePageStatus();
  void PrintClick();
  // Writes the pages as text; false (told) when the file cannot be written.
  bool SaveTo(const QString& fileName);

  // Replaceable by tests: the port dialog run (true: print with it) and the
  // save file chooser.
  std::function<bool(TWinZRSetup& setup)> SetupRunner;
  std::function<QString()> SaveFileChooser;

  // Pages the port took from this preview: an official book previewed on
  // the dot-matrix path is stored only when printed from it.
  int PagesSentToPort = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* event);
  std::vector<TTextPage> pages_;
  int current_ = 1;
};

}  // namespace crv

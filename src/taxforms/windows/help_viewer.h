#pragma once
#include <QDialog>

#include "taxforms/engine/help_pages.h"
#include "taxforms/engine/label_items.h"
#include "taxforms/windows/quadro_windows_host.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace crv {

class TPCodeLabelSez;

// The help viewer of a quadro: its .HPR drawn a screenful at a time with
// the section label's colours, from a help topic on, with a text search.
class TWinHelp : public QDialog {
  Q_OBJECT
 public:
  explicit TWinHelp(QWidget* parent = nullptr);
  ~TWinHelp() override;

  // Shows the help file at the topic modally; nothing for a missing file. A
  // file that does not read is said and the viewer closes.
  void ShowHelp(const QString& helpFile, int topic);
  // Opens the file at the topic without showing the window (tests, ShowHelp).
  bool Prepare(const QString& helpFile, int topic);
  void Redisplay();
  void Search(const QString& text);  // F3 with the text typed
  void FindNext();                   // F5
  THelpPages& Pages() { return pages_; }
  TPCodeLabelItems& Items() { return items_; }
  QuadroHost* Host() { return &host_; }

  QToolButton *BRICERCA, *BRIPRICERCA, *BHOME, *BPGUP, *BUP, *BDOWN, *BPGDN, *BLAST, *BESCI;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int LinesOnScreen() const;
  void AskAndSearch();

  THelpPages pages_;
  TPCodeLabelItems items_;
  TPCodeLabelSez* label_ = nullptr;
  QScrollArea* quadro_ = nullptr;
  QLabel* lineHeight_ = nullptr;
  TQuadroWindowsHost host_;
};

}  // namespace crv

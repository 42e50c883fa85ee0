#pragma once
// TWinVisualPDFSelPrint (" Stampa .."): which part of the booklet an output
// of the viewer takes: the whole booklet, the current document, its current
// page or the current group.
#include <QDialog>
#include <array>

#include "printing/engine/booklet_output.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace crv {

class TWinVisualPDFSelPrint : public QDialog {
  Q_OBJECT
 public:
  explicit TWinVisualPDFSelPrint(QWidget* parent = nullptr);

  // Mode 1 print, 2 copy, 3 e-mail, 4 PDF: caption and OK button. True on OK.
  bool Execute(int mode);
  // Captions and labels for the mode, the current document preselected.
  void Prepare(int mode);
  void Choose(TBookletExtent extent);
  TBookletExtent Extent() const { return extent_; }

  QCheckBox *OKALL, *OKDOC, *OKPAGE, *OKGROUP;
  QLabel *NRDOC, *TOTPAG, *DOCCUR, *DOCCUR_TOTPAG, *PAGINA, *GRUPPO, *GROUP_TOTPAG;
  QLabel* IMAGE;
  QPushButton *BOK, *BCANCEL;

 private:
  TBookletExtent extent_ = TBookletExtent::Document;
};

}  // namespace crv

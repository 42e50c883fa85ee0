/*
 * Shows the pages of a report store one at a time, scaled to a zoom, and prints, saves, reloads or
 * exports them as PDF. ShowPage points the inner view at a page held in store_ without copying it,
 * so it has to run again after anything that refills the store. Paging, loading and the end of a
 * print go through it, and it hands over to UpdatePageStatus, which writes either the page
 * position or the print progress depending on Printing. The zoom is kept as a percentage in zoom_
 * and applied by SetZoom, which the two fit methods also use. PrintClick may run the report again
 * before printing, unless its pages came from a saved file.
 */
#include "printing/windows/preview_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_values.h"
#include "common/output_files.h"
#include "framework/operator_boxes.h"
#include "framework/appexec_view.h"
#include "framework/colour.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_outputs.h"

namespace crv {

// The page shown at the zoom, white on the grey of the view.
class TPreviewPageView : public QWidget {
 public:
  explicit TPreviewPageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("QRPreview1")); }
  // Not owned: it points into the store's page list, or is null when there is nothing to draw. A
  // change to that list can leave it dangling, hence the fresh ShowPage after a load or a rerun.
  const TReportPage* page = nullptr;
  double scale = 1;
  // The 20 extra pixels are the grey border, 10 on each side, which paintEvent skips with its
  // translate. A 595 x 842 page at scale 0.5 gives 298 x 421 after rounding, so a widget of 318 x
  // 441. Without a page the view is a 120 x 120 grey square.
  void Resize() {
    const QSizeF size = page ? page->size * scale : QSizeF(100, 100);
    setFixedSize(size.toSize() + QSize(20, 20));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!page) return;
    p.translate(10, 10);
    p.fillRect(QRectF(QPointF(0, 0), page->size * scale), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The scale is passed on rather than set on the painter, so the white sheet above has to be
    // multiplied by the same value to match the drawing.
    PaintPage(p, *page, scale);
  }
};

namespace {

QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const QString& text, const QString& hint) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  // A click must not move the keyboard focus to a button, where a later space bar would press it
  // again instead of reaching the preview.
  b->setFocusPolicy(Qt::NoFocus);
  // Sixteen buttons at the style's minimum width overflow a 1024-pixel
  // screen and push "Esci" out of sight: each takes only what its caption needs.
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 16);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(b);
  return b;
}

const QString kBadName = QStringLiteral("Nome di file errato ...");

}  // namespace

// Sorts the paper's sides first, so the orientation comes from the flag alone and not from how the
// size was given. With a grid of 124, a text height of 16 and 210 x 297 paper, the column is 120
// and the picture 100 wide; the height is 100 / 210 * 297 - 16, so 125, in portrait and 100 / 297
// * 210 - 16, so 55, in landscape. A narrow grid can give zero or negative sizes, which the caller
// has to check.
TThumbGeometry ThumbGeometry(int gridWidth, int textHeight, QSizeF paper, bool portrait) {
  TThumbGeometry g;
  g.columnWidth = gridWidth - 4;
  g.pictureWidth = g.columnWidth - 20;
  const double w = g.pictureWidth;
  const double width = std::min(paper.width(), paper.height()), length = std::max(paper.width(), paper.height());
  g.pictureHeight = int(std::lround(portrait ? w / width * length - textHeight : w / length * width - textHeight));
  g.offset = (g.columnWidth - g.pictureWidth) / 2;
  return g;
}

TPreviewForm::TPreviewForm(TPageStore& store, std::function<Outcome(TPageStore&)> rerun, QWidget* parent)
    : QDialog(parent), store_(store), rerun_(std::move(rerun)) {
  setObjectName(QStringLiteral("PreviewForm"));
  setWindowTitle(QStringLiteral("Anteprima stampa"));
  auto* main = new QVBoxLayout(this);
  Titolo_testo = new QLabel(QStringLiteral("Anteprima di stampa ..."), this);
  Titolo_testo->setObjectName(QStringLiteral("Titolo_testo"));
  main->addWidget(Titolo_testo);
  auto* bar = new QHBoxLayout;
  main->addLayout(bar);
  BHOME = Button(this, bar, "BHOME", QStringLiteral("<<"), QStringLiteral("Prima pagina"));
  BPREV = Button(this, bar, "BPREV", QStringLiteral("<"), QStringLiteral("Pagina precedente"));
  BNEXT = Button(this, bar, "BNEXT", QStringLiteral(">"), QStringLiteral("Pagina successiva"));
  BEND = Button(this, bar, "BEND", QStringLiteral(">>"), QStringLiteral("Ultima pagina"));
  BZOOMINC = Button(this, bar, "BZOOMINC", QStringLiteral("+"), QStringLiteral("Incrementa zoom [ Alt + ]"));
  BZOOMDEC = Button(this, bar, "BZOOMDEC", QStringLiteral("-"), QStringLiteral("Incrementa zoom [ Alt - ]"));
  BZOOMPAGE = Button(this, bar, "BZOOMPAGE", QStringLiteral("Pagina"), QStringLiteral("Visualizza pagina intera [ Alt 1 ]"));
  BZOOMWIDTH = Button(this, bar, "BZOOMWIDTH", QStringLiteral("Larghezza"),
                      QStringLiteral("Adatta alla larghezza della pagina [ Alt 1 ]"));
  BZOOM100 = Button(this, bar, "BZOOM100", QStringLiteral("100%"), QStringLiteral("Visualizza dimensioni originali [ Alt 3 ]"));
  BThumb = Button(this, bar, "BThumb", QStringLiteral("Miniature"), QStringLiteral("Miniature"));
  BPRINT = Button(this, bar, "BPRINT", QStringLiteral("Stampa"), QStringLiteral("Stampa [F5]"));
  BSAVE = Button(this, bar, "BSAVE", QStringLiteral("Salva"), QStringLiteral("Salva stampa corrente [ F8 ]"));
  BLOAD = Button(this, bar, "BLOAD", QStringLiteral("Leggi"), QStringLiteral("Leggi stampa salvata in precedenza [ F9 ]"));
  BSAVEINTERNET = Button(this, bar, "BSAVEINTERNET", QStringLiteral("Salva web"), QString());
  BLOADINTERNET = Button(this, bar, "BLOADINTERNET", QStringLiteral("Leggi web"), QString());
  bar->addStretch(1);
  BESCI = Button(this, bar, "BESCI", QStringLiteral("Esci"), QStringLiteral("Esci [ESC]"));
  BSAVEINTERNET->setEnabled(false);
  BLOADINTERNET->setEnabled(false);
  // These stay off until PagesReady turns them on.
  for (QPushButton* b : {BPRINT, BThumb, BSAVE, BLOAD}) b->setEnabled(false);

  Splitter1 = new QSplitter(this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  ThumbGrid = new QListWidget(Splitter1);
  ThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
  ThumbGrid->setViewMode(QListView::ListMode);
  ThumbGrid->hide();
  scroll_ = new QScrollArea(Splitter1);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->verticalScrollBar()->setSingleStep(48);
  view_ = new TPreviewPageView(scroll_);
  scroll_->setWidget(view_);
  // Index 1 is the scroll area, added after the thumbnails: extra width goes to the page and the
  // list keeps its own.
  Splitter1->setStretchFactor(1, 1);
  main->addWidget(Splitter1, 1);

  auto* foot = new QHBoxLayout;
  Status = new QLabel(QStringLiteral("Elaborazione in corso ..."), this);
  Status->setObjectName(QStringLiteral("Status"));
  LAB_ELABORAZIONE = new QLabel(QStringLiteral(" elaborazione in corso \n .. Attendere ! ... "), this);
  LAB_ELABORAZIONE->setObjectName(QStringLiteral("LAB_ELABORAZIONE"));
  LAB_ELABORAZIONE->hide();
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->hide();
  foot->addWidget(Status, 1);
  foot->addWidget(LAB_ELABORAZIONE);
  foot->addWidget(ProgressBar);
  main->addLayout(foot);

  connect(BHOME, &QPushButton::clicked, this, [this] { ShowPage(1); });
  connect(BPREV, &QPushButton::clicked, this, [this] { ShowPage(current_ - 1); });
  connect(BNEXT, &QPushButton::clicked, this, [this] { ShowPage(current_ + 1); });
  connect(BEND, &QPushButton::clicked, this, [this] { ShowPage(PageCount()); });
  connect(BZOOMINC, &QPushButton::clicked, this, [this] { SetZoom(zoom_ + 10); });
  connect(BZOOMDEC, &QPushButton::clicked, this, [this] { SetZoom(zoom_ - 10); });
  connect(BZOOMPAGE, &QPushButton::clicked, this, [this] { FitPage(); });
  connect(BZOOMWIDTH, &QPushButton::clicked, this, [this] { FitWidth(); });
  connect(BZOOM100, &QPushButton::clicked, this, [this] { SetZoom(100); });
  connect(BThumb, &QPushButton::clicked, this, [this] {
    ThumbGrid->setVisible(!ThumbGrid->isVisible());
    if (ThumbGrid->isVisible()) FillThumbnails();
  });
  // Clearing the list reports row -1, which must not move the preview. Rows count from 0 and pages
  // from 1.
  connect(ThumbGrid, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ShowPage(row + 1);
  });
  connect(BPRINT, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(BSAVE, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(BLOAD, &QPushButton::clicked, this, [this] { LoadClick(); });
  connect(BESCI, &QPushButton::clicked, this, [this] { close(); });
  // Has to come last, since it uses the view, the status label, the progress bar and the buttons
  // created above.
  PagesReady();
}

TPreviewForm::~TPreviewForm() = default;

// The page is set before the zoom because FitPage and FitWidth do nothing without one. The current
// page is kept where possible: page 7 of a store that now has 3 becomes 3, and an empty store
// gives 1.
void TPreviewForm::PagesReady() {
  LAB_ELABORAZIONE->hide();
  ProgressBar->hide();
  current_ = std::clamp(current_, 1, std::max(1, PageCount()));
  ShowPage(current_);
  ApplyInitialZoom();
  for (QPushButton* b : {BThumb, BPRINT, BSAVE, BLOAD}) b->setEnabled(true);
}

// The first option that is set wins, in this order; with none set the zoom stays as it is.
void TPreviewForm::ApplyInitialZoom() {
  const TPrintOptions& o = PrintOptions();
  if (o.PreviewFitPage)
    FitPage();
  else if (o.PreviewActualSize)
    SetZoom(100);
  else if (o.PreviewFitWidth)
    FitWidth();
}

// Out-of-range numbers are clamped, so the buttons and keys can ask for current_ - 1 or current_ +
// 1 without checking: on page 1, a request for page 0 shows page 1 again. An empty store clears
// the view and leaves current_ alone.
void TPreviewForm::ShowPage(int page) {
  if (PageCount() == 0) {
    view_->page = nullptr;
    view_->Resize();
    UpdatePageStatus();
    return;
  }
  current_ = std::clamp(page, 1, PageCount());
  view_->page = &store_.Pages.at(current_ - 1);
  view_->scale = zoom_ / 100.0;
  view_->Resize();
  UpdatePageStatus();
}

// Keeps the zoom between 10 and 800 percent, so stepping down from 10 stays at 10 and the scale
// never reaches zero.
void TPreviewForm::SetZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 800);
  view_->scale = zoom_ / 100.0;
  view_->Resize();
}

void TPreviewForm::FitPage() {
  if (!view_->page) return;
  // The view's own border takes 20 of the 24 pixels. A viewport of 824 x 624 leaves 800 x 600; for
  // a 595 x 842 page the height decides, 600 / 842, and the result is cut to 71 percent so that
  // rounding cannot make the page overflow.
  const QSize area = scroll_->viewport()->size() - QSize(24, 24);
  const QSizeF page = view_->page->size;
  SetZoom(int(100 * std::min(area.width() / page.width(), area.height() / page.height())));
}

void TPreviewForm::FitWidth() {
  if (!view_->page) return;
  // Room for the vertical scroll bar is taken off in advance, so that its appearance does not
  // bring up a horizontal one. With a viewport of 860 and a bar of 16, 820 pixels remain, and a
  // page 595 wide gets 137 percent.
  const int width = scroll_->viewport()->width() - 24 - scroll_->verticalScrollBar()->sizeHint().width();
  SetZoom(int(100 * width / view_->page->size.width()));
}

void TPreviewForm::UpdatePageStatus() {
  // Lets the window repaint during a long print while holding back clicks and keys, so the user
  // cannot start another command halfway through.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (Printing) {
    Status->setText(QStringLiteral("Stampa pag. %1 di %2").arg(PrintedPages).arg(PageCount()));
    if (StatusShown) StatusShown(Status->text());
    if (PrintedPages > 0) {
      if (PrintedPages == 1) {
        LAB_ELABORAZIONE->show();
        ProgressBar->show();
        ProgressBar->setRange(0, PageCount());
        ProgressBar->setValue(0);
      }
      // After the first page the bar moves only when it is at least two pages behind: with single
      // steps it shows 1, 3, 5 and so on.
      if (PrintedPages > ProgressBar->value() + 1 || PrintedPages == 1) ProgressBar->setValue(PrintedPages);
      if (PrintedPages >= PageCount()) {
        LAB_ELABORAZIONE->hide();
        ProgressBar->hide();
        // Reaching the last page ends the print state from here, which is why PrintClick's
        // callback sets Printing again before each call.
        Printing = false;
      }
    }
    return;
  }
  Status->setText(QStringLiteral("Pag. %1 di %2").arg(PageCount() ? current_ : 0).arg(PageCount()));
  if (StatusShown) StatusShown(Status->text());
}

void TPreviewForm::FillThumbnails() {
  ThumbGrid->clear();
  if (PageCount() == 0) return;
  const bool portrait = PrintOptions().Portrait;
  const TThumbGeometry g = ThumbGeometry(ThumbGrid->width(), fontMetrics().height(), store_.Pages.first().size, portrait);
  // A list 24 pixels wide or less leaves no picture width; the list then stays empty.
  if (g.pictureWidth <= 0 || g.pictureHeight <= 0) return;
  ThumbGrid->setIconSize(QSize(g.pictureWidth, g.pictureHeight));
  for (int p = 0; p < PageCount(); ++p) {
    const TReportPage& page = store_.Pages.at(p);
    QPixmap picture(g.pictureWidth, g.pictureHeight);
    picture.fill(ColorFromBgr(0xF0EFEE));
    QPainter painter(&picture);
    // The frame is sized from the first page, but each page is scaled by its own size, so one of
    // another format still fits whole.
    const double scale = std::min(g.pictureWidth / page.size.width(), g.pictureHeight / page.size.height());
    painter.fillRect(QRectF(QPointF(0, 0), page.size * scale), Qt::white);
    PaintPage(painter, page, scale);
    // The painter has to let go of the pixmap before the icon takes a copy of it.
    painter.end();
    auto* item = new QListWidgetItem(QIcon(picture), QString::number(p + 1), ThumbGrid);
    item->setSizeHint(QSize(g.columnWidth, g.pictureHeight + 4));
  }
}

void TPreviewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show refits; showing the window again keeps the zoom the user has chosen.
  if (zoomedOnShow_) return;
  zoomedOnShow_ = true;
  // The fit needs the shown (maximised) size, which the constructor does not know.
  QTimer::singleShot(0, this, [this] { ApplyInitialZoom(); });
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (ThumbGrid->isVisible()) FillThumbnails();
}

void TPreviewForm::PrintClick() {
  if (PageCount() == 0) return;
  QPrinter printer(QPrinter::HighResolution);
  // Done before the dialog opens, so that it starts from the configured options.
  SetupPrinter(printer, PrintOptions(), store_);
  // Both stay 0 unless a page range is chosen.
  int from = 0, to = 0;
  const bool chosen = PrintDialogRunner ? PrintDialogRunner(printer, from, to) : [&] {
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, PageCount());
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.printRange() == QPrinter::PageRange) {
      from = printer.fromPage();
      to = printer.toPage();
    }
    return true;
  }();
  if (!chosen) return;
  Printing = true;
  PrintedPages = 0;
  Outcome done = Outcome::Success();
  // A print read from a file is printed as loaded: running the report would replace its pages in
  // the store.
  if (!LoadedFromFile && rerun_) {
    // The report runs again from its first state (titles, counters).
    done = rerun_(store_);
    UpdatePageStatus();
  }
  if (done) {
    done = PrintPages(store_, printer, from, to, [this](int printed) {
      PrintedPages = printed;
      Printing = true;
      UpdatePageStatus();
    });
  }
  // Counted only when the whole print succeeded, and before PrintedPages is reset below.
  if (done) PagesSentToPrinter += PrintedPages;
  // Must be cleared before ShowPage, or the status line would go on showing print progress.
  // ShowPage then points the view at the store's present pages, which the rerun may have replaced,
  // and clamps the current page to their number.
  Printing = false;
  PrintedPages = 0;
  LAB_ELABORAZIONE->hide();
  ProgressBar->hide();
  ShowPage(current_);
  if (!done) ShowErrorBox(done.Message());
}

// Mode 2 writes a PDF, any other value the store's own format; the mode decides, not the extension
// typed. A name without extension gets the matching one, so "prova" becomes "prova.pdf" in mode 2,
// while "prova." with its final dot is kept as typed.
void TPreviewForm::SaveOrExport(int mode, const QString& chosen) {
  QString fileName = chosen.trimmed();
  if (fileName.isEmpty()) return;
  if (QFileInfo(fileName).suffix().isEmpty() && !fileName.endsWith(QLatin1Char('.')))
    fileName += mode == 2 ? QStringLiteral(".pdf") : QStringLiteral(".crp");
  const Outcome done = mode == 2 ? WritePdf(store_, fileName) : store_.Save(fileName);
  if (!done) ShowErrorBox(kBadName);
}

void TPreviewForm::SaveClick() {
  int mode = 1;
  QString fileName;
  if (SaveFileChooser) {
    fileName = SaveFileChooser(mode);
  } else {
    QString filter;
    const QString crp = QStringLiteral("Stampa salvata (*.crp)"), pdf = QStringLiteral("Documento PDF (*.pdf)");
    fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Salva stampa"), CompanyFolder,
                                            crp + QStringLiteral(";;") + pdf, &filter);
    // The dialog returns the chosen filter as text, so it is compared with the same string that
    // was offered. A cancelled dialog gives an empty name, which SaveOrExport ignores.
    mode = filter == pdf ? 2 : 1;
  }
  SaveOrExport(mode, fileName);
}

void TPreviewForm::Load(const QString& chosen) {
  QString fileName = chosen.trimmed();
  if (fileName.isEmpty()) return;
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".crp");
  if (!QFileInfo::exists(fileName)) {
    ShowErrorBox(QStringLiteral("Il file indicato non esiste ..."));
    return;
  }
  const Outcome loaded = store_.Load(fileName);
  if (!loaded) {
    ShowErrorBox(loaded.Message());
    return;
  }
  // From here on PrintClick skips the rerun. ShowPage must follow, because the view may still
  // point at a page from before the load.
  LoadedFromFile = true;
  ShowPage(1);
  if (ThumbGrid->isVisible()) FillThumbnails();
}

void TPreviewForm::LoadClick() {
  Load(LoadFileChooser ? LoadFileChooser()
                       : QFileDialog::getOpenFileName(this, QStringLiteral("Leggi stampa salvata"), CompanyFolder,
                                                      QStringLiteral("Stampa salvata (*.crp)")));
}

// Works from the store alone, without an open preview. A blank name means a default path built
// from the title, and only that path is cleaned up after a failure; a file named by the caller is
// left alone. No error is shown here, so the caller has to report the outcome, and silent
// suppresses just the showing of the finished file.
Outcome TPreviewForm::ExportPdf(TPreviewForm*, const TPageStore& store, const QString& fileName, bool silent) {
  const QString path = fileName.trimmed().isEmpty() ? DefaultPdfPath(store.Title) : fileName.trimmed();
  const Outcome done = WritePdf(store, path);
  if (!done && fileName.trimmed().isEmpty()) DropUnwrittenOutputFile(path);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (done && !silent) ShowWrittenFile(path);
  return done;
}

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  // Keys that stand for a button go through it, so a disabled command stays disabled from the
  // keyboard too. Escape therefore takes the same way out as BESCI, through close() and its
  // question.
  auto press = [&](QPushButton* b) {
    if (b->isEnabled()) b->click();
  };
  switch (event->key()) {
    case Qt::Key_Escape: press(BESCI); break;
    case Qt::Key_PageUp: ctrl ? ShowPage(1) : ShowPage(current_ - 1); break;
    case Qt::Key_PageDown: ctrl ? ShowPage(PageCount()) : ShowPage(current_ + 1); break;
    case Qt::Key_Home: ShowPage(1); break;
    case Qt::Key_End: ShowPage(PageCount()); break;
    // Without Alt the digits and signs go to the base class, and the return skips the accept below
    // so that it decides what becomes of the event.
    case Qt::Key_1: if (alt) FitPage(); else return QDialog::keyPressEvent(event); break;
    case Qt::Key_2: if (alt) FitWidth(); else return QDialog::keyPressEvent(event); break;
    case Qt::Key_3: if (alt) SetZoom(100); else return QDialog::keyPressEvent(event); break;
    case Qt::Key_Plus: if (alt) SetZoom(zoom_ + 10); else return QDialog::keyPressEvent(event); break;
    case Qt::Key_Minus: if (alt) SetZoom(zoom_ - 10); else return QDialog::keyPressEvent(event); break;
    case Qt::Key_F5: press(BPRINT); break;
    case Qt::Key_F8: press(BSAVE); break;
    case Qt::Key_F9: press(BLOAD); break;
    default: return QDialog::keyPressEvent(event);
  }
  event->accept();
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
  if (!AskConfirmation(QStringLiteral("Confermi uscita ?"))) {
    event->ignore();
    return;
  }
  // Drops the pointer into the store, so a late repaint draws plain grey instead of reading pages
  // that may be gone once the window has closed.
  view_->page = nullptr;
  QDialog::closeEvent(event);
}

}  // namespace crv

/*
 * Shows the documents of a booklet, with a tree of entries beside a PDF view, and prints, mails,
 * copies or exports a chosen part of it. Load builds the booklet, fills the tree and selects the
 * first entry. From then on the tree's current item leads: its change calls ShowFile, which opens
 * the file and records it in selected_, the entry that the page, refresh and output actions refer
 * to. The four output buttons share PrepareOutput, which asks for the extent and writes one file
 * that each button then uses in its own way.
 */
#include "printing/windows/pdf_viewer_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/registry_lookups.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "framework/appexec_view.h"
#include "framework/form_placement.h"
#include "printing/engine/pdf_toolkit.h"
#include "printing/engine/print_options.h"
#include "printing/windows/booklet_extent_dialog.h"
#include "printing/windows/mail_form.h"
#include "printing/windows/pdf_file_print.h"
#include "printing/windows/print_requests.h"

namespace crv {

namespace {

QPushButton* Button(QWidget* parent, QBoxLayout* row, const char* name, const QString& text, const QString& hint) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(hint);
  // Clicking a tool button leaves the keyboard focus where it was, in the tree or the page view.
  button->setFocusPolicy(Qt::NoFocus);
  row->addWidget(button);
  return button;
}

QLabel* Panel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  return label;
}

}  // namespace

TWinDLGVisualPDF::TWinDLGVisualPDF(QWidget* parent) : QDialog(parent) {
  setObjectName("WinDLGVisualPDF");
  setWindowTitle(QStringLiteral(" Visualizza fascicolo"));
  // One document object serves the whole life of the window; ShowFile closes it and loads the next
  // file into it.
  document_ = new QPdfDocument(this);
  auto* box = new QVBoxLayout(this);
  auto* heading = new QHBoxLayout;
  TITDOC = Panel(this, "TITDOC");
  SUBTITLE = Panel(this, "SUBTITLE");
  ANNORIF = Panel(this, "ANNORIF");
  heading->addWidget(TITDOC, 3);
  heading->addWidget(SUBTITLE, 1);
  heading->addWidget(ANNORIF, 0);
  box->addLayout(heading);

  auto* tools = new QHBoxLayout;
  BPREV = Button(this, tools, "BPREV", QStringLiteral("<<"), QStringLiteral("Documento precedente"));
  BNEXT = Button(this, tools, "BNEXT", QStringLiteral(">>"), QStringLiteral("Documento successivo"));
  BPREVPAG = Button(this, tools, "BPREVPAG", QStringLiteral("<"), QStringLiteral("Pagina precedente"));
  LAB_PAGINA = new QLabel(QStringLiteral("../.."), this);
  LAB_PAGINA->setObjectName("LAB_PAGINA");
  LAB_PAGINA->setAlignment(Qt::AlignCenter);
  LAB_PAGINA->setMinimumWidth(60);
  tools->addWidget(LAB_PAGINA);
  BNEXTPAG = Button(this, tools, "BNEXTPAG", QStringLiteral(">"), QStringLiteral("Pagina successiva"));
  BNRPAG1 = Button(this, tools, "BNRPAG1", QStringLiteral("1 pag."), QStringLiteral("Una pagina per finestra"));
  BNRPAG4 = Button(this, tools, "BNRPAG4", QStringLiteral("continuo"), QStringLiteral("Pagine una dopo l'altra"));
  BZOOM1 = Button(this, tools, "BZOOM1", QStringLiteral("larghezza"), QStringLiteral("Adatta alla larghezza"));
  BZOOM2 = Button(this, tools, "BZOOM2", QStringLiteral("pagina"), QStringLiteral("Pagina intera"));
  BREFRESH = Button(this, tools, "BREFRESH", QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna"));
  tools->addStretch(1);
  BPRINT = Button(this, tools, "BPRINT", QStringLiteral("Stampa .."), QStringLiteral("Stampa .."));
  BEMAIL = Button(this, tools, "BEMAIL", QStringLiteral("email"), QStringLiteral("Invia via email"));
  BCOPIA = Button(this, tools, "BCOPIA", QStringLiteral("copia"), QStringLiteral("Salva una copia"));
  BCREAPDF = Button(this, tools, "BCREAPDF", QStringLiteral("pdf"), QStringLiteral("Crea file pdf e apri con acrobat"));
  BEXIT = Button(this, tools, "BEXIT", QStringLiteral("Esci "), QStringLiteral("Esci"));
  box->addLayout(tools);

  auto* split = new QSplitter(this);
  SELPAGINE = new QTreeWidget(split);
  SELPAGINE->setObjectName("SELPAGINE");
  SELPAGINE->setHeaderHidden(true);
  SELPAGINE->setSelectionBehavior(QAbstractItemView::SelectRows);
  SELPAGINE->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SELPAGINE->setMouseTracking(true);  // hot track
  PDFViewer = new QPdfView(split);
  PDFViewer->setObjectName("PDFViewer");
  PDFViewer->setDocument(document_);
  PDFViewer->setPageMode(QPdfView::PageMode::SinglePage);
  PDFViewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  split->setStretchFactor(1, 1);
  split->setSizes({221, 800});
  box->addWidget(split, 1);

  // Nothing that needs an open document can be used until ShowFile has loaded one. The exit button
  // isn't in the list and always works.
  for (QPushButton* b : {BNRPAG1, BNRPAG4, BZOOM1, BZOOM2, BEMAIL, BCOPIA, BREFRESH, BNEXT, BPREV, BPRINT, BCREAPDF,
                         BPREVPAG, BNEXTPAG})
    b->setEnabled(false);

  // The item carries its booklet index, stored by FillTree. Clearing the tree can report a null
  // item, hence the test. Selecting a folder does nothing, so the document shown before stays
  // open.
  connect(SELPAGINE, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    const int entry = item->data(0, Qt::UserRole).toInt();
    if (Booklet.Item(entry).IsDocument()) ShowFile(entry);
  });
  // Keeps the label right when the page changes inside the view, for example by scrolling in
  // continuous mode, and not only through the buttons.
  connect(PDFViewer->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { UpdatePageLabel(); });
  connect(BNEXTPAG, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
  connect(BPREVPAG, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
  connect(BNRPAG1, &QPushButton::clicked, this, [this] { PDFViewer->setPageMode(QPdfView::PageMode::SinglePage); });
  connect(BNRPAG4, &QPushButton::clicked, this, [this] { PDFViewer->setPageMode(QPdfView::PageMode::MultiPage); });
  connect(BZOOM1, &QPushButton::clicked, this, [this] { PDFViewer->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
  connect(BZOOM2, &QPushButton::clicked, this, [this] { PDFViewer->setZoomMode(QPdfView::ZoomMode::FitInView); });
  // Moves through the tree selection instead of opening the file directly, so that the tree and
  // the view stay together. An index with no node in the tree is ignored by SelectEntry.
  connect(BNEXT, &QPushButton::clicked, this, [this] { SelectEntry(Booklet.NextDocumentNode(selected_)); });
  connect(BPREV, &QPushButton::clicked, this, [this] { SelectEntry(Booklet.PriorDocumentNode(selected_)); });
  // Loads the same file again from disk and returns to its first page.
  connect(BREFRESH, &QPushButton::clicked, this, [this] { ShowFile(selected_); });
  connect(BPRINT, &QPushButton::clicked, this, &TWinDLGVisualPDF::BPRINTClick);
  connect(BCOPIA, &QPushButton::clicked, this, &TWinDLGVisualPDF::BCOPIAClick);
  connect(BEMAIL, &QPushButton::clicked, this, &TWinDLGVisualPDF::BEMAILClick);
  connect(BCREAPDF, &QPushButton::clicked, this, &TWinDLGVisualPDF::BCREAPDFClick);
  connect(BEXIT, &QPushButton::clicked, this, &QDialog::reject);
}

// The view and the document are children of the window and are deleted only after this body has
// run. Detaching the view first means that it no longer refers to the document when that is
// closed.
TWinDLGVisualPDF::~TWinDLGVisualPDF() {
  PDFViewer->setDocument(nullptr);
  document_->close();
  SELPAGINE->clear();
  CloseWaitBox();
}

// Returns false when the booklet can't be built. The headings are set in either case, before the
// error is shown, and the wait box is closed by then so that it doesn't compete with the message.
bool TWinDLGVisualPDF::Load(const QString& companyCode, const QString& year, const QString& taxCode,
                            const QString& companyName) {
  companyName_ = companyName;
  taxCode_ = taxCode;
  ShowWaitBox();
  CompanyContext company = CurrentCompanyContext();
  const Outcome built = BuildBooklet(company, {companyCode, companyName, taxCode, year}, &Booklet);
  CloseWaitBox();
  TITDOC->setText(Booklet.Title);
  SUBTITLE->setText(Booklet.Subtitle);
  ANNORIF->setText(Booklet.YearText);
  if (!built) {
    ShowErrorBox(built.Message());
    return false;
  }
  FillTree();
  // Opens the first document through the same path as a click in the tree.
  SelectEntry(first_);
  return true;
}

void TWinDLGVisualPDF::Execute(const QString& companyCode, const QString& year, const QString& taxCode,
                               const QString& companyName) {
  if (!Load(companyCode, year, taxCode, companyName)) return;
  exec();
}

// Rebuilds the tree from the booklet. nodes_ has one slot per booklet entry, so an entry's index
// finds its node directly; the slots of hidden entries stay null.
void TWinDLGVisualPDF::FillTree() {
  SELPAGINE->setUpdatesEnabled(false);
  SELPAGINE->clear();
  // BuildTree comes first, since the loop relies on the parents and hidden flags of the entries.
  // The index it returns is the one Load selects.
  first_ = Booklet.BuildTree();
  nodes_.assign(size_t(Booklet.Count()), nullptr);
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon file = style()->standardIcon(QStyle::SP_FileIcon);
  for (int i = 0; i < Booklet.Count(); ++i) {
    const TmItemDoc& entry = Booklet.Item(i);
    if (entry.Hidden) continue;
    // Works in one pass because a parent is expected before its children: entry 3 with parent 1
    // hangs under the node made two rounds earlier. When the parent has no node, being hidden for
    // example, the entry goes to the top level.
    QTreeWidgetItem* parent = entry.Parent >= 0 ? nodes_[size_t(entry.Parent)] : nullptr;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(SELPAGINE);
    node->setText(0, entry.Caption);
    node->setIcon(0, entry.IsDocument() ? file : folder);
    node->setData(0, Qt::UserRole, i);
    nodes_[size_t(i)] = node;
  }
  SELPAGINE->expandAll();
  SELPAGINE->setUpdatesEnabled(true);
}

// Indexes out of range and hidden entries are ignored, so callers can pass on the result of a
// search unchecked.
void TWinDLGVisualPDF::SelectEntry(int entry) {
  if (entry < 0 || entry >= int(nodes_.size()) || !nodes_[size_t(entry)]) return;
  // Making the current item current again sends no signal, so the file is shown directly. In the
  // other case the signal handler calls ShowFile, and a call here would load the file twice.
  if (SELPAGINE->currentItem() == nodes_[size_t(entry)])
    ShowFile(entry);
  else
    SELPAGINE->setCurrentItem(nodes_[size_t(entry)]);
}

// Opens the entry's file and brings the buttons and the label in line with the outcome. The entry
// becomes the selected one even if its file can't be read.
void TWinDLGVisualPDF::ShowFile(int entry) {
  const TmItemDoc& item = Booklet.Item(entry);
  selected_ = entry;
  document_->close();
  const bool opened = item.IsDocument() && document_->load(item.FileName) == QPdfDocument::Error::None;
  EnableDocumentButtons(opened);
  // Depends on the entry and not on the outcome of the load, so a file that failed to open can be
  // tried again.
  BREFRESH->setEnabled(item.IsDocument());
  if (opened) GoToPage(0);
  UpdatePageLabel();
}

void TWinDLGVisualPDF::EnableDocumentButtons(bool enabled) {
  for (QPushButton* b : {BNRPAG1, BNRPAG4, BZOOM1, BZOOM2, BEMAIL, BCOPIA, BNEXT, BPREV, BPRINT, BCREAPDF, BPREVPAG,
                         BNEXTPAG})
    b->setEnabled(enabled);
}

int TWinDLGVisualPDF::CurrentPage() const { return PDFViewer->pageNavigator()->currentPage(); }

// A document that is closed or failed to load counts as 0 pages. GoToPage then refuses every page
// and the label shows its placeholder.
int TWinDLGVisualPDF::PageCount() const {
  return document_->status() == QPdfDocument::Status::Ready ? document_->pageCount() : 0;
}

// Pages count from 0. A page outside the document is ignored, so the buttons can simply ask for
// the current page plus or minus one: on the first page "<" asks for -1 and nothing happens.
void TWinDLGVisualPDF::GoToPage(int page) {
  if (page < 0 || page >= PageCount()) return;
  PDFViewer->pageNavigator()->jump(page, QPointF(), PDFViewer->zoomFactor());
  UpdatePageLabel();
}

void TWinDLGVisualPDF::UpdatePageLabel() {
  // The label counts from 1: page index 0 of 12 reads "1/12".
  LAB_PAGINA->setText(PageCount() > 0 ? QString::number(CurrentPage() + 1) + QLatin1Char('/') +
                                            QString::number(PageCount())
                                      : QStringLiteral("../.."));
}

void TWinDLGVisualPDF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placement can change the width, so it comes before the splitter is measured.
  PlaceFormOnMonitor(this, 0, 1.0);
  if (width() > 1024) {
    auto* split = static_cast<QSplitter*>(SELPAGINE->parentWidget());
    // Scales the tree in proportion to the window, from 221 at a width of 1024: a window 1280 wide
    // gives it 276. At 1024 or less the sizes from the constructor stay.
    const int navigator = std::max(221, int(std::lround(width() * 221.0 / 1024.0)));
    split->setSizes({navigator, split->width() - navigator});
  }
}

// Asks which part of the booklet is wanted and writes it to one file. Returns its path, or an
// empty string after a cancel or a failure already shown, so callers need only test for empty. The
// mode, 1 to 4, is passed on to the extent dialog and has no other effect here.
QString TWinDLGVisualPDF::PrepareOutput(int mode) {
  // selected_ is a usable index here because the output buttons are enabled only once ShowFile has
  // opened a document.
  const TmItemDoc& entry = Booklet.Item(selected_);
  TWinVisualPDFSelPrint dialog(this);
  dialog.NRDOC->setText(QString::number(Booklet.DocumentCount()) + QLatin1Char(' '));
  dialog.TOTPAG->setText(QString::number(Booklet.TotalPages()) + QLatin1Char(' '));
  dialog.DOCCUR->setText(QLatin1Char(' ') + entry.Caption);
  dialog.DOCCUR_TOTPAG->setText(QString::number(entry.PageCount) + QLatin1Char(' '));
  dialog.PAGINA->setText(QLatin1Char(' ') + BookletPageText(entry, CurrentPage()));
  dialog.GRUPPO->setText(QLatin1Char(' ') + Booklet.GroupName(entry.GroupIndex));
  dialog.GROUP_TOTPAG->setText(QString::number(Booklet.GroupPages(entry.GroupIndex)) + QLatin1Char(' '));
  const bool chosen = AskExtent ? AskExtent(mode, dialog) : dialog.Execute(mode);
  if (!chosen) return {};
  const QString target = BookletOutputFile();
  const TBookletExtent extent = dialog.Extent();
  // Only these two extents can join several files, so only they get a progress window, sized by
  // the number of files: a group of 5 gives 5 steps. The argument -1 asks for the files of the
  // whole booklet.
  const bool merging = extent == TBookletExtent::All || extent == TBookletExtent::Group;
  if (merging)
    ProgressOpen(QStringLiteral("Raggruppamento documenti in corso"),
                 int(Booklet.ListFiles(extent == TBookletExtent::All ? -1 : entry.GroupIndex).size()));
  const PdfDocumentInfo info =
      BookletOutputInfo(OperatorName, taxCode_, companyName_, CurrentCompanyContext().Now());
  const Outcome written = WriteBookletOutput(Booklet, selected_, extent, CurrentPage(), target, info,
                                             [] { ProgressStep(); });
  // Closed before the outcome is tested, so that a failure doesn't leave the progress window open
  // under the error box.
  if (merging) ProgressClose();
  if (!written) {
    ShowErrorBox(written.Message());
    return {};
  }
  return target;
}

void TWinDLGVisualPDF::BPRINTClick() {
  const QString target = PrepareOutput(1);
  if (target.isEmpty()) return;
  AskAndPrintPdfFile(target, AskPrintOptions);
}

void TWinDLGVisualPDF::BCOPIAClick() {
  const QString target = PrepareOutput(2);
  if (target.isEmpty()) return;
  // The file dialog's own overwrite question is switched off because the method asks one itself
  // below, after ruling out the source file; otherwise the operator would be asked twice.
  const QString destination =
      AskCopyDestination ? AskCopyDestination()
                         : QFileDialog::getSaveFileName(this, QString(), QStringLiteral("RegistriIva.PDF"),
                                                        QStringLiteral("File PDF (*.PDF)"), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
  if (destination.isEmpty()) return;
  // Both paths are made absolute so that a relative name for the same file is recognised too. The
  // copy replaces its destination, which here would be the very file being read.
  if (QFileInfo(destination).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) {
    ShowErrorBox(QStringLiteral("Non è possibile salvare il file su se stesso"));
    return;
  }
  if (QFileInfo::exists(destination) &&
      !AskConfirmation(QStringLiteral("Il file esiste gia', si vuole sovrascriverlo ?")))
    return;
  if (const Outcome copied = CopyFileReplacing(target, destination); !copied) ShowErrorBox(copied.Message());
}

void TWinDLGVisualPDF::BEMAILClick() {
  const QString target = PrepareOutput(3);
  if (target.isEmpty()) return;
  TMailRequest request;
  // The address comes from the company registry by tax code. If none is found the field stays open
  // for typing, and SendMessage refuses a blank one.
  request.recipient = LookupRegistryCompany(taxCode_, QStringLiteral("EMAIL"));
  request.attachment = target;
  // When no template of this name is in the folder, the mail form opens without one. As the
  // attachment is given, its file button is disabled.
  request.templateName = QStringLiteral("INVIOREG");
  TWinFormEmail form(this);
  form.Execute(request);
}

void TWinDLGVisualPDF::BCREAPDFClick() {
  const QString target = PrepareOutput(4);
  // An empty path means that the choice was cancelled or the failure already reported, so nothing
  // more is said.
  if (!target.isEmpty()) ShowWrittenFile(target);
}

}  // namespace crv

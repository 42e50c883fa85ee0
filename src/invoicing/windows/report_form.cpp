/*
 * Prints a stored document on a page printer, or shows it in a preview or writes it to PDF. A job
 * settles the options and copies, loads the data, lays the model out as bands of cells, opens the
 * data slots and then runs the report into a page store that feeds the chosen output. Cell texts
 * are computed during the run, so the money settings and page count must be set before it. The
 * preview can run the report again, and the report's events then update the preview's counters.
 */
#include "invoicing/windows/report_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

#include "books/company_context.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "data/ado_query.h"
#include "framework/colour.h"
#include "framework/medit_num.h"
#include "framework/mradio_button.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_parts.h"
#include "invoicing/engine/model_pictures.h"
#include "platform/paths.h"
#include "printing/engine/print_options.h"
#include "printing/windows/preview_form.h"
#include "printing/windows/print_outputs.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/print_setup_window.h"

namespace crv {

namespace {

const QString kNoDocument = QStringLiteral("Non esiste il documento !");

// Packs the four border switches into one bit mask, so a field with top and bottom lines gives
// kFrameTop | kFrameBottom, and 0 means no frame.
int FrameOf(const ModelFieldRecord& r) {
  return (r.DrawTop ? kFrameTop : 0) | (r.DrawLeft ? kFrameLeft : 0) | (r.DrawRight ? kFrameRight : 0) |
         (r.DrawBottom ? kFrameBottom : 0);
}

// The picture's own size, one design pixel a pixel.
QSizeF PictureSize(const QByteArray& bytes, const QSizeF& fallback) {
  // A 300 by 200 pixel image gives a size of 300 by 200. Bytes that cannot be read as an image
  // give the fallback, which is the model's own box.
  QImage image;
  return image.loadFromData(bytes) ? QSizeF(image.width(), image.height()) : fallback;
}

}  // namespace

TReportForm::TReportForm(CompanyContext& company) : TDocumentPrinter(company, PrinterVariant::Laser) {
  // The default blocks until the window closes. Output relies on this, as it deletes the preview
  // straight after the call.
  RunPreview = [](TPreviewForm& preview) {
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
  };
}

// The preview's callback uses report_, store_ and a query of data_, so the window has to go while
// these still exist. Deleting a null pointer does nothing, which covers jobs without a preview.
TReportForm::~TReportForm() {
  // FormClose: the preview lets go of the report.
  delete preview_.data();
}

// The copies in the model's par file are offered as the dialog's starting value. If the options
// were already chosen, the dialog is skipped and they are not applied.
bool TReportForm::AskPrintOptions(const QString& modelPath, QString* destination) {
  const int copies = ReadLaserCopies(ReplaceModelExt(modelPath, QStringLiteral("par")));
  TPrintOptions& options = PrintOptions();
  if (!PrintOptionsChosen) {
    if (TWinPrnSetup* setup = PrintSetup()) setup->NCOPIE->SetValue(Currency::FromUnits(copies));
    options.ForceLaser = true;
    options.NoDotMatrix = true;
    const bool confirmed = crv::AskPrintOptions();
    options.ForceLaser = false;
    if (!confirmed) return false;
  }
  *destination = options.Preview ? QStringLiteral("P") : QStringLiteral("S");
  return true;
}

// The order matters: LayOut needs the loaded document, the slots open after the fields are
// prepared, and the page count needs the opened rows. A failure at any of these steps returns
// false before output starts.
bool TReportForm::RunJob(const TDocumentPrintRequest& request) {
  const QString modelPath = ResolvePath(QDir(ConfigModelsFolder).filePath(request.modelFile));
  copies_ = std::max(1, request.copies);
  // The destination decides here just whether to ask the operator. Output takes preview, PDF or
  // printer from the shared print options.
  if (request.destination.trimmed().isEmpty()) {
    QString chosen;
    if (!AskPrintOptions(modelPath, &chosen)) return false;
    // The number from the dialog replaces the request's, and anything below 1 becomes 1.
    copies_ = std::max(1, PrintOptions().Copies);
  }
  if (Outcome loaded = data_.LoadDocumentData(request); !loaded) {
    return Fail(loaded.Message());
  }
  if (!QFileInfo::exists(modelPath)) {
    return Fail(QStringLiteral("Non esiste il modello di stampa: ") + request.modelFile);
  }
  if (!LayOut(modelPath, request.documentId)) return false;

  // LayOut has already used PARACON. It is closed while the slots open, then opened again below,
  // where money_ is refreshed for the cells that read it during the run.
  data_.CloseParacon();
  ProgressOpen(QStringLiteral("Inizializzazione stampa in corso ..."), data_.SlotCount());
  const Outcome opened = data_.OpenSlots([] { ProgressStep(); });
  ProgressClose();
  // Unlike a failed write-back of the inputs, a slot that does not open ends the job.
  if (!opened) {
    return Fail(opened.Message());
  }
  // An input not written back is said; the print goes on with what was typed.
  if (const Outcome stored = data_.StoreInputs(request.documentId); !stored) ShowErrorBox(stored.Message());
  data_.OpenParacon();
  money_ = CompanyMoneyOf(data_.DataSet(kSlotParacon));
  if (!data_.HeaderFound()) {
    return Fail(kNoDocument);
  }
  // The count is worked out from the rows instead of a first run. IsLastPage compares with it
  // while the cells are computed, so it must be set before Output.
  pageCount_ = LaserPageCount(data_.DetailRowCount(), session_.CurrentModelPage.RIGHIDOC);
  const Outcome out = Output();
  if (!out) {
    return Fail(out.Message());
  }
  return true;
}

// Reads and checks the page and its fields, then rebuilds report_ with its bands, events and
// cells. It returns false if a check fails or no field is left to print.
bool TReportForm::LayOut(const QString& modelPath, qint64 documentId) {
  const QString sizPath = ReplaceModelExt(modelPath, QStringLiteral("siz"));
  int pages = 0;
  Outcome read = session_.ReadModelPage(sizPath, 1, &pages);
  if (!read) {
    return Fail(read.Message());
  }
  if (pages == 0) session_.CurrentModelPage = A4Page();
  const ModelPageRecord& page = session_.CurrentModelPage;
  geometry_ = LaserGeometry(page);
  if (Outcome sound = CheckPageRecord(page, sizPath); !sound) return Fail(sound.Message());
  if (Outcome sound = CheckLaserPage(page, geometry_, sizPath); !sound) return Fail(sound.Message());
  QList<ModelFieldRecord> records;
  if (read = ReadStoredFields(modelPath, PrinterVariant::Laser, &records); !read) {
    return Fail(read.Message());
  }
  const TModelPrintPage printed = LaserPrintPage(page);
  if (RefuseBadFields(records, printed)) return false;
  QList<ModelFieldRecord> laidOut;
  if (Outcome parts = LayOutDocumentParts(records, printed, modelPath, PartCounts(), &laidOut); !parts)
    return Fail(parts.Message());

  // The new report has neither cells nor event handlers, so all four events are connected again
  // below.
  report_ = TBandReport();
  report_.title = QFileInfo(modelPath).completeBaseName();
  // A4 takes its size from the paper table; other formats are converted from the model's
  // millimetres to report units.
  report_.paper.size = geometry_.a4 ? PaperOfType(0).size
                                    : QSizeF(UnitsFromMm(geometry_.paperWidthMm), UnitsFromMm(geometry_.paperHeightMm));
  report_.paper.left = geometry_.marginLeft;
  report_.paper.top = geometry_.marginTop;
  report_.paper.right = report_.paper.bottom = 0;
  report_.header.height = geometry_.header;
  report_.detail.height = geometry_.detail;
  report_.footer.height = geometry_.footer;
  report_.footerOnLastPage = true;
  // A model with RIGHIDOC at 0 still gets one row on a page.
  report_.rowsPerPage = std::max(page.RIGHIDOC, 1);
  report_.onBeforeRun = [this](TBandReport&) { NewReportBeforePrint(); };
  report_.onStartPage = [this](TBandReport&) { NewReportStartPage(); };
  report_.onEndPage = [this](TBandReport&) { NewReportEndPage(); };
  report_.onAfterRun = [this](TBandReport&) { NewReportAfterPrint(); };

  money_ = CompanyMoneyOf(data_.DataSet(kSlotParacon));
  // Output needs the path later to name the model when it refuses cut texts.
  modelPath_ = modelPath;
  const TInputServices inputs = OperatorInputs();
  // Each text grows only into the free room beside its box.
  const QList<TFieldPlace> places = LaserFieldPlaces(laidOut, page, geometry_);
  int elements = 0;
  // The index stays in step with places even when a field is skipped, because places has one entry
  // for each record in laidOut.
  for (qsizetype i = 0; i < laidOut.size(); ++i) {
    const std::optional<TPreparedField> field = PrepareField(data_, laidOut[i], documentId, inputs, money_);
    if (!field) continue;
    ++elements;
    if (field->kind == TPreparedField::Picture) {
      AddPicture(*field);
    } else {
      AddElement(*field, places[i]);
    }
  }
  // A model that lays out nothing would print blank pages as a success.
  if (elements == 0) return Fail(DamagedModel(modelPath, QStringLiteral("nessun campo da stampare")).Message());
  return true;
}

// Sections other than "R" and "P", an empty one included, go to the header.
TReportBand* TReportForm::BandOf(const QString& section) {
  if (section == QLatin1String("R")) return &report_.detail;
  if (section == QLatin1String("P")) return &report_.footer;
  return &report_.header;
}

// Meaningful just during a run, when the report has a current page: with a count of 3 it is true
// on page 3.
bool TReportForm::IsLastPage() const { return report_.PageNumber() == pageCount_; }

// Turns a prepared field into a cell whose text is computed at run time. The cell goes to the band
// of its section, or to the whole page for background texts.
void TReportForm::AddElement(const TPreparedField& field, const TFieldPlace& place) {
  const ModelFieldRecord& r = field.record;
  TReportCell cell;
  cell.kind = TCellKind::Computed;
  cell.name = field.kind == TPreparedField::DueDate ? r.Campo.trimmed() + r.Tabella.trimmed() : r.Campo.trimmed();
  cell.rect = place.box;
  cell.whole = place.whole;
  cell.room = place.room;
  cell.alignment = FieldAlignment(r);
  cell.autoSize = r.AutoSize;
  cell.wordWrap = r.AutoStrech;
  cell.frame = FrameOf(r);
  // A width of 0 or less becomes 1.
  cell.frameWidth = std::max(1, r.FrameWidth);
  cell.font = LaserFieldFont(r, geometry_);
  cell.color = ColorFromBgr(r.FontColor);
  if (!r.Trasparent) cell.background = ColorFromBgr(r.FontSfondo);
  // A description too wide for its room prints cut visibly.
  auto description = std::make_shared<bool>(false);
  // The field is copied because the caller's variable is gone by then. When FieldText clears
  // print, the cell gives an empty text. It also sets the shared description flag that cutsVisibly
  // reads.
  cell.compute = [this, field, description] {
    bool print = true;
    const QString text = FieldText(field, data_, money_, {PrinterVariant::Laser, IsLastPage()},
                                   report_.PageNumber(), &print, &problems_, &refusals_, description.get());
    return print ? text : QString();
  };
  cell.cutsVisibly = [description] { return *description; };
  if (!cellFields_.contains(cell.name)) cellFields_.insert(cell.name, r);
  // Texts laid on the whole page: fixed texts, expressions and data fields.
  const bool onPage = r.SfondoTesto && (field.kind == TPreparedField::Text ||
                                        field.kind == TPreparedField::Expression || field.kind == TPreparedField::Data);
  if (onPage) {
    // Cells on the page layer are measured from the paper's corner, so the margins are added: with
    // a left margin of 20, a box at 100 moves to 120. The room must move with its box or the two
    // would no longer match.
    cell.rect.translate(geometry_.marginLeft, geometry_.marginTop);
    cell.room.translate(geometry_.marginLeft, geometry_.marginTop);
    report_.page.Add(cell);
  } else {
    BandOf(r.Sez.trimmed())->Add(cell);
  }
}

// A picture that is missing or cannot be opened is left out silently and the document still
// prints. Pictures go to the front of their band's cells, so the later of two lies beneath the
// earlier.
void TReportForm::AddPicture(const TPreparedField& field) {
  const ModelFieldRecord& r = field.record;
  if (geometry_.dotMatrixLayout) return;
  const QString file = ModelPictureFile(ConfigModelsFolder, r.NomeImg);
  if (file.isEmpty()) return;
  QFile picture(file);
  if (!picture.open(QIODevice::ReadOnly)) return;
  TReportCell cell;
  cell.kind = TCellKind::Picture;
  cell.name = QStringLiteral("Campo") + QString::number(r.Nro);
  cell.picture = picture.readAll();
  cell.stretch = r.AutoStrech;
  cell.frame = FrameOf(r);
  cell.frameWidth = std::max(1, r.FrameWidth);
  QSizeF size(r.Width, r.Height);
  // Auto size replaces the model's width and height by the image's own, while its position stays.
  if (r.AutoSize) size = PictureSize(cell.picture, size);
  TReportBand* band = nullptr;
  // A background picture is placed on the whole page with the margins added. Any other has its top
  // converted to a position inside its section's band.
  if (r.Sfondo) {
    cell.rect = QRectF(QPointF(geometry_.marginLeft + r.Left, geometry_.marginTop + r.Top), size);
    band = &report_.page;
  } else {
    const int top = LaserSectionTop(r.Sez.trimmed(), r.Top, session_.CurrentModelPage, geometry_);
    cell.rect = QRectF(QPointF(r.Left, top), size);
    band = BandOf(r.Sez.trimmed());
  }
  // Behind the other elements of its band.
  band->cells.insert(band->cells.begin(), cell);
}

// Runs the report into store_ first and then picks one output: preview, then PDF, then printer. An
// overflow refusal comes before all three.
Outcome TReportForm::Output() {
  TMAdoQuery* rows = data_.DataSet(kSlotRows);
  std::unique_ptr<TReportSource> source;
  if (rows) {
    source = std::make_unique<TDataSetSource>(*rows);
  } else {
    // Without rows the detail band prints once.
    auto done = std::make_shared<bool>(false);
    // The first call returns true and gives one row, the next returns false and ends the run. The
    // second lambda rearms the source for another run.
    source = std::make_unique<TPullSource>([done](QVariantMap&) { return !std::exchange(*done, true); },
                                           [done] { *done = false; });
  }
  TReportSource& src = *source;
  auto run = [this, &src](TPageStore& pages) { return report_.Run(src, pages); };
  if (Outcome ran = run(store_); !ran) return ran;
  // A text cut or over its neighbour would be a different document: none
  // goes anywhere.
  if (Outcome whole = WholeOrRefused(modelPath_, report_.Overflows()); !whole) {
    // Emptying the store keeps Pages() from offering a document that was refused.
    store_.Clear();
    return whole;
  }
  // The fields whose expression failed print empty: the operator hears of
  // them once, before the document goes anywhere.
  if (!problems_.isEmpty()) ShowErrorBox(ExpressionProblemsText(std::exchange(problems_, {})));
  const TPrintOptions& options = PrintOptions();
  if (options.Preview) {
    // The preview is created, shown and deleted here. Once it is deleted, the QPointer is null and
    // the report events return early.
    NewReportPreview();
    if (preview_ && RunPreview) RunPreview(*preview_);
    delete preview_.data();
    return Outcome::Success();
  }
  if (options.Pdf) return TPreviewForm::ExportPdf(nullptr, store_, PdfFileName, SilentPdf);
  // The copies are set on a local copy, so the shared options keep their own number for later
  // jobs.
  TPrintOptions chosen = options;
  chosen.Copies = copies_;
  QPrinter printer(QPrinter::HighResolution);
  SetupPrinter(printer, chosen, store_);
  return PrintPages(store_, printer, chosen.FromPage, chosen.ToPage);
}

// Replaces any earlier preview with one that shows store_ and holds a callback for filling a page
// store again.
void TReportForm::NewReportPreview() {
  delete preview_.data();
  TMAdoQuery* rows = data_.DataSet(kSlotRows);
  // With rows, a new source over the same query runs the whole report again. Without them the
  // stored pages are copied, unless the target is store_ itself, which already holds them.
  preview_ = new TPreviewForm(store_, [this, rows](TPageStore& pages) {
    if (rows) {
      TDataSetSource again(*rows);
      return report_.Run(again, pages);
    }
    if (&pages != &store_) pages = store_;
    return Outcome::Success();
  });
  preview_->setWindowTitle(QStringLiteral("Anteprima stampa"));
}

void TReportForm::NewReportBeforePrint() {
  // The run in Output that fills store_ comes before the preview exists, so there is nothing to
  // update then.
  if (!preview_) return;
  preview_->PrintedPages = 0;
  preview_->UpdatePageStatus();
}

void TReportForm::NewReportStartPage() {
  // Pages are counted just while the preview is printing; a run for another purpose leaves the
  // counter alone.
  if (!preview_ || !preview_->Printing) return;
  ++preview_->PrintedPages;
  preview_->UpdatePageStatus();
}

// Nothing is left to do at the end of a page, as it was counted at its start. LayOut still
// connects this handler.
void TReportForm::NewReportEndPage() {}

// Ends the printing state and sets the counter back to 0, so the next run starts from a clean
// status.
void TReportForm::NewReportAfterPrint() {
  if (!preview_) return;
  preview_->Printing = false;
  preview_->PrintedPages = 0;
  preview_->UpdatePageStatus();
}

}  // namespace crv

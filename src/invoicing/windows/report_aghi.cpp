/*
 * Prints a stored document as lines of text for a dot-matrix printer. A job checks the model,
 * settles the print options, loads the data, turns the model's fields into text cells and runs the
 * report twice before it previews the pages or sends bytes to the port. The cells hold no text of
 * their own: their callbacks format the current record during a run, reading the shared data,
 * money settings and last page number. Those members must therefore be ready before the report
 * runs.
 */
#include "invoicing/windows/report_aghi.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "books/company_context.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "data/ado_query.h"
#include "framework/medit_num.h"
#include "framework/mradio_button.h"
#include "platform/paths.h"
#include "invoicing/engine/printed_fields.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_parts.h"
#include "printing/engine/print_options.h"
#include "printing/engine/printer_ports.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/print_setup_window.h"
#include "printing/windows/text_preview_form.h"

namespace crv {

namespace {

void SetNumber(TMEditNum* edit, int value) { edit->SetValue(Currency::FromUnits(value)); }

}  // namespace

TReportAghi::TReportAghi(CompanyContext& company) : TDocumentPrinter(company, PrinterVariant::DotMatrix) {
  // The default can be replaced by a caller. exec blocks until the window closes, so the form can
  // work on pages it received by reference.
  ShowPreview = [](const std::vector<TTextPage>& pages, const QString& title) {
    TZRPreviewForm form(pages, title);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
  };
}

// Fills the dialog and the shared options from the par file beside the model, then returns "P" for
// a preview or "S" otherwise. If the options were already chosen, the dialog is skipped and just
// the page length switch and the destination are set.
bool TReportAghi::AskPrintOptions(const QString& modelPath, QString* destination) {
  const TDotMatrixSetup setup = ReadDotMatrixSetup(ReplaceModelExt(modelPath, QStringLiteral("par")));
  TPrintOptions& options = PrintOptions();
  options.SendPageLength = setup.epson;
  if (!PrintOptionsChosen) {
    if (TWinPrnSetup* dialog = PrintSetup()) {
      SetNumber(dialog->TOTCOPIE, setup.copies);
      // A stored index outside the three choices is pulled to the nearest one: 5 becomes 2 and -1
      // becomes 0.
      dialog->TPSELPORTA->SetValue(std::clamp(setup.portIndex, 0, 2));
      SetNumber(dialog->TPMAXRIGHE, setup.lines);
      dialog->TPTIPOSTP->SetValue(setup.printType);
    }
    options.PrintType = setup.printType;
    options.FormLines = setup.lines;
    // The page length is one line less than the form, so 72 lines give 71.
    options.PageLength = setup.lines - 1;
    options.ForceDotMatrix = true;
    // The crv:: prefix is needed: without it the name finds this two-argument member instead of
    // the free function.
    const bool confirmed = crv::AskPrintOptions();
    options.ForceDotMatrix = false;
    if (!confirmed) {
      // RunJob also clears this, but a direct caller of this method does not pass through there.
      options.SendPageLength = false;
      return false;
    }
  }
  *destination = options.Preview ? QStringLiteral("P") : QStringLiteral("S");
  return true;
}

bool TReportAghi::RunJob(const TDocumentPrintRequest& request) {
  // PrintJob leaves by many returns. Calling it from here lets one line reset the shared option
  // after each of them.
  const bool done = PrintJob(request);
  // The Epson page length goes with each document.
  PrintOptions().SendPageLength = false;
  return done;
}

// The model files are read and checked before the dialog opens, so a damaged model is refused
// before the operator is asked anything. Each refusal returns false before bytes go to the port.
bool TReportAghi::PrintJob(const TDocumentPrintRequest& request) {
  const QString modelPath = ResolvePath(QDir(ConfigModelsFolder).filePath(request.modelFile));
  if (!QFileInfo::exists(modelPath)) {
    return Fail(QStringLiteral("Non esiste il modello di stampa: ") + request.modelFile);
  }
  const QString sizPath = ReplaceModelExt(modelPath, QStringLiteral("siz"));
  const QString parPath = ReplaceModelExt(modelPath, QStringLiteral("par"));
  int pages = 0;
  if (Outcome read = session_.ReadModelPage(sizPath, 1, &pages); !read) {
    return Fail(read.Message());
  }
  // A size file without a page record is no error: the A4 page takes its place.
  if (pages == 0) session_.CurrentModelPage = A4Page();
  if (Outcome sound = CheckPageRecord(session_.CurrentModelPage, sizPath); !sound) return Fail(sound.Message());
  TDotMatrixLayout layout;
  // The par file shapes the layout just for AGHI 2. Other models go on with a default
  // TDotMatrixLayout.
  if (session_.CurrentModelPage.AGHI == 2) {
    if (Outcome sound = CheckDotMatrixSettings(parPath); !sound) return Fail(sound.Message());
    layout = ReadDotMatrixSettings(parPath, session_.CurrentModelPage);
  }
  const ModelPageRecord& page = session_.CurrentModelPage;
  geometry_ = DotMatrixGeometry(page, layout);
  if (Outcome sound = CheckDotMatrixPage(geometry_, page, parPath); !sound) return Fail(sound.Message());
  QList<ModelFieldRecord> records;
  if (Outcome read = ReadStoredFields(modelPath, PrinterVariant::DotMatrix, &records); !read) {
    return Fail(read.Message());
  }
  const TModelPrintPage printed = DotMatrixPrintPage(page, geometry_);
  if (RefuseBadFields(records, printed)) return false;

  // A destination in the request skips the dialog. After trimming and upper-casing, " p " means
  // preview, and a value other than "P" goes to the port.
  QString destination = request.destination.trimmed().toUpper();
  if (destination.isEmpty() && !AskPrintOptions(modelPath, &destination)) return false;
  if (Outcome loaded = data_.LoadDocumentData(request); !loaded) {
    return Fail(loaded.Message());
  }
  QList<ModelFieldRecord> laidOut;
  if (Outcome parts = LayOutDocumentParts(records, printed, modelPath, PartCounts(), &laidOut); !parts)
    return Fail(parts.Message());
  // Layout comes before the slots open, because PrepareField ties the fields to data_ and may
  // collect operator inputs that StoreInputs writes back afterwards.
  if (!LayOut(modelPath, laidOut, request.documentId)) return false;

  ProgressOpen(QStringLiteral("Inizializzazione stampa in corso ..."), data_.SlotCount());
  const Outcome opened = data_.OpenSlots([] { ProgressStep(); });
  ProgressClose();
  // Fields bound to the slot that failed, and to those after it, print empty.
  if (!opened) ShowErrorBox(opened.Message());
  // An input not written back is said; the print goes on with what was typed.
  if (const Outcome stored = data_.StoreInputs(request.documentId); !stored) ShowErrorBox(stored.Message());
  data_.OpenParacon();
  // Read again after PARACON is opened. The cell callbacks use the member at print time, so they
  // see this value and not the one LayOut took.
  money_ = CompanyMoneyOf(data_.DataSet(kSlotParacon));
  if (!data_.HeaderFound()) {
    return Fail(QStringLiteral("Non esiste il documento !"));
  }

  TMAdoQuery* rows = data_.DataSet(kSlotRows);
  std::unique_ptr<TReportSource> source;
  if (rows && rows->Active()) {
    source = std::make_unique<TDataSetSource>(*rows);
  } else {
    // Without open rows the source yields one empty row: the first call finds false and returns
    // true, the second finds true and ends. The reset lambda sets it back to false, so the second
    // run gets its row too.
    auto done = std::make_shared<bool>(false);
    source = std::make_unique<TPullSource>([done](QVariantMap&) { return !std::exchange(*done, true); },
                                           [done] { *done = false; });
  }
  // The first run counts the pages, the second knows which is the last.
  lastPage_ = 0;
  if (Outcome ran = report_.Run(*source); !ran) {
    return Fail(ran.Message());
  }
  lastPage_ = int(report_.Pages().size());
  // Both runs evaluate the same expressions. Clearing here keeps just the findings of the second
  // run, whose last page is known.
  problems_.clear();
  refusals_.clear();
  if (Outcome ran = report_.Run(*source); !ran) {
    return Fail(ran.Message());
  }
  // A text cut or over its neighbour would be a different document: none
  // goes to the port.
  if (Outcome whole = WholeOrRefused(modelPath, report_.Overflows()); !whole) return Fail(whole.Message());
  // The fields whose expression failed print empty: the operator hears of
  // them once, before the document goes anywhere.
  if (!problems_.isEmpty()) ShowErrorBox(ExpressionProblemsText(std::exchange(problems_, {})));

  if (destination == QLatin1String("P")) {
    if (ShowPreview) ShowPreview(report_.Pages(), report_.title);
    return true;
  }
  const TPrintOptions& options = PrintOptions();
  // The init codes must come before the page text. A request for 0 copies still prints one.
  const QByteArray bytes = PortInitCodes(options.PrintType, options.SendPageLength, options.FormLines) +
                           report_.PortBytes(0, 0, std::max(request.copies, 1));
  if (Outcome sent = SendToPort(ProgramFolder, options.PortName, bytes); !sent) {
    return Fail(sent.Message());
  }
  return true;
}

bool TReportAghi::LayOut(const QString& modelPath, const QList<ModelFieldRecord>& records, qint64 documentId) {
  const ModelPageRecord& page = session_.CurrentModelPage;
  // Starting from a new report drops the cells of an earlier layout, which would otherwise print
  // again.
  report_ = TTextReport();
  report_.title = QFileInfo(modelPath).completeBaseName();
  report_.pageLength = geometry_.pageLength;
  report_.pageWidth = geometry_.pageColumns;
  report_.marginLeft = std::max(0, page.MARGINELEFT);
  report_.marginTop = std::max(0, page.MARGINETOP);
  report_.footerOnLastPage = true;
  report_.header.lines = geometry_.headerLines;
  // A switched-off detail band takes no lines, so its rows never start a page.
  report_.detail.enabled = geometry_.detailEnabled;
  report_.detail.lines = geometry_.detailEnabled ? geometry_.detailLines : 0;
  report_.footer.enabled = geometry_.footerEnabled;
  report_.footer.lines = geometry_.footerLines;

  money_ = CompanyMoneyOf(data_.DataSet(kSlotParacon));
  const TInputServices inputs = OperatorInputs();
  // Each text grows only into the free columns beside its box.
  const QList<TFieldPlace> places = DotMatrixFieldPlaces(records, page, geometry_);
  int elements = 0;
  // places runs parallel to records, so a skipped record still uses up its index. Counting with
  // elements instead would give later fields the wrong box.
  for (qsizetype i = 0; i < records.size(); ++i) {
    const std::optional<TPreparedField> field = PrepareField(data_, records[i], documentId, inputs, money_);
    // Text output has no pictures. They are not counted either, so a model holding nothing else is
    // refused below.
    if (!field || field->kind == TPreparedField::Picture) continue;
    ++elements;
    AddElement(*field, places[i]);
  }
  // A model that lays out nothing would print blank pages as a success.
  if (elements == 0) return Fail(DamagedModel(modelPath, QStringLiteral("nessun campo da stampare")).Message());
  return true;
}

// "R" is the detail band and "P" the footer. Any other section, even an empty one, falls to the
// header.
TTextBand* TReportAghi::BandOf(const QString& section) {
  if (section == QLatin1String("R")) return &report_.detail;
  if (section == QLatin1String("P")) return &report_.footer;
  return &report_.header;
}

void TReportAghi::AddElement(const TPreparedField& field, const TFieldPlace& place) {
  const ModelFieldRecord& r = field.record;
  TTextCell cell;
  cell.kind = TCellKind::Computed;
  // A due date adds its table to the name, so the same field from two tables gives two distinct
  // names.
  cell.name = field.kind == TPreparedField::DueDate ? r.Campo.trimmed() + r.Tabella.trimmed() : r.Campo.trimmed();
  // Nothing is written past the line's end: a longer text would run onto
  // the next line of the form.
  cell.row = int(place.box.top());
  cell.column = int(place.box.left());
  cell.width = int(place.box.width());
  cell.whole = place.whole;
  cell.roomColumn = int(place.room.left());
  cell.roomWidth = int(place.room.width());
  cell.roomLines = int(place.room.height());
  cell.wrap = r.AutoStrech;
  // 1 aligns right and 2 centres; with any other value both flags stay false.
  cell.alignRight = r.Allineamento == 1;
  cell.alignCenter = r.Allineamento == 2;
  cell.autoSize = r.AutoSize && DecodedFieldOf(r) != TDecodedField::DueAmount;
  cell.bold = r.FontGrassetto;
  cell.italic = r.FontItalic;
  cell.underline = r.FontSottolineato;
  // The text comes from beforePrint, which can also suppress the cell; this one just gives an
  // empty start.
  cell.compute = [] { return QString(); };
  // A description too wide for its room prints cut visibly.
  auto description = std::make_shared<bool>(false);
  // The prepared field is copied, as the caller's loop variable is gone when the report runs. The
  // shared flag is written by FieldText and read by cutsVisibly, and copies of the cell keep
  // pointing to the same one.
  cell.beforePrint = [this, field, description](const TTextCell&, QString& text, bool& print) {
    // The pages made so far serve as the current page number. In a document of 3 pages, the first
    // run compares with 0 and the second with 3.
    const int page = int(report_.Pages().size());
    text = FieldText(field, data_, money_, {PrinterVariant::DotMatrix, page == lastPage_}, page, &print,
                     &problems_, &refusals_, description.get());
  };
  cell.cutsVisibly = [description] { return *description; };
  // With duplicate names the first record is kept.
  if (!cellFields_.contains(cell.name)) cellFields_.insert(cell.name, r);
  BandOf(r.Sez.trimmed())->Add(cell);
}

}  // namespace crv

// TDocDesign: the field list, choosing, loading and saving a model, the
// preview on a stored document and closing.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include "books/company_context.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/lists/list_pickers.h"
#include "invoicing/engine/most_document_parts.h"
#include "invoicing/windows/doc_design.h"
#include "invoicing/windows/movable_controls.h"
#include "invoicing/windows/report_aghi.h"
#include "invoicing/windows/report_form.h"
#include "platform/paths.h"

namespace crv {

namespace {

// Takes a model through its whole stay in the designer: preparing the window, reading the field
// list into the tree, choosing, loading, saving and previewing the model, and closing. Prepare has
// to run first, because it sets the scratch path and fills the dialog hooks still empty.
// LoadModelFile rebuilds the controls from Design.Fields, while saving and previewing work on the
// file named by Design.ModelPath. Design.Modified decides whether leaving or previewing first asks
// to save.
const QString kFilter = QStringLiteral("File modelli documenti|*.sdf");
const QString kNotSaved = QString::fromUtf8("Il modello non è stato salvato. Salvare?");

// "Description|pattern" as a file dialog filter.
QString DialogFilter(const QString& filter) {
  // The parts are taken in pairs, so a last description without a pattern is dropped. "File
  // modelli documenti|*.sdf" becomes "File modelli documenti (*.sdf)", and further pairs are
  // joined with ";;", the separator Qt expects.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  return out.join(QStringLiteral(";;"));
}

}  // namespace

int TDocDesign::Execute(const QString& fieldListName, int pageWidthMm, int pageHeightMm) {
  // Everything that needs no visible window is done before exec(), which blocks until the window
  // closes. A confirmed close goes through reject(), so the value returned is then
  // QDialog::Rejected.
  Prepare(fieldListName, pageWidthMm, pageHeightMm);
  // The whole screen also where no window manager maximises.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  return exec();
}

// Each hook gets its default only when it is empty, so one set before this call stays in force.
// CaricaLabel comes after the paths because it uses both FieldListName and ScratchPath.
void TDocDesign::Prepare(const QString& fieldListName, int pageWidthMm, int pageHeightMm) {
  FieldListName = fieldListName;
  ScratchPath = QDir(ConfigModelsFolder).filePath(QStringLiteral("TempLbl.$$$"));
  pageWidthMm_ = pageWidthMm;
  pageHeightMm_ = pageHeightMm;
  ChosenDocument = 0;
  Anteprima->setEnabled(fieldListName.trimmed().toUpper() != QLatin1String("FATTURA"));
  if (!ModelFileDialog)
    ModelFileDialog = [this](bool save) -> std::optional<QString> {
      QFileDialog dialog(this, save ? QStringLiteral("Salva modello") : QStringLiteral("Carica modello"),
                         ConfigModelsFolder, DialogFilter(kFilter));
      dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setDefaultSuffix(QStringLiteral("SDF"));
      // Cancelling gives nothing, while accepting without a file gives an empty string. The
      // callers keep the two apart: only the second is answered with the message that a name is
      // needed.
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      const QStringList files = dialog.selectedFiles();
      return files.isEmpty() ? QString() : files.first();
    };
  if (!PictureDialog)
    PictureDialog = [this] {
      return QFileDialog::getOpenFileName(
          this, QStringLiteral("Immagine"), ConfigModelsFolder.toUpper(),
          DialogFilter(QStringLiteral("All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp *.ico *.emf *.wmf|Bitmaps (*.bmp)|*.bmp|"
                                      "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf")));
    };
  if (!ChooseDocument)
    ChooseDocument = [this]() -> qint64 {
      // Zero stands for no document, and PreviewClick refuses it. A key that is not a number gives
      // zero as well, through toLongLong.
      if (!OpenList(QStringLiteral("PARCFAT"), QStringLiteral("DEFAULT"), this, QVariant(), QString())) return 0;
      return LookupKey.trimmed().toLongLong();
    };
  if (!PrintPreview)
    PrintPreview = [this](const QString& file, qint64 document, bool orders) {
      return DefaultPreview(file, document, orders);
    };
  if (!MostDocumentParts)
    MostDocumentParts = [] {
      // Without a company's documents, only the goods header's rates are
      // known.
      TPartCounts most{1, kVatRates};
      if (CurrentCompanyOpen()) {
        CompanyContext company = CurrentCompanyContext();
        // A failed read is shown but does not stop the caller, which gets whatever counts are in
        // most at that point.
        if (Outcome read = ReadMostDocumentParts(company, &most); !read) ShowErrorBox(read);
      }
      return most;
    };
  ShowPageSettings();
  RefreshGrid();
  CaricaLabel();
}

void TDocDesign::CaricaLabel() {
  const QString name = FieldListName.trimmed().isEmpty() ? QStringLiteral("Label.txt") : FieldListName.trimmed();
  FieldList = ReadFieldListFile(ResolvePath(QDir(ConfigModelsFolder).filePath(name)));
  // PlaceField reads entries back from this scratch file by number, so it is written from the same
  // list as the tree. A failed write is reported and the tree is still filled.
  if (Outcome written = WriteFieldListScratch(ScratchPath, FieldList); !written) ShowErrorBox(written.Message());
  ListaCampi->clear();
  // These items hang directly from the tree and have no parent, which is how EntryChosen tells
  // them from the group entries that can be chosen.
  for (int number : FieldList.topLevel)
    new QTreeWidgetItem(ListaCampi, {FieldList.Entry(number)->TreeText()});
  for (const TFieldListGroup& group : FieldList.groups) {
    auto* node = new QTreeWidgetItem(ListaCampi, {group.title});
    for (int number : group.entries) new QTreeWidgetItem(node, {FieldList.Entry(number)->TreeText()});
  }
}

// Unlike ChooseModel, cancelling here leads to the closing question. True means that a name was
// given and its load was run; a load that fails shows its own message.
bool TDocDesign::AskForModel() {
  asking_ = true;
  const std::optional<QString> chosen = ModelFileDialog ? ModelFileDialog(false) : std::nullopt;
  bool loaded = false;
  if (!chosen) {
    CloseQuestion();
  } else if (chosen->trimmed().isEmpty()) {
    ShowErrorBox(QStringLiteral("E' necessario specificare il nome del modello"));
  } else {
    LoadModelFile(*chosen);
    loaded = true;
  }
  asking_ = false;
  return loaded;
}

bool TDocDesign::ChooseModel() {
  asking_ = true;
  const std::optional<QString> chosen = ModelFileDialog ? ModelFileDialog(false) : std::nullopt;
  asking_ = false;
  if (!chosen) return false;
  if (chosen->trimmed().isEmpty()) {
    ShowErrorBox(QStringLiteral("E' necessario specificare il nome del modello"));
    return false;
  }
  // The document picked for the previous model is forgotten, so the next preview of a stored
  // document asks for one again.
  ChosenDocument = 0;
  LoadModelFile(*chosen);
  return true;
}

// qDeleteAll frees the controls but leaves their pointers in the map, so the map is cleared right
// after. The selection goes too, because its number would otherwise point at a field of the model
// being left. Deleting through an empty editor_ does nothing.
void TDocDesign::ClearFields() {
  delete editor_.data();
  qDeleteAll(controls_);
  controls_.clear();
  SelectedNumber = 0;
  SelectedName.clear();
  SelectedKind.clear();
  LastField = QRect();
}

void TDocDesign::LoadModelFile(const QString& path) {
  ClearFields();
  const QString file = ReplaceModelExt(path, QStringLiteral("SDF"));
  const QString name = QFileInfo(file).fileName();
  QStringList missing;
  ProgressOpen(QStringLiteral("Caricamento modello ") + name + QStringLiteral(" in corso"), 1);
  const Outcome loaded = Design.Load(file, ConfigModelsFolder, &missing);
  ProgressClose();
  if (!loaded) {
    ShowErrorBox(loaded.Message());
    // A fresh design takes the place of the failed one, so the steps below run the same way after
    // a bad load as after a good one.
    Design = TModelDesign();
  }
  for (const QString& message : missing) ShowErrorBox(message);
  // A model made before the printers checked whole fields: the operator
  // learns which fields to move, widen or write smaller before it is saved.
  if (const QString problem = Design.PrintProblem(); loaded && !problem.isEmpty())
    ShowErrorBox(QStringLiteral("I campi seguenti non stanno interi nella pagina e vanno spostati, allargati o "
                                "scritti più piccoli:\n") +
                 problem);
  EventScrollbox1->horizontalScrollBar()->setValue(0);
  EventScrollbox1->verticalScrollBar()->setValue(0);
  // ChangeDefaultFont returns at once while this is set, so its question cannot come up while the
  // controls are being made.
  loading_ = true;
  for (const TDesignField& field : Design.Fields) MakeControl(field);
  loading_ = false;
  ShowPageSettings();
  SetCaption();
  Salva->setEnabled(Design.Modified);
  RefreshGrid();
  // Said over the model drawn: what the file holds that the design does not
  // show, and what it will print.
  if (const QString note = Design.HeldNote(); loaded && !note.isEmpty()) ShowErrorBox(note, 1);
  // After a failed load the text told for the previous model must not remain, or a later save with
  // the same limits would take them for already told.
  toldLimits_.clear();
  if (loaded) TellPartLimits(false);
}

void TDocDesign::TellPartLimits(bool onlyWhenChanged) {
  // A line skipped, or one held twice, is a fault of the model, said every
  // time.
  if (const QString gaps = Design.PartGaps(); !gaps.isEmpty()) ShowErrorBox(gaps);
  if (const QString repeats = Design.PartRepeats(); !repeats.isEmpty()) ShowErrorBox(repeats);
  const QString limits = Design.PartLimits(MostDocumentParts ? MostDocumentParts() : TPartCounts{1, kVatRates});
  // The text is remembered even when nothing is shown. If a save finds limits, the next finds none
  // and a third finds the same limits again, the third differs from the stored empty text and is
  // told.
  if (limits.isEmpty() || (onlyWhenChanged && limits == toldLimits_)) {
    toldLimits_ = limits;
    return;
  }
  toldLimits_ = limits;
  ShowErrorBox(limits, 1);
}

void TDocDesign::SetCaption() {
  setWindowTitle(QStringLiteral(" Modello ") + QFileInfo(Design.ModelPath).fileName());
}

void TDocDesign::MarkModified() {
  Design.Modified = true;
  Salva->setEnabled(true);
}

void TDocDesign::SaveClick() {
  asking_ = true;
  const std::optional<QString> chosen = ModelFileDialog ? ModelFileDialog(true) : std::nullopt;
  asking_ = false;
  QString path = Design.ModelPath;
  if (chosen && !chosen->trimmed().isEmpty()) {
    path = ReplaceModelExt(*chosen, QStringLiteral("SDF"));
    Design.ModelPath = path;
    SetCaption();
  }
  if (path.isEmpty()) return;
  const QString name = QFileInfo(path).fileName();
  ProgressOpen(QStringLiteral("Salvataggio modello ") + name + QStringLiteral(" in corso ..."), 1);
  const Outcome saved = Design.Save(path);
  ProgressClose();
  // After a failed save the button keeps its state and no limits are told, so the operator can try
  // again.
  if (!saved) {
    ShowErrorBox(saved.Message());
    return;
  }
  Salva->setEnabled(false);
  TellPartLimits(true);
}

// False means only that a save was tried and failed. Nothing to save, a refusal by the operator
// and a good save all give true.
bool TDocDesign::SaveBeforeLeaving() {
  if (!Design.Modified || Design.ModelPath.isEmpty()) return true;
  if (!AskConfirmation(kNotSaved)) return true;
  const Outcome saved = Design.Save(Design.ModelPath);
  if (!saved) ShowErrorBox(saved.Message());
  Salva->setEnabled(Design.Modified);
  return bool(saved);
}

void TDocDesign::PreviewClick() {
  const bool orders = OrigineOrdini->isChecked();
  // Without EleDoc the document chosen last is used again, so a model can be tried repeatedly on
  // the same one. With OrigineOrdini checked the list is not opened and the number already held is
  // used.
  if (!orders && (EleDoc->isChecked() || ChosenDocument == 0))
    ChosenDocument = ChooseDocument ? ChooseDocument() : 0;
  if (ChosenDocument == 0) {
    ShowErrorBox(QStringLiteral("Documento non presente"));
    return;
  }
  // The preview is given a file name, not the design in memory, so pending changes show up in it
  // only once they are saved.
  SaveBeforeLeaving();
  if (Design.ModelPath.isEmpty() || !PrintPreview) return;
  PrintPreview(QFileInfo(Design.ModelPath).fileName(), ChosenDocument, orders);
}

bool TDocDesign::DefaultPreview(const QString& modelFile, qint64 document, bool orders) {
  CompanyContext company = CurrentCompanyContext();
  const QString path = QDir(ConfigModelsFolder).filePath(modelFile);
  TModelSession session;
  int pages = 0;
  // The value is taken from the first page record in the model's siz file; when none can be read,
  // the one in the design stands.
  if (session.ReadModelPage(ReplaceModelExt(path, QStringLiteral("siz")), 1, &pages) && pages > 0)
    Design.Page.AGHI = session.CurrentModelPage.AGHI;
  // The side of the model matters only for orders: a supplier order reads TORDFOR, RORDFOR and
  // FORNITO, whereas a stored document reads PARCFAT, PARCFATRIG and CLIENTI on either side.
  const bool supplier = Design.Side() == DocumentSide::Supplier;
  const QString master = orders ? (supplier ? QStringLiteral("TORDFOR") : QStringLiteral("TORDCLI")) : QStringLiteral("PARCFAT");
  const QString detail = orders ? (supplier ? QStringLiteral("RORDFOR") : QStringLiteral("RORDCLI")) : QStringLiteral("PARCFATRIG");
  const QString registry = orders && supplier ? QStringLiteral("FORNITO") : QStringLiteral("CLIENTI");
  const QString kind = orders ? QStringLiteral("ORDINI") : QStringLiteral("DOCFATT");
  QString destination;
  if (Design.Page.AGHI < 2) {
    TReportForm printer(company);
    if (!printer.AskPrintOptions(path, &destination)) return false;
    const bool printed = printer.PrintDocument(master, detail, kind, modelFile, 1, destination, document, registry);
    // A false result alone is not reported as an error; the message appears only when the printer
    // says it failed.
    if (!printed && printer.Failed()) ShowErrorBox(QStringLiteral("Errore durante la stampa."));
    return printed;
  }
  TReportAghi printer(company);
  if (!printer.AskPrintOptions(path, &destination)) return false;
  return printer.PrintDocument(master, detail, kind, modelFile, 1, destination, document, registry);
}

bool TDocDesign::CloseQuestion() {
  asking_ = true;
  const bool close = AskConfirmation(QStringLiteral("Si vuole chiudere la procedura ?"));
  // The save has to come before ModelPath is cleared below, because SaveBeforeLeaving does nothing
  // for a design without a path.
  if (close) SaveBeforeLeaving();
  asking_ = false;
  if (!close) return false;
  QFile::remove(ScratchPath);  // errors ignored
  Design.ModelPath.clear();
  // Set before reject(), so that a close event arriving from here on is accepted instead of asking
  // again.
  closing_ = true;
  reject();
  return true;
}

void TDocDesign::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // The event is refused and the question put off to the event loop, so it opens after this
  // handler has returned. If the operator agrees, CloseQuestion closes the window itself.
  event->ignore();
  QTimer::singleShot(0, this, [this] { CloseQuestion(); });
}

}  // namespace crv

/*
 * Loads a quadro's model into the object, then its program and tables, and finally runs its record
 * events and shows it. OpenModelFiles drives the sequence: ClearModel empties the old definition,
 * ApplyModelFiles fills header, screen lines and fields, and LoadProgram relies on them. The flags
 * for preview, batch and table use decide which of the last steps are taken.
 */
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/pcode_quadro.h"

// Opening a quadro from its model files.

namespace crv {
namespace {

// Euro quadri of years before 2010 show the lire columns of their screen
// lines as euro ones.
QByteArray EuroScreenText(QByteArray text) {
  const char bar = char(179);
  // Each replacement is as long as what it replaces, so the columns of the line stay in place.
  text.replace(QByteArray(".000") + bar, QByteArray(" ,00") + bar);
  text.replace(".000 ", " ,00 ");
  text.replace(QByteArray(".m") + bar, QByteArray(".e") + bar);
  text.replace(".m ", ".e ");
  return text;
}

}  // namespace

void TPCodeQuadro::ClearModel() {
  header_ = TDefHeader();
  extension_ = TDewBlock();
  fields_.clear();
  helpLines_.clear();
  comments_.clear();
  sections_.Clear();
}

// Success does not mean that a quadro is open: absent model files or an absent program also return
// it. Callers have to look at open_.
Outcome TPCodeQuadro::OpenModelFiles(int mode) {
  // Refused before anything is closed, so the quadro already open stays as it was.
  if (session_->readOnly.On() && (mode == 1 || mode == 3)) {
    ShowMessage(kReadOnlyDeclaration);
    return Outcome::Failure(kReadOnlyDeclaration);
  }
  openMode_ = mode;
  activeSep_ = env_.companyFlag01 != QLatin1String("X");
  if (open_) CloseQuadro();
  ClearModel();

  QuadroModelFiles files;
  bool present = false;
  const Outcome read = ReadQuadroModelFiles(BinFolder(), currentQuadro_, &files, &present);
  if (!read) {
    ShowMessage(read.Message());
    return read;
  }
  if (!present) return Outcome::Success();
  ApplyModelFiles(files);

  // Needs the model applied first, since opening the tables takes the work size and the linked
  // tables from header_.
  if (!LoadProgram()) {
    open_ = false;
    return Outcome::Success();
  }
  // The preview's hidden opening runs no program: it keeps no index list.
  if (preview_) indexList_.reset();
  else indexList_ = std::make_unique<TIndexList>();
  // The free record becomes current before the record events run, so they work on the new record.
  if (mode == 1 && MultiRecord()) {
    const int free = FirstFreeRecord(1);
    if (free > 0) SetCurrentRecTable(free);
  }
  if (asTable_) {
    Display();
  } else {
    if (preview_) ClearComments();
    else if (batch_) ClearComments();
    else LoadComments();
    RunRecordEvents();
    if (open_) Display();
  }
  if (onOpenQuadro) onOpenQuadro(*this);
  if (!machine_.hiddenRun && onInitDisplayQuadro) onInitDisplayQuadro(*this);
  if (onChangeCurrentRecTable) onChangeCurrentRecTable(*this);
  return Outcome::Success();
}

void TPCodeQuadro::ApplyModelFiles(QuadroModelFiles& files) {
  header_ = files.header;
  if (header_.DocumentationName().isEmpty()) header_.SetDocumentationName(header_.Name());
  extension_ = files.extension;
  if (labelInfoQuadro_) labelInfoQuadro_->SetText(header_.Title());
  euroMode_ = IsEuro();
  if (!machine_.hiddenRun || preview_) {
    // The years are compared as text: 2009 sorts before 2010, and so does an empty year.
    const bool rewrite = euroMode_ && OwnYear() < QLatin1String("2010");
    for (TScreenLine line : files.lines) {
      if (rewrite) line.SetTextBytes(EuroScreenText(line.TextBytes()));
      sections_.AddLine(line);
    }
    if (sections_.SectionCount() > 1) sections_.SetCurrentSection(2);
  }
  screenFieldCount_ = 0;
  // Counts places on the screen, not fields: a field shown twice adds two.
  for (const TScreenLine& line : files.lines)
    for (int k = 0; k < line.FieldCount() && k < TScreenLine::kMaxFields; ++k)
      if (line.FieldNumber(k) >= 1 && line.FieldNumber(k) <= files.fields.size()) ++screenFieldCount_;
  for (TFieldRecord field : files.fields) {
    field.SetKindLetter(KindLetterOf(field.Attributes(), field.SourceField()));
    field.SetStorageType(StorageTypeOf(field.TypeChar()));
    // Depends on euroMode_, set above: fields with this bit get two decimals in euro and none
    // otherwise.
    if (field.Attributes() & 128) field.SetDecimals(euroMode_ ? 2 : 0);
    fields_.append(field);
  }
  // One entry per field, which LoadComments relies on when it writes by index.
  helpLines_ = QStringList(fields_.size(), QString());
}

}  // namespace crv

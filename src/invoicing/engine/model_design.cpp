/*
 * Keeps a model in memory while it is designed: Load turns the file's records into numbered
 * fields, the edits change those fields and the page, and Save writes everything back. Each field
 * holds its file record plus an alignment in the dialog's own numbering, so records leave through
 * RecordOf, which joins the two again. Records the design does not show wait in Held, tied to a
 * place among the fields, and return to the file on saving. Store and the page setters apply what
 * they get without asking whether it prints, so ChangeProblem and PageChangeProblem have to be
 * asked first; these judge a copy and change nothing.
 */
#include "invoicing/engine/model_design.h"

#include <QFileInfo>
#include <QSet>

#include "common/font_families.h"
#include "common/rounding.h"
#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_parts.h"
#include "invoicing/engine/model_pictures.h"
#include "invoicing/engine/widest_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace crv {

namespace {

// Blanks around the stored kind and its case do not count, so " i" is a picture as much as "I".
bool IsKind(const ModelFieldRecord& r, const char* kind) {
  return r.TipoRec.trimmed().compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

// Leaves a picture its place, size, section and file name. StoredField and Store both pass
// pictures through here, so nothing a field showed before stays in its record.
void ClearPictureTexts(ModelFieldRecord& r) {
  r.LastPage = r.SegueFlag = r.Lettere = false;
  r.Tabella.clear();
  r.NomeCampo.clear();
  r.Contenuto.clear();
  r.FontTipo.clear();
  r.Lunghezza = r.Righe = r.Decimali = 0;
  r.Separatori = false;
  r.FontColor = r.FontSfondo = r.FontDim = 0;
  r.FontItalic = r.FontGrassetto = r.FontSottolineato = false;
}

}  // namespace

// The file's 0, 1, 2 become the list's -1, 1, 0. An unknown stored value also becomes -1, and so
// goes back to the file as 0.
int ListAlignment(quint8 stored) {
  switch (stored) {
    case 1: return 1;
    case 2: return 0;
    default: return -1;
  }
}

// The inverse of ListAlignment for 0, 1 and 2; a number the list does not have is filed as 0.
quint8 FileAlignment(int listed) {
  switch (listed) {
    case 1: return 1;
    case 0: return 2;
    default: return 0;
  }
}

// From here on the alignment beside the record is the one that counts: RecordOf overwrites
// record.Allineamento with it, so a change made only inside the record is lost.
TDesignField DesignFieldOf(const ModelFieldRecord& record) {
  TDesignField f;
  f.record = record;
  f.alignment = ListAlignment(record.Allineamento);
  return f;
}

ModelFieldRecord RecordOf(const TDesignField& field) {
  ModelFieldRecord r = field.record;
  r.Allineamento = FileAlignment(field.alignment);
  return r;
}

// Starts from the current record, so what the control does not carry (table, decimals, frame and
// the like) survives. The section is worked out again from the top, since a dragged field may have
// entered another band.
ModelFieldRecord StoredField(const ModelFieldRecord& current, const TControlState& c, const ModelPageRecord& page) {
  ModelFieldRecord r = current;
  QString kind = current.TipoRec.trimmed().toUpper();
  // A kind already set is kept; the tag decides only for a record without one, where any tag but
  // zero makes a fixed text.
  if (kind.isEmpty()) kind = c.tag != 0 ? QStringLiteral("C") : QStringLiteral("L");
  r.RecFlag = QStringLiteral("*");
  r.TipoRec = kind;
  r.Nro = TrailingNumber(c.name);
  r.Sez = SectionOfTop(c.top, page);
  r.Campo = c.name;
  r.Width = c.width;
  r.Height = c.height;
  r.Left = c.left;
  r.Top = c.top;
  // A picture stops here: the control's font, colours and alignment mean nothing for it, and going
  // on would refill what was just cleared.
  if (kind == QLatin1String("I")) {
    r.NroLabel = c.tag;
    ClearPictureTexts(r);
    return r;
  }
  const bool text = kind == QLatin1String("C") || kind == QLatin1String("E");
  // Texts and expressions keep the image name and label number they had; the other kinds lose the
  // name and take the control's tag.
  if (!text) {
    r.NomeImg.clear();
    r.NroLabel = c.tag;
  }
  r.Allineamento = FileAlignment(c.alignment);
  r.FontTipo = c.fontName;
  r.FontColor = c.fontColor;
  r.FontSfondo = c.backColor;
  r.FontDim = c.fontSize;
  // The control shows one style: it is set, never cleared.
  if (c.bold) r.FontGrassetto = true;
  if (c.italic) r.FontItalic = true;
  if (c.underline) r.FontSottolineato = true;
  if (text) r.NomeCampo = PadRightWith(r.NomeCampo.trimmed(), QLatin1Char(' '), r.Lunghezza);
  if (kind == QLatin1String("C")) r.Contenuto = c.text;
  return r;
}

// The list entry gives the kind, length and currency, the placement gives the position, and the
// toolbar look gives the font. The section comes from the final top, so it is set after the
// placement.
TNewField NewFieldFromEntry(const TFieldListEntry& entry, const QString& treeText, int number, Placement placement,
                            const QPoint& point, const QRect& last, int surfaceWidth, int lineHeight,
                            const TNewFieldLook& look, const ModelPageRecord& page) {
  const FieldListRecord& e = entry.record;
  TNewField f;
  ModelFieldRecord& r = f.record;
  TModelSession::ResetModelRecord(r);  // a new field inherits nothing of the last one edited
  const QString table = e.Table.trimmed();
  const QString name = e.Field.trimmed();
  const int length = qMax(0, e.Length);
  QString kind = QStringLiteral("L");
  const QString tree = treeText.trimmed().toUpper();
  // A calculated entry is an expression whatever the tree says, as this test comes first; an entry
  // matching none of the three stays a table field.
  if (table.compare(QLatin1String("@CALC"), Qt::CaseInsensitive) == 0) {
    kind = QStringLiteral("E");
    f.tag = entry.number;
    r.Contenuto = e.Expression.trimmed();
  } else if (tree.startsWith(QLatin1String("LABEL"))) {
    kind = QStringLiteral("C");
    f.tag = 1;
  } else if (tree.startsWith(QLatin1String("RIGA"))) {
    kind = QStringLiteral("C");
    f.tag = 2;
  }
  QPoint at = point;
  // One column of 9.9 is left free after the last field: left 100 and width 99 give 208.9, so 209.
  if (placement == Placement::NextColumn) at = QPoint(RoundHalfEven(last.left() + last.width() + 9.9), last.top());
  // One text row further down, 18 units, under the left edge of the last field.
  if (placement == Placement::NextRow) at = QPoint(last.left(), last.top() + 18);
  // The text is filled and then cut to the list's length: a name of 12 characters with length 8
  // shows its first 8.
  f.text = PadRightWith(name, QLatin1Char(' '), length).left(length);
  // A character is 9.9 wide, computed in whole numbers and rounded down: 10 characters take 99, 5
  // take 49.
  int width = length * 99 / 10;
  // A rule ignores the pointer's column and the entry's length: it starts at 1, spans the surface
  // and holds 132 dashes.
  if (f.tag == 2) {
    at.setX(1);
    width = surfaceWidth;
    f.text = PadLeftWith(QString(), QLatin1Char('-'), 132);
  }
  r.RecFlag = QStringLiteral("*");
  r.TipoRec = kind;
  r.Nro = number;
  r.Campo = QStringLiteral("Campo") + QString::number(number);
  r.Tabella = table;
  r.NomeCampo = PadRightWith(name, QLatin1Char(' '), length);
  r.Lunghezza = length;
  r.Righe = 1;
  r.Left = at.x();
  r.Top = at.y();
  r.Width = width;
  r.Height = lineHeight;
  r.Trasparent = true;
  // A blank currency is stored as one space, not as an empty text; the amount test below compares
  // with the exact sign.
  r.Valuta = e.Currency.trimmed().isEmpty() ? QStringLiteral(" ") : e.Currency.trimmed();
  // An amount's box holds the largest amount, thousands separators and all,
  // in characters of the designer's cells: the list's length would cut it.
  if (r.Valuta == QLatin1String("$") && f.tag == 0 && kind == QLatin1String("L")) {
    // The separators are switched on in a copy only, so the box gets room for them while the new
    // field keeps its own setting.
    ModelFieldRecord grouped = r;
    grouped.Separatori = true;
    // Measuring by text size makes the width a count of characters. With 12 of them the box is at
    // least 12 * 99 / 10 = 118 wide, and a wider box from the list's length stays.
    const qsizetype widest =
        WidestFieldText(grouped, PrinterVariant::DotMatrix, [](const QString& t) { return double(t.size()); }).text.size();
    r.Width = std::max(r.Width, int(widest) * 99 / 10);
  }
  r.Allineamento = FileAlignment(e.Alignment);
  const QString family = FamilyWithoutFoundry(look.fontName);
  r.FontTipo = family.isEmpty() ? QStringLiteral("Courier New") : family;
  r.FontDim = look.fontSize > 0 ? look.fontSize : 10;
  r.FontSfondo = 0xFFFFFF;
  // One style: the last of the buttons (italic, bold, underline) that is down.
  if (look.underline)
    r.FontSottolineato = true;
  else if (look.bold)
    r.FontGrassetto = true;
  else if (look.italic)
    r.FontItalic = true;
  if (kind == QLatin1String("C")) r.Contenuto = f.text;
  r.Sez = SectionOfTop(r.Top, page);
  // In the footer a new field starts as printed on the last page, except a fixed text. It needs
  // the section set just above.
  r.LastPage = kind != QLatin1String("C") && r.Sez == QLatin1String("P");
  return f;
}

int GridLine(int n, int spacingTenths, int offset) { return n * spacingTenths / 10 + offset; }

int SnapToLines(int value, int spacingTenths, int offset, int count) {
  if (count < 1 || spacingTenths <= 0) return value;
  const int first = GridLine(1, spacingTenths, offset), last = GridLine(count, spacingTenths, offset);
  // Values outside the lines go to the nearest end. This also guarantees that the search below
  // stops before the last line, so the line n + 1 it compares with exists.
  if (value <= first) return first;
  if (value >= last) return last;
  int n = 1;
  while (n < count && GridLine(n + 1, spacingTenths, offset) <= value) ++n;
  const int lower = GridLine(n, spacingTenths, offset), upper = GridLine(n + 1, spacingTenths, offset);
  return value - lower < upper - value ? lower : upper;
}

// The user's grid comes before the printer's columns. Without it a dot-matrix field goes to the
// nearest column: 25 is 2.5 columns, rounded to 3, so 30.
int SnapLeft(int left, bool snapX, int gridX, int columnCount, bool dotMatrix) {
  if (snapX) return SnapToLines(left, gridX, 1, columnCount);
  if (dotMatrix) return RoundHalfEven(RoundHalfEven(left / 9.9) * 9.9);
  return left;
}

// Unlike the left edge, a dot-matrix top falls back to the start of the row it is in and does not
// go to the nearest: 35 becomes 18.
int SnapTop(int top, bool snapY, int gridY, int rowCount, bool dotMatrix) {
  if (snapY) return SnapToLines(top, gridY, -2, rowCount);
  if (dotMatrix) return top - top % 18;
  return top;
}

// Columns count from 1 and change halfway between two: 0 is column 1, 30 is column 4.
int CellColumn(int x) { return RoundHalfEven(x / 9.9 + 1); }
// Rows count from 1 and change at each full 18 units: 17 is still row 1, 18 is row 2.
int CellRow(int y) { return y / 18 + 1; }

// The model in memory is replaced only after the file has been read, so a failed load leaves the
// one being designed as it was.
Outcome TModelDesign::Load(const QString& modelPath, const QString& modelsFolder, QStringList* messages) {
  const QString path = ReplaceModelExt(modelPath, QStringLiteral("SDF"));
  TModelContent content;
  // A picture whose file is missing cannot be shown: it is held, and the
  // later fields are numbered one lower.
  const ShownRecord shown = [&modelsFolder](const ModelFieldRecord& r) {
    return !IsKind(r, "I") || !ModelPictureFile(modelsFolder, r.NomeImg).isEmpty();
  };
  if (Outcome loaded = LoadModel(path, &content, shown); !loaded) return loaded;
  ModelPath = path;
  Page = content.page;
  Print = content.print;
  // A file without its page counts as changed from the start, though the user has touched nothing.
  Modified = content.pageMissing;
  ClearTextBackground = false;
  Held = content.held;
  Fields.clear();
  for (ModelFieldRecord r : content.fields) {
    // The numbers and names in the file are dropped for 1, 2, 3 in file order. Find and
    // ChangeProblem tell fields apart by number, so two of them must not share one.
    r.Nro = int(Fields.size()) + 1;
    r.Campo = QStringLiteral("Campo") + QString::number(r.Nro);
    if (IsKind(r, "I")) r.NomeImg = r.NomeImg.trimmed();
    Fields.append(DesignFieldOf(r));
  }
  LastNumber = int(Fields.size());
  // Held mixes two sorts: marked records, pictures whose file is missing, are told here; those
  // without the mark are left to HeldNote. The caller may pass no list.
  if (messages)
    for (const THeldRecord& held : Held)
      if (held.record.Stored()) messages->append(QStringLiteral("Non esiste il file ") + held.record.NomeImg.trimmed());
  return Outcome::Success();
}

QString TModelDesign::HeldNote() const {
  QStringList positions;
  // Marked records are passed over, as Load has already named their pictures; with no others the
  // note is empty.
  for (const THeldRecord& held : Held)
    if (!held.record.Stored()) positions << QString::number(held.position);
  if (positions.isEmpty()) return {};
  const QString model = QFileInfo(ModelPath).fileName();
  if (positions.size() == 1)
    return QStringLiteral("Il record %1 del modello %2 non ha il segno \"*\": le stampe lo saltano, il disegno non "
                          "lo mostra e il salvataggio lo conserva com'è.")
        .arg(positions.first(), model);
  return QStringLiteral("I record %1 del modello %2 non hanno il segno \"*\": le stampe li saltano, il disegno non "
                        "li mostra e il salvataggio li conserva come sono.")
      .arg(positions.join(QStringLiteral(", ")), model);
}

// In the order of Fields and without the held records, so the checks built on this list judge only
// what the design shows.
QList<ModelFieldRecord> TModelDesign::Records() const {
  QList<ModelFieldRecord> records;
  for (const TDesignField& f : Fields) records.append(RecordOf(f));
  return records;
}

QString TModelDesign::PrintProblem(const ModelPageRecord& page, const TDesignerPrintValues& print) const {
  return DesignedModelProblem(page, print, Records());
}

// Nothing is written while a field does not print whole. The path and the changed mark move only
// after a successful write, so a failed save keeps the model marked as changed; saving under
// another name makes that file the current one.
Outcome TModelDesign::Save(const QString& modelPath) {
  // A model saved is one its printer prints whole: a field cut by the edge
  // would print a wrong amount without a word.
  if (const QString problem = PrintProblem(); !problem.isEmpty())
    return Outcome::Failure(QStringLiteral("Modello non salvato: i campi devono stare interi nella pagina\n") +
                            problem);
  TModelContent content;
  content.page = Page;
  content.print = Print;
  content.fields = Records();
  // The held records go back with their places; without this line a save would delete them from
  // the file.
  content.held = Held;
  const QString path = ReplaceModelExt(modelPath, QStringLiteral("SDF"));
  if (Outcome saved = SaveModel(path, content); !saved) return saved;
  ModelPath = path;
  Modified = false;
  return Outcome::Success();
}

namespace {

// The errors of `after` whose field has none in `before`.
QString NewFieldErrors(const QStringList& before, const QStringList& after) {
  // Errors are compared by the part before the colon, the field, and not by reason: a field
  // already too wide that now also meets another is not new.
  auto fieldOf = [](const QString& error) { return error.left(error.indexOf(QStringLiteral(": "))); };
  QSet<QString> failing;
  for (const QString& error : before) failing.insert(fieldOf(error));
  QStringList news;
  for (const QString& error : after)
    if (!failing.contains(fieldOf(error))) news << error;
  return news.join(QLatin1Char('\n'));
}

}  // namespace

// Returns the reasons to refuse the change, one a line, or nothing. A number not yet in the design
// is taken as a new field and judged together with the others.
QString TModelDesign::ChangeProblem(const ModelFieldRecord& changed) const {
  // The field is judged as the printers will read it from the file.
  const ModelFieldRecord record = ModelFieldAsRead(changed);
  // Sizes no model holds are refused before anything is measured.
  if (const QString problem = StoredFieldProblem(record); !problem.isEmpty()) return FieldError(record, problem);
  // The change is tried on a copy, so a refused one leaves the design untouched.
  QList<ModelFieldRecord> after = Records();
  bool replaced = false;
  for (ModelFieldRecord& r : after)
    if (r.Nro == record.Nro) {
      // Storing a field as it is changes nothing.
      if (r == record) return {};
      r = record;
      replaced = true;
    }
  if (!replaced) after.append(record);
  // On a page that is itself wrong the fields cannot be judged together, so the changed one is
  // judged alone and the others are left out.
  if (!DesignedPageProblem(Page, Print).isEmpty()) {
    const QString problem = DesignedFieldProblem(record, Page, Print);
    return problem.isEmpty() ? QString() : FieldError(record, problem);
  }
  // The changed field prints whole after the change, whether or not it did
  // before; any other field that printed whole still does (one that did
  // not is left to its own change, so that an old model is mended one
  // field at a time).
  const QStringList errors = DesignedFieldErrors(Page, Print, after);
  // An error with an empty reason is the opening every error of this field shares, separator
  // included, which keeps Campo1 from matching those of Campo12.
  const QString own = FieldError(record, QString());
  QStringList refused;
  for (const QString& error : errors)
    if (error.startsWith(own)) refused << error;
  // When the field had no error before, its own come back here too; the loop below drops those
  // already listed.
  const QString others = NewFieldErrors(DesignedFieldErrors(Page, Print, Records()), errors);
  for (const QString& error : others.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!refused.contains(error)) refused << error;
  return refused.join(QLatin1Char('\n'));
}

// Empty also when the page itself is wrong, as there is then nothing to measure on; it does not
// mean that the parts fit.
QString TModelDesign::PartLimits(const TPartCounts& most) const {
  if (!DesignedPageProblem(Page, Print).isEmpty()) return {};
  return ModelPartLimits(ModelPath, Records(), DesignedPrintPage(Page, Print), most);
}

QString TModelDesign::PartGaps() const { return PartGapMessage(ModelPath, Records()); }

QString TModelDesign::PartRepeats() const { return PartRepeatMessage(ModelPath, Records()); }

QString TModelDesign::PageChangeProblem(const ModelPageRecord& page, const TDesignerPrintValues& print) const {
  if (const QString problem = DesignedPageProblem(page, print); !problem.isEmpty()) return problem;
  const QList<ModelFieldRecord> records = Records();
  // If the current page is wrong there is nothing to compare with, so every field failing on the
  // new page is reported, not just those it breaks.
  const QStringList before = DesignedPageProblem(Page, Print).isEmpty() ? DesignedFieldErrors(Page, Print, records)
                                                                         : QStringList();
  return NewFieldErrors(before, DesignedFieldErrors(page, print, records));
}

// The pointer leads into the list itself: adding or removing a field can make it invalid, so it
// must not be kept across Store, Remove or Load.
TDesignField* TModelDesign::Find(int number) {
  for (TDesignField& f : Fields)
    if (f.Number() == number) return &f;
  return nullptr;
}

// Replaces the field with the same number in its place, keeping the print order, or adds it at the
// end.
void TModelDesign::Store(const ModelFieldRecord& record) {
  // Kept as the file will hold it, so that every check judges what prints.
  ModelFieldRecord r = ModelFieldAsRead(record);
  // Once the user has chosen to clear text backgrounds, each field stored later loses its own,
  // until the next Load resets the choice.
  if (ClearTextBackground) r.SfondoTesto = false;
  if (IsKind(r, "I")) ClearPictureTexts(r);
  const TDesignField row = DesignFieldOf(r);
  if (TDesignField* existing = Find(r.Nro))
    *existing = row;
  else
    Fields.append(row);
  // The highest number so far. Remove does not lower it, so a number counted on from here does not
  // repeat a deleted field's.
  LastNumber = qMax(LastNumber, r.Nro);
  Modified = true;
}

// The fields left keep their numbers, so gaps are normal until the model is loaded again.
Outcome TModelDesign::Remove(int number) {
  for (qsizetype i = 0; i < Fields.size(); ++i)
    if (Fields[i].Number() == number) {
      Fields.removeAt(i);
      // What the file held after the field stays after the field before it.
      for (THeldRecord& held : Held)
        if (held.after > i) --held.after;
      Modified = true;
      return Outcome::Success();
    }
  return Outcome::Failure(QStringLiteral("Non è possibile cancel. il campo"));
}

// Only a background text outside the header needs the question, and not after the user has agreed
// to clear them, since Store then does it unasked.
bool TModelDesign::AsksTextBackground(const ModelFieldRecord& record) const {
  return record.SfondoTesto && record.Sez.trimmed() != QLatin1String("T") && !ClearTextBackground;
}

// A supplier code decides at once, wherever it stands; a customer code is only noted, because a
// supplier code may still follow.
DocumentSide TModelDesign::Side() const {
  bool customer = false;
  for (const TDesignField& f : Fields) {
    const QString name = f.record.NomeCampo.trimmed().toUpper();
    if (name == QLatin1String("CODFOR")) return DocumentSide::Supplier;
    if (name == QLatin1String("CODCLI")) customer = true;
  }
  return customer ? DocumentSide::Customer : DocumentSide::None;
}

void TModelDesign::SetPageType(const QString& type) {
  ApplyPageType(Page, type);
  Modified = true;
}

// Values out of range are pulled to the nearest limit without a word: 150 row lines become 99, a
// width of 0 becomes 1. The model counts as changed even when the value stays the same.
void TModelDesign::SetPageValue(PageValue which, int value) {
  switch (which) {
    case PageValue::Width: Page.LARGHEZZA = qMax(1, value); break;
    case PageValue::Height: Page.ALTEZZA = qMax(1, value); break;
    case PageValue::Header: Page.TESTATA = qMax(1, value); break;
    case PageValue::Body: Page.CORPO = qMax(1, value); break;
    case PageValue::Rows: Page.RIGHIDOC = qMax(1, value); break;
    case PageValue::RowLines: Page.NrRighe = qBound(0, value, 99); break;
    case PageValue::MarginTop: Page.MARGINETOP = qBound(0, value, 999); break;
    case PageValue::MarginLeft: Page.MARGINELEFT = qBound(0, value, 999); break;
    case PageValue::Cpi: Page.CPI = qBound(0, value, 4); break;
    case PageValue::Printer: Page.AGHI = qBound(0, value, 2); break;
  }
  Modified = true;
}

// All fields change or none: the new font is tried on a copy, which replaces the fields only when
// no further field fails. Pictures have no font and are left alone.
Outcome TModelDesign::ChangeFont(const QString& fontName) {
  if (const QString problem = ModelFontProblem(fontName); !problem.isEmpty()) return Outcome::Failure(problem);
  QList<TDesignField> changed = Fields;
  for (TDesignField& f : changed)
    if (!IsKind(f.record, "I")) f.record.FontTipo = FamilyWithoutFoundry(fontName);
  // As any change: no field that prints whole stops doing so.
  if (DesignedPageProblem(Page, Print).isEmpty()) {
    QList<ModelFieldRecord> after;
    for (const TDesignField& f : changed) after.append(RecordOf(f));
    if (const QString news = NewFieldErrors(DesignedFieldErrors(Page, Print, Records()),
                                            DesignedFieldErrors(Page, Print, after));
        !news.isEmpty())
      return Outcome::Failure(news);
  }
  Fields = changed;
  Modified = true;
  return Outcome::Success();
}

QString ModelFontProblem(const QString& fontName) {
  const QString name = FamilyWithoutFoundry(fontName);
  // The limit applies to the name as encoded for the file and without its foundry, which is how it
  // is stored.
  if (EncodeText(name).size() <= kFontTipoCapacity) return {};
  return QStringLiteral("Il nome del carattere \"%1\" supera i %2 caratteri che il modello conserva: la stampa "
                        "userebbe un altro carattere (sceglierne uno dal nome più corto)")
      .arg(name)
      .arg(kFontTipoCapacity);
}

TPropertyActivation PropertyActivation(const ModelFieldRecord& record, const QString& fieldName, int aghi) {
  TPropertyActivation a;
  a.barcode = fieldName.trimmed().toUpper() == QLatin1String("BARCODE");
  a.pictureBackground = IsKind(record, "I");
  a.textBackground = record.Sez.trimmed().toUpper() == QLatin1String("T");
  a.money = record.Valuta == QLatin1String("$");
  a.noAutoSize = aghi == 2 && record.Allineamento == 1 && record.Separatori;
  return a;
}

// Every check comes before the first write to the record, so after a failure it is exactly as it
// was and the dialog can stay open.
Outcome ApplyProperties(const TPropertyValues& v, const QString& surfaceName, ModelFieldRecord* record) {
  bool widthOk = false, heightOk = false;
  const int width = v.largh.trimmed().toInt(&widthOk);
  if (!widthOk) return Outcome::Failure(QStringLiteral("'") + v.largh + QStringLiteral("' non è un valore intero valido"));
  const int height = v.altez.trimmed().toInt(&heightOk);
  if (!heightOk) return Outcome::Failure(QStringLiteral("'") + v.altez + QStringLiteral("' non è un valore intero valido"));
  // Sizes the printers would refuse are refused here, while the dialog is open.
  for (const auto& [name, value] : {std::pair{"Larghezza", width}, std::pair{"Altezza", height}})
    if (const QString problem = RangeProblem(QLatin1String(name), value, kFieldSize); value > 0 && !problem.isEmpty())
      return Outcome::Failure(problem);
  if (const QString problem = ModelFontProblem(v.fontName); !problem.isEmpty()) return Outcome::Failure(problem);
  // Unlike width and height, these numbers do not stop the dialog: a text that is not a number
  // gives the fallback, so a length of "abc" is stored as 1.
  auto integer = [](const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
  };
  ModelFieldRecord& r = *record;
  r.RecFlag = QStringLiteral("*");
  r.TipoRec = v.tipo.trimmed().toUpper().left(1);
  r.TipoBarcode = v.barcode;
  // A barcode type from 1 to 5 overrides the kind chosen in the dialog, so this must follow the
  // line that sets it.
  if (v.barcode >= 1 && v.barcode <= 5) r.TipoRec = QStringLiteral("B");
  const QString section = v.sez.trimmed().toUpper();
  // Any other section text is ignored and the field stays in the band it had.
  if (section == QLatin1String("T") || section == QLatin1String("R") || section == QLatin1String("P")) r.Sez = section;
  r.Campo = surfaceName;
  r.Nro = integer(v.nro, 0);
  r.Tabella = v.tabella.left(kTabellaCapacity);
  r.Contenuto = v.contenuto.left(kContenutoCapacity);
  r.Lunghezza = integer(v.len, 1);
  r.Righe = integer(v.righe, 1);
  r.Decimali = v.decimali;
  // Zero and negative sizes passed the range check above on purpose: they are stored as 10.
  r.Width = width <= 0 ? 10 : width;
  r.Height = height <= 0 ? 10 : height;
  r.FrameWidth = v.frameWidth;
  r.DrawTop = v.frameTop;
  r.DrawLeft = v.frameLeft;
  r.DrawRight = v.frameRight;
  r.DrawBottom = v.frameBottom;
  r.Allineamento = quint8(v.alignment);
  r.FontTipo = FamilyWithoutFoundry(v.fontName);
  r.FontDim = v.fontSize;
  r.FontColor = v.fontColor;
  r.FontSfondo = v.backColor;
  r.FontItalic = v.italic;
  r.FontGrassetto = v.bold;
  r.FontSottolineato = v.underline;
  r.Trasparent = v.transparent;
  r.AutoSize = v.autoSize;
  r.AutoStrech = v.stretch;
  r.Separatori = v.separators;
  r.Lettere = v.words;
  r.Euro = v.euro;
  r.LastPage = v.lastPage;
  // The two flags exclude each other, and the last page wins when both are ticked.
  r.SegueFlag = v.follows && !v.lastPage;
  r.Sfondo = v.pictureBackground;
  r.SfondoTesto = v.textBackground;
  r.ShowZero = v.showZero;
  r.FillZeroDx = v.fillZero ? QStringLiteral("1") : QStringLiteral("0");
  r.FrameColor = 0;
  return Outcome::Success();
}

}  // namespace crv

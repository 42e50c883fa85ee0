/*
 * Turns print-model records into fixed-size byte arrays and back, and answers small questions
 * about fields and pages. Each encoder fills a RecordWriter at fixed offsets, and its decoder
 * reads the same offsets through a RecordReader, so the two must change together. A decoder checks
 * the size first, reads into a local record, and hands that over only when no text was damaged.
 * The renumbering patches raw bytes without decoding the rest, and the search for copies relies on
 * equal records encoding to equal bytes.
 */
#include "invoicing/engine/model_records.h"

#include <QHash>

#include <QtEndian>

#include "common/rounding.h"
#include "platform/codepage.h"

namespace crv {

namespace {

// Writes members at their offsets into a zero-filled record.
class RecordWriter {
 public:
  // The gaps between members are not written by anyone, so the zero fill is what makes them zero
  // and the bytes of equal records equal.
  explicit RecordWriter(int size) : bytes_(size, '\0') {}
  void Int(int offset, qint32 value) { qToLittleEndian(value, bytes_.data() + offset); }
  void Bool(int offset, bool value) { bytes_[offset] = value ? 1 : 0; }
  void Byte(int offset, quint8 value) { bytes_[offset] = char(value); }
  // A length-prefixed text of `capacity` characters, optionally padded.
  void Text(int offset, int capacity, const QString& text, bool padded = false) {
    // The cut comes after the encoding, so capacity counts the bytes stored.
    QByteArray encoded = EncodeText(text).left(capacity);
    // Padding comes before the length byte is set, so a padded text records its full capacity:
    // "ab" in 25 characters has length 25, not 2.
    if (padded && encoded.size() < capacity) encoded.append(capacity - encoded.size(), ' ');
    bytes_[offset] = char(encoded.size());
    std::copy(encoded.cbegin(), encoded.cend(), bytes_.begin() + offset + 1);
  }
  QByteArray Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

// Reads members at their offsets; a text longer than its capacity marks the
// record as damaged, and the first such text is named.
class RecordReader {
 public:
  // Keeps a reference to the array, not a copy: it must outlive the reader, so don't pass a
  // temporary.
  explicit RecordReader(const QByteArray& bytes) : bytes_(bytes) {}
  qint32 Int(int offset) const { return qFromLittleEndian<qint32>(bytes_.constData() + offset); }
  // Any byte but zero is true, while the writer stores only 1; a flag read as 255 is therefore
  // written back as 1.
  bool Bool(int offset) const { return bytes_[offset] != 0; }
  quint8 Byte(int offset) const { return quint8(bytes_[offset]); }
  QString Text(int offset, int capacity, const char* member) {
    // The cast matters where char is signed: a length byte of 200 would become -56 and pass the
    // check below.
    const int length = quint8(bytes_[offset]);
    if (length > capacity) {
      // Later damage doesn't replace the first. Reading goes on after it because each member has
      // its own fixed offset, so a bad length can't shift the others.
      if (damage_.isEmpty())
        damage_ = QStringLiteral("%1 di %2 caratteri fuori dai limiti 0-%3")
                      .arg(QLatin1String(member))
                      .arg(length)
                      .arg(capacity);
      return {};
    }
    return DecodeText(bytes_.mid(offset + 1, length));
  }
  // The record read, or why it cannot be: "<what>: <damage>".
  Outcome Result(const QString& what) const {
    // Meant to be asked after the last read, since each Text call may still add the damage.
    if (damage_.isEmpty()) return Outcome::Success();
    return Outcome::Failure(what.isEmpty() ? damage_ : what + QStringLiteral(": ") + damage_);
  }

 private:
  const QByteArray& bytes_;
  QString damage_;
};

// An empty `what` drops the prefix and the colon, as in RecordReader::Result.
Outcome WrongSize(const QString& what, qsizetype size, int expected) {
  const QString damage = QStringLiteral("%1 byte invece di %2").arg(size).arg(expected);
  return Outcome::Failure(what.isEmpty() ? damage : what + QStringLiteral(": ") + damage);
}

}  // namespace

QByteArray EncodeModelField(const ModelFieldRecord& r) {
  // A text takes capacity + 1 bytes, its length first: Tabella fills 20 to 45, so NomeCampo starts
  // at 46 and ends at 71, before the integer at 72. NomeImg, at 288 with 128 bytes, ends exactly
  // at 416.
  RecordWriter w(kModelFieldSize);
  w.Text(0, 1, r.RecFlag);
  w.Text(2, 1, r.TipoRec);
  w.Text(4, 1, r.Sez);
  w.Int(8, r.Nro);
  w.Bool(12, r.Lettere);
  w.Int(16, r.NroLabel);
  w.Text(20, kTabellaCapacity, r.Tabella, true);
  w.Text(46, kNomeCampoCapacity, r.NomeCampo, true);
  w.Int(72, r.Lunghezza);
  w.Int(76, r.Righe);
  w.Int(80, r.Decimali);
  w.Bool(84, r.Separatori);
  w.Text(85, 15, r.Campo);
  // Ends at 188; byte 189 is a gap and stays zero.
  w.Text(101, kContenutoCapacity, r.Contenuto);
  w.Bool(190, r.SfondoTesto);
  w.Text(191, 1, r.FillZeroDx);
  w.Bool(193, r.ShowZero);
  w.Bool(194, r.Sfondo);
  w.Bool(195, r.Euro);
  w.Int(196, r.TipoBarcode);
  w.Text(200, 1, r.Valuta);
  w.Bool(202, r.LastPage);
  w.Bool(203, r.SegueFlag);
  w.Int(204, r.Reserved204);
  w.Text(208, kFontTipoCapacity, r.FontTipo);
  w.Int(232, r.FontColor);
  w.Int(236, r.FontSfondo);
  w.Int(240, r.FontDim);
  w.Bool(244, r.FontItalic);
  w.Bool(245, r.FontGrassetto);
  w.Bool(246, r.FontSottolineato);
  w.Bool(247, r.Trasparent);
  w.Int(248, r.Width);
  w.Int(252, r.Height);
  w.Int(256, r.Reserved256);
  w.Int(260, r.Left);
  w.Int(264, r.Top);
  w.Byte(268, r.Allineamento);
  w.Bool(269, r.AutoSize);
  w.Bool(270, r.AutoStrech);
  w.Bool(271, r.DrawTop);
  w.Bool(272, r.DrawLeft);
  w.Bool(273, r.DrawRight);
  w.Bool(274, r.DrawBottom);
  w.Int(276, r.FrameWidth);
  w.Int(280, r.FrameStyle);
  w.Int(284, r.FrameColor);
  w.Text(288, kNomeImgCapacity, r.NomeImg, true);
  return w.Bytes();
}

Outcome DecodeModelField(const QByteArray& bytes, ModelFieldRecord* record, const QString& damaged) {
  // The reader has no bounds checks of its own for the members' offsets; this exact size is what
  // keeps each read below inside the array.
  if (bytes.size() != kModelFieldSize) return WrongSize(damaged, bytes.size(), kModelFieldSize);
  RecordReader rd(bytes);
  ModelFieldRecord r;
  r.RecFlag = rd.Text(0, 1, "RecFlag");
  r.TipoRec = rd.Text(2, 1, "TipoRec");
  r.Sez = rd.Text(4, 1, "Sez");
  r.Nro = rd.Int(8);
  r.Lettere = rd.Bool(12);
  r.NroLabel = rd.Int(16);
  // Padding is not removed: a table name written with blanks comes back 25 characters long, so
  // whoever compares or looks up such a text must trim it.
  r.Tabella = rd.Text(20, kTabellaCapacity, "Tabella");
  r.NomeCampo = rd.Text(46, kNomeCampoCapacity, "NomeCampo");
  r.Lunghezza = rd.Int(72);
  r.Righe = rd.Int(76);
  r.Decimali = rd.Int(80);
  r.Separatori = rd.Bool(84);
  r.Campo = rd.Text(85, 15, "Campo");
  r.Contenuto = rd.Text(101, kContenutoCapacity, "Contenuto");
  r.SfondoTesto = rd.Bool(190);
  r.FillZeroDx = rd.Text(191, 1, "FillZeroDx");
  r.ShowZero = rd.Bool(193);
  r.Sfondo = rd.Bool(194);
  r.Euro = rd.Bool(195);
  r.TipoBarcode = rd.Int(196);
  r.Valuta = rd.Text(200, 1, "Valuta");
  r.LastPage = rd.Bool(202);
  r.SegueFlag = rd.Bool(203);
  r.Reserved204 = rd.Int(204);
  r.FontTipo = rd.Text(208, kFontTipoCapacity, "FontTipo");
  r.FontColor = rd.Int(232);
  r.FontSfondo = rd.Int(236);
  r.FontDim = rd.Int(240);
  r.FontItalic = rd.Bool(244);
  r.FontGrassetto = rd.Bool(245);
  r.FontSottolineato = rd.Bool(246);
  r.Trasparent = rd.Bool(247);
  r.Width = rd.Int(248);
  r.Height = rd.Int(252);
  r.Reserved256 = rd.Int(256);
  r.Left = rd.Int(260);
  r.Top = rd.Int(264);
  r.Allineamento = rd.Byte(268);
  r.AutoSize = rd.Bool(269);
  r.AutoStrech = rd.Bool(270);
  r.DrawTop = rd.Bool(271);
  r.DrawLeft = rd.Bool(272);
  r.DrawRight = rd.Bool(273);
  r.DrawBottom = rd.Bool(274);
  r.FrameWidth = rd.Int(276);
  r.FrameStyle = rd.Int(280);
  r.FrameColor = rd.Int(284);
  r.NomeImg = rd.Text(288, kNomeImgCapacity, "NomeImg");
  // Checked before the assignment, so on failure the caller's record keeps its former value.
  if (Outcome read = rd.Result(damaged); !read) return read;
  *record = r;
  return Outcome::Success();
}

QString FieldNameOf(const QByteArray& bytes) {
  if (bytes.size() != kModelFieldSize) return {};
  RecordReader rd(bytes);
  const QString name = rd.Text(85, 15, "Campo").trimmed();
  // Only Campo was read, so this result can't fail for another member. A wrong size and a damaged
  // Campo both give the same empty name.
  return rd.Result(QString()) ? name : QString();
}

// Takes the array by value and patches that copy, so the caller's bytes stay as they were. An
// array of the wrong size comes back unchanged.
QByteArray RenumberedFieldBytes(QByteArray bytes, int n) {
  const QString name = QStringLiteral("Campo") + QString::number(n);
  // The size test must come first, as it guards the read at offset 8. FieldNameOf trims, so a
  // right name followed by blanks counts as numbered and keeps its blanks.
  if (bytes.size() != kModelFieldSize ||
      (qFromLittleEndian<qint32>(bytes.constData() + 8) == n && FieldNameOf(bytes) == name))
    return bytes;
  // A scratch record gives the two members the encoder's own form. For 12, Campo becomes length 7,
  // "Campo12" and eight zeros; even a ten-digit number fits the 15 characters.
  RecordWriter w(kModelFieldSize);
  w.Int(8, n);
  w.Text(85, 15, name);
  const QByteArray numbered = w.Bytes();
  // Campo's characters past its length stay zero, as every writer leaves them.
  bytes.replace(8, 4, numbered.mid(8, 4));
  // 16 bytes are the length and all 15 characters, so nothing of a longer old name remains.
  bytes.replace(85, 16, numbered.mid(85, 16));
  return bytes;
}

QByteArray EncodeModelPage(const ModelPageRecord& p) {
  RecordWriter w(kModelPageSize);
  w.Int(0, p.NrRighe);
  w.Text(4, 10, p.Tipo);
  // The order is the file's: LARGHEZZA at 16, then 4 bytes each up to CPI at 52. DecodeModelPage
  // lists the same members and must keep the same order.
  const qint32 members[] = {p.LARGHEZZA, p.ALTEZZA, p.TESTATA, p.CORPO, p.PIEDE, p.RIGHIDOC,
                            p.MARGINELEFT, p.MARGINETOP, p.AGHI, p.CPI};
  for (int i = 0; i < 10; ++i) w.Int(16 + 4 * i, members[i]);
  return w.Bytes();
}

Outcome DecodeModelPage(const QByteArray& bytes, ModelPageRecord* page, const QString& damaged) {
  if (bytes.size() != kModelPageSize) return WrongSize(damaged, bytes.size(), kModelPageSize);
  RecordReader rd(bytes);
  ModelPageRecord p;
  p.NrRighe = rd.Int(0);
  p.Tipo = rd.Text(4, 10, "Tipo");
  qint32* members[] = {&p.LARGHEZZA, &p.ALTEZZA, &p.TESTATA, &p.CORPO, &p.PIEDE, &p.RIGHIDOC,
                       &p.MARGINELEFT, &p.MARGINETOP, &p.AGHI, &p.CPI};
  for (int i = 0; i < 10; ++i) *members[i] = rd.Int(16 + 4 * i);
  if (Outcome read = rd.Result(damaged); !read) return read;
  *page = p;
  return Outcome::Success();
}

// The currency mark is padded too, so an empty one is stored as a blank and reads back as " ", not
// as an empty text.
QByteArray EncodeFieldListEntry(const FieldListRecord& e) {
  RecordWriter w(kFieldListEntrySize);
  w.Text(0, 40, e.Description, true);
  w.Text(41, 25, e.Table, true);
  w.Text(67, 25, e.Field, true);
  w.Int(96, e.Length);
  w.Int(100, e.Fourth);
  w.Int(104, e.Reserved);
  w.Int(108, e.Alignment);
  w.Text(112, 1, e.Currency, true);
  w.Text(114, 50, e.Expression);
  return w.Bytes();
}

Outcome DecodeFieldListEntry(const QByteArray& bytes, FieldListRecord* entry, const QString& damaged) {
  if (bytes.size() != kFieldListEntrySize) return WrongSize(damaged, bytes.size(), kFieldListEntrySize);
  RecordReader rd(bytes);
  FieldListRecord e;
  // The names given here only label damage messages; they differ from the C++ members but not from
  // one message to the next.
  e.Description = rd.Text(0, 40, "Descrizione");
  e.Table = rd.Text(41, 25, "Tabella");
  e.Field = rd.Text(67, 25, "Campo");
  e.Length = rd.Int(96);
  e.Fourth = rd.Int(100);
  e.Reserved = rd.Int(104);
  e.Alignment = rd.Int(108);
  e.Currency = rd.Text(112, 1, "Valuta");
  e.Expression = rd.Text(114, 50, "Espressione");
  if (Outcome read = rd.Result(damaged); !read) return read;
  *entry = e;
  return Outcome::Success();
}

// Letter case is ignored, and any type other than "Dettagli", an empty one included, becomes "A4";
// Tipo is stored in the fixed spelling.
void ApplyPageType(ModelPageRecord& page, const QString& type) {
  const bool details = type.compare(QLatin1String("Dettagli"), Qt::CaseInsensitive) == 0;
  page.Tipo = details ? QStringLiteral("Dettagli") : QStringLiteral("A4");
  page.LARGHEZZA = 210;
  page.ALTEZZA = 297;
  page.TESTATA = details ? 0 : 70;
  page.CORPO = details ? 120 : 130;
  page.RIGHIDOC = details ? 1 : 25;
  page.NrRighe = 1;
}

// Members that ApplyPageType leaves alone keep their initial 0, so AGHI means laser here.
ModelPageRecord A4Page() {
  ModelPageRecord page;
  ApplyPageType(page, QStringLiteral("A4"));
  return page;
}

int MmToPixels(double mm) { return RoundHalfEven(mm * 7937.0 / 2100.0); }

// Each limit belongs to the section below it. With the "A4" page the header ends at 70 mm, 265
// pixels, and the body at 200 mm, 756: top 264 is "T", 265 and 755 are "R", 756 is "P".
QString SectionOfTop(int top, const ModelPageRecord& page) {
  if (top < MmToPixels(page.TESTATA)) return QStringLiteral("T");
  if (top < MmToPixels(page.TESTATA + page.CORPO)) return QStringLiteral("R");
  return QStringLiteral("P");
}

namespace {

// Clears what differs between copies of one field, so that the rest can be compared, as bytes and
// member by member.
ModelFieldRecord Unnamed(ModelFieldRecord r) {
  r.Nro = 0;
  r.NroLabel = 0;
  r.Campo.clear();
  return r;
}

}  // namespace

QList<int> CopiesOf(const QList<ModelFieldRecord>& records) {
  QList<int> copyOf(records.size(), -1);
  QHash<QByteArray, QList<int>> seen;  // the bytes of a field without its name -> the fields of their own
  for (int i = 0; i < records.size(); ++i) {
    const ModelFieldRecord field = Unnamed(records[i]);
    // The bytes only narrow the search, sparing a comparison with every earlier field.
    QList<int>& alike = seen[EncodeModelField(field)];
    // Equal bytes don't prove equal fields: encoding pads and cuts texts, so Tabella "X" and "X "
    // look alike. The members decide.
    for (int j : alike)
      if (Unnamed(records[j]) == field) {
        copyOf[i] = j;
        break;
      }
    // Only fields of their own enter the list, so a result points at an original, not at another
    // copy: A, B, A, A gives -1, -1, 0, 0.
    if (copyOf[i] < 0) alike << i;
  }
  return copyOf;
}

}  // namespace crv

#pragma once
// The records of a print model, as every writer and reader of the files
// lays them out byte for byte: a field of the layout (model.SDF, 416 bytes),
// the page (model.siz, 56 bytes) and an entry of the designer's field list
// (TempLbl.$$$, 168 bytes). Integers are 32-bit little-endian, Booleans one
// byte, texts length-prefixed with a fixed capacity in Windows-1252;
// padding is written as zero bytes.
#include <QByteArray>
#include <QString>

#include "common/outcome.h"

namespace crv {

constexpr int kModelFieldSize = 416;
constexpr int kModelPageSize = 56;
constexpr int kFieldListEntrySize = 168;

// Capacities of the texts the writers pad with blanks.
constexpr int kTabellaCapacity = 25;
constexpr int kNomeCampoCapacity = 25;
constexpr int kContenutoCapacity = 87;
constexpr int kNomeImgCapacity = 127;
// The font name's capacity (not padded).
constexpr int kFontTipoCapacity = 20;

// One field of a layout. Kinds (TipoRec): "L" data field, "C" fixed text,
// "E" expression, "I" picture, "B" barcode. Sections (Sez): "T" header,
// "R" body, "P" footer. Allineamento: 0 left, 1 right, 2 centred.
struct ModelFieldRecord {
  QString RecFlag, TipoRec, Sez;
  qint32 Nro = 0;
  bool Lettere = false;
  qint32 NroLabel = 0;
  QString Tabella, NomeCampo;
  qint32 Lunghezza = 0, Righe = 0, Decimali = 0;
  bool Separatori = false;
  QString Campo, Contenuto;
  bool SfondoTesto = false;
  QString FillZeroDx;
  bool ShowZero = false, Sfondo = false, Euro = false;
  qint32 TipoBarcode = 0;
  QString Valuta;
  bool LastPage = false, SegueFlag = false;
  qint32 Reserved204 = 0;
  QString FontTipo;
  qint32 FontColor = 0, FontSfondo = 0, FontDim = 0;
  bool FontItalic = false, FontGrassetto = false, FontSottolineato = false, Trasparent = false;
  qint32 Width = 0, Height = 0;
  qint32 Reserved256 = 0;
  qint32 Left = 0, Top = 0;
  quint8 Allineamento = 0;
  bool AutoSize = false, AutoStrech = false;
  bool DrawTop = false, DrawLeft = false, DrawRight = false, DrawBottom = false;
  qint32 FrameWidth = 1, FrameStyle = 0, FrameColor = 0;
  QString NomeImg;

  bool Stored() const { return RecFlag == QLatin1String("*"); }
  bool operator==(const ModelFieldRecord&) const = default;
};

// The page of a model (one record at position 1 of model.siz).
struct ModelPageRecord {
  qint32 NrRighe = 0;  // lines of one detail row (.par key TIPODOC)
  QString Tipo;        // "A4" or "Dettagli"
  qint32 LARGHEZZA = 0, ALTEZZA = 0, TESTATA = 0, CORPO = 0, PIEDE = 0, RIGHIDOC = 0;
  qint32 MARGINELEFT = 0, MARGINETOP = 0;
  qint32 AGHI = 0;  // 0 laser, 1 dot-matrix through the page printer, 2 dot-matrix on a port
  qint32 CPI = 0;   // 0 10, 1 12, 2 15, 3 17, 4 20 characters per inch
  bool operator==(const ModelPageRecord&) const = default;
};

// The page types of the designer: "A4" (header 70, body 130, 25 rows) and
// "Dettagli" (details only: header 0, body 120, 1 row), both 210 x 297 mm
// with rows of one line. Other members are left as they are.
void ApplyPageType(ModelPageRecord& page, const QString& type);
ModelPageRecord A4Page();

// One entry of the designer's field list.
struct FieldListRecord {
  QString Description, Table, Field;
  qint32 Length = 0, Fourth = 0, Reserved = 0, Alignment = 0;  // -1 left, 0 centred, 1 right
  QString Currency, Expression;
  bool operator==(const FieldListRecord&) const = default;
};

// The bytes of a record. Tabella, NomeCampo and NomeImg, and the
// description, table, field and currency mark of a list entry, are padded
// with blanks to their capacity; longer texts are cut to it.
QByteArray EncodeModelField(const ModelFieldRecord& record);
QByteArray EncodeModelPage(const ModelPageRecord& page);
QByteArray EncodeFieldListEntry(const FieldListRecord& entry);

// Reads a record from exactly its size in bytes. A text whose length byte
// exceeds its capacity fails with "<damaged>: <member> di <n> caratteri
// fuori dai limiti 0-<capacity>" (the first such member), a wrong size with
// "<damaged>: <n> byte invece di <size>".
Outcome DecodeModelField(const QByteArray& bytes, ModelFieldRecord* record, const QString& damaged);
Outcome DecodeModelPage(const QByteArray& bytes, ModelPageRecord* page, const QString& damaged);
Outcome DecodeFieldListEntry(const QByteArray& bytes, FieldListRecord* entry, const QString& damaged);
// The field name (Campo, trimmed) a field record's bytes hold, also when
// another of their texts is damaged; empty when Campo itself is.
QString FieldNameOf(const QByteArray& bytes);
// A field record's bytes numbered n (Nro n, Campo "Campo" + n), every other
// byte as it was; the same bytes when they are numbered so already.
QByteArray RenumberedFieldBytes(QByteArray bytes, int n);

// For each record, the position of the first earlier one it is the same
// as but for its number and name (Nro, Campo, NroLabel): a copy of a field,
// as a damaged file repeats one; -1 for a field of its own. Found in one
// pass, so that what is worked out for a field is worked out once for all
// its copies.
QList<int> CopiesOf(const QList<ModelFieldRecord>& records);

// Millimetres to design pixels (96 to the inch): round(mm x 793.7 / 210),
// halves to even. 210 mm are 794 pixels, 297 mm 1123.
int MmToPixels(double mm);

// The section of a field at page position top: "T" above the header's end,
// "R" from there to the end of the body, "P" below.
QString SectionOfTop(int top, const ModelPageRecord& page);

}  // namespace crv

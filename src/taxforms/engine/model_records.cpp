/*
 * Gives named access to the fixed records of a quadro's model files, each kept as one byte array
 * of constant length. Getters decode a word, byte, text or MBF real at a fixed offset on each call
 * and setters write to the same place, so the bytes are the only state. Bytes without an accessor
 * are carried along unchanged. A getter and its setter must agree on offset and width, because the
 * code holds no other description of the layout. Two free functions derive a field's storage type
 * and kind letter.
 */
#include "taxforms/engine/model_records.h"

#include "platform/codepage.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/mbf.h"

namespace crv {
namespace {

// Cuts or zero-fills to the exact record length, so that the fixed offsets below exist even for
// short input: 100 bytes given as a 128-byte record gain 28 zero bytes.
QByteArray Sized(const QByteArray& bytes, int size) {
  QByteArray out = bytes.left(size);
  if (out.size() < size) out.append(QByteArray(size - out.size(), '\0'));
  return out;
}

}  // namespace

// ---- TDefHeader

TDefHeader::TDefHeader(const QByteArray& bytes) : bytes_(Sized(bytes, kSize)) {}

QString TDefHeader::Name() const { return ReadOemName(bytes_, 1, 8); }
QString TDefHeader::Title() const { return ReadOemName(bytes_, 9, 40); }
// Offsets count from 0: after the marker come the name in bytes 1 to 8 and the title in 9 to 48,
// so the first word starts at 49.
int TDefHeader::RecordSize() const { return ReadWord(bytes_, 49); }
int TDefHeader::LoadPc() const { return ReadWord(bytes_, 51); }
int TDefHeader::CreatePc() const { return ReadWord(bytes_, 53); }
int TDefHeader::UpdatePc() const { return ReadWord(bytes_, 55); }
int TDefHeader::OkPc() const { return ReadWord(bytes_, 57); }
int TDefHeader::AbortPc() const { return ReadWord(bytes_, 59); }
int TDefHeader::WorkSize() const { return ReadWord(bytes_, 65); }
int TDefHeader::AddressingCode() const { return ReadByte(bytes_, 153); }
int TDefHeader::EmptyTestLength() const { return ReadWord(bytes_, 155); }
QString TDefHeader::FolderWord() const { return ReadOemName(bytes_, 157, 7); }
int TDefHeader::Word164() const { return ReadWord(bytes_, 164); }
int TDefHeader::Word166() const { return ReadWord(bytes_, 166); }
int TDefHeader::ProgramLength() const { return ReadWord(bytes_, 168); }
int TDefHeader::DeletePc() const { return ReadWord(bytes_, 170); }
int TDefHeader::RecordMode() const { return ReadWord(bytes_, 172); }
QString TDefHeader::DocumentationName() const { return ReadOemName(bytes_, 174, 8); }
int TDefHeader::KeyPc() const { return ReadWord(bytes_, 182); }

// The 18 names of 8 bytes lie in two runs. Names 1 to 10 start at 71 to 143 and end at 150; names
// 11 to 18 start at 184 to 240 and fill the header to its last byte, 247. The fields from 153 to
// 183 lie between them, so one formula cannot serve both.
int TDefHeader::LinkedTableOffset(int i) {
  if (i >= 1 && i <= 10) return 63 + 8 * i;
  if (i >= 11 && i <= kLinkedTables) return 96 + 8 * i;
  return -1;
}

QString TDefHeader::LinkedTable(int i) const {
  const int offset = LinkedTableOffset(i);
  return offset < 0 ? QString() : ReadOemName(bytes_, offset, 8);
}

// IsValid() looks for '*' here; no other setter marks the header.
void TDefHeader::SetMarker(char marker) { bytes_[0] = marker; }
void TDefHeader::SetName(const QString& name) { WriteOemText(bytes_, 1, 8, name); }
void TDefHeader::SetTitle(const QString& title) { WriteOemText(bytes_, 9, 40, title); }
void TDefHeader::SetRecordSize(int size) { WriteWord(bytes_, 49, size); }
void TDefHeader::SetLoadPc(int pc) { WriteWord(bytes_, 51, pc); }
void TDefHeader::SetCreatePc(int pc) { WriteWord(bytes_, 53, pc); }
void TDefHeader::SetUpdatePc(int pc) { WriteWord(bytes_, 55, pc); }
void TDefHeader::SetOkPc(int pc) { WriteWord(bytes_, 57, pc); }
void TDefHeader::SetAbortPc(int pc) { WriteWord(bytes_, 59, pc); }
void TDefHeader::SetWorkSize(int size) { WriteWord(bytes_, 65, size); }
void TDefHeader::SetLinkedTable(int i, const QString& name) {
  const int offset = LinkedTableOffset(i);
  if (offset >= 0) WriteOemText(bytes_, offset, 8, name);
}
void TDefHeader::SetAddressingCode(int code) { WriteByte(bytes_, 153, code); }
void TDefHeader::SetEmptyTestLength(int length) { WriteWord(bytes_, 155, length); }
void TDefHeader::SetFolderWord(const QString& word) { WriteOemText(bytes_, 157, 7, word); }
void TDefHeader::SetWord164(int value) { WriteWord(bytes_, 164, value); }
void TDefHeader::SetWord166(int value) { WriteWord(bytes_, 166, value); }
void TDefHeader::SetProgramLength(int length) { WriteWord(bytes_, 168, length); }
void TDefHeader::SetDeletePc(int pc) { WriteWord(bytes_, 170, pc); }
void TDefHeader::SetRecordMode(int mode) { WriteWord(bytes_, 172, mode); }
void TDefHeader::SetDocumentationName(const QString& name) { WriteOemText(bytes_, 174, 8, name); }
void TDefHeader::SetKeyPc(int pc) { WriteWord(bytes_, 182, pc); }

// ---- TDewBlock

TDewBlock::TDewBlock(const QByteArray& bytes) : bytes_(Sized(bytes, kSize)) {}

// i counts from 1: model 1 starts at byte 1 and model 18 takes 273 to 288, directly before the
// first year.
QString TDewBlock::LinkedModel(int i) const {
  if (i < 1 || i > TDefHeader::kLinkedTables) return {};
  return ReadOemName(bytes_, 16 * i - 15, 16);
}

// Year 1 starts at 289 and year 18 takes 357 to 360; an index outside 1 to 18 gives an empty text.
QString TDewBlock::LinkedYear(int i) const {
  if (i < 1 || i > TDefHeader::kLinkedTables) return {};
  return ReadOemName(bytes_, 4 * i + 285, 4);
}

void TDewBlock::SetLinkedModel(int i, const QString& model) {
  if (i >= 1 && i <= TDefHeader::kLinkedTables) WriteOemText(bytes_, 16 * i - 15, 16, model);
}

void TDewBlock::SetLinkedYear(int i, const QString& year) {
  if (i >= 1 && i <= TDefHeader::kLinkedTables) WriteOemText(bytes_, 4 * i + 285, 4, year);
}

// ---- TScreenLine

TScreenLine::TScreenLine(const QByteArray& bytes) : bytes_(Sized(bytes, kSize)) {}

QString TScreenLine::Text() const { return DecodeText(TextBytes(), CodePage::Cp850); }
int TScreenLine::FieldCount() const { return ReadWord(bytes_, 79); }
// The last slot, k = 19, takes bytes 119 and 120, just below the section word. k is held to the
// slots of the record, not to FieldCount(), so callers must stop at the count themselves.
int TScreenLine::FieldNumber(int k) const {
  return k >= 0 && k < kMaxFields ? ReadWord(bytes_, 81 + 2 * k) : 0;
}
int TScreenLine::Section() const { return ReadWord(bytes_, 121); }

void TScreenLine::SetTextBytes(const QByteArray& text) {
  QByteArray t = text.left(kTextWidth);
  t.append(QByteArray(kTextWidth - t.size(), ' '));
  // The new text is exactly as long as the old; any other length would shift the field count and
  // everything after it.
  bytes_.replace(1, kTextWidth, t);
  bytes_[0] = char(kTextWidth);
}

void TScreenLine::SetText(const QString& text) { SetTextBytes(EncodeText(text, CodePage::Cp850)); }

void TScreenLine::SetFields(const QList<int>& fields) {
  const int count = int(qMin<qsizetype>(fields.size(), kMaxFields));
  WriteWord(bytes_, 79, count);
  // Unused slots are set to 0, so no field number of an earlier, longer list remains.
  for (int k = 0; k < kMaxFields; ++k) WriteWord(bytes_, 81 + 2 * k, k < count ? fields.at(k) : 0);
}

void TScreenLine::SetSection(int section) { WriteWord(bytes_, 121, section); }

// ---- TFieldRecord

TFieldRecord::TFieldRecord(const QByteArray& bytes) : bytes_(Sized(bytes, kSize)) {}

int TFieldRecord::Column() const { return ReadWord(bytes_, 1); }
QChar TFieldRecord::TypeChar() const { return DecodeText(bytes_.mid(3, 1), CodePage::Cp850).at(0); }
int TFieldRecord::Width() const { return ReadWord(bytes_, 4); }
int TFieldRecord::Decimals() const { return ReadWord(bytes_, 6); }
int TFieldRecord::ChangePc() const { return ReadWord(bytes_, 10); }
int TFieldRecord::ArrivePc() const { return ReadWord(bytes_, 12); }
int TFieldRecord::DepartPc() const { return ReadWord(bytes_, 14); }
int TFieldRecord::MessageNumber() const { return ReadWord(bytes_, 16); }
int TFieldRecord::F3Pc() const { return ReadWord(bytes_, 22); }
int TFieldRecord::F6Pc() const { return ReadWord(bytes_, 28); }
int TFieldRecord::F8Pc() const { return ReadWord(bytes_, 32); }
int TFieldRecord::CtrlDPc() const { return ReadWord(bytes_, 34); }
int TFieldRecord::Position() const { return ReadWord(bytes_, 38); }
int TFieldRecord::Length() const { return ReadByte(bytes_, 40); }
int TFieldRecord::Attributes() const { return ReadWord(bytes_, 42); }
int TFieldRecord::Storage() const { return ReadByte(bytes_, 46); }
QString TFieldRecord::Name() const { return ReadOemName(bytes_, 48, 20); }
int TFieldRecord::Row() const { return ReadWord(bytes_, 70); }
QString TFieldRecord::ValueList() const { return ReadOemName(bytes_, 72, 8); }
QString TFieldRecord::LookupSource() const { return ReadOemName(bytes_, 80, 8); }
int TFieldRecord::HelpTopic() const { return ReadWord(bytes_, 88); }
int TFieldRecord::LinkedField() const { return ReadWord(bytes_, 90); }
int TFieldRecord::SourceField() const { return ReadWord(bytes_, 92); }
int TFieldRecord::StorageType() const { return ReadByte(bytes_, 124); }
// Unlike TypeChar, this takes the byte as a character code without code page decoding.
QChar TFieldRecord::KindLetter() const { return QChar(ReadByte(bytes_, 125)); }

double TFieldRecord::Maximum() const {
  TMbfDouble mbf;
  for (int i = 0; i < 8; ++i) mbf[i] = uint8_t(bytes_.at(114 + i));
  return MbfToDouble(mbf);
}

// Goes by the type byte at 124, not by the type character, which is why CheckFields sets that byte
// from StorageTypeOf first. The Length byte counts only for types not listed, so numeric fields
// ignore it.
int TFieldRecord::StoredBytes() const {
  switch (StorageType()) {
    case 3: return 2;
    case 4: return 4;
    case 5: return 8;
    case 14: return 0;
    default: return Length();
  }
}

void TFieldRecord::SetColumn(int v) { WriteWord(bytes_, 1, v); }
// left(1) holds the encoding to the one byte the field has; more would move the later fields of
// the record.
void TFieldRecord::SetTypeChar(QChar v) { bytes_.replace(3, 1, EncodeText(QString(v), CodePage::Cp850).left(1)); }
void TFieldRecord::SetWidth(int v) { WriteWord(bytes_, 4, v); }
void TFieldRecord::SetDecimals(int v) { WriteWord(bytes_, 6, v); }
void TFieldRecord::SetChangePc(int v) { WriteWord(bytes_, 10, v); }
void TFieldRecord::SetArrivePc(int v) { WriteWord(bytes_, 12, v); }
void TFieldRecord::SetDepartPc(int v) { WriteWord(bytes_, 14, v); }
void TFieldRecord::SetMessageNumber(int v) { WriteWord(bytes_, 16, v); }
void TFieldRecord::SetF3Pc(int v) { WriteWord(bytes_, 22, v); }
void TFieldRecord::SetF6Pc(int v) { WriteWord(bytes_, 28, v); }
void TFieldRecord::SetF8Pc(int v) { WriteWord(bytes_, 32, v); }
void TFieldRecord::SetCtrlDPc(int v) { WriteWord(bytes_, 34, v); }
void TFieldRecord::SetPosition(int v) { WriteWord(bytes_, 38, v); }
void TFieldRecord::SetLength(int v) { WriteByte(bytes_, 40, v); }
void TFieldRecord::SetAttributes(int v) { WriteWord(bytes_, 42, v); }
void TFieldRecord::SetStorage(int v) { WriteByte(bytes_, 46, v); }
void TFieldRecord::SetName(const QString& v) { WriteOemText(bytes_, 48, 20, v); }
void TFieldRecord::SetRow(int v) { WriteWord(bytes_, 70, v); }
void TFieldRecord::SetValueList(const QString& v) { WriteOemText(bytes_, 72, 8, v); }
void TFieldRecord::SetLookupSource(const QString& v) { WriteOemText(bytes_, 80, 8, v); }
void TFieldRecord::SetHelpTopic(int v) { WriteWord(bytes_, 88, v); }
void TFieldRecord::SetLinkedField(int v) { WriteWord(bytes_, 90, v); }
void TFieldRecord::SetSourceField(int v) { WriteWord(bytes_, 92, v); }
void TFieldRecord::SetStorageType(int v) { WriteByte(bytes_, 124, v); }
void TFieldRecord::SetKindLetter(QChar v) { WriteByte(bytes_, 125, v.unicode() & 0xFF); }

// Magnitudes from 2^-128 up to but not including 2^127 read back exactly through Maximum(), since
// the 52 mantissa bits fit in 55; others read back as 0.
void TFieldRecord::SetMaximum(double v) {
  const TMbfDouble mbf = DoubleToMbf(v);
  for (int i = 0; i < 8; ++i) bytes_[114 + i] = char(mbf[i]);
}

// '#' gives 5, which StoredBytes turns into 8 bytes. The match is exact, so a lower-case 'r' falls
// to 6, where the Length byte decides the size.
int StorageTypeOf(QChar typeChar) {
  switch (typeChar.unicode()) {
    case '%': return 3;
    case '!': return 4;
    case '#': return 5;
    case 'R': return 14;
    default: return 6;
  }
}

// Each test overwrites the one before, so their order is the precedence: attributes 6 set 'C' and
// then 'V', and return 'V'; with a source field of 3 they return 'M'. An else-if chain in this
// order would reverse it.
QChar KindLetterOf(int attributes, int sourceField) {
  QChar kind = QLatin1Char('X');
  if (attributes & 2) kind = QLatin1Char('C');
  if (attributes & 4) kind = QLatin1Char('V');
  if (attributes & 16) kind = QLatin1Char('D');
  if (attributes & 32) kind = QLatin1Char('E');
  if (attributes & 64) kind = QLatin1Char('A');
  if (sourceField > 0) kind = QLatin1Char('M');
  return kind;
}

// ---- THelpRecord

THelpRecord::THelpRecord(const QByteArray& bytes) : bytes_(Sized(bytes, kSize)) {}

QString THelpRecord::HelpLine() const {
  // A length byte of 200 is cut to 120, since the text area ends at byte 121 and the topic word
  // follows.
  const int length = qMin(ReadByte(bytes_, 1), kMaxText);
  return ReadOemText(bytes_, 2, length);
}

int THelpRecord::Topic() const { return ReadWord(bytes_, 122); }

void THelpRecord::SetHelpLine(const QString& text) {
  // Cut after encoding, so the limit counts stored bytes and the length fits its single byte.
  const QByteArray encoded = EncodeText(text, CodePage::Cp850).left(kMaxText);
  bytes_[0] = '*';
  bytes_[1] = char(encoded.size());
  QByteArray area = encoded;
  // Blanks fill the area to 120 bytes, which wipes the tail of a longer old text and keeps the
  // topic at 122.
  area.append(QByteArray(kMaxText - encoded.size(), ' '));
  bytes_.replace(2, kMaxText, area);
}

// Leaves the marker alone; of the two setters only SetHelpLine writes the '*'.
void THelpRecord::SetTopic(int topic) { WriteWord(bytes_, 122, topic); }

}  // namespace crv

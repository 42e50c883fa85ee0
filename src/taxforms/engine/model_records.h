#pragma once
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

namespace crv {

// The fixed records of a quadro's model files, kept as the bytes read and
// read and written through named accessors (words little-endian, texts OEM,
// blank-padded). Offsets are those of the file layouts (docs/taxforms-files.md).

// Q.DEF: the header of a quadro (one 248-byte record).
class TDefHeader {
 public:
  static constexpr int kSize = 248;
  static constexpr int kLinkedTables = 18;
  TDefHeader() : bytes_(kSize, '\0') {}
  explicit TDefHeader(const QByteArray& bytes);
  const QByteArray& Bytes() const { return bytes_; }

  bool IsValid() const { return bytes_.at(0) == '*'; }  // "*" marks a header
  QString Name() const;                                  // 1, 8 trimmed
  QString Title() const;                                 // 9, 40 trimmed
  int RecordSize() const;                                // 49
  int LoadPc() const;                                    // 51
  int CreatePc() const;                                  // 53
  int UpdatePc() const;                                  // 55
  int OkPc() const;                                      // 57
  int AbortPc() const;                                   // 59
  int WorkSize() const;                                  // 65
  QString LinkedTable(int i) const;                      // i 1-18, trimmed; "" for others
  int AddressingCode() const;                            // 153
  int EmptyTestLength() const;                           // 155
  QString FolderWord() const;                            // 157, 7 trimmed
  int Word164() const;
  int Word166() const;
  int ProgramLength() const;                             // 168
  int DeletePc() const;                                  // 170
  int RecordMode() const;                                // 172: 1 multi-record, -2 no navigation
  QString DocumentationName() const;                     // 174, 8 trimmed
  int KeyPc() const;                                     // 182

  void SetMarker(char marker);
  void SetName(const QString& name);
  void SetTitle(const QString& title);
  void SetRecordSize(int size);
  void SetLoadPc(int pc);
  void SetCreatePc(int pc);
  void SetUpdatePc(int pc);
  void SetOkPc(int pc);
  void SetAbortPc(int pc);
  void SetWorkSize(int size);
  void SetLinkedTable(int i, const QString& name);
  void SetAddressingCode(int code);
  void SetEmptyTestLength(int length);
  void SetFolderWord(const QString& word);
  void SetWord164(int value);
  void SetWord166(int value);
  void SetProgramLength(int length);
  void SetDeletePc(int pc);
  void SetRecordMode(int mode);
  void SetDocumentationName(const QString& name);
  void SetKeyPc(int pc);

  static int LinkedTableOffset(int i);  // 63 + 8i for 1-10, 96 + 8i for 11-18

 private:
  QByteArray bytes_;
};

// Q.DEW: model and year of each linked table (one 512-byte record).
class TDewBlock {
 public:
  static constexpr int kSize = 512;
  TDewBlock() : bytes_(kSize, '\0') {}
  explicit TDewBlock(const QByteArray& bytes);
  const QByteArray& Bytes() const { return bytes_; }
  QString LinkedModel(int i) const;  // 16i - 15, 16 trimmed
  QString LinkedYear(int i) const;   // 4i + 285, 4 trimmed
  void SetLinkedModel(int i, const QString& model);
  void SetLinkedYear(int i, const QString& year);

 private:
  QByteArray bytes_;
};

// Q.MOD: one screen line (128 bytes).
class TScreenLine {
 public:
  static constexpr int kSize = 128;
  static constexpr int kTextWidth = 78;
  static constexpr int kMaxFields = 20;
  TScreenLine() : bytes_(kSize, '\0') {}
  explicit TScreenLine(const QByteArray& bytes);
  const QByteArray& Bytes() const { return bytes_; }
  // The 78 characters of the line as OEM bytes (the markers are byte values).
  QByteArray TextBytes() const { return bytes_.mid(1, kTextWidth); }
  QString Text() const;  // decoded, untrimmed
  int FieldCount() const;            // 79
  int FieldNumber(int k) const;      // k from 0, at 81 + 2k
  int Section() const;               // 121
  void SetTextBytes(const QByteArray& text);  // cut or blank-padded to 78
  void SetText(const QString& text);
  void SetFields(const QList<int>& fields);   // at most 20 kept
  void SetSection(int section);

 private:
  QByteArray bytes_;
};

// Q.CMP: one field record (128 bytes); record n is field n.
class TFieldRecord {
 public:
  static constexpr int kSize = 128;
  TFieldRecord() : bytes_(kSize, '\0') {}
  explicit TFieldRecord(const QByteArray& bytes);
  const QByteArray& Bytes() const { return bytes_; }

  int Column() const;          // 1
  QChar TypeChar() const;      // 3
  int Width() const;           // 4
  int Decimals() const;        // 6
  int ChangePc() const;        // 10
  int ArrivePc() const;        // 12
  int DepartPc() const;        // 14
  int MessageNumber() const;   // 16
  int F3Pc() const;            // 22
  int F6Pc() const;            // 28
  int F8Pc() const;            // 32
  int CtrlDPc() const;         // 34
  int Position() const;        // 38
  int Length() const;          // 40 (byte)
  int Attributes() const;      // 42
  int Storage() const;         // 46 (byte)
  QString Name() const;        // 48, 20 trimmed
  int Row() const;             // 70
  QString ValueList() const;   // 72, 8 trimmed
  QString LookupSource() const;  // 80, 8 trimmed
  int HelpTopic() const;       // 88
  int LinkedField() const;     // 90
  int SourceField() const;     // 92
  double Maximum() const;      // 114, MBF double
  int StorageType() const;     // 124
  QChar KindLetter() const;    // 125

  // A box: a linked field and no source field. A manual field has both.
  bool IsBox() const { return LinkedField() > 0 && SourceField() == 0; }
  bool IsManual() const { return LinkedField() > 0 && SourceField() > 0; }
  // Bytes the value takes in its record: 2, 4 or 8 for numbers, none for the
  // record number, the text length for every other type.
  int StoredBytes() const;

  void SetColumn(int v);
  void SetTypeChar(QChar v);
  void SetWidth(int v);
  void SetDecimals(int v);
  void SetChangePc(int v);
  void SetArrivePc(int v);
  void SetDepartPc(int v);
  void SetMessageNumber(int v);
  void SetF3Pc(int v);
  void SetF6Pc(int v);
  void SetF8Pc(int v);
  void SetCtrlDPc(int v);
  void SetPosition(int v);
  void SetLength(int v);
  void SetAttributes(int v);
  void SetStorage(int v);
  void SetName(const QString& v);
  void SetRow(int v);
  void SetValueList(const QString& v);
  void SetLookupSource(const QString& v);
  void SetHelpTopic(int v);
  void SetLinkedField(int v);
  void SetSourceField(int v);
  void SetMaximum(double v);
  void SetStorageType(int v);
  void SetKindLetter(QChar v);

 private:
  QByteArray bytes_;
};

// Storage type of a field from its type character: "%" 3, "!" 4, "#" 5,
// "R" 14, any other 6 (text).
int StorageTypeOf(QChar typeChar);
// Kind letter from the attribute bits and the source field: "X" input, then
// by the rows in order: 2 "C", 4 "V", 16 "D", 32 "E", 64 "A", a source
// field "M" (a later row wins).
QChar KindLetterOf(int attributes, int sourceField);

// Q.CMG: a field's help line and help topic (139 bytes).
class THelpRecord {
 public:
  static constexpr int kSize = 139;
  static constexpr int kMaxText = 120;
  THelpRecord() : bytes_(kSize, '\0') {}
  explicit THelpRecord(const QByteArray& bytes);
  const QByteArray& Bytes() const { return bytes_; }
  bool IsMarked() const { return bytes_.at(0) == '*'; }
  QString HelpLine() const;  // length byte at 1 (at most 120), text from 2
  int Topic() const;         // 122
  void SetHelpLine(const QString& text);  // marks the record "*"
  void SetTopic(int topic);

 private:
  QByteArray bytes_;
};

}  // namespace crv

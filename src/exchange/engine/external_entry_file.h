#pragma once
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <array>

#include "common/currency.h"

namespace crv {

// The VAT documents another accounting package hands over: a file of
// records of 7,001 bytes (7,000 of fields at fixed places, one end byte),
// Windows-1252 text. Positions below are 1-based within a record.
inline constexpr int kExternalRecordSize = 7001;

// An amount as the file writes it: the value, the same as a double, and
// the digits read.
struct TTypeValore {
  Currency amount;
  double value = 0;
  QString text;
};

// A date with the eight characters it was read from (invalid when they
// are no date).
struct TDateValue {
  QDate date;
  QString text;
};

// One of the eight VAT lines (31 characters from position 475).
struct TDATIIVA {
  TTypeValore IMP;   // taxable, 2 decimals
  QString CODIVA;    // the package's VAT code
  QString CODCOMP;   // a second code, only shown
  QString unused;    // two characters
  TTypeValore IVA;   // VAT, 2 decimals
};

// An account line (19 characters from 735).
struct TCONTORIC {
  QString CONTO;
  TTypeValore IMPORTO;
};

// A further movement line (64 characters from 973).
struct TALTRIMOV {
  QString CONTO, SEGNO;
  TTypeValore IMPORTO;
  QString TESTO, CODICE1, CODICE2;
  TTypeValore VALORE;  // 3 decimals
};

// A trailing item (19 characters from 6093).
struct TCODAVOCE {
  QString TIPO, CODICE, VALORE1, VALORE2;
};

// A field that did not read: what it is and where (record from 1, the
// byte offset of the field in the file).
struct TFieldProblem {
  QString field;
  qint64 offset = 0;
  QString text;
};

// One parsed record.
struct TRecTrasf {
  QString CODDITTA;                      // 1-5, as it is
  QString RAGSOC, INDIRIZZO, CAP, CITTA, PROV;  // trimmed
  QString CODFISC, PIVA;                 // codes
  QString PFISICA;                       // 134, "S" a natural person
  QString STATO;                         // 137, first three characters, code
  QString CAUSALE, CAUDES;               // 268-270, 271-285, as they are
  TDateValue DATA2;                      // 372-379
  TDateValue DATDOC;                     // 380-387, else DATA2
  qint64 NRDOC = 0;                      // 396-400
  QString SERIE;                         // 401-402, code
  std::array<TDATIIVA, 8> iva;
  int NRALIQ = 0;                        // the last VAT line with an amount
  TTypeValore TOTFATT;                   // 723-734
  QString CAUPAG, DESPAG;                // 887-889 code, 890-904
  // Read and kept, not used by the import.
  QStringList others;                    // the plain texts, in file order
  TDateValue DATA3;                      // 429
  TTypeValore VALORE1, VALORE2;          // 437, 453 (3 decimals)
  std::array<TCONTORIC, 8> conti;
  std::array<TALTRIMOV, 80> altri;
  std::array<TCODAVOCE, 10> voci;
  int NRVOCI = 0;                        // the last item whose type is "1" or "2"
  // Fields whose text is not blank and does not read as its kind.
  std::vector<TFieldProblem> problems;
};

// Blank, or only zeros: empty; else trimmed.
QString TrimZeroCode(const QString& text);
// Digits with implied decimals, rounded to them; ok false (value 0) when
// the text is not blank and no number.
Currency ParseImpliedAmount(const QString& text, int decimals, bool accountsInEuro, bool* ok = nullptr);
// DDMMYYYY; invalid when it is no date.
QDate ParseDateDDMMYYYY(const QString& text);

// The file, open for reading record by record.
class ExternalEntryFile {
 public:
  // False (error set, naming the file) when it cannot be opened.
  bool Open(const QString& path, QString* error);
  void Close();
  bool IsOpen() const { return file_.isOpen(); }
  const QString& Path() const { return path_; }
  // Records in the file: its size div 7,001.
  int Count() const { return count_; }
  // Bytes after the last whole record (0 for a sound file).
  qint64 Tail() const { return tail_; }
  // Reads record n (from 1). False (error set) when it cannot be read.
  bool Read(int n, TRecTrasf& record, bool accountsInEuro, QString* error);

 private:
  QFile file_;
  QString path_;
  int count_ = 0;
  qint64 tail_ = 0;
};

// Parses 7,000 characters of record n into record.
void ParseSourceRecord(const QByteArray& bytes, int n, bool accountsInEuro, TRecTrasf& record);

}  // namespace crv

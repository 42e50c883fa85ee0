/*
 * Reads a file of fixed-size records one at a time and turns each into a TRecTrasf. Open works out
 * how many whole records there are, Read fetches the bytes of one, and ParseSourceRecord cuts them
 * into fields through a FieldReader that shares the decoded text and the record being filled. A
 * field that does not read never stops the parse: checked ones are listed in problems with their
 * place in the file, and the caller decides what that means. Read fails only when the bytes cannot
 * be had.
 */
#include "exchange/engine/external_entry_file.h"

#include "common/rounding.h"
#include "platform/codepage.h"

namespace crv {
namespace {

// One less than the record size: the end byte is neither read nor checked.
constexpr int kFieldsLength = 7000;

// The texts read and kept though the import does not use them: position
// and length.
struct Place {
  int at, length;
};
// The order here is the order of TRecTrasf::others, so an entry put in the middle shifts the index
// of those after it.
constexpr Place kOtherTexts[] = {{6, 1},    {7, 1},    {8, 5},    {135, 2},  {141, 12}, {153, 20},
                                 {173, 1},  {174, 8},  {182, 25}, {207, 2},  {209, 4},  {213, 20},
                                 {233, 4},  {237, 9},  {246, 7},  {253, 4},  {257, 5},  {262, 5},
                                 {267, 1},  {286, 18}, {304, 34}, {338, 34}, {388, 8},  {403, 6},
                                 {409, 4},  {413, 3},  {469, 6},  {905, 34}, {939, 34}};

bool HasControlCharacters(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20) return true;
  return false;
}

// Reads the fields of one record, noting those that do not read.
class FieldReader {
 public:
  // Keeps references, so the text and the record must outlive the reader.
  FieldReader(const QString& text, int n, bool euro, TRecTrasf& r) : text_(text), n_(n), euro_(euro), r_(r) {}

  QString Raw(int at, int length) const { return text_.mid(at - 1, length); }
  QString Trimmed(int at, int length) const { return Raw(at, length).trimmed(); }
  // A control character is noted but the code is still returned, so a listed problem does not mean
  // an empty field.
  QString Code(const char* field, int at, int length) {
    const QString raw = Raw(at, length);
    if (HasControlCharacters(raw)) Problem(field, at, raw);
    return TrimZeroCode(raw);
  }
  // With checked false an unreadable amount becomes zero and leaves no problem; the fields the
  // import does not use are read this way.
  TTypeValore Amount(const char* field, int at, int length, int decimals, bool checked = true) {
    TTypeValore v;
    v.text = Raw(at, length);
    bool ok = true;
    v.amount = ParseImpliedAmount(v.text, decimals, euro_, &ok);
    v.value = v.amount.ToDouble();
    if (!ok && checked) Problem(field, at, v.text);
    return v;
  }
  // Notes no problem itself, because a bad document date may still be replaced by DATA2.
  TDateValue Date(int at) const {
    TDateValue d;
    d.text = Raw(at, 8);
    d.date = ParseDateDDMMYYYY(d.text);
    return d;
  }
  // Turns a 1-based place into a 0-based file offset: position 268 of record 2 gives 7001 + 267 =
  // 7268.
  void Problem(const char* field, int at, const QString& text) {
    r_.problems.push_back({QString::fromLatin1(field), qint64(n_ - 1) * kExternalRecordSize + at - 1, text});
  }

 private:
  const QString& text_;
  int n_;
  bool euro_;
  TRecTrasf& r_;
};

}  // namespace

// Leading zeros of a real code stay: "022" is returned whole, "000" becomes empty.
QString TrimZeroCode(const QString& text) {
  const QString t = text.trimmed();
  for (QChar c : t)
    if (c != QLatin1Char('0')) return t;
  return QString();
}

// With 2 decimals, "000000012345" gives 12345, times 100 for the two missing places: raw 1234500,
// that is 123.45. Blank text is a good zero; a decimals value outside 0 to 4 fails.
Currency ParseImpliedAmount(const QString& text, int decimals, bool accountsInEuro, bool* ok) {
  const QString t = text.trimmed();
  bool read = t.isEmpty();
  Currency result;
  if (!t.isEmpty()) {
    qint64 digits = 0;
    // Up to 17 digits fit once scaled to four decimals.
    bool onlyDigits = t.size() <= 18;
    // A sign counts only in first place and with something after it, so "-" alone is refused.
    for (int i = 0; i < t.size() && onlyDigits; ++i)
      onlyDigits = t[i].isDigit() || (i == 0 && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) && t.size() > 1);
    if (onlyDigits) digits = t.toLongLong(&read);
    if (read && decimals >= 0 && decimals <= 4) {
      qint64 scale = 1;
      for (int i = decimals; i < 4; ++i) scale *= 10;
      result = RoundAmount(decimals, Currency::FromRaw(digits * scale), accountsInEuro);
    } else {
      read = false;
    }
  }
  if (ok) *ok = read;
  return read ? result : Currency();
}

// Takes the text untrimmed, so a blank or partly blank field is invalid. "05032024" is 5 March
// 2024; "31022024" has eight digits but QDate makes it invalid.
QDate ParseDateDDMMYYYY(const QString& text) {
  if (text.size() != 8) return QDate();
  for (QChar c : text)
    if (!c.isDigit()) return QDate();
  return QDate(text.mid(4, 4).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt());
}

void ParseSourceRecord(const QByteArray& bytes, int n, bool euro, TRecTrasf& r) {
  // Clears a reused record first; others and problems are appended to and would otherwise grow
  // from record to record.
  r = TRecTrasf();
  // Padding lets short input read as blanks at every place. The places hold as long as one byte
  // decodes to one character.
  const QString text = DecodeText(bytes.left(kFieldsLength)).leftJustified(kFieldsLength, QLatin1Char(' '));
  FieldReader f(text, n, euro, r);
  r.CODDITTA = f.Raw(1, 5);
  r.RAGSOC = f.Trimmed(13, 32);
  r.INDIRIZZO = f.Trimmed(45, 30);
  r.CAP = f.Trimmed(75, 5);
  r.CITTA = f.Trimmed(80, 25);
  r.PROV = f.Trimmed(105, 2);
  r.CODFISC = f.Code("codice fiscale", 107, 16);
  r.PIVA = f.Code("partita iva", 123, 11);
  r.PFISICA = f.Raw(134, 1);
  r.STATO = f.Code("codice stato", 137, 3);
  r.CAUSALE = f.Raw(268, 3);
  if (HasControlCharacters(r.CAUSALE)) f.Problem("codice causale", 268, r.CAUSALE);
  r.CAUDES = f.Raw(271, 15);
  r.DATA2 = f.Date(372);
  r.DATDOC = f.Date(380);
  // Only the date is taken from DATA2; DATDOC.text keeps what was read at 380. Two blank dates
  // leave it invalid without a problem.
  if (!r.DATDOC.date.isValid()) {
    if (r.DATA2.date.isValid()) {
      r.DATDOC.date = r.DATA2.date;
    } else if (!r.DATDOC.text.trimmed().isEmpty() || !r.DATA2.text.trimmed().isEmpty()) {
      f.Problem("data documento", 380, r.DATDOC.text);
    }
  }
  const QString number = f.Raw(396, 5).trimmed();
  bool numeric = false;
  r.NRDOC = number.toLongLong(&numeric);
  // A blank number is 0 without a problem; other text that is no number is 0 with one.
  if (!numeric) {
    r.NRDOC = 0;
    if (!number.isEmpty()) f.Problem("numero documento", 396, number);
  }
  r.SERIE = f.Code("serie", 401, 2);
  // Line k starts at 475 + 31k: the second at 506, with its VAT amount at 526. The eighth ends at
  // 722, just before the document total.
  for (int k = 0; k < 8; ++k) {
    const int at = 475 + 31 * k;
    TDATIIVA& line = r.iva[size_t(k)];
    line.IMP = f.Amount("imponibile", at, 12, 2);
    line.CODIVA = f.Code("codice iva", at + 12, 3);
    line.CODCOMP = f.Code("codice iva", at + 15, 3);
    line.unused = f.Raw(at + 18, 2);
    line.IVA = f.Amount("imposta", at + 20, 11, 2);
    if (!line.IMP.amount.IsZero() || !line.IVA.amount.IsZero()) r.NRALIQ = k + 1;
  }
  r.TOTFATT = f.Amount("totale documento", 723, 12, 2);
  r.CAUPAG = f.Code("causale pagamento", 887, 3);
  r.DESPAG = f.Raw(890, 15);
  for (const Place& p : kOtherTexts) r.others << f.Raw(p.at, p.length);
  r.DATA3 = f.Date(429);
  r.VALORE1 = f.Amount("", 437, 16, 3, false);
  r.VALORE2 = f.Amount("", 453, 16, 3, false);
  for (int k = 0; k < 8; ++k) {
    const int at = 735 + 19 * k;
    r.conti[size_t(k)] = {f.Raw(at, 7), f.Amount("", at + 7, 12, 2, false)};
  }
  // The 80 lines of 64 characters fill 973 to 6092, so the trailing items follow without a gap.
  for (int k = 0; k < 80; ++k) {
    const int at = 973 + 64 * k;
    TALTRIMOV& m = r.altri[size_t(k)];
    m.CONTO = f.Raw(at, 7);
    m.SEGNO = f.Raw(at + 7, 1);
    m.IMPORTO = f.Amount("", at + 8, 12, 2, false);
    m.TESTO = f.Raw(at + 20, 18);
    m.CODICE1 = f.Raw(at + 38, 6);
    m.CODICE2 = f.Raw(at + 44, 4);
    m.VALORE = f.Amount("", at + 48, 16, 3, false);
  }
  for (int k = 0; k < 10; ++k) {
    const int at = 6093 + 19 * k;
    TCODAVOCE& v = r.voci[size_t(k)];
    v = {f.Raw(at, 1), f.Raw(at + 1, 2), f.Raw(at + 3, 8), f.Raw(at + 11, 8)};
    if (v.TIPO == QLatin1String("1") || v.TIPO == QLatin1String("2")) r.NRVOCI = k + 1;
  }
}

bool ExternalEntryFile::Open(const QString& path, QString* error) {
  Close();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Non è stato possibile aprire il file origine ..");
    return false;
  }
  path_ = path;
  const qint64 size = file_.size();
  // Capped at a million records; anything beyond the cap is counted in tail_. A file of 14,005
  // bytes gives 2 records and a tail of 3.
  count_ = int(qMin<qint64>(size / kExternalRecordSize, 1000000));
  tail_ = size - qint64(count_) * kExternalRecordSize;
  return true;
}

// Zeroing count_ makes a later Read fail on its range check. The path is kept.
void ExternalEntryFile::Close() {
  if (file_.isOpen()) file_.close();
  count_ = 0;
  tail_ = 0;
}

bool ExternalEntryFile::Read(int n, TRecTrasf& record, bool accountsInEuro, QString* error) {
  const qint64 offset = qint64(n - 1) * kExternalRecordSize;
  QByteArray bytes;
  // The range is checked before the seek, and a short read counts as a failure. The caller's
  // record is left untouched in these cases.
  if (n < 1 || n > count_ || !file_.seek(offset) || (bytes = file_.read(kFieldsLength)).size() != kFieldsLength) {
    if (error)
      *error = QStringLiteral("File %1: record %2 non leggibile alla posizione %3").arg(path_).arg(n).arg(offset);
    return false;
  }
  ParseSourceRecord(bytes, n, accountsInEuro, record);
  return true;
}

}  // namespace crv

/*
 * Converts field values between the forms callers hand over and the one form each field type is
 * stored in, and gives them back as text, numbers or dates. A write goes from TField::SetValue
 * through ConvertFieldValue, which picks a helper by type, and then to the dataset's WriteField; a
 * value that does not fit ends in DatabaseError before that call. A read starts at the dataset's
 * ReadField, and the typed getters run the same helpers on the result, so a field can be read as
 * another type than its own. TField keeps no value itself and needs its dataset for every access.
 */
#include "data/field.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "data/dataset.h"
#include "data/db_errors.h"
#include "data/format_float.h"

namespace crv {

bool IsTextType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftFmtMemo;
}

// Memo and FmtMemo count as blobs here and as text in IsTextType, so the two tests do not exclude
// each other.
bool IsBlobType(TFieldType t) {
  switch (t) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary:
      return true;
    default:
      return false;
  }
}

bool IsNumericType(TFieldType t) {
  switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint:
      return true;
    default:
      return false;
  }
}

namespace {

bool IsNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Without thousands separators a number shown for editing stays plain: 1234567.5 reads "1234567,5"
// under a decimal-comma locale.
QLocale NumberLocale() {
  QLocale loc;
  loc.setNumberOptions(QLocale::OmitGroupSeparator);
  return loc;
}

// The process locale is tried first and the C form only when that fails, so the order decides
// ambiguous text: where the dot groups thousands, "1.234" is 1234.
bool ParseDouble(const QString& text, double& out) {
  bool ok = false;
  const QString t = text.trimmed();
  out = QLocale().toDouble(t, &ok);
  if (!ok) out = QLocale::c().toDouble(t, &ok);
  return ok;
}

QDate ParseDate(const QString& text) {
  const QString t = text.trimmed();
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy", "d/M/yy", "dd.MM.yyyy", "dd-MM-yyyy"}) {
    QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) {
      // Two-digit years are pivoted at 1930: a year parsed as 1925 becomes 2025, while 1945 stays.
      // The test on "/yy" leaves four-digit years alone, since "dd/MM/yyyy" does not end with it.
      if (QByteArray(f).endsWith("/yy") && d.year() < 1930) d = d.addYears(100);
      return d;
    }
  }
  return QDate();
}

QTime ParseTime(const QString& text) {
  const QString t = text.trimmed();
  for (const char* f : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm", "hh.mm.ss", "hh.mm"}) {
    QTime tm = QTime::fromString(t, QString::fromLatin1(f));
    if (tm.isValid()) return tm;
  }
  return QTime();
}

// Splits at the first space or T. A date alone means midnight, but a time part that cannot be read
// refuses the whole text rather than dropping the time.
QDateTime ParseDateTime(const QString& text) {
  const QString t = text.trimmed();
  const int cut = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
  const QDate d = ParseDate(cut < 0 ? t : t.left(cut));
  if (!d.isValid()) return QDateTime();
  if (cut < 0) return QDateTime(d, QTime(0, 0));
  const QTime tm = ParseTime(t.mid(cut + 1));
  if (!tm.isValid()) return QDateTime();
  return QDateTime(d, tm);
}

// kind completes "'x' non è ..." (the operator reads it in a box).
[[noreturn]] void BadValue(const QString& kind, const QVariant& v, const QString& field) {
  DatabaseError(QStringLiteral("'%1' non è %2 per il campo '%3'").arg(v.toString(), kind, field));
}

QVariant ToInteger(TFieldType type, const QString& name, const QVariant& v) {
  qint64 n = 0;
  bool ok = false;
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // The bound lies just under the largest qint64 (about 9.22e18), so llround cannot overflow;
      // NaN and infinity are refused too. Halves round away from zero: 2.5 gives 3 and -2.5 gives
      // -3.
      ok = std::isfinite(d) && std::fabs(d) < 9.2e18;
      if (ok) n = std::llround(d);
      break;
    }
    case QMetaType::Bool:
      n = v.toBool() ? -1 : 0;  // yes/no travels as -1 and 0
      ok = true;
      break;
    case QMetaType::QString: {
      const QString t = v.toString().trimmed();
      n = t.toLongLong(&ok);
      // The second attempt accepts the locale's grouping, which the first one refuses.
      if (!ok) n = QLocale().toLongLong(t, &ok);
      break;
    }
    default:
      n = v.toLongLong(&ok);
  }
  if (!ok) BadValue(QStringLiteral("un numero intero valido"), v, name);
  // The 32-bit range serves Integer and AutoInc, and the next two lines narrow it: 40000 is
  // refused for a Smallint and accepted for a Word. Largeint leaves before the check, having
  // already been held to 64 bits by the parsing above.
  qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
  if (type == ftSmallint) lo = -32768, hi = 32767;
  if (type == ftWord) lo = 0, hi = 65535;
  if (type == ftLargeint) return QVariant(static_cast<qlonglong>(n));
  if (n < lo || n > hi)
    DatabaseError(QStringLiteral("%1 non è un valore valido per il campo '%2': sono ammessi i valori da %3 a %4")
                      .arg(n).arg(name).arg(lo).arg(hi));
  return QVariant(static_cast<int>(n));
}

// Text must be one of the listed words, in either case and with outer spaces ignored; an empty or
// unknown word is refused rather than taken as false. Numbers are true when not zero.
QVariant ToBoolean(const QString& name, const QVariant& v) {
  if (v.typeId() == QMetaType::QString) {
    const QString t = v.toString().trimmed().toUpper();
    if (t == "TRUE" || t == "T" || t == "Y" || t == "YES" || t == "S" || t == "SI" || t == "1" || t == "-1")
      return true;
    if (t == "FALSE" || t == "F" || t == "N" || t == "NO" || t == "0") return false;
    BadValue(QStringLiteral("un valore Si/No valido"), v, name);
  }
  // Tested as a double because the integer conversion below would round 0.4 to 0 and make it
  // false.
  if (v.typeId() == QMetaType::Double) return v.toDouble() != 0.0;
  return v.toLongLong() != 0 || v.toBool();
}

QVariant ToFloat(const QString& name, const QVariant& v) {
  double d = 0;
  bool ok = true;
  if (v.typeId() == QMetaType::QString) ok = ParseDouble(v.toString(), d);
  else d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) BadValue(QStringLiteral("un numero valido"), v, name);
  return d;
}

// Every accepted input first becomes a full QDateTime, and the end of the method keeps the part
// the type stores: a Date drops the time, a Time drops the day. Numbers and other kinds leave dt
// invalid and are refused.
QVariant ToDateTimeKind(TFieldType type, const QString& name, const QVariant& v) {
  QDateTime dt;
  switch (v.typeId()) {
    case QMetaType::QDate: dt = QDateTime(v.toDate(), QTime(0, 0)); break;
    case QMetaType::QDateTime: dt = v.toDateTime(); break;
    // A time alone needs some day to form a valid QDateTime; this is the day AsFloat counts from,
    // so it stands for zero.
    case QMetaType::QTime: dt = QDateTime(QDate(1899, 12, 30), v.toTime()); break;
    case QMetaType::QString:
      if (type == ftTime) {
        const QTime tm = ParseTime(v.toString());
        if (tm.isValid()) dt = QDateTime(QDate(1899, 12, 30), tm);
      } else {
        dt = ParseDateTime(v.toString());
      }
      break;
    default: break;
  }
  if (!dt.isValid()) {
    const QString kind = type == ftDate   ? QStringLiteral("una data valida")
                         : type == ftTime ? QStringLiteral("un'ora valida")
                                          : QStringLiteral("una data e ora valida");
    BadValue(kind, v, name);
  }
  if (type == ftDate) return dt.date();
  if (type == ftTime) return dt.time();
  return dt;
}

// Text as stored; the declared width is a limit, never a place to cut.
QVariant ToText(int size, const QString& name, const QVariant& v) {
  QString s;
  // Fifteen significant digits hide the binary noise of a double: 0.1 + 0.2 is written as 0.3,
  // with the locale's decimal sign.
  if (v.typeId() == QMetaType::Double) s = NumberLocale().toString(v.toDouble(), 'g', 15);
  else if (v.typeId() == QMetaType::QDate) s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  else s = v.toString();
  if (size > 0 && s.size() > size)
    DatabaseError(TextTooLongMessage(name, size));
  return s;
}

// Avoids copying a text during comparisons: the reference points into v itself, or into scratch
// when v had to be converted. Both must outlive its use, and two values compared together need a
// scratch each.
const QString& StoredText(const QVariant& v, QString& scratch) {
  if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
  scratch = IsNullValue(v) ? QString() : v.toString();
  return scratch;
}

inline ushort Fold(ushort c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Orders by UTF-16 code unit, not by language rules. With partial, a is the key: "RO" equals
// "ROMA", but "ROMA" against "RO" gives 1, because the key is the longer one.
int CompareText(const QString& a, const QString& b, bool ci, bool partial) {
  const ushort* pa = reinterpret_cast<const ushort*>(a.constData());
  const ushort* pb = reinterpret_cast<const ushort*>(b.constData());
  const qsizetype na = a.size(), nb = b.size();
  const qsizetype n = std::min(na, nb);
  for (qsizetype i = 0; i < n; ++i) {
    ushort ca = pa[i], cb = pb[i];
    if (ci) ca = Fold(ca), cb = Fold(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (partial && nb >= na) return 0;
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

template <class T>
int Cmp(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// A null day gets the lowest qint64, so it sorts before every real date instead of falling on some
// calendar day.
qint64 DayOf(const QVariant& v) {
  if (IsNullValue(v)) return std::numeric_limits<qint64>::min();
  if (v.typeId() == QMetaType::QDate) return static_cast<const QDate*>(v.constData())->toJulianDay();
  return v.toDate().toJulianDay();
}

}  // namespace

QVariant ConvertFieldValue(TFieldType type, int size, const QString& name, const QVariant& v) {
  // Null passes before the type is looked at, so clearing a field is never refused here, whatever
  // its type or size.
  if (IsNullValue(v)) return QVariant();
  switch (type) {
    case ftString: case ftFixedChar: case ftWideString:
      return ToText(size, name, v);
    case ftMemo: case ftFmtMemo:
      // Size 0 switches off the width check, so a memo has no length limit even when its
      // definition declares a size.
      return ToText(0, name, v);
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      return ToInteger(type, name, v);
    case ftBoolean:
      return ToBoolean(name, v);
    case ftFloat: case ftCurrency: case ftBCD:
      return ToFloat(name, v);
    case ftDate: case ftTime: case ftDateTime:
      return ToDateTimeKind(type, name, v);
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: {
      // Latin-1 maps each character to one byte, and TextOf turns the bytes back the same way. The
      // size limit below then counts bytes and applies only to Bytes and VarBytes.
      QByteArray b = v.typeId() == QMetaType::QString ? v.toString().toLatin1() : v.toByteArray();
      if ((type == ftBytes || type == ftVarBytes) && size > 0 && b.size() > size)
        DatabaseError(TextTooLongMessage(name, size));
      return b;
    }
    default:
      DatabaseError(QStringLiteral("Field '%1' is of an unsupported type").arg(name));
  }
}

// Both values are expected in the stored form of type. Nulls count as 0, false or empty text, so a
// null number equals 0; ci and partial affect the text branch only.
int CompareFieldValues(TFieldType type, const QVariant& a, const QVariant& b, bool ci, bool partial) {
  switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftBytes: {
      QString sa, sb;
      return CompareText(StoredText(a, sa), StoredText(b, sb), ci, partial);
    }
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      return Cmp<qint64>(IsNullValue(a) ? 0 : a.toLongLong(), IsNullValue(b) ? 0 : b.toLongLong());
    case ftBoolean:
      return Cmp<int>(!IsNullValue(a) && a.toBool(), !IsNullValue(b) && b.toBool());
    case ftFloat: case ftCurrency: case ftBCD:
      return Cmp<double>(IsNullValue(a) ? 0.0 : a.toDouble(), IsNullValue(b) ? 0.0 : b.toDouble());
    case ftDate:
      return Cmp<qint64>(DayOf(a), DayOf(b));
    case ftTime:
      return Cmp<int>(IsNullValue(a) ? 0 : a.toTime().msecsSinceStartOfDay(),
                      IsNullValue(b) ? 0 : b.toTime().msecsSinceStartOfDay());
    case ftDateTime: {
      // The day decides first, so a null sorts before any real date and the time matters only
      // within one day.
      const int d = Cmp<qint64>(DayOf(a), DayOf(b));
      if (d != 0) return d;
      return Cmp<int>(IsNullValue(a) ? 0 : a.toDateTime().time().msecsSinceStartOfDay(),
                      IsNullValue(b) ? 0 : b.toDateTime().time().msecsSinceStartOfDay());
    }
    default:
      return 0;  // blobs and the like compare equal
  }
}

// ---- TFieldDefs

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
  items_.push_back(TFieldDef{name, type, size, required});
  // The reference points into the vector: a later Add may move the items, so finish with it before
  // adding another definition.
  return items_.back();
}

// With names that differ only in case, or repeat, the first one added wins.
int TFieldDefs::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The pointer is valid only until the definitions are added to, cleared or assigned.
const TFieldDef* TFieldDefs::Find(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[i];
}

// Stricter than IndexOf: names must match in case and the definitions must come in the same order,
// so "Cod" and "COD" make two lists differ.
bool TFieldDefs::operator==(const TFieldDefs& o) const {
  if (Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TFieldDef &a = items_[i], &b = o.items_[i];
    if (a.Name != b.Name || a.DataType != b.DataType || a.Size != b.Size || a.Required != b.Required)
      return false;
  }
  return true;
}

// ---- TField

TField::TField(TDataSet* dataSet, const TFieldDef& def, int index, TFieldKind kind)
    : Required(def.Required && kind == fkData), ReadOnly(kind != fkData), dataSet_(dataSet), name_(def.Name),
      type_(def.DataType), size_(def.Size), index_(index), kind_(kind) {}

Qt::Alignment TField::Alignment() const {
  return (IsNumericType(type_) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

bool TField::IsNull() const { return IsNullValue(dataSet_->ReadField(*this)); }

// Any form of null the dataset holds comes out as an invalid QVariant, so callers have a single
// form to test.
QVariant TField::Value() const {
  const QVariant& v = dataSet_->ReadField(*this);
  return IsNullValue(v) ? QVariant() : v;
}

void TField::SetValue(const QVariant& v) {
  // A refused value names the field as the screen shows it, where it does.
  dataSet_->WriteField(*this, ConvertFieldValue(type_, size_, DisplayName(), v));
}

QVariant TField::OldValue() const { return dataSet_->GetOldValue(*this); }

QString TField::TextOf(const QVariant& v) const {
  if (IsNullValue(v)) return QString();
  switch (type_) {
    case ftBoolean:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency: case ftBCD:
      return NumberLocale().toString(v.toDouble(), 'g', 15);
    case ftDate:
      return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case ftTime:
      return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case ftDateTime: {
      const QDateTime dt = v.toDateTime();
      // Midnight is shown as a date alone, and ParseDateTime reads such text back as midnight, so
      // the value survives being shown and typed again.
      if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
      return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
      return QString::fromLatin1(v.toByteArray());
    default:
      return v.toString();
  }
}

// The format applies only to a numeric field with a value: a null stays an empty text instead of
// being formatted as 0.
QString TField::DisplayTextOf(const QVariant& v) const {
  if (DisplayFormat.isEmpty() || !IsNumericType(type_) || IsNullValue(v)) return TextOf(v);
  return FormatFloat(DisplayFormat, v.toDouble());
}

QString TField::EditTextOf(const QVariant& v) const {
  if (EditFormat.isEmpty() || !IsNumericType(type_) || IsNullValue(v)) return TextOf(v);
  return FormatFloat(EditFormat, v.toDouble());
}

QString TField::DisplayText() const { return DisplayTextOf(dataSet_->ReadField(*this)); }

QString TField::AsString() const {
  const QVariant& v = dataSet_->ReadField(*this);
  // A text column's value as read: already the text (never null once held).
  if (v.typeId() == QMetaType::QString && IsTextType(type_)) return *static_cast<const QString*>(v.constData());
  return TextOf(v);
}

void TField::SetAsString(const QString& text) {
  if (text.isEmpty() && !IsTextType(type_)) SetValue(QVariant());
  else SetValue(text);
}

int TField::AsInteger() const {
  const QVariant& v = dataSet_->ReadField(*this);
  // The form an integer column is read in: nothing to convert or check.
  if (v.typeId() == QMetaType::Int && type_ != ftSmallint && type_ != ftWord && type_ != ftBoolean)
    return *static_cast<const int*>(v.constData());
  if (IsNullValue(v)) return 0;
  switch (type_) {
    case ftFloat: case ftCurrency: case ftBCD:
      return static_cast<int>(std::llround(v.toDouble()));
    case ftBoolean:
      return v.toBool() ? -1 : 0;
    default:
      // Range-checked as an Integer, so a Largeint of 3000000000 raises an error here instead of
      // wrapping; AsLargeInt reads it.
      return ToInteger(ftInteger, name_, v).toInt();
  }
}

// A null reads as 0, a true Boolean as -1 and a real is rounded to the nearest whole number, all
// through ToInteger.
qint64 TField::AsLargeInt() const {
  const QVariant& v = dataSet_->ReadField(*this);
  if (IsNullValue(v)) return 0;
  return ToInteger(ftLargeint, name_, v).toLongLong();
}

double TField::AsFloat() const {
  const QVariant& v = dataSet_->ReadField(*this);
  // The form a real column is read in.
  if (v.typeId() == QMetaType::Double && type_ != ftDate && type_ != ftDateTime && type_ != ftBoolean) {
    const double d = *static_cast<const double*>(v.constData());
    // NaN and infinity fall through to ToFloat, which refuses them with an error naming the field.
    if (std::isfinite(d)) return d;
  }
  if (IsNullValue(v)) return 0.0;
  if (type_ == ftBoolean) return v.toBool() ? -1.0 : 0.0;
  if (type_ == ftDate || type_ == ftDateTime) {  // days since 30/12/1899, as the platform counts
    const QDateTime dt = type_ == ftDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    // Whole days plus the fraction of the day in milliseconds: 31/12/1899 12:00 is 1 + 43200000 /
    // 86400000 = 1.5.
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
  }
  return ToFloat(name_, v).toDouble();
}

Currency TField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }

// A null gives an invalid QDateTime. A Time field comes back on 30/12/1899, and a number raises an
// error, since ToDateTimeKind does not take numbers as day counts.
QDateTime TField::AsDateTime() const {
  const QVariant& v = dataSet_->ReadField(*this);
  if (IsNullValue(v)) return QDateTime();
  return ToDateTimeKind(ftDateTime, name_, v).toDateTime();
}

// Null reads as false; a text field holding a word ToBoolean does not know raises an error.
bool TField::AsBoolean() const {
  const QVariant& v = dataSet_->ReadField(*this);
  if (IsNullValue(v)) return false;
  return ToBoolean(name_, v).toBool();
}

QByteArray TField::AsBytes() const {
  const QVariant& v = dataSet_->ReadField(*this);
  if (IsNullValue(v)) return QByteArray();
  // Text is handed out as UTF-8, so the number of bytes can exceed the number of characters.
  if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
  return v.toByteArray();
}

}  // namespace crv

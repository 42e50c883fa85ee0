#include "invoicing/engine/widest_text.h"

#include <QStringList>
#include <algorithm>

#include "common/amount_limits.h"
#include "common/currency.h"
#include "common/formats.h"
#include "common/text_layout.h"
#include "data/format_float.h"
#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/field_evaluation.h"
#include "invoicing/engine/printed_fields.h"

namespace crv {

namespace {

// The widest of some characters in the printer's font; of equally wide ones
// the first.
QChar Widest(const QString& candidates, const TTextWidth& width) {
  QChar widest = candidates.at(0);
  double most = width(QString(widest));
  for (QChar c : candidates)
    if (const double w = width(QString(c)); w > most) {
      most = w;
      widest = c;
    }
  return widest;
}

QChar WidestDigit(const TTextWidth& width) { return Widest(QStringLiteral("9876543210"), width); }

QString InWidestDigits(QString text, const TTextWidth& width) {
  const QChar digit = WidestDigit(width);
  for (QChar& c : text)
    if (c.isDigit()) c = digit;
  return text;
}

TWidestText Of(TWidestText::What what, const QString& text) { return {what, text}; }

// The largest amount, negative, through a mask ("": the plain number).
TWidestText Amount(const QString& mask, int decimals, const TTextWidth& width) {
  const double largest = -kLargestDocumentAmount.ToDouble();
  const QString text = mask.isEmpty() ? FormatNumberText(largest, decimals, false) : FormatFloat(mask, largest);
  return Of(TWidestText::Amount, InWidestDigits(text, width));
}

// The amount in words with the longest group of three digits in each place
// and the widest cents.
TWidestText Words(const TTextWidth& width) {
  int longest = 1;
  double most = 0;
  for (int n = 1; n <= 999; ++n)
    if (const double w = width(HundredsInWords(QString::number(n)).toLower()); w > most) {
      most = w;
      longest = n;
    }
  const int cents = WidestDigit(width).digitValue() * 11;
  const double amount = double(longest) * 1001001001.0 + cents / 100.0;
  return Of(TWidestText::Words, SentenceCase(AmountInWords(amount)));
}

// The characters the values of a column are written in: a code or a text
// in capitals, small letters, digits and the signs codes carry ("MQ", "KG",
// "FV/00018", "VT-M8X20"); a number in digits and its signs.
const QString kTextCharacters =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-/.");
const QString kNumberCharacters = QStringLiteral("0123456789-,.");

// As many characters as the column holds, each the widest its values may
// be written in: any value of the column is at most as wide.
TWidestText Column(int characters, const QString& kinds, const TTextWidth& width) {
  if (characters <= 0) return {};
  return Of(TWidestText::Column, QString(characters, Widest(kinds, width)));
}

TWidestText WidestName(const QStringList& names, const TTextWidth& width) {
  TWidestText out{TWidestText::Name, {}};
  for (const QString& name : names)
    if (width(name) > width(out.text)) out.text = name;
  return out;
}

TWidestText DueDate(const ModelFieldRecord& r, PrinterVariant variant, const TTextWidth& width) {
  const TDecodedField field = DecodedFieldOf(r);
  if (field == TDecodedField::DueDate)
    return Of(TWidestText::Column, InWidestDigits(r.Lunghezza == 8 ? QStringLiteral("99/99/99")
                                                                    : QStringLiteral("99/99/9999"),
                                                  width));
  if (field != TDecodedField::DueAmount) return {};
  // The page printer groups the thousands of a company in euro whatever
  // the field says.
  const bool grouped = variant == PrinterVariant::Laser || r.Separatori;
  return Of(TWidestText::Amount,
            InWidestDigits(FormatNumberText(-kLargestDocumentAmount.ToDouble(), 2, grouped), width));
}

// A plain column's widest value: an amount through its mask, a date in its
// widest digits, a code or a number as long as its column holds, or as the
// field says when longer; a description, cut visibly where its room ends,
// asks for the room of the field's characters.
TWidestText PlainColumnText(const ModelFieldRecord& r, const TTextWidth& width) {
  if (r.Valuta == QLatin1String("$") || r.Separatori || r.Euro) {
    const TNumberMask mask = DataFieldMask(r, TCompanyMoney{});
    return Amount(mask.mask, mask.decimals, width);
  }
  const TStoredColumn stored = StoredColumnOf(r);
  if (stored.date || (!stored.known && IsDateColumn(r.NomeCampo)))
    return Of(TWidestText::Column, InWidestDigits(QStringLiteral("99/99/9999"), width));
  if (PrintsDescription(r)) {
    TWidestText description = Column(r.Lunghezza, kTextCharacters, width);
    if (description.what != TWidestText::None) description.what = TWidestText::Description;
    return description;
  }
  const bool number = stored.known && !stored.text;
  return Column(std::max(r.Lunghezza, stored.characters), number ? kNumberCharacters : kTextCharacters, width);
}

}  // namespace

TWidestText WidestFieldText(const ModelFieldRecord& r, PrinterVariant variant, const TTextWidth& width) {
  const QString kind = r.TipoRec.trimmed().toUpper();
  if (kind == QLatin1String("C")) return Of(TWidestText::Label, r.Contenuto);
  if (kind == QLatin1String("E")) {
    const TNumberMask mask = ExpressionMask(r);
    return r.Separatori ? Amount(mask.mask, mask.decimals, width) : Column(r.Lunghezza, kTextCharacters, width);
  }
  if (kind != QLatin1String("L")) return {};
  switch (ClassifyDataField(r)) {
    case DataFieldSource::DueDate:
      return DueDate(r, variant, width);
    case DataFieldSource::Container:
      return {};
    case DataFieldSource::System:
      if (DecodedFieldOf(r) != TDecodedField::PageNumber) return {};
      return Of(TWidestText::Column, QString(std::max(r.Lunghezza, 1), WidestDigit(width)));
    case DataFieldSource::Input:
    case DataFieldSource::Formula:
      return Column(r.Lunghezza, kTextCharacters, width);
    case DataFieldSource::Plain:
      break;
  }
  if (const QStringList names = DecodedNames(DecodedFieldOf(r), variant); !names.isEmpty())
    return WidestName(names, width);
  if (r.Lettere) return Words(width);
  TWidestText widest = PlainColumnText(r, width);
  // The page printer writes a zero before the value of a field that fills
  // with zeros (an amount in euro keeps its own text).
  if (variant == PrinterVariant::Laser && r.FillZeroDx == QLatin1String("1") && !r.Euro &&
      widest.what != TWidestText::None)
    widest.text = InWidestDigits(QStringLiteral("0"), width) + widest.text;
  return widest;
}

}  // namespace crv

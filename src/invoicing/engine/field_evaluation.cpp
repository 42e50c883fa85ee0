/*
 * Works out what a model field prints, in two stages. At layout FieldFlagsOf packs the record's
 * settings into one word, and the mask functions choose its decimals and number format. At print
 * time ColumnTextOf reads the column through that mask, and BefPrint, PrintLettere or the
 * instalment functions turn it into final text. Nothing is kept between calls: flags, money and
 * the page being printed are passed in each time. ApplyFooterRule changes the record itself, so it
 * has to run before FieldFlagsOf to show in the flags.
 */
#include "invoicing/engine/field_evaluation.h"

#include <cmath>

#include "common/formats.h"
#include "common/text_layout.h"
#include "common/text_routines.h"
#include "data/ado_query.h"
#include "data/field.h"
#include "data/format_float.h"
#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/printed_fields.h"

namespace crv {

namespace {

// Text that is no whole number, a blank included, reads as 0, which BefPrint cannot tell from a
// stored code 0.
int IntegerOfText(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString PlainNumber(double value) { return FormatFloat(QString(), value); }

// "%.<decimals>n": thousands separators and that many decimals.
QString GroupedNumber(double value, int decimals) { return FormatNumberText(value, decimals, true); }

}  // namespace

QString SentenceCase(const QString& words) {
  const QString lower = words.toLower();
  return lower.isEmpty() ? lower : lower.left(1).toUpper() + lower.mid(1);
}

quint32 FieldFlagsOf(const ModelFieldRecord& r, PrinterVariant variant) {
  quint32 flags = 0;
  if (r.SegueFlag) flags |= kFlagSegue;
  if (r.LastPage) flags |= kFlagLastPage;
  if (r.Euro) flags |= kFlagEuro;
  if (r.Valuta == QLatin1String("$")) flags |= kFlagCurrency;
  if (r.ShowZero) flags |= kFlagShowZero;
  flags |= DecodedNameFlags(r);
  if (r.Separatori) flags |= kFlagSeparators;
  if (r.Lunghezza == 8) flags |= kFlagShortDate;
  if (variant == PrinterVariant::Laser && r.FillZeroDx == QLatin1String("1")) flags |= kFlagFillZero;
  return flags;
}

// A continuation field is left out because having both flags would print it nowhere: SeguePrint
// drops it on the last page and LastPrint blanks it on the others.
void ApplyFooterRule(ModelFieldRecord& r) {
  if (r.Sez == QLatin1String("P") && !r.SegueFlag && !r.LastPage) r.LastPage = true;
}

TCompanyMoney CompanyMoneyOf(const TMAdoQuery* paracon) {
  TCompanyMoney money;
  // Without a current row the struct's defaults stand: accounts in euro, rate 1, two decimals. A
  // column that is not found keeps its own default in the same way.
  if (!paracon || !paracon->Active() || paracon->IsEmpty()) return money;
  if (const TField* f = paracon->FindField(QStringLiteral("MONETABASE")))
    money.accountsInEuro = f->AsString().trimmed() == QLatin1String("Euro");
  if (const TField* f = paracon->FindField(QStringLiteral("CAMBIO"))) money.cambio = f->AsFloat();
  if (const TField* f = paracon->FindField(QStringLiteral("NRDECDIVISA"))) money.nrDecDivisa = f->AsInteger();
  return money;
}

TNumberMask DataFieldMask(const ModelFieldRecord& r, const TCompanyMoney& money) {
  TNumberMask out;
  out.decimals = r.Decimali;
  const bool currency = r.Valuta == QLatin1String("$");
  // Only a count of 0 is raised to 2; a currency field with 3 decimals keeps 3. The Euro setting
  // comes last and overrides either with the company's count.
  if (currency && money.accountsInEuro && out.decimals == 0) out.decimals = 2;
  if (r.Euro) out.decimals = money.nrDecDivisa;
  // Two decimals give "00" and a mask ending in "0.00"; a zero or negative count adds no digits
  // after the point. With neither separators nor euro currency the mask stays empty, and
  // ColumnTextOf then takes the field's own text.
  const QString zeros(qMax(0, out.decimals), QLatin1Char('0'));
  if (r.Separatori)
    out.mask = QStringLiteral("###,###,###,###0.") + zeros;
  else if (currency && money.accountsInEuro)
    out.mask = QStringLiteral("0.") + zeros;
  return out;
}

TNumberMask ExpressionMask(const ModelFieldRecord& r) {
  TNumberMask out;
  out.decimals = r.Decimali;
  if (r.Separatori) out.mask = QStringLiteral("###,###,###,###0.") + QString(qMax(0, r.Decimali), QLatin1Char('0'));
  return out;
}

// The flag behind print is only ever set to false, so the caller must start it at true. With a
// null print the dot-matrix text is left as it was.
void SeguePrint(QString& text, bool* print, const TPrintMoment& moment) {
  if (!moment.lastPage) return;
  if (moment.variant == PrinterVariant::Laser)
    text.clear();
  else if (print)
    *print = false;
}

void LastPrint(QString& text, const TPrintMoment& moment) {
  if (!moment.lastPage) text = QStringLiteral(" ");
}

// Running this twice for the same page gives the same result, which lets BefPrint apply it again
// after replacing the text.
void ApplyPageRules(QString& text, bool* print, quint32 flags, const TPrintMoment& moment) {
  if (flags & kFlagSegue) SeguePrint(text, print, moment);
  if ((flags & kFlagLastPage) && !moment.lastPage) LastPrint(text, moment);
}

QString LabelPrint(const QString& text, quint32 flags, const TPrintMoment& moment, bool* print) {
  QString out = text;
  ApplyPageRules(out, print, flags, moment);
  return out;
}

QString LabelPrint2(const QString& text, quint32 flags, const TPrintMoment& moment, bool* print) {
  return LabelPrint(text, flags, moment, print);
}

TColumnText ColumnTextOf(const TMAdoQuery* data, const QString& column, const QString& mask) {
  TColumnText out;
  if (!data || !data->Active() || data->IsEmpty()) return out;
  const TField* field = data->FindField(column.trimmed());
  if (!field) return out;
  out.value = field->Value();
  const TFieldType type = field->DataType();
  out.numeric = type == ftFloat || type == ftSmallint || type == ftInteger || type == ftLargeint;
  out.words = IsTextType(type);
  // A null takes AsString instead of the mask, so it is not formatted as if it were a number.
  if (out.numeric && !mask.isEmpty() && !field->IsNull())
    out.text = FormatFloat(mask, field->AsFloat());
  else
    out.text = field->AsString();
  return out;
}

QString BefPrint(const TColumnText& column, quint32 flags, const TCompanyMoney& money, int documentSign,
                 const TPrintMoment& moment, bool* print) {
  QString text = column.text;
  ApplyPageRules(text, print, flags, moment);
  // The code is read from text the page rules may already have blanked. A blank reads as 0 and
  // would bring back the name for 0, so the rules run again on the name.
  auto named = [&](const QString& name) {
    QString out = name;
    ApplyPageRules(out, print, flags, moment);
    return out;
  };
  const struct {
    quint32 flag;
    TDecodedField field;
  } decoded[] = {{kFlagTipoDoc, TDecodedField::DocumentType},
                 {kFlagTransport, TDecodedField::TransportBy},
                 {kFlagCarriage, TDecodedField::Carriage}};
  // The first flag set wins, in table order, and returning here skips zero suppression, conversion
  // and the leading blank below.
  for (const auto& d : decoded)
    if (flags & d.flag) return named(DecodedName(d.field, IntegerOfText(text), documentSign, moment.variant));
  if (!(flags & kFlagShowZero) && column.numeric) {
    // The page printer tests the value, so a zero shown as "0.00" disappears; the dot-matrix
    // printer tests the shown text, so "0" disappears but "0.00" stays.
    if (moment.variant == PrinterVariant::Laser ? column.value.toDouble() == 0.0 : text.trimmed() == QLatin1String("0"))
      text.clear();
  }
  // Runs after zero suppression, so an emptied zero is not converted back into a figure. The
  // amount is computed from the column's value, not its text: 100 at a rate of 2 with two decimals
  // is formatted from 50. That would overwrite a page-rule blank, hence the second ApplyPageRules.
  if ((flags & kFlagEuro) && !text.isEmpty()) {
    // A company without an exchange rate keeps the column's text.
    if (money.cambio != 0) text = GroupedNumber(column.value.toDouble() / money.cambio, money.nrDecDivisa);
    ApplyPageRules(text, print, flags, moment);
    return text;
  }
  // The blank is added even to empty text. Zero filling then replaces it with a single zero, "12"
  // becoming "012", and tests the trimmed text so that a suppressed value does not turn into "0".
  text = QLatin1Char(' ') + text;
  if (moment.variant == PrinterVariant::Laser && (flags & kFlagFillZero) && !text.trimmed().isEmpty())
    text = QLatin1Char('0') + text.trimmed();
  return text;
}

// The page printer treats the field as last-page whatever its flags say, and puts only text longer
// than two characters into words. The dot-matrix printer blanks it only when flagged and converts
// any text that is not blank.
QString PrintLettere(const QString& text, quint32 flags, const TCompanyMoney& money, const TPrintMoment& moment,
                     bool* print) {
  Q_UNUSED(print);
  QString out = text;
  bool convert = false;
  if (moment.variant == PrinterVariant::Laser) {
    if (!moment.lastPage) {
      LastPrint(out, moment);
      return out;
    }
    convert = out.size() > 2;
  } else {
    if ((flags & kFlagLastPage) && !moment.lastPage) out = QStringLiteral(" ");
    convert = !out.trimmed().isEmpty();
  }
  if (!convert) return out;
  QString digits = out;
  // Thousands points go before the number is read: "1.234,50" becomes "1234,50".
  digits.remove(QLatin1Char('.'));
  // With euro accounts the sign is dropped and the cents are kept. Otherwise the sign stays and
  // the cents are cut toward zero, so -12.75 is passed on as -12.
  const double value = StrToFloatSafe(digits);
  // Cents as two digits ("/05"), as the amount in words of every other print.
  const QString words =
      money.accountsInEuro ? AmountInWords(std::fabs(value)) : DocAmountInWords(qint64(std::trunc(value)));
  return SentenceCase(words);
}

QString DataScadPrint(const TDocumentInstalment& instalment, quint32 flags, const TPrintMoment& moment, bool* print) {
  const QDate due = instalment.due;
  QString text;
  if (due.isValid()) {
    // Day and month in two digits, as every other date of the document.
    text = due.toString((flags & kFlagShortDate) ? QStringLiteral("dd/MM/yy") : QStringLiteral("dd/MM/yyyy"));
  }
  // Adding the last-page flag here means the record need not carry it. An invalid date stays empty
  // on the last page and becomes a blank on the others.
  ApplyPageRules(text, print, flags | kFlagLastPage, moment);
  return text;
}

QString TotScadPrint(const TDocumentInstalment& instalment, quint32 flags, const TCompanyMoney& money,
                     const TPrintMoment& moment, bool* print) {
  const double amount = instalment.amount;
  const bool separators = flags & kFlagSeparators;
  QString text;
  if (moment.variant == PrinterVariant::Laser) {
    if (flags & kFlagEuro) {
      // A zero rate keeps the amount unconverted instead of dividing by it; 1000 at a rate of 2
      // gives 500. Only the page printer's branch converts.
      const double converted = money.cambio != 0 ? amount / money.cambio : amount;
      text = separators ? GroupedNumber(converted, 2) : PlainNumber(converted);
    } else if (money.accountsInEuro) {
      text = GroupedNumber(amount, 2);
    } else {
      text = QLatin1Char(' ') + PlainNumber(amount);
    }
  } else {
    text = separators ? GroupedNumber(amount, money.accountsInEuro ? 2 : 0) : PlainNumber(amount);
  }
  ApplyPageRules(text, print, flags | kFlagLastPage, moment);
  return text;
}

// The sign matters only for type 1, and the printer only for the wording of type 0. An unknown
// type gives empty text.
QString DocumentTypeName(int value, int sign, PrinterVariant variant) {
  switch (value) {
    case 0:
      return variant == PrinterVariant::Laser ? QStringLiteral("Documento di trasporto")
                                              : QStringLiteral("Doc. di trasporto");
    case 1:
      return sign == 1 ? QStringLiteral("Nota Credito") : QStringLiteral("Fattura");
    case 2:
      return QStringLiteral("Preventivo");
    default:
      return {};
  }
}

QString TransportByName(int value) {
  switch (value) {
    case 0: return QStringLiteral("Mittente");
    case 1: return QStringLiteral("Vettore");
    case 2: return QStringLiteral("Destinatario");
    default: return {};
  }
}

QString CarriageName(int value) {
  switch (value) {
    case 0: return QStringLiteral("Franco");
    case 1: return QStringLiteral("Assegnato");
    default: return {};
  }
}

}  // namespace crv

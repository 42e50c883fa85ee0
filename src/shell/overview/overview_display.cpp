/*
 * Turns stored values into what the overview shows: cell texts, row colours and the field list of
 * a column search. The three public functions are independent of each other and keep no state, so
 * the grid and the print can call them in any order. Fields are recognised by name, and those
 * without a rule here fall back to the field's own display text.
 */
#include "shell/overview/overview_display.h"

#include "data/field.h"

namespace crv {
namespace {

// The flag counts as set at -1 exactly: a stored 1, like 0 or null, gives an empty text.
QString YesMark(const QVariant& stored) {
  return stored.isValid() && !stored.isNull() && stored.toInt() == -1 ? QStringLiteral("X") : QString();
}

}  // namespace

QString OverviewCellText(const TField& field, const QVariant& stored) {
  const QString& name = field.FieldName();
  if (name == QLatin1String("TIPOCONT")) {
    if (!stored.isValid() || stored.isNull()) return QStringLiteral("...");
    switch (stored.toInt()) {
      case 0: return QStringLiteral("Ordinaria");
      case 1: return QStringLiteral("Semplificata");
      case 2: return QStringLiteral("Ord.profess.");
      case 3: return QStringLiteral("Sempl.profess.");
      default: return QStringLiteral("...");
    }
  }
  if (name == QLatin1String("OKARCSTD")) {
    if (!stored.isValid() || stored.isNull()) return QString();
    const int v = stored.toInt();
    // A value outside the pair stays visible as its number, so 2 shows "2" rather than passing for
    // yes or no.
    return v == 0 ? QStringLiteral("No") : v == -1 ? QStringLiteral("Si") : QString::number(v);
  }
  if (name == QLatin1String("IVA_OKDEF") || name == QLatin1String("IVA_OKSAVEFISC")) return YesMark(stored);
  if (name == QLatin1String("VERS")) {
    const QString text = field.DisplayTextOf(stored);
    return text.isEmpty() ? QStringLiteral("...") : text;
  }
  return field.DisplayTextOf(stored);
}

// The ifs run in rising priority, each overwriting the one before: with a credit of 100 and a debt
// of 50 the row gets the debt's colours. A credit sets the background alone, leaving the text
// colour invalid.
OverviewRowLook OverviewRowColours(double vatCredit, double vatDebt, const QString& rowKind) {
  OverviewRowLook look;
  if (vatCredit != 0) look.background = QColor(0xDC, 0xE9, 0xFC);
  if (vatDebt != 0) {
    look.background = QColor(0xF7, 0xDF, 0xDF);
    look.text = QColor(0x80, 0x00, 0x00);
  }
  if (rowKind == QLatin1String("X")) {
    look.background = QColor(0xEE, 0xEE, 0xEE);
    look.text = QColor(0x80, 0x80, 0x80);
  }
  return look;
}

QString ColumnSearchInputList(const TField& field) {
  QString letter = QStringLiteral("A");
  int width = field.DisplayWidth;
  bool decimals = false;
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      letter = QStringLiteral("%");
      // A field without a display width gets a default by type, so a ftSmallint labelled "N"
      // yields "N,%,6".
      if (width <= 0) width = field.DataType() == ftSmallint ? 6 : 11;
      break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      letter = QStringLiteral("#");
      decimals = true;
      if (width <= 0) width = 10;
      break;
    case ftDate:
    case ftDateTime:
      letter = QStringLiteral("D");
      if (width <= 0) width = 10;
      break;
    default:
      if (width <= 0) width = field.Size() > 0 ? field.Size() : 20;
      break;
  }
  QString fieldList = field.DisplayName() + QLatin1Char(',') + letter + QLatin1Char(',') + QString::number(width);
  if (decimals) fieldList += QStringLiteral(",2");
  return fieldList;
}

}  // namespace crv

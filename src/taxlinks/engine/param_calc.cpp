/*
 * Computes a quadro's parameters by filling a fixed-width record, running an external calculator
 * on it and storing the returned figures in the quadro. BuildParamRecord turns layout rows into
 * fields, taking one column of cells chosen by model, kind and year. CalcParametri hands that
 * record to RunParamCalculator and stores results only after a consistent run. For a euro quadro,
 * amounts are scaled on the way out and scaled back on the way in.
 */
#include "taxlinks/engine/param_calc.h"

#include "common/dates.h"
#include "common/rounding.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxlinks/engine/param_calculator.h"
#include "taxlinks/engine/param_layout.h"
#include "taxlinks/engine/study_fields.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/engine/study_results.h"

namespace crv {

namespace {

constexpr double kLireFactor = 1.93627;  // thousands of lire per euro

bool KnownModel(const QString& prefix) {
  return prefix == QLatin1String("740") || prefix == QLatin1String("750") || prefix == QLatin1String("760") ||
         prefix == QLatin1String("761");
}

// The result -1 means no column, and writeRows then leaves the area blank. Model 760 ignores the
// kind, and 761 shares the 750 columns.
int DataColumn(const QString& prefix, int kind) {
  if (prefix == QLatin1String("760")) return k760;
  const bool is740 = prefix == QLatin1String("740");
  if (kind == 2) return is740 ? k740Kind2 : k750Kind2;
  if (kind == 1) return is740 ? k740Kind1 : k750Kind1;
  return -1;
}

// Years compare as text, so an empty year counts as before 2006.
int VatColumn(int kind, const QString& modelYear) {
  if (kind == 2) return kVatKind2;
  if (kind == 1) return modelYear >= QLatin1String("2006") ? kVatKind1From2006 : kVatKind1Before2006;
  return -1;
}

// A number of the rewritten record; 0 when the characters are not one.
double RecordNumber(const QString& record, int position, int length) {
  // Positions count from 1 but mid counts from 0: position 388 with length 4 reads indexes 387 to
  // 390.
  bool ok = false;
  const double v = record.mid(position - 1, length).trimmed().toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace

bool BuildParamRecord(TPCodeQuadro& quadro, const QString& taxCode, const QString& activityCode, int kind,
                      const QString& model, const QString& amount, QString* record) {
  const QString prefix = model.left(3);
  if (kind == 0) kind = 2;
  if (!KnownModel(prefix)) return false;
  const bool euro = quadro.IsEuro();
  QString amountInput = amount;
  // Done before the record is touched: a non-blank amount that is not a number throws
  // ConversionError. An amount of 1000 becomes 1936.27 before rounding.
  if (euro && !amount.trimmed().isEmpty()) {
    double value = 0;
    if (!ReadStudyNumber(amount, &value)) throw ConversionError(NotANumber(amount).Message().toStdString());
    amountInput = StudyNumberText(RoundHalfUp(0, value * kLireFactor));
  }
  auto cellValue = [&](const QString& cell, QString* type) -> QString {
    if (cell == QLatin1String("0")) return QStringLiteral("0");
    if (cell == QLatin1String("$")) return amountInput;
    if (cell.startsWith(QLatin1String("AN:"))) {
      *type = QStringLiteral("AN");
      return cell.mid(3);
    }
    // A starred cell loses its star and, in a euro quadro, gains a suffix: "P1*" is read as
    // "P1/EUROTOLIRE" there and as "P1" otherwise.
    if (cell.endsWith(QLatin1Char('*')))
      return quadro.GetTextBySpec(cell.chopped(1) + (euro ? QStringLiteral("/EUROTOLIRE") : QString()));
    return quadro.GetTextBySpec(cell);
  };
  auto writeRows = [&](const std::vector<ParamLayoutRow>& rows, int column) {
    if (column < 0) return;
    for (const ParamLayoutRow& row : rows) {
      QString type = QLatin1String(row.type);
      // The cell is read before the field is written because an "AN:" cell replaces the row's
      // type.
      const QString value = cellValue(QLatin1String(row.cells.at(column)), &type);
      PutParamField(*record, value, row.position, type, row.length);
    }
  };

  *record = BlankParamRecord();
  PutParamField(*record, taxCode, 1, QStringLiteral("AN"), 16);
  PutParamField(*record, activityCode, 17, QStringLiteral("AN"), 5);
  PutParamField(*record, QString::number(kind), 22, QStringLiteral("AN"), 1);
  PutParamField(*record, prefix == QLatin1String("761") ? QStringLiteral("760I") : model, 23, QStringLiteral("AN"), 4);
  const QString& modelYear = quadro.Environment().modelYear;
  writeRows(ParamDataArea(modelYear), DataColumn(prefix, kind));
  writeRows(ParamVatArea(), VatColumn(kind, modelYear));
  return true;
}

bool CalcParametri(TPCodeQuadro& quadro, const QString& taxCode, const QString& activityCode, int kind,
                   const QString& model, const QString& amount) {
  if (kind == 0) kind = 2;
  if (!quadro.HasCode() || !KnownModel(model.left(3))) return false;
  QString record;
  if (!BuildParamRecord(quadro, taxCode, activityCode, kind, model, amount, &record)) return false;
  QuadroHost& host = quadro.Host();
  const LinkRun link = LinkRunOf(quadro);
  const ParamRunResult run = RunParamCalculator(record, host, link);
  if (run.status == ParamRunStatus::Inconsistent) {
    host.ShowError(QStringLiteral("Parametri non calcolabili"));
    // The next run deletes ERROR.OUT at its start, so the list is moved to ERROR.TXT before it is
    // opened for the user.
    const QString errors = KeepCalculatorErrors(link);
    if (!errors.isEmpty()) host.OpenDocument(errors);
    return false;
  }
  // The failed status needs no message here, as RunParamCalculator has already shown one.
  if (run.status != ParamRunStatus::Consistent) return false;

  const bool euro = quadro.IsEuro();
  const QString& result = run.record;
  if (kind == 1 || kind == 2) {
    double rate = RecordNumber(result, 388, 4);
    // The digits carry two implied decimals: "0550" is stored as 5.5.
    if (rate > 0) rate /= 100;
    quadro.SetNumByName(QStringLiteral("AL.MEDIA"), rate);
    for (const ParamResultField& f : ParamResultFields()) {
      const QString name = QLatin1String(kind == 2 ? f.kind2 : f.kind1);
      if (name.isEmpty()) continue;
      if (f.flag) {
        bool ok = false;
        const int flag = result.mid(f.position - 1, 1).toInt(&ok);
        // A flag other than 1 writes empty text instead of skipping the field, so an X from an
        // earlier run is overwritten.
        quadro.PutTextBySpec(name, ok && flag == 1 ? QStringLiteral("X") : QString());
        continue;
      }
      double value = RecordNumber(result, f.position, f.length);
      // The sign stands apart from its amount, in position 392 (index 391), just before the digits
      // at 393.
      if (kind == 2 && f.position == 393 && result.at(391) == QLatin1Char('-')) value = -value;
      // Reverses the scaling of the input: 1936 gives about 999.86 before rounding.
      if (euro) value = RoundHalfUp(0, value / kLireFactor);
      quadro.SetNumByName(name, value);
    }
  }
  // The view keeps a reference to link, which must stay alive as long as the view does.
  QuadroStudyFields fields(quadro, link);
  SetElaborationTime(fields);
  return true;
}

}  // namespace crv

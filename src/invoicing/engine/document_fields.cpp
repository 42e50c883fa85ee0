/*
 * Works in two stages: a model record is prepared once, and its text is then produced each time
 * its element prints. Preparing settles the kind, the mask and the flags, and binds the data slots
 * that the field or its expression reads; printing branches on the kind and reads those slots
 * through the same TDocumentData. A field therefore has to be prepared before the slots are opened
 * and before its text is asked for. Failed expressions and amounts too large for words are
 * collected in maps keyed by field name, so that a field reports only its first one.
 */
#include "invoicing/engine/document_fields.h"

#include <QRegularExpression>
#include <cmath>

#include "common/amount_limits.h"
#include "common/currency.h"
#include "data/ado_query.h"
#include "data/db_errors.h"
#include "data/field.h"
#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/expression.h"
#include "invoicing/engine/model_content.h"
#include "invoicing/engine/printed_fields.h"

namespace crv {

namespace {

// Marks the slots an expression names (TABLE.FIELD), so that the job opens
// them.
void BindExpressionNames(TDocumentData& data, const QString& expression) {
  // Captures the part before the point only, so T1.IMPORTO gives T1. A letter or underscore must
  // follow the point, which keeps a number such as 3.5 from counting as a name.
  static const QRegularExpression name(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\.[A-Za-z_]"));
  QString outside;  // quoted texts name nothing
  QChar quote;
  for (QChar c : expression) {
    // Quoted characters become blanks rather than vanish: dropping them would turn T1'x'.A into
    // T1.A and bind a table nobody named. A doubled quote closes and reopens at once, so the rest
    // of 'it''s' stays blanked.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      outside += QLatin1Char(' ');
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      outside += QLatin1Char(' ');
    } else {
      outside += c;
    }
  }
  for (auto it = name.globalMatch(outside); it.hasNext();) data.BindDataField(it.next().captured(1));
}

// Tells two empty answers apart. No value at all means an unknown name and makes the expression
// fail; a null QVariant means that the column exists but holds nothing, and the evaluator counts
// it as zero.
std::optional<QVariant> SlotValue(TDocumentData& data, const QString& table, const QString& column) {
  const QString wanted = RewrittenTable(table, data.Variant()).trimmed().toUpper();
  for (int n = 1; n <= data.SlotCount(); ++n) {
    const TDataSlot& slot = data.Slot(n);
    // The first filled slot of that name decides: if its query is closed or lacks the column, the
    // later slots are not tried.
    if (!slot.Filled() || slot.name.toUpper() != wanted) continue;
    TMAdoQuery* q = slot.query.get();
    if (!q->Active()) return std::nullopt;
    const TField* field = q->FindField(column);
    if (!field) return std::nullopt;
    // With no rows the column is still known, so T1.IMPORTO + 5 gives 5 on an empty data set
    // instead of failing.
    return q->IsEmpty() ? QVariant() : field->Value();
  }
  return std::nullopt;
}

}  // namespace

// The record comes by value: rewriting it to "C" or "E" below changes only the copy kept in the
// prepared field, not the model.
std::optional<TPreparedField> PrepareField(TDocumentData& data, ModelFieldRecord record, qint64 documentId,
                                           const TInputServices& inputs, const TCompanyMoney& money) {
  TPreparedField f;
  const QString kind = record.TipoRec.trimmed().toUpper();
  if (kind == QLatin1String("L")) {
    switch (ClassifyDataField(record)) {
      case DataFieldSource::DueDate: {
        const int n = TrailingNumber(record.Tabella.trimmed());
        // With three instalments the numbers 1 to 3 pass and 4 prints nothing. FieldText indexes
        // the list with this number and does not check it again.
        if (n < 1 || n > data.Instalments.size() || !IsInstalmentField(record)) return std::nullopt;
        f.kind = TPreparedField::DueDate;
        f.instalment = n;
        break;
      }
      case DataFieldSource::Container:
        // No container data is kept: these fields print nothing.
        return std::nullopt;
      case DataFieldSource::System:
        if (DecodedFieldOf(record) != TDecodedField::PageNumber) return std::nullopt;
        f.kind = TPreparedField::PageNumber;
        break;
      case DataFieldSource::Input:
        record.TipoRec = QStringLiteral("C");
        // The answer is fixed here, once, so the field prints the same text wherever its element
        // appears.
        record.Contenuto = data.AskInput(documentId, record.NomeCampo, inputs, record.Lunghezza).trimmed().left(87);
        f.kind = TPreparedField::Text;
        break;
      case DataFieldSource::Formula:
        record.TipoRec = QStringLiteral("E");
        // A formula becomes an ordinary expression, so it also goes through the mask and name
        // binding after the switch.
        record.Contenuto = data.ReadFormula(record.NomeCampo);
        f.kind = TPreparedField::Expression;
        break;
      case DataFieldSource::Plain:
        // Comes before the binding and the mask, because both read the record that this rule works
        // on.
        ApplyFooterRule(record);
        f.slot = data.BindDataField(record.Tabella);
        // Slots count from 1, so 0 means that no slot was bound.
        if (f.slot == 0) return std::nullopt;
        f.kind = TPreparedField::Data;
        f.mask = DataFieldMask(record, money);
        break;
    }
  } else if (kind == QLatin1String("C")) {
    f.kind = TPreparedField::Text;
  } else if (kind == QLatin1String("E")) {
    f.kind = TPreparedField::Expression;
  } else if (kind == QLatin1String("I")) {
    f.kind = TPreparedField::Picture;
  } else {
    return std::nullopt;  // barcodes print nothing
  }
  if (f.kind == TPreparedField::Expression) {
    f.mask = ExpressionMask(record);
    BindExpressionNames(data, record.Contenuto);
  }
  // Taken after the switch so that the flags are worked out from the record as rewritten, not as
  // stored.
  f.flags = FieldFlagsOf(record, data.Variant());
  f.record = record;
  return f;
}

// *print is not touched for page numbers and pictures, so it must hold its default before the
// call.
QString FieldText(const TPreparedField& f, TDocumentData& data, const TCompanyMoney& money,
                  const TPrintMoment& moment, int page, bool* print, QMap<QString, QString>* problems,
                  QMap<QString, QString>* refusals, bool* description) {
  if (description) *description = false;
  switch (f.kind) {
    case TPreparedField::Text:
      return LabelPrint(f.record.Contenuto, f.flags, moment, print);
    case TPreparedField::Expression: {
      // Evaluated anew at each print, so the names give the values of the row their query stands
      // on at that moment.
      const TExpressionResult result = EvaluateExpression(
          f.record.Contenuto.trimmed(),
          [&data](const QString& table, const QString& column) { return SlotValue(data, table, column); });
      const QString name = f.record.Campo.trimmed();
      if (!result.ok && problems && !problems->contains(name)) problems->insert(name, result.problem);
      QString text = ExpressionText(result, f.mask.mask);
      // Runs for a failed expression too: its text is empty, but the page rules still decide
      // whether the element prints.
      ApplyPageRules(text, print, f.flags, moment);
      return text;
    }
    case TPreparedField::Data: {
      TColumnText column = ColumnTextOf(data.DataSet(f.slot), f.record.NomeCampo, f.mask.mask);
      // The dot-matrix engine leaves a zero value blank on its own.
      if (moment.variant == PrinterVariant::DotMatrix && column.numeric && !(f.flags & kFlagShowZero) &&
          column.value.isValid() && column.value.toDouble() == 0.0)
        column.text.clear();
      if (f.record.Lettere) {
        // The words stop below a thousand billion: a larger amount would
        // print another amount's words, or none.
        const QString name = f.record.Campo.trimmed();
        // The absolute value makes a large negative amount count as well, and a null column is
        // never refused. The refusal is only recorded: the text is still built and returned, and
        // the caller has to look at the map.
        if (refusals && !refusals->contains(name) && column.value.isValid() &&
            std::fabs(column.value.toDouble()) > kLargestDocumentAmount.ToDouble())
          refusals->insert(name, QStringLiteral("l'importo ") + column.text.trimmed() + QStringLiteral(" di ") +
                                     FieldSource(f.record) +
                                     QStringLiteral(" è troppo grande per essere scritto in lettere"));
        return PrintLettere(column.text, f.flags, money, moment, print);
      }
      if (description)
        *description = PrintsDescription(f.record) && (column.words || DecodedFieldOf(f.record) != TDecodedField::None);
      return BefPrint(column, f.flags, money, data.DocumentSign(), moment, print);
    }
    case TPreparedField::DueDate: {
      // Instalments are numbered from 1 and the list from 0, so instalment 1 is at(0). The list
      // must not shrink after the field was prepared.
      const TDocumentInstalment& instalment = data.Instalments.at(f.instalment - 1);
      if (DecodedFieldOf(f.record) == TDecodedField::DueDate)
        return DataScadPrint(instalment, f.flags, moment, print);
      return TotScadPrint(instalment, f.flags, money, moment, print);
    }
    case TPreparedField::PageNumber:
      return QString::number(page);
    case TPreparedField::Picture:
      // A picture has no text and falls through to the empty return.
      break;
  }
  return {};
}

QString ExpressionProblemsText(const QMap<QString, QString>& problems) {
  QStringList lines;
  // QMap runs in key order, so the lines come sorted by field name and not in the order of
  // printing.
  for (auto it = problems.cbegin(); it != problems.cend(); ++it)
    lines << QStringLiteral("Errore nel campo ") + it.key() + QStringLiteral(": ") + it.value();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace crv

#pragma once
// What a model field prints: its flags, decimals and number mask, worked out
// when it is laid out, and the rules that turn the text a report element is
// about to print into the document's text (continuation and last page, zero
// suppression, currency conversion, document type names, due dates, amounts
// in words). Each rule is a function of the text, the field's flags, the
// printer variant and whether the page is the document's last.
#include <QString>
#include <QVariant>

#include "invoicing/engine/document_data.h"
#include "invoicing/engine/model_records.h"

namespace crv {

class TMAdoQuery;

// FieldFlags: one word per printed field.
enum FieldFlag : quint32 {
  kFlagSegue = 1,
  kFlagLastPage = 2,
  kFlagEuro = 4,
  kFlagCurrency = 8,     // Valuta "$"
  kFlagShowZero = 16,
  kFlagTipoDoc = 32,     // the document type's column (printed_fields.h)
  kFlagTransport = 64,   // who transports
  kFlagCarriage = 128,   // the carriage
  kFlagSeparators = 256,
  kFlagShortDate = 512,  // Lunghezza 8: due dates with a two-digit year
  kFlagFillZero = 2048,  // FillZeroDx "1", page printer only
};
quint32 FieldFlagsOf(const ModelFieldRecord& record, PrinterVariant variant);

// A data field laid out in the footer with neither SegueFlag nor LastPage
// prints on the last page only.
void ApplyFooterRule(ModelFieldRecord& record);

// The company's money as the job's PARACON row has it.
struct TCompanyMoney {
  bool accountsInEuro = true;  // MONETABASE "Euro"
  double cambio = 1;           // CAMBIO
  int nrDecDivisa = 2;         // NRDECDIVISA
};
TCompanyMoney CompanyMoneyOf(const TMAdoQuery* paracon);

// Decimals and number mask of a data field ("" no mask) and of an
// expression.
struct TNumberMask {
  int decimals = 0;
  QString mask;
};
TNumberMask DataFieldMask(const ModelFieldRecord& record, const TCompanyMoney& money);
TNumberMask ExpressionMask(const ModelFieldRecord& record);

// The page being printed.
struct TPrintMoment {
  PrinterVariant variant = PrinterVariant::Laser;
  bool lastPage = false;
};

// Continuation: the page printer empties the text on the last page, the
// dot-matrix printer leaves the element out there (*print false).
void SeguePrint(QString& text, bool* print, const TPrintMoment& moment);
// Last page only: a blank on the other pages.
void LastPrint(QString& text, const TPrintMoment& moment);
// SeguePrint when flagged, then LastPrint for a last-page field.
void ApplyPageRules(QString& text, bool* print, quint32 flags, const TPrintMoment& moment);
// Fixed texts: the page rules (LabelPrint on the page printer, LabelPrint2
// on the dot-matrix printer).
QString LabelPrint(const QString& text, quint32 flags, const TPrintMoment& moment, bool* print);
QString LabelPrint2(const QString& text, quint32 flags, const TPrintMoment& moment, bool* print);

// A column as the element prints it: its display text (through the mask),
// its value and whether its type is numeric.
struct TColumnText {
  QString text;
  QVariant value;
  bool numeric = false;
  bool words = false;  // a text column (not a number or a date)
};
TColumnText ColumnTextOf(const TMAdoQuery* data, const QString& column, const QString& mask);

// The text of a data field as it prints.
QString BefPrint(const TColumnText& column, quint32 flags, const TCompanyMoney& money, int documentSign,
                 const TPrintMoment& moment, bool* print);
// A data field with Lettere: the amount in words.
QString PrintLettere(const QString& text, quint32 flags, const TCompanyMoney& money, const TPrintMoment& moment,
                     bool* print);
// The due date and the amount of an instalment; last page only.
QString DataScadPrint(const TDocumentInstalment& instalment, quint32 flags, const TPrintMoment& moment, bool* print);
QString TotScadPrint(const TDocumentInstalment& instalment, quint32 flags, const TCompanyMoney& money,
                     const TPrintMoment& moment, bool* print);

// Words in lower case but the first letter, as the amount in words prints.
QString SentenceCase(const QString& words);

QString DocumentTypeName(int value, int sign, PrinterVariant variant);
QString TransportByName(int value);
QString CarriageName(int value);

}  // namespace crv

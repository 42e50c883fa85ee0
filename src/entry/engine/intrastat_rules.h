#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The widget-free rules of the Intrastat data of a purchase (kind "1") or
// a sale (kind "2"): what differs between the two kinds, the choice lists,
// how the choices are stored on the rows, the proposals of a new document
// and the values remembered from one document to the next.

extern const char* const kIntraToConfirm;    // "Verificare e confermare dettagli IntraStat"
extern const char* const kIntraReadFailed;   // "Errore durante lettura dati IntraStat"
extern const char* const kIntraWriteFailed;  // "Errore durante memorizzazione dati IntraStat"
extern const char* const kIntraDeleteFailed; // "Errore durante cancellazione dati IntraStat"

struct IntraKind {
  QString caption;
  QString counterpartTable;  // lookup of CODDITTA
  QString counterpartLabel;
  QString provLabel, provHelp;
  bool provEnabled = true;
  QString origLabel, origHelp;
  QString destLabel, destHelp;
  QString rowsTable;     // INTRAACQ or INTRAVEN
  QString memoryPrefix;  // "INTRAACQ." or "INTRAVEN."
  bool memoryPerCounterpart = true;  // suffix "." + supplier code
};
// Kind "2" is sales; anything else is taken as purchases.
IntraKind IntraKindOf(const QString& kind);

// The choice lists; the stored value is the index, 0 meaning none.
QStringList IntraNatureChoices();     // NAT, 0-18
QStringList IntraTransportChoices();  // TRASPORTO, 0-9
QStringList IntraDeliveryChoices();   // COD, 0-13
QStringList IntraSupplyModeChoices(); // MODEROG, 0-2
QStringList IntraPaymentModeChoices();// MODINC, 0-3

// NAT, COD and TRASP: the index as decimal text, empty for 0 and for an
// index outside the list; back again, text that is not a number gives 0.
QString EncodeIntraIndex(int index, int count);
int DecodeIntraIndex(const QString& text, int count);
// OKSERVIZI: "X" for services, empty for goods.
QString EncodeIntraServices(bool services);
bool DecodeIntraServices(const QString& text);
// ME: "I" (1) or "R" (2); MI: "A" (1), "B" (2) or "X" (3); empty otherwise.
QString EncodeIntraSupplyMode(int index);
int DecodeIntraSupplyMode(const QString& text);
QString EncodeIntraPaymentMode(int index);
int DecodeIntraPaymentMode(const QString& text);

// The invoice number the Intrastat services list carries: the document
// number followed directly by its series.
QString IntraInvoiceNumber(const QString& number, const QString& series);

// Proposals of an empty dialog: the counterpart's country is where the
// goods come from (purchases: PROV and ORIG) or go to (sales: DEST), the
// company's province the other end; nature 1, and one line of the taxable
// total.
struct IntraDefaults {
  QString PROV, ORIG, DEST;
  int NAT = 1;
  Currency lineTotal;
};
IntraDefaults IntraDefaultsFor(const QString& kind, const QString& counterpartCountry,
                               const QString& companyProvince, Currency taxableTotal);

// The values remembered under FLAGVALUE year "*" between documents.
struct IntraLastValues {
  bool services = false;
  int NAT = 0, TRASPORTO = 0, MODEROG = 0, COD = 0, MODINC = 0;
  QString PP, NOMENCL;
};
// The key of one remembered value: prefix + name + suffix of the kind. The
// services flag is "INTRAACQ.OKSERVIZI." + the counterpart code for both
// kinds, so a customer and a supplier with one code share it.
QString IntraMemoryKey(const QString& kind, const QString& name, const QString& counterpart);
QString IntraServicesKey(const QString& counterpart);
// Missing or unreadable rows give 0, empty, false.
IntraLastValues LoadIntraLastValues(CompanyContext& company, const QString& kind, const QString& counterpart);
// Writes the services flag always, each choice only when above 0 and PP and
// NOMENCL only when not empty: a 0 or empty value keeps what was stored.
// Runs inside the caller's transaction.
Outcome StoreIntraLastValues(CompanyContext& company, const QString& kind, const QString& counterpart,
                             const IntraLastValues& values);

}  // namespace crv

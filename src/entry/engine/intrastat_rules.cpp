/*
 * Holds the differences between Intrastat sales and purchases and turns dialog choices into stored
 * text and back. A choice travels as its index in a list: some fields store the index as decimal
 * text, others a one-letter code found by position, so the order of the lists and of the code
 * strings is part of the stored format. The last values used are kept as company flags; loading
 * and storing build their keys with the same functions and must stay in step.
 */
#include "entry/engine/intrastat_rules.h"

#include <cmath>

#include "ledger/engine/company_flags.h"

namespace crv {

const char* const kIntraToConfirm = "Verificare e confermare dettagli IntraStat";
const char* const kIntraReadFailed = "Errore durante lettura dati IntraStat";
const char* const kIntraWriteFailed = "Errore durante memorizzazione dati IntraStat";
const char* const kIntraDeleteFailed = "Errore durante cancellazione dati IntraStat";

namespace {
// Shared by the load and the store: values written under another year would not be found again.
const QString kAnyYear = QStringLiteral("*");

// The captions hold accented letters and quotation marks, so they are decoded as UTF-8 rather than
// Latin-1.
QStringList Strings(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* s : items) out << QString::fromUtf8(s);
  return out;
}
}  // namespace

// The comparison is exact, so "2" with a space beside it gives the purchase set.
IntraKind IntraKindOf(const QString& kind) {
  IntraKind k;
  if (kind == QLatin1String("2")) {
    k.caption = QStringLiteral(" Operazioni intracomunitarie: Cessioni");
    k.counterpartTable = QStringLiteral("CLIENTI");
    k.counterpartLabel = QStringLiteral("Codice cliente ..");
    k.provLabel = QStringLiteral("...");
    k.provHelp = QStringLiteral("..");
    k.provEnabled = false;
    k.origLabel = QStringLiteral("provincia orig.");
    k.origHelp = QStringLiteral("Codice provincia italiana origine");
    k.destLabel = QStringLiteral("paese destinaz.");
    k.destHelp = QStringLiteral("Paese intraUe di destinazione");
    k.rowsTable = QStringLiteral("INTRAVEN");
    k.memoryPrefix = QStringLiteral("INTRAVEN.");
    // Sales keep one set of remembered values for all customers, while purchases keep one for each
    // supplier.
    k.memoryPerCounterpart = false;
  } else {
    // provEnabled and memoryPerCounterpart are not set here: purchases rely on their true defaults
    // in IntraKind.
    k.caption = QStringLiteral(" Operazioni intracomunitarie: Acquisti");
    k.counterpartTable = QStringLiteral("FORNITO");
    k.counterpartLabel = QStringLiteral("Codice fornitore ..");
    k.provLabel = QStringLiteral("provenienza");
    k.provHelp = QStringLiteral("Paese intraUe di provenienza");
    k.origLabel = QStringLiteral("paese origine");
    k.origHelp = QStringLiteral("Codice stato o paese di origine");
    k.destLabel = QStringLiteral("provincia dest.");
    k.destHelp = QStringLiteral("Codice provincia italiana di destinazione");
    k.rowsTable = QStringLiteral("INTRAACQ");
    k.memoryPrefix = QStringLiteral("INTRAACQ.");
  }
  return k;
}

// The position is what gets stored, not the letter or number in the caption: "A. Triangolazione"
// is index 10 and is written as "10". Inserting or moving an entry would change the meaning of
// rows already stored.
QStringList IntraNatureChoices() {
  return Strings({"0. ...", "1. Acquisto o cessione ( compreso baratto )", "2. Restituzione o sostituzione di merci",
                  "3. Aiuti gov, privati o fin. dalla UEE", "4.Operazioni in vista di lav. c/terzi o rip.",
                  "5. Op. succesiva a lav. c/terzi o rip.", "6. Mov. merci senza traf. di proprietà",
                  "7. Op. comune di difesa o fabbricazione coordinata",
                  "8. For. di materiali e macch. di costr. genio civile", "9. Altre transizioni",
                  "A. Triangolazione: Acquisto o cessione ( compreso baratto )",
                  "B. Triangolazione: Restituzione o sostituzione di merci",
                  "C. Triangolazione: Aiuti gov, privati o fin. dalla UEE",
                  "D. Triangolazione: Operazioni in vista di lav. c/terzi o rip.",
                  "E. Triangolazione: Op. succesiva a lav. c/terzi o rip.",
                  "F. Triangolazione: Mov. merci senza traf. di proprietà",
                  "G. Triangolazione: Op. comune di difesa o fabbricazione coordinata",
                  "H. Triangolazione: For. di materiali e macch. di costr. genio civile",
                  "I. Triangolazione: Altre transizioni"});
}

// The blank entry 6 holds its place so that "7. Inst. fisse" stays at index 7.
QStringList IntraTransportChoices() {
  return Strings({"0. ...", "1. Marittimo", "2. Ferroviario", "3. Stradale", "4. Aereo", "5. Postale", "6. .. ",
                  "7. Inst. fisse", "8. Vie d'acqua", "9. Propulsione propria"});
}

QStringList IntraDeliveryChoices() {
  return Strings({"0. ...", "1.  EXW Franco fabbrica", "2.  FCA Franco vettore", "3.  FAS Franco lungo bordo",
                  "4.  FOB Franco a bordo", "5.  CFR Costo a nolo", "6.  CIF Costo, assicurazione e nolo",
                  "7.  CPT Trasporto pagato fino a ..", "8.  CIP Trasporto assic. pagato fino a ..",
                  "9.  DAF Reso alla frontiera", "10. DES Reso a bordo", "11. DEQ Reso sulla banchina",
                  "12. DDU Reso non sdoganato", "13. DDP Reso sdoganato"});
}

QStringList IntraSupplyModeChoices() {
  return Strings({"« selezionare »", "I = Istantanea", "R = a più riprese"});
}

// Entries after the first follow the order of kPaymentCodes: A is 1, B is 2, X is 3.
QStringList IntraPaymentModeChoices() {
  return Strings({"« selezionare »", "A = Accredito", "B = Bonifico", "X = Altro"});
}

// count is the length of the list, entry 0 included: with 14 entries 13 gives "13", while 14 gives
// empty text.
QString EncodeIntraIndex(int index, int count) {
  if (index <= 0 || index >= count) return {};
  return QString::number(index);
}

// Surrounding spaces are accepted, and the range is the one EncodeIntraIndex writes: with 14
// entries " 5 " gives 5 and "14" gives 0.
int DecodeIntraIndex(const QString& text, int count) {
  bool ok = false;
  const int index = text.trimmed().toInt(&ok);
  return ok && index > 0 && index < count ? index : 0;
}

QString EncodeIntraServices(bool services) { return services ? QStringLiteral("X") : QString(); }
// Only a capital X alone means services; "x" or "X " reads as goods.
bool DecodeIntraServices(const QString& text) { return text == QLatin1String("X"); }

namespace {
const QString kSupplyCodes = QStringLiteral("IR");
const QString kPaymentCodes = QStringLiteral("ABX");

// List index 1 is the first letter, as entry 0 of the list is the prompt. For "IR", 2 gives "R"
// while 0 and 3 give empty text.
QString CodeAt(const QString& codes, int index) {
  return index >= 1 && index <= codes.size() ? QString(codes.at(index - 1)) : QString();
}
// The length test keeps at(0) off an empty string and rejects longer text. A letter not found
// gives -1, which the added 1 turns into 0, no choice. Case counts: "r" gives 0.
int IndexOfCode(const QString& codes, const QString& text) {
  if (text.size() != 1) return 0;
  return int(codes.indexOf(text.at(0))) + 1;
}
}  // namespace

QString EncodeIntraSupplyMode(int index) { return CodeAt(kSupplyCodes, index); }
int DecodeIntraSupplyMode(const QString& text) { return IndexOfCode(kSupplyCodes, text); }
QString EncodeIntraPaymentMode(int index) { return CodeAt(kPaymentCodes, index); }
int DecodeIntraPaymentMode(const QString& text) { return IndexOfCode(kPaymentCodes, text); }

// No separator is put between the two: "12" and "A" give "12A".
QString IntraInvoiceNumber(const QString& number, const QString& series) { return number + series; }

IntraDefaults IntraDefaultsFor(const QString& kind, const QString& counterpartCountry,
                               const QString& companyProvince, Currency taxableTotal) {
  IntraDefaults d;
  // ORIG and DEST swap meaning with the kind, one a country and the other a province, matching the
  // labels of IntraKindOf. PROV stays empty for a sale, where that field is disabled.
  if (kind == QLatin1String("2")) {
    d.DEST = counterpartCountry;
    d.ORIG = companyProvince;
  } else {
    d.PROV = counterpartCountry;
    d.ORIG = counterpartCountry;
    d.DEST = companyProvince;
  }
  d.lineTotal = taxableTotal;
  return d;
}

// NAT for counterpart 0012 gives "INTRAACQ.NAT.0012" on a purchase and "INTRAVEN.NAT" on a sale.
QString IntraMemoryKey(const QString& kind, const QString& name, const QString& counterpart) {
  const IntraKind k = IntraKindOf(kind);
  QString key = k.memoryPrefix + name;
  if (k.memoryPerCounterpart) key += QLatin1Char('.') + counterpart;
  return key;
}

// Built apart from IntraMemoryKey, which would leave the counterpart out for a sale.
QString IntraServicesKey(const QString& counterpart) {
  return QStringLiteral("INTRAACQ.OKSERVIZI.") + counterpart;
}

namespace {
// Rounds to the nearest whole number, so a stored 2.9999 gives 3 where a plain cast would give 2.
// The result is not checked against the length of its list.
int StoredIndex(CompanyContext& company, const QString& key) {
  return int(std::lround(CompanyFlagValue(company, kAnyYear, key, 0)));
}
}  // namespace

IntraLastValues LoadIntraLastValues(CompanyContext& company, const QString& kind, const QString& counterpart) {
  auto key = [&](const char* name) { return IntraMemoryKey(kind, QLatin1String(name), counterpart); };
  IntraLastValues v;
  // Only -1 counts as true; 1 or any other number reads as false.
  v.services = CompanyFlagValue(company, kAnyYear, IntraServicesKey(counterpart), 0) == -1;
  v.NAT = StoredIndex(company, key("NAT"));
  v.TRASPORTO = StoredIndex(company, key("TRASPORTO"));
  v.MODEROG = StoredIndex(company, key("MODEROG"));
  v.COD = StoredIndex(company, key("COD"));
  v.MODINC = StoredIndex(company, key("MODINC"));
  v.PP = CompanyFlagString(company, kAnyYear, key("PP"), QString());
  v.NOMENCL = CompanyFlagString(company, kAnyYear, key("NOMENCL"), QString());
  return v;
}

// Stops at the first write that fails, leaving the earlier ones for the caller's transaction to
// undo.
Outcome StoreIntraLastValues(CompanyContext& company, const QString& kind, const QString& counterpart,
                             const IntraLastValues& values) {
  auto key = [&](const char* name) { return IntraMemoryKey(kind, QLatin1String(name), counterpart); };
  if (Outcome r = SetCompanyFlagBool(company, kAnyYear, IntraServicesKey(counterpart), values.services); !r) return r;
  const std::pair<const char*, int> choices[] = {{"NAT", values.NAT},
                                                 {"TRASPORTO", values.TRASPORTO},
                                                 {"MODEROG", values.MODEROG},
                                                 {"COD", values.COD},
                                                 {"MODINC", values.MODINC}};
  for (const auto& [name, index] : choices) {
    // With NAT 2 remembered, saving a document with NAT 0 leaves 2 to be proposed next time.
    if (index <= 0) continue;
    if (Outcome r = SetCompanyFlagValue(company, kAnyYear, key(name), QString(), index); !r) return r;
  }
  if (!values.PP.isEmpty())
    if (Outcome r = SetCompanyFlagString(company, kAnyYear, key("PP"), values.PP); !r) return r;
  // Only truly empty text is skipped; a blank made of spaces would replace the remembered value.
  if (!values.NOMENCL.isEmpty())
    if (Outcome r = SetCompanyFlagString(company, kAnyYear, key("NOMENCL"), values.NOMENCL); !r) return r;
  return Outcome::Success();
}

}  // namespace crv

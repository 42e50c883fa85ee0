/*
 * Seeds a company database with the rows that VAT postings refer to, and generates random
 * documents and payments that fit those rows. The seeding, the parameters and the generator share
 * the same account keys and VAT codes, so a change to one must be carried to the others. The
 * generator writes nothing to the database; its draws come from one seeded sequence, so the same
 * seed, book and order of calls repeat the same data.
 */
#include "support/vat_book.h"

#include <algorithm>

#include "common/instalments.h"
#include "data/ado_connection.h"

namespace crv::test {
namespace {

struct ParameterAccount {
  const char* key;
  const char* description;
};
// Holds each key that ApplyVatParameters assigns, plus the accounts named by the causals and the
// withholding code below and the suppliers' summary account.
const ParameterAccount kParameterAccounts[] = {
    {"80-01-01", "CASSA"},           {"80-02-01", "IVA ACQUISTI"},    {"80-02-02", "IVA VENDITE"},
    {"80-02-03", "IVA SOSPESA"},     {"80-02-04", "IVA INDETRAIBILE"}, {"80-03-01", "MERCI C/ACQUISTI"},
    {"80-03-02", "COSTI INDEDUCIBILI"}, {"80-03-03", "MERCI C/VENDITE"}, {"80-04-01", "ERARIO RIT. DA VERSARE"},
    {"80-04-02", "ERARIO RIT. SUBITE"}, {"80-05-01", "ABBUONI ATTIVI"}, {"80-05-02", "ABBUONI PASSIVI"},
    {"40-01-01", "FORNITORI ITALIA"}};

struct VatCode {
  const char* code;
  int kind;
  int rate;
};
// Read both by the seeding and by NextDocument, so a generated line can only carry a code that has
// its CODIVA row.
const VatCode kVatCodes[] = {{"20", 1, 20}, {"10", 1, 10}, {"04", 1, 4}, {"N8", 2, 0}};

}  // namespace

// Once a statement fails, ok short-circuits the later ones and the nested transaction is rolled
// back. out is filled along the way, so it counts only when the result is true.
bool SeedVatBook(TMAdoConnection& db, const BookAccounts& accounts, int suppliers, VatBook* out) {
  *out = VatBook();
  out->customers = accounts.customers;
  out->withholdingCode = QStringLiteral("1040");
  if (!db.BeginNested()) return false;
  bool ok = true;
  for (const ParameterAccount& a : kParameterAccounts)
    ok = ok && db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, ?, '')",
                          {a.key, a.description, QString(a.key) == "40-01-01" ? 2 : 0});
  for (const VatCode& c : kVatCodes)
    ok = ok && db.Execute("INSERT OR REPLACE INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES (?, ?, ?, ?, ?)",
                          {c.code, QString("ALIQUOTA %1").arg(c.code), QString("IVA %1").arg(c.code), c.kind, c.rate});
  // TIPOREG matches the registerCode of generated documents: '1' for FA and NA, '2' for FV. The
  // credit note NA has the opposite SEGNO to FA.
  ok = ok && db.Execute(
                 "INSERT OR REPLACE INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, "
                 "OKAUTOFT, KEYCONTO1) VALUES "
                 "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 0, 100, 1, 0, '80-03-01'), "
                 "('NA', 'NOTA CREDITO ACQ.', 'Nota cr. acq.', '1', 1, 1, 0, 100, 1, 0, '80-03-01'), "
                 "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 1, 0, '80-03-03')");
  ok = ok && db.Execute("INSERT OR REPLACE INTO CODRIT (COD, DES, PERCRIT, PERCIMP, RITVERS, RITSUB) VALUES "
                        "('1040', 'PROFESSIONISTI', 20, 100, '80-04-01', '80-04-02')");
  // Codes are padded to five digits: supplier 7 gets code 00007 and account F-00007. NextDocument
  // relies on this two-character prefix to get the code back.
  for (int i = 1; ok && i <= suppliers; ++i) {
    const QString code = QStringLiteral("%1").arg(i, 5, 10, QChar('0'));
    const QString des = QStringLiteral("FORNITORE %1").arg(code);
    ok = db.Execute("INSERT OR REPLACE INTO FORNITO (COD, DES, STATO, KEYCONTO, CONTORIEP, ANTICIPI) "
                    "VALUES (?, ?, 'IT', ?, '40-01-01', 0)",
                    {code, des, "F-" + code}) &&
         db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 5, '40-01-01')",
                    {"F-" + code, des});
    out->suppliers << "F-" + code;
  }
  // Touches every customer already in the table; none is created here.
  ok = ok && db.Execute("UPDATE CLIENTI SET STATO = 'IT', ANTICIPI = 0");
  if (!ok) {
    db.RollbackNested();
    return false;
  }
  return db.CommitNested();
}

// Sets only these fields; the rest of p stays as the caller loaded it.
void ApplyVatParameters(TRecParacon& p) {
  p.CASSA = "80-01-01";
  p.IVAACQ = "80-02-01";
  p.IVAVEN = "80-02-02";
  p.IVASOSP = "80-02-03";
  p.IVAIND = "80-02-04";
  p.COSTIIND = "80-03-02";
  p.ABBATT = "80-05-01";
  p.ABBPAS = "80-05-02";
  p.OKIVAINDCOSTI = false;
  p.accountingType = 0;
}

// Keeps a reference to the book, which must outlive the generator.
VatBookGenerator::VatBookGenerator(const VatBook& book, const QDate& yearStart, const QDate& yearEnd, quint32 seed)
    : book_(book), yearStart_(yearStart), yearEnd_(yearEnd), random_(seed) {}

// Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, so the sequence does not
// advance.
int VatBookGenerator::Below(int n) { return n <= 1 ? 0 : int(random_() % quint32(n)); }

// One cent is 100 raw units, so Cents(500000) gives 0.01 to 5000.00, never zero.
Currency VatBookGenerator::Cents(int maxCents) { return Currency::FromRaw(qint64(1 + Below(maxCents)) * 100); }

// The order of the draws is part of the result: adding or moving one changes every later document
// of the same seed. The book needs at least one supplier and one customer, as the counterpart is
// picked by index.
GeneratedVatDocument VatBookGenerator::NextDocument() {
  GeneratedVatDocument d;
  const int kind = Below(10);
  d.registerCode = kind < 5 ? "1" : "2";
  // Of ten equally likely kinds, 0 to 3 give FA, 4 gives NA and 5 to 9 give FV.
  d.causal = kind < 4 ? "FA" : kind == 4 ? "NA" : "FV";
  const QStringList& counterparts = d.registerCode == "1" ? book_.suppliers : book_.customers;
  d.accountKey = counterparts[Below(int(counterparts.size()))];
  d.code = d.accountKey.mid(2);
  // The + 1 lets the last day of the year be drawn too.
  d.date = yearStart_.addDays(Below(int(yearStart_.daysTo(yearEnd_)) + 1));
  d.number = QString::number(++counter_);
  const int lines = 1 + Below(3);
  for (int i = 0; i < lines; ++i) {
    const VatCode& c = kVatCodes[Below(int(std::size(kVatCodes)))];
    TVatLine l;
    l.CODIVA = c.code;
    l.DESIVA = QString("IVA %1").arg(c.code);
    l.TIVA = c.kind;
    l.PERCIVA = Currency::FromUnits(c.rate);
    l.IMP = Cents(500000);
    // Taxable units times the percentage are already cents: 123.45 at 20 gives 2469, that is
    // 24.69.
    l.IVA = Currency::FromRaw(qint64(std::llround(l.IMP.ToDouble() * c.rate)) * 100);  // rate % to the cent
    l.DET = Currency::FromUnits(d.registerCode == "1" && Below(4) == 0 ? 50 : 100);
    d.taxable += l.IMP;
    d.vat += l.IVA;
    d.lines.push_back(l);
  }
  d.total = d.taxable + d.vat;
  if (d.causal == "FA" && Below(3) == 0) {
    // The 20 here equals the PERCRIT seeded for code 1040, applied to the whole taxable amount.
    d.withholding = Currency::FromRaw(qint64(std::llround(d.taxable.ToDouble() * 20)) * 100);
    if (Below(2) == 0) d.withholdingPaid = d.date.addDays(Below(40));
    d.confirmPayment = Below(3) != 0;
  }
  // Credit notes never get an open item; of the other documents about three in four do.
  if (d.causal != "NA" && Below(4) != 0) {
    d.openItem = true;
    const Currency payable = d.total - d.withholding;
    if (Below(5) == 0) d.advance = Currency::FromRaw(qint64(std::llround(payable.ToDouble() * 10)) * 100);
    Currency left = payable - d.advance;
    const int count = 1 + Below(3);
    static const int types[] = {0, 2, 7, 9, 13};
    for (int n = 1; n <= count; ++n) {
      TInstalment i;
      i.NRRATA = n;
      i.TIPORATA = types[Below(int(std::size(types)))];
      i.DATSCAD = d.date.addDays(30 * n);
      // Each share is cut to whole cents and the last takes what is left, so the sum is exact:
      // 100.00 in three gives 33.33, 33.33 and 33.34.
      i.TOTRATA = n == count ? left : Currency::FromRaw((left.Raw() / (count - n + 1)) / 100 * 100);
      left -= i.TOTRATA;
      d.instalments.push_back(i);
    }
  }
  return d;
}

GeneratedPayment VatBookGenerator::NextPayment(const std::vector<OpenInstalment>& open) {
  GeneratedPayment p;
  p.date = yearStart_.addDays(Below(int(yearStart_.daysTo(yearEnd_)) + 1));
  // With nothing open, or one time in five, the payment is a pure advance without lines.
  if (open.empty() || Below(5) == 0) {
    p.accountKey = Below(2) == 0 || book_.suppliers.isEmpty() ? book_.customers[Below(int(book_.customers.size()))]
                                                              : book_.suppliers[Below(int(book_.suppliers.size()))];
    p.advance = Cents(100000);
    return p;
  }
  const OpenInstalment& first = open[Below(int(open.size()))];
  p.accountKey = first.accountKey;
  std::vector<OpenInstalment> same;
  // A payment concerns one counterpart, so only its instalments with something left to pay are
  // candidates.
  for (const OpenInstalment& o : open)
    if (o.accountKey == first.accountKey && o.residual > Currency()) same.push_back(o);
  // Shuffling and taking the first one to three picks at random without using an entry twice.
  std::shuffle(same.begin(), same.end(), random_);
  const int count = std::min(int(same.size()), 1 + Below(3));
  for (int k = 0; k < count; ++k) {
    TPaymentLine l;
    l.NRRIG = k + 1;
    l.IDDOCPART = same[k].iddoc;
    l.NRRATA = same[k].nrrata;
    l.KEYCONTO = p.accountKey;
    l.DATPAG = p.date;
    const qint64 cents = same[k].residual.Raw() / 100;
    // Half the time the residual is paid in full, otherwise a random part in whole cents: a
    // residual of 50.00 gives 0.01 to 50.00.
    l.PAGAMENTI = Below(2) == 0 ? same[k].residual : Currency::FromRaw((1 + Below(int(std::max<qint64>(cents, 1)))) * 100);
    if (Below(8) == 0) l.ABBUONI = Currency::FromRaw(100);
    l.NOTE = QStringLiteral("PAGAMENTO");
    p.lines.push_back(l);
  }
  return p;
}

}  // namespace crv::test

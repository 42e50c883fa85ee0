#pragma once
// An office's documents, as a print test writes them over the fixtures'
// goods invoice (GoodsInvoiceFixture) or fee invoice (FeeInvoiceFixture):
// names, addresses and descriptions up to their columns' lengths, some in
// the widest capitals, article codes as long as their column, units of
// measure, rows, VAT
// rates and schedules of the sizes an office's invoices have. Each comes
// with what must be read back from the print: the parts that print whole,
// and the descriptions, whole or cut visibly ("...").
#include <QDate>
#include <QMap>
#include <QStringList>
#include <random>

#include "common/formats.h"
#include "invoicing/fee_invoice_fixture.h"
#include "invoicing/goods_invoice_fixture.h"
#include "printing/engine/pdf_text.h"

namespace crv::test {

inline QString OfficeAmount(double value) { return FormatNumberText(value, 2, true); }

class Documents {
 public:
  explicit Documents(unsigned seed) : pick_(seed) {}

  QString Client() {
    static const char* const surnames[] = {"ROSSI", "BIANCHI", "WOLKSWAGEN", "MMW WAGNER", "ESPOSITO", "FERRARI"};
    static const char* const names[] = {"MARIO", "GIUSEPPE", "ANNA MARIA", "WALTER"};
    static const char* const kinds[] = {"& FIGLI S.N.C.", "COSTRUZIONI S.R.L.", "S.P.A.", "IMPIANTI MWM SRL", ""};
    return Up(QStringLiteral("%1 %2 %3").arg(Of(surnames), Of(names), Of(kinds)).trimmed(), 30);
  }
  QString Address() {
    static const char* const streets[] = {"VIA ROMA", "CORSO VITTORIO EMANUELE II", "VIALE MONTEGRAPPA", "VIA MAZZINI"};
    return Up(QStringLiteral("%1 %2/B").arg(Of(streets)).arg(Next(1, 999)), 30);
  }
  QString City() {
    static const char* const cities[] = {"MILANO", "REGGIO NELL'EMILIA", "SAN GIOVANNI IN PERSICETO", "ROMA"};
    return Up(Of(cities), 21);
  }
  QString Code() {
    static const char* const shapes[] = {"ART%1", "VT-M8X%1", "WM-%1-B", "%1"};
    return QString::fromLatin1(Of(shapes)).arg(Next(1, 99999));
  }
  // Article codes up to the 20 characters of their column: bar codes,
  // makers' codes, the office's own.
  QString LongCode() {
    static const char* const shapes[] = {"800%1%1", "TAV-160-NOCE-%1", "WM-MW-%1-XXL-BIS", "ART%1"};
    return QString::fromLatin1(Of(shapes)).arg(Next(100000, 999999)).left(20);
  }
  // A document number of the series and number an office gives: "FV/00018".
  QString Number() {
    static const char* const shapes[] = {"FV/%1", "%1/A", "%1", "A1/%1"};
    return QString::fromLatin1(Of(shapes)).arg(Next(1, 99999), 5, 10, QLatin1Char('0'));
  }
  QString Description(int length) {
    static const char* const goods[] = {"VITI A TESTA ESAGONALE INOX A2 CONF. DA 100 PEZZI",
                                        "Consulenza fiscale e tributaria anno 2025 - acconto",
                                        "MANODOPERA SPECIALIZZATA WWMM",
                                        "Tubo rame",
                                        "TRASPORTO E MONTAGGIO PRESSO VS. MAGAZZINO DI MILANO",
                                        "Wurstel di suino confezione 1 kg"};
    return Up(Of(goods), length);
  }
  QString VatDescription() {
    static const char* const vat[] = {"IMPONIBILE 22%", "NON IMP. ART.8 C.1 LETT.A DPR 633/72", "ESENTE ART.10 N.18",
                                      "IMPONIBILE 10% - RISTRUTTURAZIONI EDILIZIE"};
    return Up(Of(vat), 30);
  }
  int Next(int low, int high) { return std::uniform_int_distribution<int>(low, high)(pick_); }
  double Money(double low, double high) {
    return double(qRound64(std::uniform_real_distribution<double>(low, high)(pick_) * 100)) / 100;
  }

 private:
  template <size_t N>
  const char* Of(const char* const (&list)[N]) {
    return list[std::uniform_int_distribution<size_t>(0, N - 1)(pick_)];
  }
  static QString Up(const QString& text, int length) { return text.left(length).trimmed(); }
  std::mt19937 pick_;
};

// Each piece of the document that must print whole, and the descriptions,
// whole or cut visibly.
struct TPrintedParts {
  QStringList whole;
  QStringList descriptions;
};

// Whether every whole part is on the pages and every description is there
// whole or as its start followed by "..."; what is missing, else empty.
inline QStringList Missing(const QString& printed, const TPrintedParts& parts, int* cut) {
  const QString squeezed = Squeezed(printed);
  QStringList missing;
  for (const QString& part : parts.whole)
    if (!squeezed.contains(Squeezed(part))) missing << part;
  for (const QString& description : parts.descriptions) {
    if (squeezed.contains(Squeezed(description))) continue;
    bool shown = false;
    for (qsizetype n = description.size() - 1; n > 0 && !shown; --n)
      shown = squeezed.contains(Squeezed(description.left(n)) + QStringLiteral("..."));
    if (shown)
      ++*cut;
    else
      missing << description;
  }
  return missing;
}

// The sizes of a goods invoice: its rows, VAT rates (one to six) and
// instalments; codes as long as their column when `longCodes`; goods in
// pieces ("PZ") or, with `units`, in the units an office sells them by.
struct TGoodsShape {
  int rows = 1, rates = 1, instalments = 1;
  bool longCodes = false;
  bool units = false;
};

// A goods invoice of that shape and what must print of it. Each instalment
// prints its date beside its amount.
inline TGoodsInvoice OfficeGoodsInvoice(Documents& d, const TGoodsShape& shape, TPrintedParts* parts) {
  TGoodsInvoice invoice{d.Client(), d.Address(), "20100", d.City(), "MI", "01234567890", d.Number(),
                        QDate(2011, 6, 15)};
  parts->descriptions << invoice.client << invoice.address << invoice.city;
  parts->whole << invoice.number << "15/06/2011" << invoice.vatNumber;
  static const char* const codes[] = {"22", "10", "04", "E1", "N3", "05"};
  // The units of an office's goods, the widest ("MQ") on the second row.
  static const char* const units[] = {"PZ", "MQ", "KG", "NR", "ML", "MC"};
  auto unitOf = [&shape](int r) { return shape.units ? units[r % 6] : "PZ"; };
  QMap<int, TGoodsVat> rates;
  for (int r = 0; r < shape.rows; ++r) {
    const int rate = r % shape.rates;
    TGoodsRow row{shape.longCodes ? d.LongCode() : d.Code(), d.Description(40), unitOf(r), codes[rate]};
    row.quantity = d.Next(1, 500);
    row.price = d.Money(0.5, 2500);
    row.total = double(qRound64(row.quantity * row.price * 100)) / 100;
    invoice.rows << row;
    parts->whole << row.code << OfficeAmount(row.price) << OfficeAmount(row.total);
    if (shape.units) parts->whole << row.unit + OfficeAmount(row.price);
    parts->descriptions << row.description;
    TGoodsVat& vat = rates[rate];
    vat.code = row.vatCode;
    vat.taxable += row.total;
  }
  for (TGoodsVat& vat : rates) {
    vat.description = d.VatDescription();
    const int percent = vat.code.toInt();
    vat.tax = double(qRound64(vat.taxable * percent)) / 100;
    invoice.total += vat.taxable + vat.tax;
    invoice.vat << vat;
    // Each rate on its line: its code before its description, its taxable
    // before its tax (none printed for an exempt rate).
    parts->whole << vat.code + vat.description.left(5)
                 << OfficeAmount(vat.taxable) + (vat.tax != 0 ? OfficeAmount(vat.tax) : QString());
    parts->descriptions << vat.description;
  }
  parts->whole << OfficeAmount(invoice.total);
  const qint64 cents = qRound64(invoice.total * 100), each = cents / shape.instalments;
  for (int i = 1; i <= shape.instalments; ++i) {
    invoice.instalments << double(i < shape.instalments ? each : cents - each * (shape.instalments - 1)) / 100;
    parts->whole << invoice.date.addMonths(i).toString("dd/MM/yyyy") + OfficeAmount(invoice.instalments.last());
  }
  return invoice;
}

// A fee invoice of `rows` rows and `instalments` instalments written over
// the fixture's, and what must print of it. On the dot-matrix printer a
// blank parts each instalment's date from its amount.
inline TPrintedParts WriteOfficeFeeInvoice(TMAdoConnection& db, Documents& d, int rows, int instalments,
                                           bool dotMatrix) {
  TPrintedParts parts;
  const QString client = d.Client(), address = d.Address(), city = d.City();
  EXPECT_TRUE(db.Execute("UPDATE CLIENTI SET DES=?, INDANA=?, CITTA=? WHERE COD='000012'", {client, address, city}));
  parts.descriptions << client << address << city;
  EXPECT_TRUE(db.Execute("DELETE FROM PARCFATRIG WHERE IDDOC=?", {kFeeInvoiceId}));
  double fees = 0;
  for (int r = 1; r <= rows; ++r) {
    const QString description = d.Description(50);
    const double amount = d.Money(10, 9000);
    fees += amount;
    EXPECT_TRUE(db.Execute("INSERT INTO PARCFATRIG (IDDOC, IDRIG, CODTAR, DES, IMPORTO) VALUES (?, ?, 'T1', ?, ?)",
                           {kFeeInvoiceId, r, description, amount}));
    parts.descriptions << description;
    parts.whole << OfficeAmount(amount);
  }
  const double vat = qRound64(fees * 22) / 100.0, total = fees + vat, net = total - qRound64(fees * 20) / 100.0;
  EXPECT_TRUE(
      db.Execute("UPDATE PARCFAT SET ONORARI=?, TOTFATT=?, NETTO=? WHERE IDDOC=?", {fees, total, net, kFeeInvoiceId}));
  parts.whole << OfficeAmount(fees) << OfficeAmount(total) << OfficeAmount(net) << "15/06/2011";
  EXPECT_TRUE(db.Execute("DELETE FROM NEWSCAD WHERE IDDOC=?", {kFeeInvoiceId}));
  const qint64 cents = qRound64(net * 100), each = cents / instalments;
  for (int n = 1; n <= instalments; ++n) {
    const double amount = double(n < instalments ? each : cents - each * (instalments - 1)) / 100;
    const QDate due = QDate(2011, 6, 15).addMonths(n);
    EXPECT_TRUE(db.Execute("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, DATSCAD, TOTRATA) "
                           "VALUES (?, ?, 'C0000012', 'C', ?, ?)",
                           {kFeeInvoiceId, n, due.toString("yyyy-MM-dd"), amount}));
    parts.whole << due.toString("dd/MM/yyyy") + (dotMatrix ? QStringLiteral(" ") : QString()) + OfficeAmount(amount);
  }
  return parts;
}

}  // namespace crv::test

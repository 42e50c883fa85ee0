// An office's own models, saved by an earlier release's designer, keep
// printing its invoices after the upgrade: a description too wide for its
// box prints cut visibly ("..."), never refused; amounts, dates, numbers
// and codes print whole. What cannot print whole is refused saying which
// property gives the width, and a model whose sizes no model can hold is
// refused as it is read, naming the field.
#include <QElapsedTimer>
#include <random>

#include "common/formats.h"
#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/goods_invoice_fixture.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "invoicing/windows/earlier_models_fixture.h"

namespace crv::test {
namespace {

const char* const kEarlier = "UFFICIO.SDF";

QString Amount(double value) { return FormatNumberText(value, 2, true); }

// Names, addresses and descriptions as an office's registry holds them, up
// to their columns' lengths, some in the widest capitals.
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
  QString Description(int length) {
    static const char* const goods[] = {"VITI A TESTA ESAGONALE INOX A2 CONF. DA 100 PEZZI",
                                        "Consulenza fiscale e tributaria anno 2025 - acconto",
                                        "MANODOPERA SPECIALIZZATA WWMM",
                                        "Tubo rame",
                                        "TRASPORTO E MONTAGGIO PRESSO VS. MAGAZZINO DI MILANO"};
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
QStringList Missing(const QString& printed, const TPrintedParts& parts, int* cut) {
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

class EarlierModelsTest : public DocumentPrintersTest {
 protected:
  void Install(const TModelContent& model) {
    QString error;
    ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
    ASSERT_TRUE(SaveModel(QDir(ConfigModelsFolder).filePath(kEarlier), model));
  }

  // A fee invoice of `d`, written over the fixture's; what must print.
  TPrintedParts WriteFeeInvoice(Documents& d, bool dotMatrix) {
    TMAdoConnection& db = company_->Db();
    TPrintedParts parts;
    const QString client = d.Client(), address = d.Address(), city = d.City();
    EXPECT_TRUE(db.Execute("UPDATE CLIENTI SET DES=?, INDANA=?, CITTA=? WHERE COD='000012'", {client, address, city}));
    parts.descriptions << client << address << city;
    EXPECT_TRUE(db.Execute("DELETE FROM PARCFATRIG WHERE IDDOC=?", {kFeeInvoiceId}));
    double fees = 0;
    const int rows = d.Next(1, 20);
    for (int r = 1; r <= rows; ++r) {
      const QString description = d.Description(50);
      const double amount = d.Money(10, 9000);
      fees += amount;
      EXPECT_TRUE(db.Execute("INSERT INTO PARCFATRIG (IDDOC, IDRIG, CODTAR, DES, IMPORTO) VALUES (?, ?, 'T1', ?, ?)",
                             {kFeeInvoiceId, r, description, amount}));
      parts.descriptions << description;
      parts.whole << Amount(amount);
    }
    const double vat = qRound64(fees * 22) / 100.0, total = fees + vat, net = total - qRound64(fees * 20) / 100.0;
    EXPECT_TRUE(db.Execute("UPDATE PARCFAT SET ONORARI=?, TOTFATT=?, NETTO=? WHERE IDDOC=?",
                           {fees, total, net, kFeeInvoiceId}));
    parts.whole << Amount(fees) << Amount(total) << Amount(net) << "15/06/2011";
    EXPECT_TRUE(db.Execute("DELETE FROM NEWSCAD WHERE IDDOC=?", {kFeeInvoiceId}));
    const int count = d.Next(1, 12);
    const qint64 cents = qRound64(net * 100), each = cents / count;
    for (int n = 1; n <= count; ++n) {
      const double amount = double(n < count ? each : cents - each * (count - 1)) / 100;
      const QDate due = QDate(2011, 6, 15).addMonths(n);
      EXPECT_TRUE(db.Execute("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, DATSCAD, TOTRATA) "
                             "VALUES (?, ?, 'C0000012', 'C', ?, ?)",
                             {kFeeInvoiceId, n, due.toString("yyyy-MM-dd"), amount}));
      // The date and its amount side by side.
      parts.whole << due.toString("dd/MM/yyyy") + (dotMatrix ? QStringLiteral(" ") : QString()) + Amount(amount);
    }
    return parts;
  }

  QString PrintedText(bool dotMatrix) {
    if (dotMatrix) return QString::fromLatin1(Read("lpt1.prn"));
    return PdfPageTexts(dir_.filePath("ufficio.pdf")).join('\n');
  }

  bool Print(bool dotMatrix) {
    boxes_.errors.clear();
    if (!dotMatrix) return PrintLaserPdf(kEarlier, "ufficio.pdf");
    TPrintOptions& o = PrintOptions();
    o.PortName = "LPT1";
    o.PrintType = 0;
    o.SendPageLength = false;
    QFile::remove(dir_.filePath("lpt1.prn"));
    return PrintDotMatrix(1, "S", kEarlier);
  }
};

}  // namespace

TEST_F(EarlierModelsTest, TheGoodsModelPrintsAnOfficesInvoices) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  Install(EarlierGoodsModel());
  Documents d(2026);
  int cut = 0;
  for (int n = 0; n < 25; ++n) {
    SCOPED_TRACE(n);
    TGoodsInvoice invoice{d.Client(), d.Address(), "20100", d.City(), "MI", "01234567890",
                          QStringLiteral("%1/A").arg(d.Next(1, 9999)), QDate(2011, 6, 15)};
    TPrintedParts parts;
    parts.descriptions << invoice.client << invoice.address << invoice.city;
    parts.whole << invoice.number << "15/06/2011" << invoice.vatNumber;
    const int rows = d.Next(1, 40);
    QMap<QString, TGoodsVat> rates;
    for (int r = 0; r < rows; ++r) {
      TGoodsRow row{d.Code(), d.Description(40), "PZ", r % 3 == 0 ? "10" : "22"};
      row.quantity = d.Next(1, 500);
      row.price = d.Money(0.5, 2500);
      row.total = double(qRound64(row.quantity * row.price * 100)) / 100;
      invoice.rows << row;
      parts.whole << row.code << Amount(row.price) << Amount(row.total);
      parts.descriptions << row.description;
      TGoodsVat& vat = rates[row.vatCode];
      vat.code = row.vatCode;
      vat.taxable += row.total;
    }
    for (TGoodsVat& vat : rates) {
      vat.description = d.VatDescription();
      vat.tax = double(qRound64(vat.taxable * vat.code.toInt())) / 100;
      invoice.total += vat.taxable + vat.tax;
      invoice.vat << vat;
      parts.whole << vat.code << Amount(vat.taxable) << Amount(vat.tax);
      parts.descriptions << vat.description;
    }
    parts.whole << Amount(invoice.total);
    const int count = d.Next(1, 12);
    const qint64 cents = qRound64(invoice.total * 100), each = cents / count;
    for (int i = 1; i <= count; ++i) {
      invoice.instalments << double(i < count ? each : cents - each * (count - 1)) / 100;
      parts.whole << invoice.date.addMonths(i).toString("dd/MM/yyyy") + Amount(invoice.instalments.last());
    }
    ASSERT_TRUE(company.Write(invoice)) << company.SetupError().toStdString();
    TPrintOptions& o = PrintOptions();
    o.Pdf = true;
    o.Preview = false;
    o.DotMatrix = false;
    TOptionsChosenScope chosen;
    TReportForm form(company.Context());
    form.PdfFileName = dir_.filePath("ufficio.pdf");
    form.SilentPdf = true;
    boxes_.errors.clear();
    ASSERT_TRUE(form.PrintDocumentEx("MOVIVA", "RIGMAG", "DOCFATT", kEarlier, 1, "", kGoodsInvoiceId, "CLIENTI",
                                     "TMAG"))
        << boxes_.errors.join('\n').toStdString();
    const QStringList missing = Missing(PrintedText(false), parts, &cut);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
  }
  // The narrowed descriptions were cut, visibly.
  EXPECT_GT(cut, 0);
}

TEST_F(EarlierModelsTest, TheFeeModelsPrintAnOfficesInvoices) {
  Prepare(3);
  MapPorts();
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix ? "dot-matrix" : "laser");
    Install(dotMatrix ? EarlierDotMatrixModel() : EarlierFeeModel());
    Documents d(dotMatrix ? 11 : 7);
    int cut = 0;
    for (int n = 0; n < 20; ++n) {
      SCOPED_TRACE(n);
      const TPrintedParts parts = WriteFeeInvoice(d, dotMatrix);
      ASSERT_TRUE(Print(dotMatrix)) << boxes_.errors.join('\n').toStdString();
      const QStringList missing = Missing(PrintedText(dotMatrix), parts, &cut);
      EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
    }
  }
}

// An instalment amount wider than its field: on the dot-matrix printer its
// width is its "Numero caratteri", and the refusal says so.
TEST_F(EarlierModelsTest, AnAmountThatCannotPrintWholeIsRefusedSayingHowToMendIt) {
  Prepare(3, 2);
  MapPorts();
  TModelContent model = EarlierDotMatrixModel();
  for (ModelFieldRecord& f : model.fields)
    if (f.Tabella == "SCA1" && f.NomeCampo.trimmed() == "TOTSC") f.Lunghezza = 3;
  Install(model);
  EXPECT_FALSE(Print(true));
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].contains("Errore nel campo Campo14: \"629,20\" di SCA1.TOTSC non entra"))
      << boxes_.errors[0].toStdString();
  EXPECT_TRUE(boxes_.errors[0].contains("\"Numero caratteri\" (Lunghezza)")) << boxes_.errors[0].toStdString();
  EXPECT_FALSE(QFile::exists(dir_.filePath("lpt1.prn")));
}

// A model whose field says it is 2147483647 characters long is damaged: both
// printers and the designer refuse it as they read it, naming the field,
// before any value is built from that length.
TEST_F(EarlierModelsTest, ADamagedLengthIsRefusedAsTheModelIsRead) {
  Prepare(3);
  MapPorts();
  const QString expected = "Errore nel campo Campo7: Lunghezza 2147483647 fuori dai limiti 0-999";
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix ? "dot-matrix" : "laser");
    TModelContent model = dotMatrix ? EarlierDotMatrixModel() : EarlierFeeModel();
    model.fields[6].Lunghezza = 2147483647;  // the rows' description
    Install(model);
    EXPECT_FALSE(Print(dotMatrix));
    ASSERT_EQ(boxes_.errors.size(), 1);
    EXPECT_TRUE(boxes_.errors[0].contains("UFFICIO.SDF")) << boxes_.errors[0].toStdString();
    EXPECT_TRUE(boxes_.errors[0].contains(expected)) << boxes_.errors[0].toStdString();
    TModelDesign design;
    QStringList messages;
    const Outcome loaded = design.Load(QDir(ConfigModelsFolder).filePath(kEarlier), ConfigModelsFolder, &messages);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.Message().contains(expected)) << loaded.Message().toStdString();
  }
}

}  // namespace crv::test

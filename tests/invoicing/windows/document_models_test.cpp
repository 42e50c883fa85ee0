// What a client receives from any model: every instalment of the document,
// totals only where the model puts them, and no print at all from a model
// the printers cannot print (told by name, never a crash, a hang or a
// runaway page).
#include <QRegularExpression>
#include <cstring>

#include <QFileInfo>

#include "common/appexec_launcher.h"
#include "framework/input_box.h"
#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_store.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "platform/inifile.h"
#include "support/mutations.h"

namespace crv::test {
namespace {

const QString kDamaged = QStringLiteral("DANNO.SDF");

QString ModelPath(const QString& name) { return QDir(ConfigModelsFolder).filePath(name); }

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QString Amount(double value) { return QLocale(QLocale::Italian).toString(value, 'f', 2); }

// Due dates print as the document's other dates, day and month in two digits.
QString DueDate(int n) { return QDate(2011, 6, 15).addMonths(n).toString(QStringLiteral("dd/MM/yyyy")); }

class DocumentModelsTest : public DocumentPrintersTest {
 protected:
  // Prints the damaged copy on the page printer to PDF.
  bool PrintLaser(const QString& model) { return PrintLaserPdf(model, "danno.pdf", &laserPages_); }
  // The dot-matrix printer on LPT1, mapped to a file; the pages it made.
  bool PrintText(const QString& model) {
    TPrintOptions& o = PrintOptions();
    o.PortName = "LPT1";
    o.PrintType = 0;
    o.SendPageLength = false;
    QFile::remove(dir_.filePath("lpt1.prn"));
    TOptionsChosenScope chosen;
    TReportAghi printer(company_->Context());
    const bool printed =
        printer.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", model, 1, "S", kFeeInvoiceId, "CLIENTI");
    textPages_ = int(printer.Pages().size());
    return printed;
  }
  // The schedule pairs (due date, amount) on the lines of the port's file.
  QStringList TextSchedule() {
    static const QRegularExpression pair(QStringLiteral("(\\d{2}/\\d{2}/\\d{4})\\s+([\\d.]+,\\d{2})"));
    QStringList pairs;
    const QString text = QString::fromLatin1(Read("lpt1.prn"));
    for (const QString& line : text.split(QStringLiteral("\r\n")))
      for (auto it = pair.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        pairs << m.captured(1) + QLatin1Char(' ') + m.captured(2);
      }
    return pairs;
  }

  int laserPages_ = 0, textPages_ = 0;
};

}  // namespace

TEST_F(DocumentModelsTest, EveryInstalmentPrintsAndTheyAddUpToTheNetToPay) {
  Prepare(3);
  MapPorts();
  for (int count = 1; count <= 12; ++count) {
    const QList<double> amounts = FeeInvoiceFixture::InstalmentAmounts(count);
    TMAdoConnection& db = company_->Db();
    ASSERT_TRUE(db.Execute("DELETE FROM NEWSCAD"));
    for (int n = 1; n <= count; ++n)
      ASSERT_TRUE(db.Execute("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, DATSCAD, TOTRATA) "
                             "VALUES (?, ?, 'C0000012', 'C', ?, ?)",
                             {kFeeInvoiceId, n, QDate(2011, 6, 15).addMonths(n).toString("yyyy-MM-dd"), amounts[n - 1]}));
    const QStringList pages = LaserPdf();
    ASSERT_EQ(pages.size(), 1) << count;
    const QString page = Squeezed(pages[0]);
    ASSERT_TRUE(page.contains(QStringLiteral("Nettoapagare1.292,45"))) << count;
    QStringList expected;
    qint64 cents = 0;
    for (int n = 1; n <= count; ++n) {
      // The date and its amount side by side, as the schedule's row prints them.
      EXPECT_TRUE(page.contains(DueDate(n) + Amount(amounts[n - 1]))) << count << " instalment " << n;
      expected << DueDate(n) + QLatin1Char(' ') + Amount(amounts[n - 1]);
      cents += qRound64(amounts[n - 1] * 100);
    }
    EXPECT_FALSE(page.contains(DueDate(count + 1))) << count;
    EXPECT_EQ(cents, 129245) << count;

    ASSERT_TRUE(PrintText(kSampleDotMatrixModel)) << count;
    EXPECT_EQ(textPages_, 1);
    EXPECT_EQ(TextSchedule(), expected) << count;
    EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  }
}

TEST_F(DocumentModelsTest, TotalsOnlyOnTheLastPage) {
  Prepare(30);
  const QStringList pages = LaserPdf();
  ASSERT_EQ(pages.size(), 2);
  // Page 1 holds rows 1..25 of 100,00 each and no other amount.
  static const QRegularExpression amount(QStringLiteral("\\d{1,3}(\\.\\d{3})*,\\d{2}"));
  QStringList others;
  for (auto it = amount.globalMatch(pages[0]); it.hasNext();)
    if (const QString a = it.next().captured(0); a != QLatin1String("100,00")) others << a;
  EXPECT_TRUE(others.isEmpty()) << others.join(' ').toStdString();
  EXPECT_FALSE(PdfHas(pages[0], "1.040,00"));
  EXPECT_TRUE(PdfHas(pages[1], "Imponibile IVA1.040,00"));
}

TEST_F(DocumentModelsTest, AFailingExpressionIsToldOnceAndPrintsEmpty) {
  Prepare(30);
  TModelContent model = SampleLaserModel();
  for (ModelFieldRecord& f : model.fields)
    if (f.TipoRec == QLatin1String("E")) f.Contenuto = QStringLiteral("T1.ONORARI+T1.NESSUNA");
  ASSERT_TRUE(SaveModel(ModelPath(kDamaged), model).Ok());
  const QStringList pages = LaserPdf(kDamaged);
  ASSERT_EQ(pages.size(), 2);
  ASSERT_EQ(boxes_.errors.size(), 1) << boxes_.errors.join("; ").toStdString();
  EXPECT_TRUE(boxes_.errors[0].startsWith("Errore nel campo Campo33: ")) << boxes_.errors[0].toStdString();
  EXPECT_TRUE(boxes_.errors[0].contains("NESSUNA")) << boxes_.errors[0].toStdString();
  EXPECT_TRUE(PdfHas(pages[1], "Netto a pagare1.292,45"));  // the rest of the document prints
}

TEST_F(DocumentModelsTest, ModelsThePrintersCannotPrintAreRefusedByName) {
  struct Case {
    const char* what;
    bool dotMatrix;
    std::function<void(TModelContent&)> damage;
    const char* par;  // AGHIDIRETTA ALTEZZA as written after saving, or null
    const char* message;
  } cases[] = {
      {"ALTEZZA 0", true, {}, "0", "Il modello DANNO.par è danneggiato: ALTEZZA 0 fuori dai limiti 2-99"},
      {"ALTEZZA empty", true, {}, "", "Il modello DANNO.par è danneggiato: ALTEZZA senza valore"},
      {"ALTEZZA abc", true, {}, "abc", "Il modello DANNO.par è danneggiato: ALTEZZA \"abc\" non è un numero"},
      {"Top -18", true, [](TModelContent& m) { m.fields[0].Top = -18; }, nullptr,
       "Errore nel campo Campo1: posizione (20, -18) fuori dalla pagina"},
      {"Top max", true, [](TModelContent& m) { m.fields[0].Top = 2147483647; }, nullptr,
       "Errore nel campo Campo1: posizione (20, 2147483647) fuori dalla pagina"},
      {"Left max", true, [](TModelContent& m) { m.fields[1].Left = 2147483647; }, nullptr,
       "Errore nel campo Campo2: posizione (2147483647, 18) fuori dalla pagina"},
      {"Top 18,000,000", true, [](TModelContent& m) { m.fields[2].Top = 18000000; }, nullptr,
       "Errore nel campo Campo3: posizione (20, 18000000) fuori dalla pagina"},
      {"no fields", true, [](TModelContent& m) { m.fields.clear(); }, nullptr,
       "Il modello DANNO.SDF è danneggiato: nessun campo da stampare"},
      {"laser Top -18", false, [](TModelContent& m) { m.fields[1].Top = -18; }, nullptr,
       "Errore nel campo Campo2: posizione (40, -18) fuori dalla pagina"},
      {"laser Left max", false, [](TModelContent& m) { m.fields[1].Left = 2147483647; }, nullptr,
       "Errore nel campo Campo2: posizione (2147483647, 20) fuori dalla pagina"},
      {"laser height 0", false, [](TModelContent& m) { m.page.ALTEZZA = 0; }, nullptr,
       "Il modello DANNO.siz è danneggiato: ALTEZZA 0 fuori dai limiti 1-999"},
      {"laser no fields", false, [](TModelContent& m) { m.fields.clear(); }, nullptr,
       "Il modello DANNO.SDF è danneggiato: nessun campo da stampare"},
  };
  Prepare(3);
  MapPorts();
  for (const Case& c : cases) {
    TModelContent model = c.dotMatrix ? SampleDotMatrixModel() : SampleLaserModel();
    if (c.damage) c.damage(model);
    ASSERT_TRUE(SaveModel(ModelPath(kDamaged), model).Ok()) << c.what;
    if (c.par) {
      ASSERT_TRUE(WriteIniString(ModelPath("DANNO.par"), "AGHIDIRETTA", "ALTEZZA", c.par)) << c.what;
    }
    boxes_.errors.clear();
    EXPECT_FALSE(c.dotMatrix ? PrintText(kDamaged) : PrintLaser(kDamaged)) << c.what;
    EXPECT_EQ(boxes_.errors, QStringList{QString::fromUtf8(c.message)}) << c.what;
    EXPECT_TRUE(Read("lpt1.prn").isEmpty()) << c.what;
    EXPECT_FALSE(QFile::exists(dir_.filePath("danno.pdf"))) << c.what;
  }
}

// A damaged record is refused, by both printers and by the designer, with
// its number (its field name too, where it can be read) and what is wrong.
TEST_F(DocumentModelsTest, DamagedRecordsAreRefusedNamingTheRecord) {
  struct Case {
    const char* what;
    int record;  // 1-based
    int offset;  // -1: the file ends with a part of a record
    qint32 value;
    bool asInteger;  // else the byte is a text's length
    const char* message;
  } cases[] = {
      {"font name of 25", 14, 208, 25, false,
       "Errore nel record 14 (Campo14): FontTipo di 25 caratteri fuori dai limiti 0-20"},
      {"record flag of 2", 7, 0, 2, false, "Errore nel record 7 (Campo7): RecFlag di 2 caratteri fuori dai limiti 0-1"},
      {"text over its capacity", 21, 101, 95, false,
       "Errore nel record 21 (Campo21): Contenuto di 95 caratteri fuori dai limiti 0-87"},
      {"unreadable name", 3, 85, 40, false, "Errore nel record 3: Campo di 40 caratteri fuori dai limiti 0-15"},
      {"part of a record", 53, -1, 10, false, "Errore nel record 53: incompleto, 10 byte invece di 416"},
      {"width no model holds", 33, 248, 20000, true, "Errore nel campo Campo33: Width 20000 fuori dai limiti 0-10000"},
  };
  Prepare(3);
  MapPorts();
  const QByteArray intact = ReadAll(ModelPath(kSampleLaserModel));
  ASSERT_EQ(intact.size(), 52 * kModelFieldSize);
  for (const char* extension : {"siz", "par"})
    WriteAll(ReplaceModelExt(ModelPath(kDamaged), extension),
             ReadAll(ReplaceModelExt(ModelPath(kSampleLaserModel), extension)));
  for (const Case& c : cases) {
    QByteArray file = intact;
    if (c.offset < 0) {
      file.append(QByteArray(c.value, '\0'));
    } else {
      const int at = (c.record - 1) * kModelFieldSize + c.offset;
      if (c.asInteger)
        std::memcpy(file.data() + at, &c.value, 4);
      else
        file[at] = char(c.value);
    }
    WriteAll(ModelPath(kDamaged), file);
    const QString message = QString::fromUtf8("Il modello DANNO.SDF è danneggiato: ") + QString::fromUtf8(c.message);
    boxes_.errors.clear();
    EXPECT_FALSE(PrintLaser(kDamaged)) << c.what;
    EXPECT_EQ(boxes_.errors, QStringList{message}) << c.what;
    boxes_.errors.clear();
    EXPECT_FALSE(PrintText(kDamaged)) << c.what;
    EXPECT_EQ(boxes_.errors, QStringList{message}) << c.what;
    TModelDesign design;
    EXPECT_EQ(design.Load(ModelPath(kDamaged), ConfigModelsFolder, nullptr).Message(), message) << c.what;
  }
}

TEST_F(DocumentModelsTest, APdfNoViewerOpensSaysWhereItWent) {
  Prepare(3);
  RecordingLauncher launcher;
  launcher.openResult = false;
  TPrintOptions& o = PrintOptions();
  o.Pdf = true;
  o.Preview = false;
  TOptionsChosenScope chosen;
  TReportForm form(company_->Context());  // the operator's own file, shown when it can be
  ASSERT_TRUE(form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kSampleLaserModel, 1, "", kFeeInvoiceId, "CLIENTI"));
  ASSERT_EQ(launcher.opened.size(), 1);
  const QString written = launcher.opened[0].toLocalFile();
  EXPECT_TRUE(QFileInfo(written).isAbsolute()) << written.toStdString();
  EXPECT_TRUE(QFile::exists(written)) << written.toStdString();
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].endsWith(QDir::toNativeSeparators(written))) << boxes_.errors[0].toStdString();
  QFile::remove(written);
}

// Damaged copies of both sample models, the same ones on every run: whole
// files changed at random, and the members a damaged model gets wrong most
// (positions, sizes, the page settings) set to values no designer writes.
TEST_F(DocumentModelsTest, NoDamagedModelCrashesHangsOrRunsOn) {
  Prepare(3, 4, true);
  MapPorts();
  // A damaged source could make a field an operator input: it takes its proposal.
  struct ProposalsTaken {
    ProposalsTaken() { InstallInputBox([](const QString&, const QString&, const QString& p) { return p; }); }
    ~ProposalsTaken() { InstallInputBox({}); }
  } proposals;
  struct Intact {
    const char* model;
    bool dotMatrix;
    QByteArray files[3];  // .SDF, .siz, .par
  } intact[] = {{kSampleLaserModel, false, {}}, {kSampleDotMatrixModel, true, {}}};
  const char* const extensions[] = {"SDF", "siz", "par"};
  for (Intact& m : intact)
    for (int e = 0; e < 3; ++e) m.files[e] = ReadAll(ReplaceModelExt(ModelPath(m.model), extensions[e]));
  // Members of a field record (offsets) and their damaged values.
  const int members[] = {260, 264, 248, 252, 240, 80, 72, 76, 276};
  const qint32 values[] = {0, -1, -18, -19, 2147483647, INT32_MIN, 18000000, 1000000, 99999};
  const char* const keys[] = {"ALTEZZA", "LARGHEZZA", "TESTATA", "TIPODOC", "RIGHIDOC", "MARGINETOP", "CPI"};
  const char* const texts[] = {"0", "", "abc", "-5", "2147483647", "18000000", "1", "99"};
  Mutator mutator(20260414);
  std::mt19937 pick(7);
  constexpr int kRounds = 120;
  for (int round = 0; round < kRounds; ++round) {
    const Intact& m = intact[round % 2];
    QByteArray files[3] = {m.files[0], m.files[1], m.files[2]};
    const int kind = int(pick() % 3);
    if (kind == 0) {
      QByteArray& file = files[pick() % 3];
      file = mutator.Next(file);
    } else if (kind == 1) {
      const int records = int(files[0].size() / kModelFieldSize);
      const int at = int(pick() % records) * kModelFieldSize + members[pick() % std::size(members)];
      const qint32 value = values[pick() % std::size(values)];
      std::memcpy(files[0].data() + at, &value, 4);
    } else {
      IniFile par;
      par.setText(QString::fromLatin1(files[2]));
      par.writeString(QStringLiteral("AGHIDIRETTA"), QLatin1String(keys[pick() % std::size(keys)]),
                      QLatin1String(texts[pick() % std::size(texts)]));
      files[2] = par.text().toLatin1();
    }
    for (int e = 0; e < 3; ++e) WriteAll(ReplaceModelExt(ModelPath(kDamaged), extensions[e]), files[e]);
    QFile::remove(dir_.filePath("danno.pdf"));
    boxes_.errors.clear();
    const bool printed = m.dotMatrix ? PrintText(kDamaged) : PrintLaser(kDamaged);
    const QString where = QStringLiteral("round %1").arg(round);
    if (printed) {
      // Three rows take at most three pages, however the rows are spread.
      EXPECT_GE(m.dotMatrix ? textPages_ : laserPages_, 1) << where.toStdString();
      EXPECT_LE(m.dotMatrix ? textPages_ : laserPages_, 3) << where.toStdString();
      if (m.dotMatrix) {
        EXPECT_LE(Read("lpt1.prn").size(), 3 * 99 * 1100) << where.toStdString();
      }
    } else {
      EXPECT_FALSE(boxes_.errors.isEmpty()) << where.toStdString();
    }
    // Every message names the damaged file or the field, and what is wrong.
    for (const QString& error : boxes_.errors) {
      EXPECT_TRUE(error.contains("DANNO.") || error.startsWith("Errore nel campo Campo"))
          << where.toStdString() << ": " << error.toStdString();
      EXPECT_FALSE(error.endsWith(QString::fromUtf8("è danneggiato"))) << where.toStdString();
    }
  }
}

}  // namespace crv::test

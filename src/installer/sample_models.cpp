#include "installer/sample_models.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/rounding.h"
#include "invoicing/engine/model_files.h"

namespace crv {

const char* const kSampleLaserModel = "PARCELLA-ESEMPIO.SDF";
const char* const kSampleDotMatrixModel = "PARCELLA-ESEMPIO-AGHI.SDF";
const char* const kSampleInvoiceModel = "FATTURA.SDF";

namespace {

const QStringList kTextFiles = {"Label.txt", "Fatture.txt", "FORMULE.ini", "PRINTER.INI"};

// What a sample field sets besides its kind, place and source.
enum Look : unsigned {
  kRight = 1,        // right-aligned
  kBold = 2,
  kAmount = 4,       // Valuta "$", thousands separators, 2 decimals
  kLast = 8,         // last page only
  kFollows = 16,     // pages that continue only
  kWords = 32,       // the amount in words
  kFramedBelow = 64, // a line below
  kSmall = 128,      // 7 points
  kStretch = 256,    // grows downwards, line by line
};

// One field of a sample: kind, source (table and column) or text, place
// and width.
struct SampleField {
  const char* kind;
  const char* table;
  const char* text;  // the column of "L", the text of "C", the expression of "E"
  int left, top, width;
  unsigned look = 0;
  int length = 0;  // characters; 0: from the width
};

// The fee invoice on an A4 page printer, in design pixels: header to
// 265 (70 mm), 25 rows of 19 pixels down to 756 (200 mm), footer below.
// Every field holds what its column can hold, a code or a number in its
// widest letters: a client's name of 30 characters, the largest amount
// (999.999.999.999,99, less) and its words, beside the totals; the
// company's name prints its first 40 characters.
// The schedule's rows repeat down to the page's foot in three columns: 27
// instalments.
const SampleField kLaserFields[] = {
    {"C", "", "MODELLO DI ESEMPIO", 560, 8, 180, kSmall},
    {"L", "AnaDitta", "RAGSOC", 40, 20, 460, kBold, 40},
    {"L", "AnaDitta", "INDANA", 40, 40, 340, 0, 30},
    {"L", "AnaDitta", "CAP", 40, 58, 60, 0, 5},
    {"L", "AnaDitta", "CITTA", 105, 58, 240, 0, 21},
    {"C", "", "P.IVA", 40, 76, 45},
    {"L", "AnaDitta", "PIVA", 85, 76, 140, 0, 12},
    {"C", "", "Spett.le", 420, 100, 80},
    {"L", "Clienti", "DES", 420, 118, 350, kBold, 30},
    {"L", "Clienti", "INDANA", 420, 136, 350, 0, 30},
    {"L", "Clienti", "CAP", 420, 154, 60, 0, 5},
    {"L", "Clienti", "CITTA", 485, 154, 240, 0, 21},
    {"C", "", "P.IVA", 420, 172, 45},
    {"L", "Clienti", "PIVA", 465, 172, 140, 0, 12},
    {"C", "", "PARCELLA N.", 40, 205, 95, kBold},
    {"L", "T1", "NRDOC", 135, 205, 100, kBold, 6},
    {"C", "", "del", 240, 205, 25},
    {"L", "T1", "DATDOC", 265, 205, 115, 0, 10},
    {"C", "", "Pagina", 600, 205, 50},
    {"L", "SYSTEM", "PAGINA", 650, 205, 40, kRight, 4},
    {"C", "", "Descrizione", 30, 240, 570, kBold | kFramedBelow},
    {"C", "", "Importo", 610, 240, 160, kBold | kRight | kFramedBelow},
    {"L", "T2", "DES", 30, 267, 570, 0, 50},
    {"L", "T2", "IMPORTO", 610, 267, 160, kRight | kAmount},
    {"C", "", "Segue ...", 610, 770, 160, kRight | kFollows},
    {"C", "", "Onorari", 430, 790, 170, kLast},
    {"L", "T1", "ONORARI", 610, 790, 160, kRight | kAmount},
    {"C", "", "Rimborsi spese", 430, 808, 170, kLast},
    {"L", "T1", "RIMBORSI", 610, 808, 160, kRight | kAmount},
    {"C", "", "Contributo CPA", 430, 826, 170, kLast},
    {"L", "T1", "CPA", 610, 826, 160, kRight | kAmount},
    {"C", "", "Imponibile IVA", 430, 844, 170, kLast},
    {"E", "", "T1.ONORARI+T1.CPA", 610, 844, 160, kRight | kAmount | kLast},
    {"C", "", "IVA", 430, 862, 170, kLast},
    {"L", "T1", "IVA", 610, 862, 160, kRight | kAmount},
    {"C", "", "Totale parcella", 430, 880, 170, kLast | kBold},
    {"L", "T1", "TOTFATT", 610, 880, 160, kRight | kAmount | kBold},
    {"C", "", "Ritenuta d'acconto", 430, 898, 170, kLast},
    {"L", "T1", "TOTRIT", 610, 898, 160, kRight | kAmount},
    {"C", "", "Netto a pagare", 430, 916, 170, kLast | kBold},
    {"L", "T1", "NETTO", 610, 916, 160, kRight | kAmount | kBold},
    {"C", "", "Netto a pagare in lettere:", 40, 790, 200, kLast},
    {"L", "T1", "NETTO", 40, 808, 380, kAmount | kWords | kStretch},
    {"C", "", "Scadenze", 20, 940, 100, kLast | kBold},
    {"L", "SCA1", "DATASC", 20, 958, 85, 0, 10},
    {"L", "SCA1", "TOTSC", 110, 958, 150, kRight | kAmount, 12},
    {"L", "SCA2", "DATASC", 20, 976, 85, 0, 10},
    {"L", "SCA2", "TOTSC", 110, 976, 150, kRight | kAmount, 12},
    {"L", "SCA3", "DATASC", 20, 994, 85, 0, 10},
    {"L", "SCA3", "TOTSC", 110, 994, 150, kRight | kAmount, 12},
    // The provinces, after the rest: the fields keep their numbers.
    {"L", "AnaDitta", "PR", 350, 58, 40, 0, 2},
    {"L", "Clienti", "PR", 730, 154, 40, 0, 2},
};

// The invoice of a goods movement on an A4 page printer (the VAT document,
// its goods rows and goods header), laid out like the fee invoice; the rows
// in 7 points, so that a row holds its code of 20 characters, its
// description of 40 on up to two lines (rows of 6 mm, 22 to a page) and
// three amounts as large as a document carries. The VAT summary has a line
// for each of the six rates a goods header keeps, their descriptions cut
// where their room ends; the amount in words stands beside it, under the
// totals. The schedule holds 27 instalments, as the fee invoice's.
const SampleField kInvoiceFields[] = {
    {"C", "", "MODELLO DI ESEMPIO", 560, 8, 180, kSmall},
    {"L", "AnaDitta", "RAGSOC", 40, 20, 460, kBold, 40},
    {"L", "AnaDitta", "INDANA", 40, 40, 340, 0, 30},
    {"L", "AnaDitta", "CAP", 40, 58, 60, 0, 5},
    {"L", "AnaDitta", "CITTA", 105, 58, 240, 0, 21},
    {"C", "", "P.IVA", 40, 76, 45},
    {"L", "AnaDitta", "PIVA", 85, 76, 140, 0, 12},
    {"C", "", "Spett.le", 420, 100, 80},
    {"L", "Clienti", "DES", 420, 118, 350, kBold, 30},
    {"L", "Clienti", "INDANA", 420, 136, 350, 0, 30},
    {"L", "Clienti", "CAP", 420, 154, 60, 0, 5},
    {"L", "Clienti", "CITTA", 485, 154, 240, 0, 21},
    {"C", "", "P.IVA", 420, 172, 45},
    {"L", "Clienti", "PIVA", 465, 172, 140, 0, 12},
    {"C", "", "FATTURA N.", 40, 205, 95, kBold},
    {"L", "T1", "NRDOC", 135, 205, 100, kBold, 8},
    {"C", "", "del", 240, 205, 25},
    {"L", "T1", "DATDOC", 265, 205, 115, 0, 10},
    {"C", "", "Pagina", 600, 205, 50},
    {"L", "SYSTEM", "PAGINA", 650, 205, 40, kRight, 4},
    {"C", "", "Articolo", 10, 240, 175, kSmall | kBold | kFramedBelow},
    {"C", "", "Descrizione", 190, 240, 205, kSmall | kBold | kFramedBelow},
    {"C", "", "Q.ta'", 400, 240, 95, kSmall | kBold | kRight | kFramedBelow},
    {"C", "", "Um", 500, 240, 15, kSmall | kBold | kFramedBelow},
    {"C", "", "Prezzo", 520, 240, 95, kSmall | kBold | kRight | kFramedBelow},
    {"C", "", "Sc.%", 620, 240, 40, kSmall | kBold | kRight | kFramedBelow},
    {"C", "", "Iva", 665, 240, 15, kSmall | kBold | kRight | kFramedBelow},
    {"C", "", "Importo", 685, 240, 95, kSmall | kBold | kRight | kFramedBelow},
    {"L", "T2", "CODART", 10, 267, 175, kSmall, 20},
    {"L", "T2", "DES", 190, 267, 205, kSmall | kStretch, 40},
    {"L", "T2", "QTA", 400, 267, 95, kSmall | kRight | kAmount},
    {"L", "T2", "UM", 500, 267, 15, kSmall, 2},
    {"L", "T2", "PREZZO", 520, 267, 95, kSmall | kRight | kAmount},
    {"L", "T2", "SCONTO", 620, 267, 40, kSmall | kRight, 6},
    {"L", "T2", "CODIVA", 665, 267, 15, kSmall | kRight, 2},
    {"L", "T2", "TOTALE", 685, 267, 95, kSmall | kRight | kAmount},
    {"C", "", "Segue ...", 610, 770, 170, kRight | kFollows},
    {"C", "", "Iva", 20, 790, 30, kLast | kBold},
    {"C", "", "Descrizione", 55, 790, 150, kLast | kBold},
    {"C", "", "Imponibile", 210, 790, 130, kLast | kBold | kRight},
    {"C", "", "Imposta", 345, 790, 130, kLast | kBold | kRight},
    {"L", "TMag1", "CIVA1", 20, 808, 30, 0, 3},
    {"L", "TMag1", "DIVA1", 55, 808, 150, 0, 18},
    {"L", "TMag1", "TOTIMP1", 210, 808, 130, kRight | kAmount},
    {"L", "TMag1", "TOTIVA1", 345, 808, 130, kRight | kAmount},
    {"L", "TMag1", "CIVA2", 20, 826, 30, 0, 3},
    {"L", "TMag1", "DIVA2", 55, 826, 150, 0, 18},
    {"L", "TMag1", "TOTIMP2", 210, 826, 130, kRight | kAmount},
    {"L", "TMag1", "TOTIVA2", 345, 826, 130, kRight | kAmount},
    {"L", "TMag1", "CIVA3", 20, 844, 30, 0, 3},
    {"L", "TMag1", "DIVA3", 55, 844, 150, 0, 18},
    {"L", "TMag1", "TOTIMP3", 210, 844, 130, kRight | kAmount},
    {"L", "TMag1", "TOTIVA3", 345, 844, 130, kRight | kAmount},
    {"C", "", "Imponibile", 480, 808, 120, kLast},
    {"L", "TMag1", "TOTIMP", 610, 808, 170, kRight | kAmount},
    {"C", "", "IVA", 480, 826, 120, kLast},
    {"L", "TMag1", "TOTIVA", 610, 826, 170, kRight | kAmount},
    {"C", "", "Totale fattura", 480, 844, 120, kLast | kBold},
    {"L", "T1", "TOTFATT", 610, 844, 170, kRight | kAmount | kBold},
    {"C", "", "Totale in lettere:", 480, 862, 300, kLast},
    {"L", "T1", "TOTFATT", 480, 880, 300, kAmount | kWords | kStretch},
    {"C", "", "Scadenze", 20, 930, 100, kLast | kBold},
    {"L", "SCA1", "DATASC", 20, 948, 85, 0, 10},
    {"L", "SCA1", "TOTSC", 110, 948, 150, kRight | kAmount, 12},
    {"L", "SCA2", "DATASC", 20, 966, 85, 0, 10},
    {"L", "SCA2", "TOTSC", 110, 966, 150, kRight | kAmount, 12},
    {"L", "SCA3", "DATASC", 20, 984, 85, 0, 10},
    {"L", "SCA3", "TOTSC", 110, 984, 150, kRight | kAmount, 12},
    // The provinces, after the rest: the fields keep their numbers.
    {"L", "AnaDitta", "PR", 350, 58, 40, 0, 2},
    {"L", "Clienti", "PR", 730, 154, 40, 0, 2},
    // The goods header's last three VAT rates, after the rest too.
    {"L", "TMag1", "CIVA4", 20, 862, 30, 0, 3},
    {"L", "TMag1", "DIVA4", 55, 862, 150, 0, 18},
    {"L", "TMag1", "TOTIMP4", 210, 862, 130, kRight | kAmount},
    {"L", "TMag1", "TOTIVA4", 345, 862, 130, kRight | kAmount},
    {"L", "TMag1", "CIVA5", 20, 880, 30, 0, 3},
    {"L", "TMag1", "DIVA5", 55, 880, 150, 0, 18},
    {"L", "TMag1", "TOTIMP5", 210, 880, 130, kRight | kAmount},
    {"L", "TMag1", "TOTIVA5", 345, 880, 130, kRight | kAmount},
    {"L", "TMag1", "CIVA6", 20, 898, 30, 0, 3},
    {"L", "TMag1", "DIVA6", 55, 898, 150, 0, 18},
    {"L", "TMag1", "TOTIMP6", 210, 898, 130, kRight | kAmount},
    {"L", "TMag1", "TOTIVA6", 345, 898, 130, kRight | kAmount},
};

// The fee invoice on a dot-matrix printer on a port, 80 columns at 10
// characters per inch, given in columns and lines: 20 header lines, 25 rows
// of one line, 26 footer lines. Widths are in characters, and each field
// holds what its column can hold, as on the page printer.
const SampleField kDotMatrixFields[] = {
    {"L", "AnaDitta", "RAGSOC", 2, 1, 40, kBold},
    {"C", "", "MODELLO DI ESEMPIO", 60, 1, 18},
    {"L", "AnaDitta", "INDANA", 2, 2, 30},
    {"L", "AnaDitta", "CITTA", 2, 3, 21},
    {"C", "", "P.IVA", 2, 4, 5},
    {"L", "AnaDitta", "PIVA", 8, 4, 12},
    {"L", "Clienti", "DES", 45, 7, 30},
    {"L", "Clienti", "INDANA", 45, 8, 30},
    {"L", "Clienti", "CAP", 45, 9, 6, 0, 5},
    {"L", "Clienti", "CITTA", 51, 9, 22, 0, 21},
    {"C", "", "PARCELLA N.", 2, 12, 11},
    {"L", "T1", "NRDOC", 14, 12, 7, kRight},
    {"C", "", "DEL", 22, 12, 3},
    {"L", "T1", "DATDOC", 26, 12, 11, 0, 10},
    {"C", "", "PAG.", 66, 12, 4},
    {"L", "SYSTEM", "PAGINA", 71, 12, 4, kRight},
    {"C", "", "DESCRIZIONE", 2, 15, 11},
    {"C", "", "IMPORTO", 71, 15, 7, kRight},
    {"C", "", "--------------------------------------------------------------------------------", 0, 16, 80},
    {"L", "T2", "DES", 2, 20, 50},
    {"L", "T2", "IMPORTO", 58, 20, 20, kRight | kAmount},
    {"C", "", "SEGUE ...", 2, 46, 9, kFollows},
    {"C", "", "ONORARI", 36, 46, 18, kLast},
    {"L", "T1", "ONORARI", 58, 46, 20, kRight | kAmount},
    {"C", "", "RIMBORSI", 36, 47, 18, kLast},
    {"L", "T1", "RIMBORSI", 58, 47, 20, kRight | kAmount},
    {"C", "", "CPA", 36, 48, 18, kLast},
    {"L", "T1", "CPA", 58, 48, 20, kRight | kAmount},
    {"C", "", "IVA", 36, 49, 18, kLast},
    {"L", "T1", "IVA", 58, 49, 20, kRight | kAmount},
    {"C", "", "TOTALE PARCELLA", 36, 50, 18, kLast},
    {"L", "T1", "TOTFATT", 58, 50, 20, kRight | kAmount},
    {"C", "", "RITENUTA D'ACCONTO", 36, 51, 18, kLast},
    {"L", "T1", "TOTRIT", 58, 51, 20, kRight | kAmount},
    {"C", "", "NETTO A PAGARE", 36, 52, 18, kLast | kBold},
    {"L", "T1", "NETTO", 58, 52, 20, kRight | kAmount | kBold},
    {"L", "T1", "NETTO", 2, 54, 76, kAmount | kWords | kStretch},
    {"C", "", "SCADENZE:", 2, 56, 9, kLast},
    {"L", "SCA1", "DATASC", 2, 57, 10, 0, 10},
    {"L", "SCA1", "TOTSC", 14, 57, 20, kRight | kAmount, 20},
    {"L", "SCA2", "DATASC", 2, 58, 10, 0, 10},
    {"L", "SCA2", "TOTSC", 14, 58, 20, kRight | kAmount, 20},
};

ModelFieldRecord Record(const SampleField& f, const ModelPageRecord& page, bool dotMatrix) {
  ModelFieldRecord r;
  TModelSession::ResetModelRecord(r);
  r.RecFlag = QStringLiteral("*");
  r.TipoRec = QLatin1String(f.kind);
  const bool text = r.TipoRec == QLatin1String("C") || r.TipoRec == QLatin1String("E");
  if (!text) {
    r.Tabella = QLatin1String(f.table);
    r.NomeCampo = QLatin1String(f.text);
  } else {
    r.Contenuto = QLatin1String(f.text);
  }
  if (dotMatrix) {
    // Columns of 9.9 and lines of 18 design pixels.
    r.Left = RoundHalfEven(f.left * 9.9);
    r.Top = f.top * 18;
    r.Width = RoundHalfEven(f.width * 9.9);
    r.Height = 18;
    r.FontTipo = QStringLiteral("Courier New");
  } else {
    r.Left = f.left;
    r.Top = f.top;
    r.Width = f.width;
    // A 7-point line keeps to a box of 15, so that a row's description on
    // two lines, starting level with the row's other cells, ends within
    // the row's 6 mm.
    r.Height = (f.look & kSmall) ? 15 : 17;
    r.FontTipo = QStringLiteral("Arial");
  }
  r.Lunghezza = f.length > 0 ? f.length : (dotMatrix ? f.width : f.width / 8);
  r.Righe = 1;
  r.FontDim = (f.look & kSmall) ? 7 : 9;
  r.FontSfondo = 0xFFFFFF;
  r.Trasparent = true;
  r.FontGrassetto = f.look & kBold;
  r.Allineamento = (f.look & kRight) ? 1 : 0;
  if (f.look & kAmount) {
    r.Valuta = QStringLiteral("$");
    r.Separatori = true;
    r.Decimali = 2;
  }
  r.LastPage = f.look & kLast;
  r.SegueFlag = f.look & kFollows;
  r.Lettere = f.look & kWords;
  r.DrawBottom = f.look & kFramedBelow;
  r.AutoStrech = f.look & kStretch;
  r.FillZeroDx = QStringLiteral("0");
  r.Sez = SectionOfTop(r.Top, page);
  return r;
}

template <size_t N>
TModelContent Build(const SampleField (&fields)[N], const ModelPageRecord& page, bool dotMatrix) {
  TModelContent content;
  content.page = page;
  for (const SampleField& f : fields) content.fields.append(Record(f, page, dotMatrix));
  return content;
}

}  // namespace

QString SampleModelsSource() {
  QStringList candidates;
  if (QCoreApplication::instance())
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config/modelli"));
#ifdef CRV_MODELS_SOURCE_DIR
  candidates << QStringLiteral(CRV_MODELS_SOURCE_DIR);
#endif
  for (const QString& folder : candidates)
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Label.txt")))) return folder;
  return {};
}

TModelContent SampleLaserModel() { return Build(kLaserFields, A4Page(), false); }

TModelContent SampleInvoiceModel() {
  ModelPageRecord page = A4Page();
  // Rows of 6 mm: two lines of 7 points.
  page.CORPO = 132;
  page.RIGHIDOC = 22;
  return Build(kInvoiceFields, page, false);
}

TModelContent SampleDotMatrixModel() {
  ModelPageRecord page = A4Page();
  // The header's 20 lines are 95 mm, the body's 25 lines 119 mm, so the
  // designer puts every field in the section the printer does.
  page.TESTATA = 95;
  page.CORPO = 119;
  page.AGHI = 2;
  page.CPI = 0;
  TModelContent content = Build(kDotMatrixFields, page, true);
  content.print = {80, 72, 20, 1, 1};
  return content;
}

bool InstallSampleModels(const QString& modelsFolder, QString* error) {
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return false;
  };
  if (!QDir().mkpath(modelsFolder)) return fail(QStringLiteral("Impossibile creare ") + modelsFolder);
  const QString source = SampleModelsSource();
  if (source.isEmpty()) return fail(QStringLiteral("File dei modelli di stampa non trovati"));
  for (const QString& name : kTextFiles) {
    const QString target = QDir(modelsFolder).filePath(name);
    if (QFileInfo::exists(target)) QFile::remove(target);
    if (!QFile::copy(QDir(source).filePath(name), target)) return fail(QStringLiteral("Impossibile copiare ") + target);
  }
  const struct {
    const char* name;
    TModelContent content;
  } models[] = {{kSampleLaserModel, SampleLaserModel()},
                {kSampleDotMatrixModel, SampleDotMatrixModel()},
                {kSampleInvoiceModel, SampleInvoiceModel()}};
  for (const auto& m : models)
    if (Outcome saved = SaveModel(QDir(modelsFolder).filePath(QLatin1String(m.name)), m.content); !saved)
      return fail(saved.Message());
  return true;
}

}  // namespace crv

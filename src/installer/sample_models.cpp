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
const SampleField kLaserFields[] = {
    {"C", "", "MODELLO DI ESEMPIO", 560, 8, 180, kSmall},
    {"L", "AnaDitta", "RAGSOC", 40, 20, 400, kBold},
    {"L", "AnaDitta", "INDANA", 40, 40, 300},
    {"L", "AnaDitta", "CAP", 40, 58, 50},
    {"L", "AnaDitta", "CITTA", 95, 58, 220},
    {"L", "AnaDitta", "PR", 320, 58, 40},
    {"C", "", "P.IVA", 40, 76, 45},
    {"L", "AnaDitta", "PIVA", 85, 76, 130},
    {"C", "", "Spett.le", 420, 100, 80},
    {"L", "Clienti", "DES", 420, 118, 300, kBold},
    {"L", "Clienti", "INDANA", 420, 136, 300},
    {"L", "Clienti", "CAP", 420, 154, 50},
    {"L", "Clienti", "CITTA", 475, 154, 180},
    {"L", "Clienti", "PR", 660, 154, 40},
    {"C", "", "P.IVA", 420, 172, 45},
    {"L", "Clienti", "PIVA", 465, 172, 130},
    {"C", "", "PARCELLA N.", 40, 205, 95, kBold},
    {"L", "T1", "NRDOC", 135, 205, 60, kBold},
    {"C", "", "del", 200, 205, 30},
    {"L", "T1", "DATDOC", 230, 205, 90},
    {"C", "", "Pagina", 600, 205, 50},
    {"L", "SYSTEM", "PAGINA", 650, 205, 40, kRight},
    {"C", "", "Descrizione", 40, 240, 520, kBold | kFramedBelow},
    {"C", "", "Importo", 560, 240, 140, kBold | kRight | kFramedBelow},
    {"L", "T2", "DES", 40, 267, 500},
    {"L", "T2", "IMPORTO", 560, 267, 140, kRight | kAmount},
    {"C", "", "Segue ...", 560, 770, 140, kRight | kFollows},
    {"C", "", "Onorari", 400, 790, 150, kLast},
    {"L", "T1", "ONORARI", 560, 790, 140, kRight | kAmount},
    {"C", "", "Rimborsi spese", 400, 808, 150, kLast},
    {"L", "T1", "RIMBORSI", 560, 808, 140, kRight | kAmount},
    {"C", "", "Contributo CPA", 400, 826, 150, kLast},
    {"L", "T1", "CPA", 560, 826, 140, kRight | kAmount},
    {"C", "", "Imponibile IVA", 400, 844, 150, kLast},
    {"E", "", "T1.ONORARI+T1.CPA", 560, 844, 140, kRight | kAmount | kLast},
    {"C", "", "IVA", 400, 862, 150, kLast},
    {"L", "T1", "IVA", 560, 862, 140, kRight | kAmount},
    {"C", "", "Totale parcella", 400, 880, 150, kLast | kBold},
    {"L", "T1", "TOTFATT", 560, 880, 140, kRight | kAmount | kBold},
    {"C", "", "Ritenuta d'acconto", 400, 898, 150, kLast},
    {"L", "T1", "TOTRIT", 560, 898, 140, kRight | kAmount},
    {"C", "", "Netto a pagare", 400, 916, 150, kLast | kBold},
    {"L", "T1", "NETTO", 560, 916, 140, kRight | kAmount | kBold},
    {"C", "", "Netto a pagare in lettere:", 40, 950, 200, kLast},
    {"L", "T1", "NETTO", 40, 968, 660, kAmount | kWords},
    {"C", "", "Scadenze", 40, 1000, 100, kLast | kBold},
    {"L", "SCA1", "DATASC", 40, 1018, 90, 0, 10},
    {"L", "SCA1", "TOTSC", 140, 1018, 110, kRight | kAmount, 12},
    {"L", "SCA2", "DATASC", 40, 1036, 90, 0, 10},
    {"L", "SCA2", "TOTSC", 140, 1036, 110, kRight | kAmount, 12},
    {"L", "SCA3", "DATASC", 40, 1054, 90, 0, 10},
    {"L", "SCA3", "TOTSC", 140, 1054, 110, kRight | kAmount, 12},
};

// The invoice of a goods movement on an A4 page printer (the VAT document,
// its goods rows and goods header), laid out like the fee invoice.
const SampleField kInvoiceFields[] = {
    {"C", "", "MODELLO DI ESEMPIO", 560, 8, 180, kSmall},
    {"L", "AnaDitta", "RAGSOC", 40, 20, 400, kBold},
    {"L", "AnaDitta", "INDANA", 40, 40, 300},
    {"L", "AnaDitta", "CAP", 40, 58, 50},
    {"L", "AnaDitta", "CITTA", 95, 58, 220},
    {"L", "AnaDitta", "PR", 320, 58, 40},
    {"C", "", "P.IVA", 40, 76, 45},
    {"L", "AnaDitta", "PIVA", 85, 76, 130},
    {"C", "", "Spett.le", 420, 100, 80},
    {"L", "Clienti", "DES", 420, 118, 300, kBold},
    {"L", "Clienti", "INDANA", 420, 136, 300},
    {"L", "Clienti", "CAP", 420, 154, 50},
    {"L", "Clienti", "CITTA", 475, 154, 180},
    {"L", "Clienti", "PR", 660, 154, 40},
    {"C", "", "P.IVA", 420, 172, 45},
    {"L", "Clienti", "PIVA", 465, 172, 130},
    {"C", "", "FATTURA N.", 40, 205, 95, kBold},
    {"L", "T1", "NRDOC", 135, 205, 60, kBold},
    {"C", "", "del", 200, 205, 30},
    {"L", "T1", "DATDOC", 230, 205, 90},
    {"C", "", "Pagina", 600, 205, 50},
    {"L", "SYSTEM", "PAGINA", 650, 205, 40, kRight},
    {"C", "", "Articolo", 40, 240, 110, kBold | kFramedBelow},
    {"C", "", "Descrizione", 150, 240, 250, kBold | kFramedBelow},
    {"C", "", "Q.ta'", 400, 240, 60, kBold | kRight | kFramedBelow},
    {"C", "", "Um", 465, 240, 25, kBold | kFramedBelow},
    {"C", "", "Prezzo", 490, 240, 80, kBold | kRight | kFramedBelow},
    {"C", "", "Sc.%", 570, 240, 35, kBold | kRight | kFramedBelow},
    {"C", "", "Iva", 605, 240, 25, kBold | kRight | kFramedBelow},
    {"C", "", "Importo", 630, 240, 80, kBold | kRight | kFramedBelow},
    {"L", "T2", "CODART", 40, 267, 110, 0, 20},
    {"L", "T2", "DES", 150, 267, 250, 0, 40},
    {"L", "T2", "QTA", 400, 267, 60, kRight | kAmount},
    {"L", "T2", "UM", 465, 267, 25, 0, 2},
    {"L", "T2", "PREZZO", 490, 267, 80, kRight | kAmount},
    {"L", "T2", "SCONTO", 570, 267, 35, kRight | kAmount},
    {"L", "T2", "CODIVA", 605, 267, 25, kRight, 2},
    {"L", "T2", "TOTALE", 630, 267, 80, kRight | kAmount},
    {"C", "", "Segue ...", 570, 770, 140, kRight | kFollows},
    {"C", "", "Iva", 40, 790, 40, kLast | kBold},
    {"C", "", "Descrizione", 80, 790, 150, kLast | kBold},
    {"C", "", "Imponibile", 230, 790, 100, kLast | kBold | kRight},
    {"C", "", "Imposta", 330, 790, 100, kLast | kBold | kRight},
    {"L", "TMag1", "CIVA1", 40, 808, 40, 0, 3},
    {"L", "TMag1", "DIVA1", 80, 808, 150, 0, 30},
    {"L", "TMag1", "TOTIMP1", 230, 808, 100, kRight | kAmount},
    {"L", "TMag1", "TOTIVA1", 330, 808, 100, kRight | kAmount},
    {"L", "TMag1", "CIVA2", 40, 826, 40, 0, 3},
    {"L", "TMag1", "DIVA2", 80, 826, 150, 0, 30},
    {"L", "TMag1", "TOTIMP2", 230, 826, 100, kRight | kAmount},
    {"L", "TMag1", "TOTIVA2", 330, 826, 100, kRight | kAmount},
    {"L", "TMag1", "CIVA3", 40, 844, 40, 0, 3},
    {"L", "TMag1", "DIVA3", 80, 844, 150, 0, 30},
    {"L", "TMag1", "TOTIMP3", 230, 844, 100, kRight | kAmount},
    {"L", "TMag1", "TOTIVA3", 330, 844, 100, kRight | kAmount},
    {"C", "", "Imponibile", 470, 808, 120, kLast},
    {"L", "TMag1", "TOTIMP", 590, 808, 120, kRight | kAmount},
    {"C", "", "IVA", 470, 826, 120, kLast},
    {"L", "TMag1", "TOTIVA", 590, 826, 120, kRight | kAmount},
    {"C", "", "Totale fattura", 470, 844, 120, kLast | kBold},
    {"L", "T1", "TOTFATT", 590, 844, 120, kRight | kAmount | kBold},
    {"C", "", "Totale in lettere:", 40, 880, 200, kLast},
    {"L", "T1", "TOTFATT", 40, 898, 660, kAmount | kWords},
    {"C", "", "Scadenze", 40, 930, 100, kLast | kBold},
    {"L", "SCA1", "DATASC", 40, 948, 90, 0, 10},
    {"L", "SCA1", "TOTSC", 140, 948, 110, kRight | kAmount, 12},
    {"L", "SCA2", "DATASC", 40, 966, 90, 0, 10},
    {"L", "SCA2", "TOTSC", 140, 966, 110, kRight | kAmount, 12},
    {"L", "SCA3", "DATASC", 40, 984, 90, 0, 10},
    {"L", "SCA3", "TOTSC", 140, 984, 110, kRight | kAmount, 12},
};

// The fee invoice on a dot-matrix printer on a port, 80 columns at 10
// characters per inch, given in columns and lines: 20 header lines, 25 rows
// of one line, 26 footer lines. Widths are in characters.
const SampleField kDotMatrixFields[] = {
    {"L", "AnaDitta", "RAGSOC", 2, 1, 40, kBold},
    {"C", "", "MODELLO DI ESEMPIO", 60, 1, 18},
    {"L", "AnaDitta", "INDANA", 2, 2, 30},
    {"L", "AnaDitta", "CITTA", 2, 3, 21},
    {"L", "AnaDitta", "PR", 24, 3, 2},
    {"C", "", "P.IVA", 2, 4, 5},
    {"L", "AnaDitta", "PIVA", 8, 4, 12},
    {"L", "Clienti", "DES", 45, 7, 30},
    {"L", "Clienti", "INDANA", 45, 8, 30},
    {"L", "Clienti", "CAP", 45, 9, 6},
    {"L", "Clienti", "CITTA", 51, 9, 22},
    {"L", "Clienti", "PR", 74, 9, 2},
    {"C", "", "PARCELLA N.", 2, 12, 11},
    {"L", "T1", "NRDOC", 14, 12, 7, kRight},
    {"C", "", "DEL", 22, 12, 3},
    {"L", "T1", "DATDOC", 26, 12, 11},
    {"C", "", "PAG.", 66, 12, 4},
    {"L", "SYSTEM", "PAGINA", 71, 12, 4, kRight},
    {"C", "", "DESCRIZIONE", 2, 15, 11},
    {"C", "", "IMPORTO", 66, 15, 7},
    {"C", "", "--------------------------------------------------------------------------------", 0, 16, 80},
    {"L", "T2", "DES", 2, 20, 50},
    {"L", "T2", "IMPORTO", 60, 20, 13, kRight | kAmount},
    {"C", "", "SEGUE ...", 2, 46, 9, kFollows},
    {"C", "", "ONORARI", 40, 46, 18, kLast},
    {"L", "T1", "ONORARI", 60, 46, 13, kRight | kAmount},
    {"C", "", "RIMBORSI", 40, 47, 18, kLast},
    {"L", "T1", "RIMBORSI", 60, 47, 13, kRight | kAmount},
    {"C", "", "CPA", 40, 48, 18, kLast},
    {"L", "T1", "CPA", 60, 48, 13, kRight | kAmount},
    {"C", "", "IVA", 40, 49, 18, kLast},
    {"L", "T1", "IVA", 60, 49, 13, kRight | kAmount},
    {"C", "", "TOTALE PARCELLA", 40, 50, 18, kLast},
    {"L", "T1", "TOTFATT", 60, 50, 13, kRight | kAmount},
    {"C", "", "RITENUTA D'ACCONTO", 40, 51, 18, kLast},
    {"L", "T1", "TOTRIT", 60, 51, 13, kRight | kAmount},
    {"C", "", "NETTO A PAGARE", 40, 52, 18, kLast | kBold},
    {"L", "T1", "NETTO", 60, 52, 13, kRight | kAmount | kBold},
    {"L", "T1", "NETTO", 2, 54, 70, kAmount | kWords},
    {"C", "", "SCADENZE:", 2, 56, 9, kLast},
    {"L", "SCA1", "DATASC", 2, 57, 10, 0, 10},
    {"L", "SCA1", "TOTSC", 14, 57, 12, kRight | kAmount, 12},
    {"L", "SCA2", "DATASC", 2, 58, 10, 0, 10},
    {"L", "SCA2", "TOTSC", 14, 58, 12, kRight | kAmount, 12},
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
    r.Height = 17;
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

TModelContent SampleInvoiceModel() { return Build(kInvoiceFields, A4Page(), false); }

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

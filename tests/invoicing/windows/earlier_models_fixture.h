#pragma once
// Print models as an earlier release's designer saved them, from the model
// file's format: each data field placed from the field list with its
// entry's length in characters, a box of length x 99 div 10 pixels and one
// line of the designer's font high, some then narrowed by the office to fit
// its rows; its number of lines left at 0 and its amounts given thousands
// separators in the properties. A goods invoice (Fatture.txt), a fee
// invoice and a dot-matrix fee invoice (Label.txt).
#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_store.h"

namespace crv::test {

struct TEarlierField {
  const char* table;   // "" for a fixed text
  const char* column;  // the column, or the fixed text
  int length;          // the field list's length
  int left, top;       // design pixels (columns and lines on the dot-matrix model)
  int listAlignment = -1;
  bool amount = false;
  int width = 0;  // narrowed by the office; 0: as placed
  bool words = false;
};

inline ModelFieldRecord EarlierRecord(const TEarlierField& f, const ModelPageRecord& page, const QString& font,
                                      int points, int lineHeight, bool dotMatrix) {
  ModelFieldRecord r;
  TModelSession::ResetModelRecord(r);
  r.RecFlag = QStringLiteral("*");
  const bool label = QLatin1String(f.table).isEmpty();
  r.TipoRec = label ? QStringLiteral("C") : QStringLiteral("L");
  if (label) {
    r.Contenuto = QLatin1String(f.column);
  } else {
    r.Tabella = QLatin1String(f.table);
    r.NomeCampo = PadRightWith(QLatin1String(f.column), QLatin1Char(' '), f.length);
    r.Contenuto = SpaceString(60);
  }
  r.Lunghezza = f.length;
  r.Righe = 0;
  r.Left = dotMatrix ? int(std::lround(f.left * 9.9)) : f.left;
  r.Top = dotMatrix ? f.top * 18 : f.top;
  const int placed = f.length * 99 / 10;
  r.Width = f.width > 0 ? (dotMatrix ? int(std::lround(f.width * 9.9)) : f.width) : placed;
  r.Height = lineHeight;
  r.FontTipo = font;
  r.FontDim = points;
  r.FontSfondo = 0xFFFFFF;
  r.Trasparent = true;
  r.Allineamento = FileAlignment(f.listAlignment);
  r.Valuta = f.amount ? QStringLiteral("$") : QStringLiteral(" ");
  r.Separatori = f.amount;
  r.Lettere = f.words;
  r.FillZeroDx = QStringLiteral(" ");
  r.Sez = SectionOfTop(r.Top, page);
  r.LastPage = r.Sez == QLatin1String("P") && !label;
  return r;
}

template <size_t N>
TModelContent EarlierModel(const TEarlierField (&fields)[N], const ModelPageRecord& page, const QString& font,
                           int points, int lineHeight, bool dotMatrix) {
  TModelContent model;
  model.page = page;
  for (const TEarlierField& f : fields) model.fields << EarlierRecord(f, page, font, points, lineHeight, dotMatrix);
  return model;
}

// The goods invoice, Arial 10: article codes, descriptions and the VAT
// descriptions narrowed to fit the row and the footer.
inline TModelContent EarlierGoodsModel() {
  static const TEarlierField fields[] = {
      {"AnaDitta", "RAGSOC", 40, 40, 20},
      {"AnaDitta", "INDANA", 30, 40, 38},
      {"", "Spett.le", 8, 420, 82},
      {"Clienti", "DES", 30, 420, 100},
      {"Clienti", "INDANA", 30, 420, 118},
      {"Clienti", "CAP", 5, 420, 136},
      {"Clienti", "CITTA", 21, 475, 136},
      {"Clienti", "PR", 2, 690, 136},
      {"Clienti", "PIVA", 12, 420, 154},
      {"", "Fattura n.", 10, 40, 182},
      {"T1", "NRDOC", 8, 40, 200, 1},
      {"T1", "DATDOC", 10, 130, 200},
      {"T2", "CODART", 20, 10, 270, -1, false, 120},
      {"T2", "DES", 40, 135, 270, -1, false, 270},
      {"T2", "QTA", 10, 410, 270, 1},
      {"T2", "UM", 2, 515, 270},
      {"T2", "PREZZO", 12, 540, 270, 1, true, 100},
      {"T2", "CODIVA", 2, 645, 270},
      {"T2", "TOTALE", 12, 670, 270, 1, true, 110},
      {"TMag1", "CIVA1", 3, 20, 780},
      {"TMag1", "DIVA1", 30, 55, 780, -1, false, 150},
      {"TMag1", "TOTIMP1", 12, 210, 780, 1, true},
      {"TMag1", "TOTIVA1", 12, 335, 780, 1, true},
      {"TMag1", "CIVA2", 3, 20, 798},
      {"TMag1", "DIVA2", 30, 55, 798, -1, false, 150},
      {"TMag1", "TOTIMP2", 12, 210, 798, 1, true},
      {"TMag1", "TOTIVA2", 12, 335, 798, 1, true},
      {"TMag1", "CIVA3", 3, 20, 816},
      {"TMag1", "DIVA3", 30, 55, 816, -1, false, 150},
      {"TMag1", "TOTIMP3", 12, 210, 816, 1, true},
      {"TMag1", "TOTIVA3", 12, 335, 816, 1, true},
      {"TMag1", "TOTIMP", 12, 640, 780, 1, true},
      {"TMag1", "TOTIVA", 12, 640, 798, 1, true},
      {"T1", "TOTFATT", 12, 640, 816, 1, true},
      {"SCA1", "DATASC", 10, 20, 860},
      {"SCA1", "TOTSC", 12, 125, 860, 1, true},
      {"SCA2", "DATASC", 10, 20, 878},
      {"SCA2", "TOTSC", 12, 125, 878, 1, true},
      {"SCA3", "DATASC", 10, 20, 896},
      {"SCA3", "TOTSC", 12, 125, 896, 1, true},
  };
  return EarlierModel(fields, A4Page(), QStringLiteral("Arial"), 10, 16, false);
}

// The fee invoice, Courier New 10, the net to pay in words on one line.
inline TModelContent EarlierFeeModel() {
  static const TEarlierField fields[] = {
      {"AnaDitta", "RAGSOC", 40, 40, 20},
      {"Clienti", "DES", 30, 420, 100},
      {"Clienti", "INDANA", 30, 420, 118},
      {"Clienti", "CITTA", 21, 420, 136},
      {"T1", "NRDOC", 6, 40, 200, 1},
      {"T1", "DATDOC", 10, 110, 200},
      {"T2", "DES", 50, 30, 270},
      {"T2", "IMPORTO", 12, 600, 270, 1, true, 150},
      {"T1", "ONORARI", 12, 600, 790, 1, true, 150},
      {"T1", "TOTFATT", 12, 600, 808, 1, true, 150},
      {"T1", "NETTO", 12, 600, 826, 1, true, 150},
      {"T1", "NETTO", 78, 10, 850, -1, true, 0, true},
      {"SCA1", "DATASC", 10, 30, 880},
      {"SCA1", "TOTSC", 12, 135, 880, 1, true},
      {"SCA2", "DATASC", 10, 30, 898},
      {"SCA2", "TOTSC", 12, 135, 898, 1, true},
  };
  return EarlierModel(fields, A4Page(), QStringLiteral("Courier New"), 10, 16, false);
}

// The fee invoice on a dot-matrix printer on a port, 80 columns: 20 header
// lines, 25 rows, the rest footer; in columns and lines.
inline TModelContent EarlierDotMatrixModel() {
  ModelPageRecord page = A4Page();
  page.TESTATA = 95;
  page.CORPO = 119;
  page.AGHI = 2;
  page.CPI = 0;
  static const TEarlierField fields[] = {
      {"AnaDitta", "RAGSOC", 40, 2, 1},
      {"Clienti", "DES", 30, 45, 7},
      {"Clienti", "INDANA", 30, 45, 8},
      {"Clienti", "CITTA", 21, 45, 9},
      {"T1", "NRDOC", 6, 2, 12, 1},
      {"T1", "DATDOC", 10, 10, 12},
      {"T2", "DES", 50, 2, 20},
      {"T2", "IMPORTO", 12, 62, 20, 1, true, 16},
      {"T1", "ONORARI", 12, 62, 46, 1, true, 16},
      {"T1", "TOTFATT", 12, 62, 47, 1, true, 16},
      {"T1", "NETTO", 12, 62, 48, 1, true, 16},
      {"T1", "NETTO", 76, 2, 50, -1, true, 0, true},
      {"SCA1", "DATASC", 10, 2, 52},
      {"SCA1", "TOTSC", 12, 13, 52, 1, true},
      {"SCA2", "DATASC", 10, 2, 53},
      {"SCA2", "TOTSC", 12, 13, 53, 1, true},
  };
  TModelContent model = EarlierModel(fields, page, QStringLiteral("Courier New"), 10, 18, true);
  model.print = {80, 72, 20, 1, 1};
  return model;
}

}  // namespace crv::test

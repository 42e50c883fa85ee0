#include "invoicing/engine/model_content.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "invoicing/engine/field_room.h"
#include "invoicing/engine/printed_fields.h"
#include "invoicing/engine/widest_text.h"
#include "printing/engine/free_room.h"
#include "printing/engine/page_store.h"
#include "printing/engine/rect_index.h"

namespace crv {

namespace {

constexpr double kEpsilon = 0.01;

// How two fields whose texts would meet are mended.
const QString kMoveApart = QStringLiteral(" (spostare uno dei due campi o ridurne la \"Larghezza\")");

QString What(const TWidestText& widest) {
  switch (widest.what) {
    case TWidestText::Amount: return QStringLiteral("l'importo più largo che può stampare (%1)").arg(widest.text);
    case TWidestText::Words: return QStringLiteral("l'importo più lungo in lettere");
    case TWidestText::Column: return QStringLiteral("un valore di %1 caratteri").arg(widest.text.size());
    case TWidestText::Label: return QStringLiteral("il testo \"%1\"").arg(widest.text);
    case TWidestText::Name: return QStringLiteral("\"%1\"").arg(widest.text);
    case TWidestText::Description: break;
    case TWidestText::None: break;
  }
  return {};
}

// Why the widest text does not fit the room; empty when it does.
QString Misfit(const ModelFieldRecord& r, const TWidestText& widest, const QRectF& room, const TFieldMeasure& m,
               const QString& unit) {
  const QString text = widest.text.trimmed();
  if (text.isEmpty()) return {};
  if (r.AutoStrech) {
    const QStringList lines =
        WrapWhole(text, [&](const QString& line) { return m.width(line) <= room.width() + kEpsilon; });
    const double needed = double(lines.size()) * m.lineHeight;
    if (!lines.isEmpty() && needed <= room.height() + kEpsilon) return {};
    if (lines.isEmpty()) return What(widest) + QStringLiteral(" non entra: lo spazio libero è troppo stretto");
    return What(widest) + QStringLiteral(" non entra: va su %1 righe, lo spazio libero ne tiene %2")
                              .arg(lines.size())
                              .arg(int(std::floor((room.height() + kEpsilon) / m.lineHeight)));
  }
  const double needed = m.width(text);
  if (needed > room.width() + kEpsilon)
    return What(widest) + QStringLiteral(" non entra: servono %1 %3, lo spazio libero ne ha %2")
                              .arg(std::ceil(needed - kEpsilon))
                              .arg(std::floor(room.width() + kEpsilon))
                              .arg(unit);
  if (m.lineHeight > room.height() + kEpsilon)
    return QStringLiteral("il carattere di %1 punti è più alto dello spazio libero (%2 pixel, ne ha %3)")
        .arg(r.FontDim)
        .arg(std::ceil(m.lineHeight - kEpsilon))
        .arg(std::floor(room.height() + kEpsilon));
  return {};
}

// The widest texts of the fields, by band.
class TInkIndex {
 public:
  explicit TInkIndex(double cell) : cell_(cell) {}
  int FirstMeeting(int band, const QRectF& ink) const {
    const auto kept = bands_.constFind(band);
    return kept == bands_.cend() ? -1 : kept->FirstMeeting(ink);
  }
  void Add(int band, const QRectF& ink, int field) {
    auto kept = bands_.find(band);
    if (kept == bands_.end()) kept = bands_.insert(band, TRectIndex(cell_));
    kept->Add(ink, field);
  }

 private:
  double cell_;
  QHash<int, TRectIndex> bands_;
};

// Where a description may print: the whole width of its room, on the line
// its printer puts it (down the room's lines when it wraps), since a longer
// text is cut visibly only where the room ends.
QRectF DescriptionInk(const ModelFieldRecord& r, const QRectF& box, const QRectF& room, const TFieldMeasure& m) {
  if (r.AutoStrech) return QRectF(QPointF(room.left(), box.top()), room.bottomRight());
  return QRectF(room.left(), room.center().y() - m.lineHeight / 2, room.width(), m.lineHeight);
}

// Texts laid on the whole page are printed first on every page, in the
// page header's frame: a text of a detail row (on any row of the page) or
// of the footer that would stand over one is refused by the page printer,
// and named here.
void PageTextsMet(const QList<ModelFieldRecord>& records, const TModelPrintPage& page,
                  const QList<QList<QRectF>>& inkOf, const QStringList& inkName, QStringList* problems) {
  TRectIndex pageTexts(64);
  bool any = false;
  for (int i = 0; i < records.size(); ++i)
    if (records[i].SfondoTesto)
      for (const QRectF& ink : inkOf[i]) {
        pageTexts.Add(ink, i);
        any = true;
      }
  if (!any) return;
  const TLaserGeometry& g = page.laser;
  const double paperHeight = g.a4 ? UnitsFromMm(297) : UnitsFromMm(g.paperHeightMm);
  const int rows = std::max(page.page.RIGHIDOC, 1);
  for (int i = 0; i < records.size(); ++i) {
    if (records[i].SfondoTesto || inkOf[i].isEmpty() || !(*problems)[i].isEmpty()) continue;
    const QString section = records[i].Sez.trimmed();
    QList<double> tops;  // where the field's band stands in the page header's frame
    if (section == QLatin1String("R"))
      for (int row = 0; row < rows; ++row) tops << g.header + double(row) * g.detail;
    else if (section == QLatin1String("P"))
      tops << paperHeight - g.footer - g.marginTop;
    for (double top : tops) {
      int over = -1;
      for (const QRectF& ink : inkOf[i])
        if (over < 0) over = pageTexts.FirstMeeting(ink.translated(0, top));
      if (over < 0) continue;
      (*problems)[i] = inkName[i] + QStringLiteral(" andrebbe sopra al campo ") + records[over].Campo.trimmed() +
                       kMoveApart;
      break;
    }
  }
}

}  // namespace

QStringList FieldContentProblems(const QList<ModelFieldRecord>& records, const TModelPrintPage& page) {
  QStringList problems(records.size());
  const QList<TFieldPlace> places = page.dotMatrix ? DotMatrixFieldPlaces(records, page.page, page.text)
                                                   : LaserFieldPlaces(records, page.page, page.laser);
  const PrinterVariant variant = page.dotMatrix ? PrinterVariant::DotMatrix : PrinterVariant::Laser;
  // Where each field's widest text prints, descriptions included: two of a
  // band must not meet (boxes the model drew over each other).
  TInkIndex inks(page.dotMatrix ? 8 : 64);
  // A copy of a field (a damaged file's) would print its field's widest
  // value over it: what is found of the field holds for its copies.
  const QList<int> copyOf = CopiesOf(records);
  QList<bool> inked(records.size(), false);
  // Where each field's widest text prints, in its band, and how it is named.
  QList<QList<QRectF>> inkOf(records.size());
  QStringList inkName(records.size());
  for (int i = 0; i < records.size(); ++i) {
    const ModelFieldRecord& r = records[i];
    if (!places[i].whole || !FieldFitProblem(r, page).isEmpty()) continue;
    const QString section = r.Sez.trimmed();
    // A band that does not print prints none of its fields.
    const bool detail = section == QLatin1String("R"), footer = section == QLatin1String("P");
    if (page.dotMatrix && ((detail && !page.text.detailEnabled) || (footer && !page.text.footerEnabled))) continue;
    if (!page.dotMatrix && !r.SfondoTesto &&
        (detail ? page.laser.detail : footer ? page.laser.footer : page.laser.header) <= 0)
      continue;
    if (const int field = copyOf[i]; field >= 0) {
      problems[i] = inked[field] ? QStringLiteral("è una copia del campo %1 e stamperebbe sopra al suo testo "
                                                  "(cancellare la copia)")
                                       .arg(records[field].Campo.trimmed())
                                 : problems[field];
      continue;
    }
    const TFieldMeasure measure = page.dotMatrix ? DotMatrixFieldMeasure() : LaserFieldMeasure(r, page.laser);
    const QString unit = page.dotMatrix ? QStringLiteral("colonne") : QStringLiteral("pixel");
    const TWidestText widest = WidestFieldText(r, variant, measure.width);
    if (widest.what == TWidestText::None) continue;
    // The widest value is written as the printer writes every value, by the
    // one routine both use.
    const TTextRoom how = FieldTextRoom(r, places[i], measure, page.dotMatrix);
    const int band = places[i].band;
    auto misfit = [&](const TWidestText& checked) {
      const QString reason = Misfit(r, checked, places[i].room, measure, unit);
      return (reason.isEmpty() ? What(checked) + QStringLiteral(" non entra nello spazio libero") : reason) +
             WidthHint(r, page.dotMatrix);
    };
    // A description wider than its room prints cut visibly: the room holds
    // at least the mark of the cut, on one line of its font, and the text
    // may stand anywhere in it.
    if (widest.what == TWidestText::Description || widest.what == TWidestText::Name) {
      const TWidestText mark{TWidestText::Label, QStringLiteral("...")};
      if (!PlaceInRoom(mark.text, how, false, {}).placed) {
        problems[i] = misfit(mark);
        continue;
      }
      const QRectF ink = DescriptionInk(r, places[i].box, places[i].room, measure);
      if (const int other = inks.FirstMeeting(band, ink); other >= 0) {
        problems[i] = QStringLiteral("la descrizione andrebbe sopra al campo ") + records[other].Campo.trimmed() +
                      kMoveApart;
        continue;
      }
      inks.Add(band, ink, i);
      inked[i] = true;
      inkOf[i] = {ink};
      inkName[i] = QStringLiteral("la descrizione");
      continue;
    }
    const TPlacedText placed = PlaceInRoom(widest.text.trimmed(), how, false,
                                           [&](const QRectF& line) { return inks.FirstMeeting(band, line); });
    if (!placed.placed) {
      problems[i] = placed.over >= 0 ? What(widest) + QStringLiteral(" andrebbe sopra al campo ") +
                                           records[placed.over].Campo.trimmed() + kMoveApart
                                     : misfit(widest);
      continue;
    }
    for (const TTextLine& line : placed.lines) {
      inks.Add(band, line.rect, i);
      inkOf[i] << line.rect;
    }
    inked[i] = !placed.lines.isEmpty();
    inkName[i] = What(widest);
  }
  if (!page.dotMatrix) PageTextsMet(records, page, inkOf, inkName, &problems);
  return problems;
}

QStringList ModelContentErrors(const QList<ModelFieldRecord>& records, const TModelPrintPage& page) {
  const QStringList problems = FieldContentProblems(records, page);
  QStringList errors;
  for (int i = 0; i < records.size(); ++i)
    if (!problems[i].isEmpty()) errors << FieldError(records[i], problems[i]);
  return errors;
}

QString FieldSource(const ModelFieldRecord& r) {
  const QString kind = r.TipoRec.trimmed().toUpper();
  if (kind == QLatin1String("L")) return r.Tabella.trimmed() + QLatin1Char('.') + r.NomeCampo.trimmed();
  if (kind == QLatin1String("E")) return QStringLiteral("espressione ") + r.Contenuto.trimmed();
  return QStringLiteral("testo");
}

QString WidthHint(const ModelFieldRecord& r, bool dotMatrix) {
  if (dotMatrix && IsInstalmentField(r))
    return QStringLiteral(" (una scadenza stampa tanti caratteri quanti ne dice \"Numero caratteri\" (Lunghezza), "
                          "non la larghezza del riquadro: aumentare \"Numero caratteri\")");
  if (dotMatrix) return QStringLiteral(" (allargare il campo: \"Larghezza\")");
  return QStringLiteral(" (allargare il campo, \"Larghezza\", o ridurre il carattere, \"Punti\")");
}

QString TextMisfit(const ModelFieldRecord& r, const QString& text, bool dotMatrix) {
  return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" di ") + FieldSource(r) +
         QStringLiteral(" non entra nello spazio del campo") + WidthHint(r, dotMatrix);
}

QString TextOverOther(const ModelFieldRecord& r, const QString& text, const QString& other) {
  return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" di ") + FieldSource(r) +
         QStringLiteral(" andrebbe sopra al testo del campo ") + other + kMoveApart;
}

QString DocumentMisfitMessage(const QString& modelPath, const QStringList& fieldErrors) {
  return QStringLiteral("Il documento non è stato stampato: il modello ") + QFileInfo(modelPath).fileName() +
         QStringLiteral(" non ha spazio per tutto il suo contenuto\n") + fieldErrors.join(QLatin1Char('\n'));
}

}  // namespace crv

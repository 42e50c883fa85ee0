#include "invoicing/engine/field_room.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <functional>

#include "invoicing/engine/document_data.h"
#include "invoicing/engine/widest_text.h"
#include "printing/engine/free_room.h"
#include "printing/engine/page_store.h"
#include "printing/engine/rect_index.h"

namespace crv {

namespace {

QString KindOf(const ModelFieldRecord& r) { return r.TipoRec.trimmed().toUpper(); }

bool IsTextField(const ModelFieldRecord& r) {
  if (!r.Stored()) return false;
  const QString kind = KindOf(r);
  return kind == QLatin1String("L") || kind == QLatin1String("C") || kind == QLatin1String("E");
}

THorizontalGrowth GrowthOfFileAlignment(int allineamento) {
  switch (allineamento) {
    case 1: return THorizontalGrowth::Left;
    case 2: return THorizontalGrowth::Both;
    default: return THorizontalGrowth::Right;
  }
}

struct TGrowth {
  THorizontalGrowth sideways = THorizontalGrowth::None;
  TVerticalGrowth down = TVerticalGrowth::None;
};

bool GrowsLeft(const TGrowth& g) { return g.sideways == THorizontalGrowth::Left || g.sideways == THorizontalGrowth::Both; }
bool GrowsRight(const TGrowth& g) {
  return g.sideways == THorizontalGrowth::Right || g.sideways == THorizontalGrowth::Both;
}
bool GrowsUp(const TGrowth& g) { return g.down == TVerticalGrowth::Both; }
bool GrowsDown(const TGrowth& g) { return g.down != TVerticalGrowth::None; }

// How far past its box a field's widest value reaches, on each side.
struct TNeeds {
  double left = 0, right = 0, up = 0, down = 0;
};

// One field as the rooms are shared out: its growth and what it needs.
struct TGrower {
  TGrowth growth;
  TNeeds needs;
};

TGrower GrowerOf(const ModelFieldRecord& r, const QRectF& box, const TFieldMeasure& measure, PrinterVariant variant,
                 bool linesGrow) {
  TGrower g;
  const bool label = KindOf(r) == QLatin1String("C");
  const QString widest = label ? r.Contenuto : WidestFieldText(r, variant, measure.width).text.trimmed();
  const double width = widest.isEmpty() ? 0.0 : measure.width(widest);
  // A fixed text that fits its box keeps to it.
  if (label && width <= box.width() && measure.lineHeight <= box.height()) return g;
  if (r.AutoStrech) {
    g.growth.down = TVerticalGrowth::Down;
    if (!widest.isEmpty()) {
      const QStringList lines =
          WrapWhole(widest, [&](const QString& line) { return measure.width(line) <= box.width(); });
      // On the page printer the first line stands where a single line of
      // the box does (LayOutInRoom).
      const double first = linesGrow ? FirstLineOffset(box.height(), measure.lineHeight) : 0.0;
      g.needs.down = std::max(0.0, first + double(lines.size()) * measure.lineHeight - box.height());
    }
    return g;
  }
  g.growth.sideways = GrowthOfFileAlignment(r.Allineamento);
  const double wider = std::max(0.0, width - box.width());
  if (g.growth.sideways == THorizontalGrowth::Both) g.needs.left = g.needs.right = wider / 2;
  if (g.growth.sideways == THorizontalGrowth::Left) g.needs.left = wider;
  if (g.growth.sideways == THorizontalGrowth::Right) g.needs.right = wider;
  if (linesGrow) {
    g.growth.down = TVerticalGrowth::Both;
    g.needs.up = g.needs.down = std::max(0.0, measure.lineHeight - box.height()) / 2;
  }
  return g;
}

// The part of the free space between two boxes growing toward each other
// that is the near one's: each its need and half of what is left, or, when
// their needs do not both fit, as near to that as the space allows.
double Share(double gap, double need, double otherNeed) {
  return std::clamp((gap + need - otherNeed) / 2, 0.0, gap);
}

// What another field keeps from this one: its box and, toward this box,
// the free space between them that it may grow into. It may take the
// whole space when this box does not grow toward it.
QRectF Claim(const QRectF& own, const TGrower& self, const QRectF& other, const TGrower& them) {
  QRectF claim = other;
  const bool sameLines = other.top() < own.bottom() && own.top() < other.bottom();
  const bool sameColumns = other.left() < own.right() && own.left() < other.right();
  if (sameLines && other.left() >= own.right() && GrowsLeft(them.growth)) {
    const double gap = other.left() - own.right();
    const double mine = GrowsRight(self.growth) ? Share(gap, self.needs.right, them.needs.left) : 0.0;
    claim.setLeft(other.left() - (gap - mine));
  }
  if (sameLines && other.right() <= own.left() && GrowsRight(them.growth)) {
    const double gap = own.left() - other.right();
    const double mine = GrowsLeft(self.growth) ? Share(gap, self.needs.left, them.needs.right) : 0.0;
    claim.setRight(other.right() + (gap - mine));
  }
  if (sameColumns && other.top() >= own.bottom() && GrowsUp(them.growth)) {
    const double gap = other.top() - own.bottom();
    const double mine = GrowsDown(self.growth) ? Share(gap, self.needs.down, them.needs.up) : 0.0;
    claim.setTop(other.top() - (gap - mine));
  }
  if (sameColumns && other.bottom() <= own.top() && GrowsDown(them.growth)) {
    const double gap = own.top() - other.bottom();
    const double mine = GrowsUp(self.growth) ? Share(gap, self.needs.up, them.needs.down) : 0.0;
    claim.setBottom(other.bottom() + (gap - mine));
  }
  return claim;
}

enum class TSide { Left, Right, Above, Below };

// What a field needs beyond its box toward a side, and the growth that
// takes it there: a neighbour on the other side that grows toward it.
double NeedToward(const TGrower& g, TSide side) {
  switch (side) {
    case TSide::Left: return GrowsLeft(g.growth) ? g.needs.left : 0;
    case TSide::Right: return GrowsRight(g.growth) ? g.needs.right : 0;
    case TSide::Above: return GrowsUp(g.growth) ? g.needs.up : 0;
    case TSide::Below: return GrowsDown(g.growth) ? g.needs.down : 0;
  }
  return 0;
}

// The part of the band on one side of a box, `reach` deep, across the lane
// [low, high] (the box's lines to its left and right, the room's columns
// above and below it).
QRectF Beside(const QRectF& box, TSide side, double low, double high, double reach) {
  switch (side) {
    case TSide::Left: return QRectF(QPointF(box.left() - reach, low), QPointF(box.left(), high));
    case TSide::Right: return QRectF(QPointF(box.right(), low), QPointF(box.right() + reach, high));
    case TSide::Above: return QRectF(QPointF(low, box.top() - reach), QPointF(high, box.top()));
    case TSide::Below: return QRectF(QPointF(low, box.bottom()), QPointF(high, box.bottom() + reach));
  }
  return {};
}

// How far a box lies from another on that side; negative when it is not
// wholly on that side.
double GapTo(const QRectF& box, const QRectF& other, TSide side) {
  switch (side) {
    case TSide::Left: return box.left() - other.right();
    case TSide::Right: return other.left() - box.right();
    case TSide::Above: return box.top() - other.bottom();
    case TSide::Below: return other.top() - box.bottom();
  }
  return -1;
}

// The fields on one side of a box whose claims can stop its room there:
// the nearest, at a gap G, and any farther one that could still claim
// nearer by growing toward it, which lies within 2G plus the most any field
// of the band grows toward that side (see Claim and Share). The others can
// change nothing of the room, so that a field looks at its neighbours, not
// at its whole band.
QList<int> Neighbours(const TRectIndex& boxes, const QList<TFieldPlace>& places, int i, TSide side, double low,
                      double high, const QRectF& bounds, double most) {
  const QRectF& box = places[i].box;
  const double farthest = std::max(bounds.width(), bounds.height()) + std::max(box.width(), box.height()) + 1;
  double nearest = -1;
  for (double reach = 32; nearest < 0; reach *= 2) {
    for (int j : boxes.Meeting(Beside(box, side, low, high, reach)))
      if (j != i)
        if (const double gap = GapTo(box, places[j].box, side); gap >= 0 && (nearest < 0 || gap < nearest))
          nearest = gap;
    if (reach > farthest) break;
  }
  if (nearest < 0) return {};
  return boxes.Meeting(Beside(box, side, low, high, 2 * nearest + most + 1));
}

// Each field's room among the others of its band. A fixed text that fits
// its box keeps to it; growing downwards (Stretch) keeps the box's width; a
// single line grows sideways by its alignment and, on the page printer, up
// and down as much, keeping its middle where the box has it. Free space
// two fields grow into from either side is shared out by what their widest
// values need, so that no two rooms meet.
void FillRooms(QList<TFieldPlace>& places, const QList<ModelFieldRecord>& records, const QList<int>& bandOf,
               const QMap<int, QRectF>& boundsOf, const QMap<int, QRectF>& ownBounds, bool linesGrow,
               const std::function<TFieldMeasure(int)>& measureOf, PrinterVariant variant, double cell) {
  // A copy of a field (a damaged file's) stands where its field does and
  // takes the same room: worked out once, for the field.
  const QList<int> copyOf = CopiesOf(records);
  auto ownField = [&](int i) { return places[i].text && copyOf[i] < 0; };
  QList<TGrower> growers;
  for (int i = 0; i < places.size(); ++i)
    growers << (ownField(i) ? GrowerOf(records[i], places[i].box, measureOf(i), variant, linesGrow) : TGrower{});
  auto bandsMeet = [&](int i, int j) { return j != i && ownField(j) && bandOf[j] == bandOf[i]; };
  // Each band's boxes, and the most any of its fields grows toward a side.
  QHash<int, TRectIndex> boxesOf;
  QHash<int, QHash<int, double>> mostOf;
  for (int j = 0; j < places.size(); ++j) {
    if (!ownField(j)) continue;
    auto kept = boxesOf.find(bandOf[j]);
    if (kept == boxesOf.end()) kept = boxesOf.insert(bandOf[j], TRectIndex(cell));
    kept->Add(places[j].box, j);
    for (TSide side : {TSide::Left, TSide::Right, TSide::Above, TSide::Below}) {
      double& most = mostOf[bandOf[j]][int(side)];
      most = std::max(most, NeedToward(growers[j], side));
    }
  }
  // A neighbour on the left grows toward it rightwards, and so on.
  auto growingToward = [](TSide side) {
    switch (side) {
      case TSide::Left: return TSide::Right;
      case TSide::Right: return TSide::Left;
      case TSide::Above: return TSide::Below;
      case TSide::Below: return TSide::Above;
    }
    return side;
  };
  for (int i = 0; i < places.size(); ++i) {
    if (!ownField(i)) continue;
    const QRectF& box = places[i].box;
    const TRectIndex& boxes = boxesOf[bandOf[i]];
    const QRectF bounds = ownBounds.value(i, boundsOf.value(bandOf[i]));
    auto mostToward = [&](TSide side) { return mostOf[bandOf[i]].value(int(growingToward(side))); };
    QList<QRectF> claims;
    auto claim = [&](const QList<int>& near) {
      for (int j : near)
        if (bandsMeet(i, j)) claims << Claim(box, growers[i], places[j].box, growers[j]);
    };
    // Sideways first, over the box's own lines; then up and down, over the
    // columns that gives.
    for (TSide side : {TSide::Left, TSide::Right})
      claim(Neighbours(boxes, places, i, side, box.top(), box.bottom(), bounds, mostToward(side)));
    const QRectF across = FreeRoom(box, growers[i].growth.sideways, TVerticalGrowth::None, claims, bounds);
    if (growers[i].growth.down != TVerticalGrowth::None && !across.isEmpty())
      for (TSide side : {TSide::Above, TSide::Below})
        claim(Neighbours(boxes, places, i, side, across.left(), across.right(), bounds, mostToward(side)));
    places[i].room = FreeRoom(box, growers[i].growth.sideways, growers[i].growth.down, claims, bounds);
  }
  // Two rooms reaching into each other's corner: both keep to their boxes'
  // lines, where the sideways shares already part them. Rooms only shrink
  // here, so those that meet are among those that met before.
  QHash<int, TRectIndex> roomsOf;
  for (int j = 0; j < places.size(); ++j) {
    if (!ownField(j) || places[j].room.isEmpty()) continue;
    auto kept = roomsOf.find(bandOf[j]);
    if (kept == roomsOf.end()) kept = roomsOf.insert(bandOf[j], TRectIndex(cell));
    kept->Add(places[j].room, j);
  }
  for (int i = 0; i < places.size(); ++i) {
    if (!ownField(i) || places[i].room.isEmpty()) continue;
    for (int j : roomsOf[bandOf[i]].Meeting(places[i].room)) {
      if (j <= i || !bandsMeet(i, j) || places[i].box.intersects(places[j].box)) continue;
      if (!places[i].room.intersects(places[j].room)) continue;
      for (TFieldPlace* p : {&places[i], &places[j]}) {
        const QRectF own = p->box.intersected(p->room);
        p->room.setTop(own.top());
        p->room.setBottom(own.bottom());
      }
    }
  }
  for (int i = 0; i < places.size(); ++i)
    if (places[i].text && copyOf[i] >= 0) places[i].room = places[copyOf[i]].room;
}

enum Band { kHeader, kDetail, kFooter };

int BandOfSection(const QString& section) {
  if (section == QLatin1String("R")) return kDetail;
  if (section == QLatin1String("P")) return kFooter;
  return kHeader;
}

bool IsDueDate(const ModelFieldRecord& r) {
  return KindOf(r) == QLatin1String("L") && ClassifyDataField(r) == DataFieldSource::DueDate;
}

}  // namespace

bool IsSeparatorLine(const ModelFieldRecord& r) {
  if (KindOf(r) != QLatin1String("C")) return false;
  const QString text = r.Contenuto.trimmed();
  return !text.isEmpty() && text.count(QLatin1Char('-')) == text.size();
}

int FieldAlignment(const ModelFieldRecord& r) {
  switch (r.Allineamento) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

TTextRoom FieldTextRoom(const ModelFieldRecord& r, const TFieldPlace& place, const TFieldMeasure& measure,
                        bool dotMatrix) {
  TTextRoom how;
  how.box = place.box;
  how.room = place.room;
  how.alignment = FieldAlignment(r);
  how.wrap = r.AutoStrech;
  how.width = measure.width;
  how.lineHeight = measure.lineHeight;
  how.wholeCells = dotMatrix;
  return how;
}

TFieldMeasure LaserFieldMeasure(const ModelFieldRecord& r, const TLaserGeometry& g) {
  const TReportFont font = LaserFieldFont(r, g);
  return {[font](const QString& text) { return TextWidth(font, text); }, TextHeight(font)};
}

TFieldMeasure DotMatrixFieldMeasure() {
  return {[](const QString& text) { return double(text.size()); }, 1.0};
}

TReportFont LaserFieldFont(const ModelFieldRecord& r, const TLaserGeometry& g) {
  TReportFont font = g.dotMatrixLayout
                         ? TReportFont::Named(QStringLiteral("Courier New"), 10, r.FontGrassetto)
                         : TReportFont::Named(r.FontTipo.trimmed(), r.FontDim > 0 ? r.FontDim : 8, r.FontGrassetto);
  font.italic = r.FontItalic;
  font.underline = r.FontSottolineato;
  return font;
}

QList<TFieldPlace> LaserFieldPlaces(const QList<ModelFieldRecord>& records, const ModelPageRecord& page,
                                    const TLaserGeometry& g) {
  const double paperWidth = g.a4 ? UnitsFromMm(210) : UnitsFromMm(g.paperWidthMm);
  const double paperHeight = g.a4 ? UnitsFromMm(297) : UnitsFromMm(g.paperHeightMm);
  const double bandWidth = paperWidth - g.marginLeft;
  const QMap<int, QRectF> bounds = {{kHeader, QRectF(0, 0, bandWidth, g.header)},
                                    {kDetail, QRectF(0, 0, bandWidth, g.detail)},
                                    {kFooter, QRectF(0, 0, bandWidth, g.footer)}};
  QList<TFieldPlace> places;
  QList<int> bandOf;
  QMap<int, QRectF> ownBounds;
  for (const ModelFieldRecord& r : records) {
    TFieldPlace place;
    place.text = IsTextField(r);
    place.whole = place.text && !IsSeparatorLine(r);
    const QString section = r.Sez.trimmed();
    place.box = QRectF(LaserElementLeft(r, g), LaserSectionTop(section, r.Top, page, g), r.Width, r.Height);
    // A text laid on the whole page stands in the page header's frame and
    // may take any free room of the paper.
    place.band = r.SfondoTesto ? kHeader : BandOfSection(section);
    if (r.SfondoTesto)
      ownBounds.insert(int(places.size()), QRectF(-g.marginLeft, -g.marginTop, paperWidth, paperHeight));
    bandOf << place.band;
    places << place;
  }
  FillRooms(places, records, bandOf, bounds, ownBounds, true,
            [&](int i) { return LaserFieldMeasure(records[i], g); }, PrinterVariant::Laser, 64);
  return places;
}

QList<TFieldPlace> DotMatrixFieldPlaces(const QList<ModelFieldRecord>& records, const ModelPageRecord& page,
                                        const TDotMatrixGeometry& g) {
  const int lineWidth = std::max(0, g.pageColumns - std::max(0, page.MARGINELEFT));
  const QMap<int, QRectF> bounds = {{kHeader, QRectF(0, 0, lineWidth, g.headerLines)},
                                    {kDetail, QRectF(0, 0, lineWidth, g.detailEnabled ? g.detailLines : 0)},
                                    {kFooter, QRectF(0, 0, lineWidth, g.footerEnabled ? g.footerLines : 0)}};
  QList<TFieldPlace> places;
  QList<int> bandOf;
  for (const ModelFieldRecord& r : records) {
    TFieldPlace place;
    place.text = IsTextField(r);
    place.whole = place.text && !IsSeparatorLine(r);
    const TTextPlace at = DotMatrixPlace(r, IsDueDate(r), g);
    // Nothing is written past the line's end (see the printer's cells).
    const int width = std::clamp(at.width, 0, std::max(0, lineWidth - at.column));
    place.box = QRectF(at.column, at.line, width, std::max(at.height, 1));
    place.band = BandOfSection(r.Sez.trimmed());
    bandOf << place.band;
    places << place;
  }
  FillRooms(places, records, bandOf, bounds, {}, false, [](int) { return DotMatrixFieldMeasure(); },
            PrinterVariant::DotMatrix, 8);
  // Whole characters and lines: a half column shared with a neighbour is
  // neither's.
  for (TFieldPlace& place : places) {
    if (place.room.isEmpty()) continue;
    place.room = QRectF(QPointF(std::ceil(place.room.left()), std::ceil(place.room.top())),
                        QPointF(std::floor(place.room.right()), std::floor(place.room.bottom())));
  }
  return places;
}

}  // namespace crv

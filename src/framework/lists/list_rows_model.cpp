/*
 * Serves a query's rows to Qt views and to the code that searches them. Load runs the query and
 * looks up the fields that drive row colours; SetColumns then decides which columns are visible,
 * so it has to follow Load before a view can paint. data and headerData turn a view column into a
 * ListColumn through shown_, and that column's field number into a position in the row. The Locate
 * methods share one scan over the pages and return row numbers of this model.
 */
#include "framework/lists/list_rows_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "common/dates.h"
#include "framework/colour.h"

namespace crv {

namespace {

QString AsText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

bool ListRowsModel::Load(const TObjRec& def, TMAdoConnection* connection, const QString& sql,
                         const QVariantList& values, const QList<int>& runningTotalFields, QString* error) {
  // The reset makes views drop their indexes, the current row included, so a caller that wants to
  // keep its place must note it before calling Load.
  beginResetModel();
  def_ = def;
  const bool ok = pages_.Load(connection, sql, values, runningTotalFields, error);
  // FieldIndex reads the names of the query just loaded, so these lookups come after pages_.Load.
  // A field the query lacks gives -1, which switches its colour rule off in data.
  okBoll_ = FieldIndex(QStringLiteral("OKBOLL"));
  okProvv_ = FieldIndex(QStringLiteral("OKPROVV"));
  okCont_ = FieldIndex(QStringLiteral("OKCONT"));
  nrig_ = FieldIndex(QStringLiteral("NRIG"));
  endResetModel();
  return ok;
}

void ListRowsModel::SetColumns(const QList<ListColumn>& columns, int sortState) {
  beginResetModel();
  columns_ = columns;
  sortState_ = sortState;
  shown_.clear();
  hideMulti_ = -1;
  for (int i = 0; i < columns_.size(); ++i) {
    // With three columns of which the second is not shown, shown_ becomes {0, 2}, and view column
    // 1 is the third definition column.
    if (columns_.at(i).shown) shown_ << i;
    if (!def_.HideMulti.isEmpty() && columns_.at(i).name.compare(def_.HideMulti, Qt::CaseInsensitive) == 0)
      hideMulti_ = i;
  }
  endResetModel();
}

void ListRowsModel::Clear() {
  beginResetModel();
  pages_.Clear();
  columns_.clear();
  shown_.clear();
  endResetModel();
}

// The pointer leads into columns_, so it holds until the next SetColumns or Clear.
const ListColumn* ListRowsModel::ShownColumn(int viewColumn) const {
  if (viewColumn < 0 || viewColumn >= shown_.size()) return nullptr;
  return &columns_.at(shown_.at(viewColumn));
}

// Takes the field number as ListColumn keeps it, counted from 1, not an index from FieldIndex,
// which counts from 0.
int ListRowsModel::ViewColumnOfField(int field) const {
  for (int v = 0; v < shown_.size(); ++v)
    if (columns_.at(shown_.at(v)).field == field) return v;
  return -1;
}

int ListRowsModel::FieldIndex(const QString& field) const {
  // A table prefix is dropped: "A.NRIG" is looked up as "NRIG". When two fields share a name, the
  // first is found.
  const QString bare = field.section(QLatin1Char('.'), -1).trimmed();
  const QStringList& names = pages_.FieldNames();
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(bare, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant ListRowsModel::Value(int row, const QString& field) const {
  const int f = FieldIndex(field);
  return f < 0 ? QVariant() : ValueAt(row, f);
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
  const ListColumn* c = ShownColumn(index.column());
  if (!c || index.row() >= pages_.Count()) return {};
  const QVariantList row = pages_.Row(index.row());
  // Field numbers start at 1 and list positions at 0. value() yields an invalid QVariant for a
  // position outside the row.
  const QVariant value = row.value(c->field - 1);
  switch (role) {
    case Qt::DisplayRole:
      return ListColumnText(*c, value, def_);
    case Qt::TextAlignmentRole: {
      Qt::Alignment a = Qt::AlignVCenter;
      if (c->align == QLatin1String("R")) return QVariant::fromValue(a | Qt::AlignRight);
      if (c->align == QLatin1String("C")) return QVariant::fromValue(a | Qt::AlignHCenter);
      if (c->align == QLatin1String("L")) return QVariant::fromValue(a | Qt::AlignLeft);
      const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
                          value.typeId() == QMetaType::Int;
      // Without a set alignment, numbers go right only when the column's code is 0; the rest goes
      // left.
      return QVariant::fromValue(a | (number && c->code == 0 ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole: {
      int colour = -1;
      // The three tests run in rising priority, so a row with OKBOLL -1 and OKCONT "X" ends with
      // the OKCONT colour.
      if (okBoll_ >= 0 && row.value(okBoll_).toInt() == -1) colour = 15921906;
      if (okProvv_ >= 0 && row.value(okProvv_).toInt() == -1) colour = 16575452;
      if (okCont_ >= 0 && AsText(row.value(okCont_)) == QLatin1String("X")) colour = 15654608;
      return colour < 0 ? QVariant() : QVariant(QBrush(ColorFromBgr(colour)));
    }
    case Qt::ForegroundRole: {
      // Text in the row's own background colour disappears: this blanks the HideMulti column on
      // rows whose NRIG is above 0. Comparing addresses works because c also points into columns_.
      if (hideMulti_ >= 0 && &columns_.at(hideMulti_) == c && nrig_ >= 0 && row.value(nrig_).toInt() > 0) {
        const QVariant bg = data(index, Qt::BackgroundRole);
        return bg.isValid() ? bg : QVariant(QBrush(Qt::white));
      }
      if (value.typeId() == QMetaType::Double && value.toDouble() < 0) return QBrush(ColorFromBgr(255));
      return {};
    }
    default:
      return {};
  }
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  const ListColumn* c = ShownColumn(section);
  if (!c) return {};
  const bool sorted = c->sortColumn && sortState_ > 0;
  switch (role) {
    case Qt::DisplayRole: {
      QString title = c->title;
      if (sorted) title += sortState_ == 1 ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2");
      return title;
    }
    case Qt::FontRole: {
      QFont f;
      f.setBold(sorted);
      return f;
    }
    case Qt::BackgroundRole:
      return QBrush(ColorFromBgr(sorted ? 15326673 : 13618635));
    default:
      return {};
  }
}

int ListRowsModel::LocatePartial(const QStringList& fields, const QVariantList& values, int from) const {
  QList<int> idx;
  for (const QString& f : fields) {
    // An unknown field ends the search at once, before a row is read.
    idx << FieldIndex(f);
    if (idx.back() < 0) return -1;
  }
  return LocateIf(from, [&](const QVariantList& row) {
    for (int k = 0; k < idx.size(); ++k) {
      const QVariant want = values.value(k);
      // A null value is no condition; if all are null, the first row from `from` matches.
      if (want.isNull()) continue;
      const QVariant have = row.value(idx.at(k));
      const bool match = want.typeId() == QMetaType::QDate
                             ? AsText(have).startsWith(SqlDate(want.toDate()))
                             : AsText(have).startsWith(want.toString(), Qt::CaseInsensitive);
      if (!match) return false;
    }
    return true;
  });
}

// Unlike LocatePartial this respects case. A null counts as empty text on both sides.
int ListRowsModel::LocateExact(const QString& field, const QVariant& value) const {
  const int f = FieldIndex(field);
  if (f < 0) return -1;
  const QString want = AsText(value).trimmed();
  return LocateIf(0, [&](const QVariantList& row) { return AsText(row.value(f)).trimmed() == want; });
}

int ListRowsModel::LocateIf(int from, const std::function<bool(const QVariantList& row)>& test) const {
  int found = -1;
  // The callback's result means "go on": true moves to the next row, false stops the scan at the
  // match.
  pages_.Scan(from, [&](int row, const QVariantList& values) {
    if (!test(values)) return true;
    found = row;
    return false;
  });
  return found;
}

}  // namespace crv

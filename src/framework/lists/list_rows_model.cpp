#include "framework/lists/list_rows_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "common/dates.h"
#include "platform/colour.h"

namespace crv {

namespace {

QString AsText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

void ListRowsModel::SetData(const TObjRec& def, const QStringList& fieldNames, QList<QVariantList> rows) {
  beginResetModel();
  def_ = def;
  names_ = fieldNames;
  rows_ = std::move(rows);
  okBoll_ = FieldIndex(QStringLiteral("OKBOLL"));
  okProvv_ = FieldIndex(QStringLiteral("OKPROVV"));
  okCont_ = FieldIndex(QStringLiteral("OKCONT"));
  nrig_ = FieldIndex(QStringLiteral("NRIG"));
  endResetModel();
}

void ListRowsModel::SetColumns(const QList<ListColumn>& columns, int sortState) {
  beginResetModel();
  columns_ = columns;
  sortState_ = sortState;
  shown_.clear();
  hideMulti_ = -1;
  for (int i = 0; i < columns_.size(); ++i) {
    if (columns_.at(i).shown) shown_ << i;
    if (!def_.HideMulti.isEmpty() && columns_.at(i).name.compare(def_.HideMulti, Qt::CaseInsensitive) == 0)
      hideMulti_ = i;
  }
  endResetModel();
}

void ListRowsModel::Clear() {
  beginResetModel();
  rows_.clear();
  names_.clear();
  columns_.clear();
  shown_.clear();
  endResetModel();
}

const ListColumn* ListRowsModel::ShownColumn(int viewColumn) const {
  if (viewColumn < 0 || viewColumn >= shown_.size()) return nullptr;
  return &columns_.at(shown_.at(viewColumn));
}

int ListRowsModel::ViewColumnOfField(int field) const {
  for (int v = 0; v < shown_.size(); ++v)
    if (columns_.at(shown_.at(v)).field == field) return v;
  return -1;
}

int ListRowsModel::FieldIndex(const QString& field) const {
  const QString bare = field.section(QLatin1Char('.'), -1).trimmed();
  for (int i = 0; i < names_.size(); ++i)
    if (names_.at(i).compare(bare, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant ListRowsModel::Value(int row, const QString& field) const {
  const int f = FieldIndex(field);
  return f < 0 ? QVariant() : ValueAt(row, f);
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
  const ListColumn* c = ShownColumn(index.column());
  if (!c || index.row() >= rows_.size()) return {};
  const QVariantList& row = rows_.at(index.row());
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
      return QVariant::fromValue(a | (number && c->code == 0 ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole: {
      int colour = -1;
      if (okBoll_ >= 0 && row.value(okBoll_).toInt() == -1) colour = 15921906;
      if (okProvv_ >= 0 && row.value(okProvv_).toInt() == -1) colour = 16575452;
      if (okCont_ >= 0 && AsText(row.value(okCont_)) == QLatin1String("X")) colour = 15654608;
      return colour < 0 ? QVariant() : QVariant(QBrush(ColorFromBgr(colour)));
    }
    case Qt::ForegroundRole: {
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
  for (const QString& f : fields) idx << FieldIndex(f);
  for (int r = qMax(0, from); r < rows_.size(); ++r) {
    bool match = true;
    for (int k = 0; k < idx.size() && match; ++k) {
      if (idx.at(k) < 0) return -1;
      const QVariant want = values.value(k);
      if (want.isNull()) continue;
      const QVariant have = rows_.at(r).value(idx.at(k));
      if (want.typeId() == QMetaType::QDate) {
        match = AsText(have).startsWith(SqlDate(want.toDate()));
      } else {
        match = AsText(have).startsWith(want.toString(), Qt::CaseInsensitive);
      }
    }
    if (match) return r;
  }
  return -1;
}

int ListRowsModel::LocateExact(const QString& field, const QVariant& value) const {
  const int f = FieldIndex(field);
  if (f < 0) return -1;
  const QString want = AsText(value).trimmed();
  for (int r = 0; r < rows_.size(); ++r)
    if (AsText(rows_.at(r).value(f)).trimmed() == want) return r;
  return -1;
}

}  // namespace crv

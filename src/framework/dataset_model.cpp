/*
 * Presents a dataset as a table model, working out rows and cells on demand from the dataset's
 * state. Link forwards the dataset's events: changes of content or state go to Rebuild, which
 * resets the model, while scrolls and record changes announce only the rows concerned. For
 * reading, data() finds the column's field, gets the raw value through CellValue and lets the
 * field format it. For writing, setData first brings the dataset to the row and into an editing
 * state.
 */
#include "framework/dataset_model.h"

#include "framework/guarded_action.h"

namespace crv {

class TDataSetModel::Link : public TDataLink {
 public:
  explicit Link(TDataSetModel* model) : model_(model) {}

 protected:
  void ActiveChanged() override { model_->Rebuild(); }
  void DataSetChanged() override { model_->Rebuild(); }
  void DataSetScrolled() override {
    // The cached record is dropped before any row is announced, so that the repaint reads the
    // dataset again. Both the row left and the row entered are announced, because the marker in
    // the vertical header moves from one to the other.
    model_->cachedRow_ = -1;
    const int row = model_->CurrentRow();
    if (model_->lastRow_ >= 0) model_->RowChanged(model_->lastRow_);
    model_->lastRow_ = row;
    if (row >= 0) model_->RowChanged(row);
    emit model_->CurrentRowChanged(row);
  }
  void RecordChanged(TField*) override {
    model_->cachedRow_ = -1;
    const int row = model_->CurrentRow();
    if (row >= 0) model_->RowChanged(row);
  }
  // Starting or ending an insert changes the row count by one, which a repaint of single rows
  // could not convey.
  void EditingChanged() override { model_->Rebuild(); }

 private:
  TDataSetModel* model_;
};

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent), link_(std::make_unique<Link>(this)) {}

TDataSetModel::~TDataSetModel() = default;

void TDataSetModel::SetDataSet(TDataSet* dataSet) { link_->SetDataSet(dataSet); }

TDataSet* TDataSetModel::DataSet() const { return link_->DataSet(); }

void TDataSetModel::SetColumns(const std::vector<TGridColumn>& columns) {
  // An empty list also empties columns_, so Rebuild then has no earlier looks to keep and makes
  // plain columns from the visible fields.
  autoColumns_ = columns.empty();
  columns_ = columns;
  Rebuild();
}

void TDataSetModel::Refresh() { Rebuild(); }

void TDataSetModel::Rebuild() {
  beginResetModel();
  cachedRow_ = -1;
  TDataSet* ds = DataSet();
  if (autoColumns_) {
    std::vector<TGridColumn> cols;
    if (ds && ds->Active()) {
      for (int i = 0; i < ds->FieldCount(); ++i) {
        TField* f = ds->Fields(i);
        if (!f->Visible) continue;
        // Keep the look of a column that was there before.
        auto same = std::find_if(columns_.begin(), columns_.end(),
                                 [&](const TGridColumn& c) { return c.FieldName == f->FieldName(); });
        if (same != columns_.end()) {
          cols.push_back(*same);
        } else {
          TGridColumn c;
          c.FieldName = f->FieldName();
          cols.push_back(c);
        }
      }
    }
    columns_ = std::move(cols);
  }
  endResetModel();
  // Taken and announced only after the reset has ended, so that receivers can ask for indexes
  // among the new rows and columns.
  lastRow_ = CurrentRow();
  emit CurrentRowChanged(lastRow_);
}

void TDataSetModel::RowChanged(int row) {
  if (row < 0 || row >= rowCount() || columns_.empty()) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  emit headerDataChanged(Qt::Vertical, row, row);
}

TField* TDataSetModel::ColumnField(int column) const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
  return ds->FindField(columns_[column].FieldName);
}

int TDataSetModel::CurrentRow() const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return -1;
  // Records count from 1 and rows from 0, so a RecNo of 0 also comes out as -1, no row.
  return ds->RecNo() - 1;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
  TDataSet* ds = DataSet();
  if (parent.isValid() || !ds || !ds->Active()) return 0;
  return ds->RecordCount() + (ds->State() == dsInsert ? 1 : 0);
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// The result points into storage of the dataset or of this model, so it must be used before the
// next read. The caller must have made sure that the dataset is there and active, as ColumnField
// does for data().
const QVariant* TDataSetModel::CellValue(int row, const TField* field) const {
  static const QVariant null;
  TDataSet* ds = DataSet();
  const TDataSetState st = ds->State();
  int recNo = row + 1;
  if (st == dsInsert) {
    const int at = ds->InsertRecNo();
    if (recNo == at) return &ds->ReadField(*field);
    // Rows below the pending record are shifted by one. With the insert at record 3, row 1 reads
    // stored record 2, row 2 reads the pending record and row 3 (record 4 on screen) reads stored
    // record 3.
    if (recNo > at) --recNo;
  } else if (st == dsEdit && recNo == ds->RecNo()) {
    return &ds->ReadField(*field);
  }
  // Views ask cell by cell, so one cached record serves a whole row; the pending or edited record
  // never comes from this cache.
  if (cachedRow_ != row) {
    if (!ds->ReadRecord(recNo, cached_)) return &null;
    cachedRow_ = row;
  }
  // A field whose index lies beyond the record read gives null rather than an access past its end.
  return field->Index() < static_cast<int>(cached_.size()) ? &cached_[field->Index()] : &null;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  TField* f = ColumnField(index.column());
  if (!f || index.row() < 0 || index.row() >= rowCount()) return QVariant();
  const TGridColumn& col = columns_[index.column()];
  switch (role) {
    case Qt::DisplayRole:
      return f->DisplayTextOf(*CellValue(index.row(), f));
    case Qt::EditRole:
      return f->EditTextOf(*CellValue(index.row(), f));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(col.Alignment ? col.Alignment : f->Alignment());
    case Qt::BackgroundRole:
      return col.Color.isValid() ? QVariant(col.Color) : QVariant();
    case Qt::ForegroundRole:
      return col.FontColor.isValid() ? QVariant(col.FontColor) : QVariant();
    case Qt::FontRole:
      return col.Font ? QVariant(*col.Font) : QVariant();
    default:
      return QVariant();
  }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role != Qt::DisplayRole) return QVariant();
    TDataSet* ds = DataSet();
    // Only the active record's row carries a marker; the other rows get an empty text.
    if (!ds || !ds->Active() || section != CurrentRow()) return QString();
    switch (ds->State()) {
      case dsInsert: return QStringLiteral("*");
      case dsEdit: return QStringLiteral("I");
      default: return QStringLiteral("\u25B6");
    }
  }
  if (section < 0 || section >= static_cast<int>(columns_.size())) return QVariant();
  const TGridColumn& col = columns_[section];
  switch (role) {
    case Qt::DisplayRole: {
      if (!col.Title.isEmpty()) return col.Title;
      TField* f = ColumnField(section);
      return f ? f->DisplayName() : col.FieldName;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(col.TitleAlignment);
    case Qt::FontRole:
      return col.TitleFont ? QVariant(*col.TitleFont) : QVariant();
    case Qt::ForegroundRole:
      return col.TitleFontColor.isValid() ? QVariant(col.TitleFontColor) : QVariant();
    default:
      return QVariant();
  }
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  TField* f = ColumnField(index.column());
  // The model, the field, the column and the dataset must all allow editing. The test of f comes
  // before the last two because a field is found only for a valid column of an active dataset,
  // which makes both accesses valid.
  if (!ReadOnly && f && !f->ReadOnly && !columns_[index.column()].ReadOnly && DataSet()->CanModify())
    fl |= Qt::ItemIsEditable;
  return fl;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  TField* f = ColumnField(index.column());
  if (!f || !(flags(index) & Qt::ItemIsEditable)) return false;
  TDataSet* ds = DataSet();
  return RunGuarded([&] {
    // The move must come before Edit, which works on the active record.
    if (index.row() != CurrentRow()) ds->SetRecNo(index.row() + 1);
    if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    // An editor closed with its text unchanged assigns nothing to the field, though the dataset
    // may by then have entered the edit state.
    if (f->EditTextOf(f->Value()) != value.toString()) f->SetAsString(value.toString());
  });
}

}  // namespace crv

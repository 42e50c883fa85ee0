// Calculated and lookup fields of every dataset (see dataset.h).
#include <QHash>
#include <algorithm>

#include "data/dataset.h"

namespace crv {

// What one lookup field needs at run time: its key fields here, the lookup
// dataset (followed by a link, so a dataset that goes away is noticed) and
// the values found so far, by key, while that dataset has not changed.
struct TDataSet::LookupState {
  TField* field = nullptr;
  std::vector<TField*> keys;
  TDataLink target;
  QString lookupKeyFields;
  QString resultField;
  QHash<QString, QVariant> cache;
  TDataSet* cachedFor = nullptr;
  quint64 cachedGeneration = 0;
};

namespace {

// One text per key: the type of each value and its text, so that 1 and "1"
// or a null and an empty text never share an entry.
QString CacheKey(const QVariantList& values) {
  QString key;
  for (const QVariant& v : values) {
    key += QString::number(v.typeId());
    key += QChar(0x1e);
    key += v.toString();
    key += QChar(0x1f);
  }
  return key;
}

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

void TDataSet::AddCalculatedField(const QString& name, TFieldType type, int size) {
  CheckInactive();
  TCalcFieldDef def;
  def.Name = name;
  def.DataType = type;
  def.Size = size;
  def.Kind = fkCalculated;
  calcDefs_.push_back(def);
}

void TDataSet::AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                              TDataSet* lookupDataSet, const QString& lookupKeyFields,
                              const QString& lookupResultField) {
  CheckInactive();
  TCalcFieldDef def;
  def.Name = name;
  def.DataType = type;
  def.Size = size;
  def.Kind = fkLookup;
  def.KeyFields = keyFields;
  def.LookupDataSet = lookupDataSet;
  def.LookupKeyFields = lookupKeyFields;
  def.LookupResultField = lookupResultField;
  calcDefs_.push_back(def);
}

bool TDataSet::AnyCalculated(const std::vector<TField*>& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const TField* f) { return f->Calculated(); });
}

void TDataSet::PrepareCalcFields() {
  lookups_.clear();
  for (const TCalcFieldDef& def : calcDefs_) {
    if (def.Kind != fkLookup) continue;
    const int keyCount = static_cast<int>(def.KeyFields.split(';', Qt::SkipEmptyParts).size());
    if (!def.LookupDataSet || keyCount == 0 || def.LookupResultField.isEmpty() ||
        keyCount != static_cast<int>(def.LookupKeyFields.split(';', Qt::SkipEmptyParts).size()))
      DatabaseError(QStringLiteral("Lookup information for field '%1' is incomplete").arg(def.Name));
    auto state = std::make_shared<LookupState>();
    state->field = FieldByName(def.Name);
    state->keys = KeyFieldList(def.KeyFields);
    if (AnyCalculated(state->keys))
      DatabaseError(QStringLiteral("Lookup information for field '%1' is incomplete").arg(def.Name));
    state->target.SetDataSet(def.LookupDataSet);
    state->lookupKeyFields = def.LookupKeyFields;
    state->resultField = def.LookupResultField;
    lookups_.push_back(std::move(state));
  }
}

void TDataSet::ClearCalcFields(TRecordBuffer& buf) {
  for (size_t i = dataFieldCount_; i < buf.size(); ++i) buf[i] = QVariant();
}

QVariant TDataSet::LookupValue(LookupState& lookup, const TRecordBuffer& buf) {
  TDataSet* target = lookup.target.DataSet();
  if (!target || !target->Active()) return QVariant();
  QVariantList keys;
  for (TField* f : lookup.keys) {
    const QVariant& v = buf[f->Index()];
    if (IsNull(v)) return QVariant();  // no key, nothing to look up
    keys << v;
  }
  if (lookup.cachedFor != target || lookup.cachedGeneration != target->generation_) {
    lookup.cache.clear();
    lookup.cachedFor = target;
    lookup.cachedGeneration = target->generation_;
  }
  const QString key = CacheKey(keys);
  auto cached = lookup.cache.constFind(key);
  if (cached != lookup.cache.constEnd()) return *cached;
  QVariant found = target->Lookup(lookup.lookupKeyFields, keys.size() == 1 ? keys.first() : QVariant(keys),
                                  lookup.resultField);
  // Shown in this field's own type; the declared width is no limit here.
  const TField& field = *lookup.field;
  QVariant value;
  try {
    value = ConvertFieldValue(field.DataType(), 0, field.FieldName(), found);
  } catch (const EDatabaseError&) {
    value = QVariant();
  }
  lookup.cache.insert(key, value);
  return value;
}

void TDataSet::CalculateFields(TRecordBuffer& buf) {
  if (calcDefs_.empty() || fields_.size() <= static_cast<size_t>(dataFieldCount_)) return;
  buf.resize(fields_.size());
  WithTempRecord(buf, dsCalcFields, [&] {
    ClearCalcFields(buf);
    // A failing handler or lookup must not break the navigation that asked
    // for the record: the application's handler shows it, the record stays.
    try {
      for (const auto& lookup : lookups_) buf[lookup->field->Index()] = LookupValue(*lookup, buf);
      FireEvent(OnCalcFields);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  });
}

}  // namespace crv

/*
 * Builds rows of named controls and carries records between engine rows and the datasets behind
 * those controls. A dialog first shapes its in-memory datasets from the registry tables, then
 * binds controls or grids to them, then fills them with rows. The way back reads the records out
 * again. Field names are upper-cased when datasets are shaped and rows are read, so both
 * directions meet on the same keys, and an empty date travels as an invalid QDate on one side and
 * a null field on the other.
 */
#include "registry/windows/registry_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/dates.h"
#include "data/mem_dataset.h"
#include "data/disabled_controls.h"
#include "data/table_schema.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/small_controls.h"
#include "framework/window_base.h"

namespace crv {

// An empty help text falls back to the standard hint, so a caller passes one only when the flag
// needs its own wording.
TMEditStr* FieldRows::Flag(const QString& name, const QString& caption, const QString& help) {
  TMEditStr* edit = Text(name, caption, 1, 2);
  edit->SetokCheck(true);
  edit->HelpOnLine = help.isEmpty() ? QStringLiteral("Barrare [X] o lasciare vuoto il campo") : help;
  return edit;
}

TMMemo* FieldRows::Memo(const QString& name, const QString& caption) {
  auto* memo = Make<TMMemo>(name, caption);
  memo->setMinimumHeight(90);
  return memo;
}

TMEditStr* FieldRows::Code(const QString& name, const QString& caption, int width, const QString& table,
                           const QString& database, int descriptionChars) {
  // A code whose name is a column of its own (NASCCITTA beside NASCCOD)
  // shows no description.
  return LinkedCode(name, caption, width, {table, database, QString(), QStringLiteral("COD")}, descriptionChars);
}

QPushButton* FieldRows::Button(const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, Page());
  button->setObjectName(name);
  // Without this, Enter pressed in a field of a dialog could click the button. NoFocus below
  // likewise keeps a click from taking the focus away from the field being edited.
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  Place(button, QString());
  return button;
}

// The prefix makes the column names: LEG gives LEGCOD, LEGCITTA, LEGCAP and LEGPR. codeName
// replaces just the first of them, for tables whose town code is named differently.
AddressLine FieldRows::TownLine(const QString& prefix, AddressEntry entry, const QString& codeName) {
  const QString code = codeName.isEmpty() ? prefix + QStringLiteral("COD") : codeName;
  if (entry == AddressEntry::Shown)
    return {Shown(code, QStringLiteral("Comune"), 4), Shown(prefix + QStringLiteral("CITTA"), QString(), 30),
            Shown(prefix + QStringLiteral("CAP"), QStringLiteral("Cap"), 5),
            Shown(prefix + QStringLiteral("PR"), QStringLiteral("Pr"), 3)};
  TMEditStr* town = entry == AddressEntry::TownLookedUp
                        ? Code(code, QStringLiteral("Comune"), 4, QStringLiteral("NEWCOM"), QStringLiteral("DATI_TABELLE"), 0)
                        : Upper(code, QStringLiteral("Comune"), 4);
  return {town, Upper(prefix + QStringLiteral("CITTA"), QString(), 37, 30),
          Text(prefix + QStringLiteral("CAP"), QStringLiteral("Cap"), 5),
          Upper(prefix + QStringLiteral("PR"), QStringLiteral("Pr"), 2, 3)};
}

AddressLine FieldRows::StreetLine(const QString& prefix, AddressEntry entry) {
  // Shown controls show as many characters as the typed ones.
  auto part = [&](const char* suffix, const QString& caption, int width) {
    return entry == AddressEntry::Shown ? Shown(prefix + QLatin1String(suffix), caption, width)
                                        : Upper(prefix + QLatin1String(suffix), caption, width);
  };
  return {part("TIPOLOGIA", QStringLiteral("Via / Piazza"), 10), part("VIA", QStringLiteral("Indirizzo"), 31),
          part("NUMCIV", QStringLiteral("Num. civico"), 8), part("FRAZIONE", QStringLiteral("Frazione"), 13)};
}

// The candidates are in order of preference. The zero timer fires once the event loop runs, which
// for a modal dialog is after it has been shown; QPointer lets the callback skip a control
// destroyed in the meantime.
void FocusWhenShown(std::initializer_list<QWidget*> candidates) {
  QList<QPointer<QWidget>> list;
  for (QWidget* w : candidates) list << QPointer<QWidget>(w);
  QTimer::singleShot(0, [list] {
    for (const QPointer<QWidget>& w : list) {
      if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
      // A read-only line edit still accepts the focus in Qt, so it has to be excluded separately.
      if (auto* edit = qobject_cast<QLineEdit*>(w.data()); edit && edit->isReadOnly()) continue;
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  });
}

// ---------------------------------------------------------------- rows and datasets

void SetTitles(TDataSet& dataSet, const QStringList& titles) {
  // Titles go by position and the shorter of the two lists ends the loop, so fields beyond the
  // titles keep their label.
  for (int i = 0; i < dataSet.FieldCount() && i < titles.size(); ++i) dataSet.Fields(i)->DisplayLabel = titles[i];
}

// With names in only, the fields follow the order of that list and not the table's; names the
// table lacks are left out. SetTitles counts on this order.
void ShapeLikeTable(TMemDataSet& dataSet, TMAdoConnection& db, const QString& table, const QStringList& only) {
  if (dataSet.Active()) dataSet.Close();
  dataSet.FieldDefs().Clear();
  TableInfo info;
  if (ReadTableInfo(db, table, &info)) {
    auto add = [&](const TableColumnInfo& c) {
      switch (c.kind) {
        // A text column reported with width 0 still gets a field of one character.
        case ColumnKind::Text: dataSet.FieldDefs().Add(c.name.toUpper(), ftString, std::max(c.width, 1)); break;
        case ColumnKind::Memo: dataSet.FieldDefs().Add(c.name.toUpper(), ftMemo); break;
        case ColumnKind::Short: dataSet.FieldDefs().Add(c.name.toUpper(), ftSmallint); break;
        case ColumnKind::Long:
        case ColumnKind::AutoInc: dataSet.FieldDefs().Add(c.name.toUpper(), ftInteger); break;
        case ColumnKind::Double: dataSet.FieldDefs().Add(c.name.toUpper(), ftFloat); break;
        case ColumnKind::Date: dataSet.FieldDefs().Add(c.name.toUpper(), ftDate); break;
        default: dataSet.FieldDefs().Add(c.name.toUpper(), ftString, 255); break;
      }
    };
    if (only.isEmpty()) {
      for (const TableColumnInfo& c : info.columns) add(c);
    } else {
      for (const QString& name : only) {
        const int at = info.ColumnIndex(name);
        if (at >= 0) add(info.columns[at]);
      }
    }
  }
  dataSet.Open();
}

// A closed or empty dataset gives an empty row, without any keys, which differs from a record
// whose fields are all blank.
RegistryRow CurrentRow(TDataSet& dataSet) {
  RegistryRow row;
  if (!dataSet.Active() || dataSet.IsEmpty()) return row;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    TField* field = dataSet.Fields(i);
    if (field->DataType() == ftDate || field->DataType() == ftDateTime)
      row.insert(field->FieldName().toUpper(), field->IsNull() ? QVariant(QDate()) : QVariant(field->AsDate()));
    else
      row.insert(field->FieldName().toUpper(), field->Value());
  }
  return row;
}

QList<RegistryRow> AllRows(TDataSet& dataSet) {
  QList<RegistryRow> rows;
  if (!dataSet.Active()) return rows;
  DisabledControls quiet(dataSet, DisabledControls::RestorePosition);
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) rows << CurrentRow(dataSet);
  return rows;
}

namespace {

// Fields the row does not name keep what they hold, and calculated ones are not written.
void SetFields(TDataSet& dataSet, const RegistryRow& row) {
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    TField* field = dataSet.Fields(i);
    const QString name = field->FieldName().toUpper();
    if (!row.contains(name) || field->Calculated()) continue;
    if (field->DataType() == ftDate || field->DataType() == ftDateTime) {
      const QDate d = RowDate(row, name);
      // An invalid date is stored as null, the reverse of what CurrentRow does.
      field->SetValue(d.isValid() ? QVariant(d) : QVariant());
    } else {
      field->SetValue(row.value(name));
    }
  }
}

}  // namespace

void FillRows(TDataSet& dataSet, const QList<RegistryRow>& rows) {
  DisabledControls quiet(dataSet);
  if (auto* mem = dynamic_cast<TCustomMemDataSet*>(&dataSet)) mem->EmptyTable();
  for (const RegistryRow& row : rows) {
    dataSet.Append();
    SetFields(dataSet, row);
    dataSet.Post();
  }
  if (!dataSet.IsEmpty()) dataSet.First();
}

// An empty row still appends a record, with nothing set in it, so controls bound to the dataset
// have a record to work on.
void FillSingleRow(TDataSet& dataSet, const RegistryRow& row) { FillRows(dataSet, {row}); }

}  // namespace crv

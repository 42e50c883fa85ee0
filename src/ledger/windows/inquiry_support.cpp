/*
 * Gives the inquiry windows their common behaviour around a grid and its data set: columns are
 * defined and shown by option, cells are coloured through a hook, and the current column can be
 * searched. It also feeds one calendar item from a table and fills address fields from an account
 * code. The functions keep no state of their own and work on the objects passed in. Failed
 * searches and calendar reads are swallowed, so the window stays usable.
 */
#include "ledger/windows/inquiry_support.h"

#include <QStyledItemDelegate>

#include "data/ado_connection.h"
#include "data/dataset.h"
#include "data/db_errors.h"
#include "data/field.h"
#include "framework/colour.h"
#include "framework/db_grid.h"
#include "framework/lists/win_inpbox.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "framework/statusgrid_item.h"
#include "framework/statusgrid_widget.h"
#include "ledger/windows/accounts_window_support.h"

namespace crv {

namespace {

// Lets the grid's OnCellLook hook adjust text, font and colours after Qt has prepared the standard
// style. The hook is looked up at each drawing, so it may be set or replaced after the delegate is
// installed.
class CellLookDelegate : public QStyledItemDelegate {
 public:
  explicit CellLookDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    TDataSet* ds = grid_->DataSet();
    TField* field = grid_->Model()->ColumnField(index.column());
    if (!ds || !field || !ds->Active() || !grid_->OnCellLook) return;
    TRecordBuffer row;
    // Model rows count from 0 and records from 1, so model row 0 reads record 1. The values go
    // into a separate buffer, which the hook receives in place of the data set's current record.
    if (!ds->ReadRecord(index.row() + 1, row)) return;
    // The two colours start out invalid, so the isValid tests below tell whether the hook chose
    // one.
    TDBGrid::TCellLook look{option->text, option->font, {}, {}, bool(option->state & QStyle::State_Selected)};
    grid_->OnCellLook(*field, row, look);
    option->text = look.text;
    option->font = look.font;
    // A highlighted cell takes the hook's text and font but keeps the selection colours.
    if (look.highlighted) return;
    if (look.background.isValid()) option->backgroundBrush = look.background;
    if (look.color.isValid()) option->palette.setColor(QPalette::Text, look.color);
  }

 private:
  TDBGrid* grid_;
};

}  // namespace

// The grid is the delegate's parent and so deletes it; setItemDelegate itself takes no ownership.
void DrawCellsWithLook(TDBGrid& grid) { grid.setItemDelegate(new CellLookDelegate(&grid)); }

// Builds title, type letter and width, using a default width when the column has none. An amount
// titled "Importo" without a width gives "Importo,#,14,2"; a text column of size 30 without a
// width gives its title and ",A,30".
QString SearchFieldList(const TField& field) {
  QString letter = QStringLiteral("A");
  int width = field.DisplayWidth;
  bool decimals = false;
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      letter = QStringLiteral("%");
      if (width <= 0) width = 11;
      break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      letter = QStringLiteral("#");
      decimals = true;
      if (width <= 0) width = 14;
      break;
    case ftDate:
    case ftDateTime:
      letter = QStringLiteral("D");
      if (width <= 0) width = 10;
      break;
    default:
      if (width <= 0) width = field.Size() > 0 ? field.Size() : 20;
      break;
  }
  QString list = field.DisplayName() + QStringLiteral(",") + letter + QStringLiteral(",") + QString::number(width);
  if (decimals) list += QStringLiteral(",2");
  return list;
}

// The returned function keeps the parent pointer, so the parent must still exist when the box is
// opened. An exception from the box counts as a cancelled input.
InquiryInputBox DefaultInquiryInputBox(QWidget* parent) {
  return [parent](const QString& caption, const QString& fieldList, QVariantList& values) {
    TWinINPBOX box(parent);
    try {
      return box.Execute(caption, fieldList, QString(), values);
    } catch (const std::exception&) {
      return false;
    }
  };
}

void SearchInCurrentColumn(TDBGrid& grid, const InquiryInputBox& inputBox) {
  TDataSet* data = grid.DataSet();
  // Without a current cell Qt reports column -1, and the search then uses the first column.
  const int column = std::max(0, grid.currentIndex().column());
  TField* field = grid.Model()->ColumnField(column);
  if (!data || !field || !inputBox) return;
  QVariantList values;
  if (inputBox(QStringLiteral("Ricerca ..."), SearchFieldList(*field), values) && !values.isEmpty() &&
      values.first().isValid()) {
    try {
      data->Locate(field->FieldName(), values.first(), loPartialKey);
    } catch (const std::exception&) {
      // A value the column cannot compare with finds nothing.
    }
  }
  // Focus returns to the grid after a cancelled or fruitless search as well.
  grid.setFocus(Qt::OtherFocusReason);
}

// The item is found again by its code, so a second call redefines it instead of adding another.
// Table, date column, condition and parameters are set before SetQActive(true), so that the read
// works on the new definition.
void ShowCalendarItem(TScheduling& calendar, const QString& code, const QString& table, const QString& dateField,
                      const QString& where, const QVariantMap& params, int year) {
  Tsch_item* item = calendar.FindItem(code);
  if (!item) {
    item = calendar.Items().Add();
    item->SetCod(code);
    item->SetTitle(code);
  }
  calendar.SetAnno(year);
  calendar.SetTitolo(QStringLiteral("dal ") + QString::number(year));
  item->SetQTableName(table);
  item->SetQFieldDate(dateField);
  item->SetQWhereProv(where);
  item->SetQParams(params);
  item->SetActive(true);
  try {
    item->SetQActive(true);
  } catch (const std::exception&) {
    // The calendar is a help to the eye: a failed read leaves it empty.
  }
}

void HideCalendarItem(TScheduling& calendar, const QString& code) {
  // The item is kept, only inactive, and ShowCalendarItem can find and reuse it by code.
  if (Tsch_item* item = calendar.FindItem(code)) item->SetActive(false);
}

// Works in two passes because the definitions must be there before Open, while the fields that
// take title, visibility and format are looked up after it.
void DefineDetailColumns(TDataSet& set, std::span<const InquiryColumn> columns, bool hideUntitled) {
  for (const InquiryColumn& c : columns) set.FieldDefs().Add(QLatin1String(c.name), c.type, c.size);
  set.Open();
  for (const InquiryColumn& c : columns) {
    TField* f = set.FieldByName(QLatin1String(c.name));
    if (hideUntitled) f->Visible = c.title != nullptr;
    if (c.title) f->DisplayLabel = QString::fromUtf8(c.title);
    // The three sections are for positive, negative and zero values: 1234.5 shows two decimals,
    // zero shows a blank.
    if (c.type == ftFloat) f->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
}

// With shown = {true, false}, columns with shownBy 0 appear and those with 1 are hidden, as are -1
// and numbers past the list. A column with the default 0 stays visible only if the caller passes
// true first.
void ShowColumnsBy(TDataSet& set, std::span<const InquiryColumn> columns, std::initializer_list<bool> shown) {
  for (const InquiryColumn& c : columns)
    set.FieldByName(QLatin1String(c.name))->Visible =
        c.shownBy >= 0 && c.shownBy < int(shown.size()) && shown.begin()[c.shownBy];
}

// The test reads TIPORIGA of the row, not the cell being drawn, so the whole line turns grey
// whichever column is asked for.
void GreyTotalLine(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
  if (look.highlighted || CellRowValue(field, row, "TIPORIGA").toString() != QLatin1String("T")) return;
  look.background = ColorFromBgr(kSummaryGrey);
  look.color = QColor(Qt::black);
}

void ShowCounterpartAddress(const QString& account, TMEditStr* street, TMEditStr* postCode, TMEditStr* town,
                            TMEditStr* province) {
  // Cleared first, so that an unknown prefix, a failed query or a missing row leaves no address of
  // the previous account.
  for (TMEditStr* field : {street, postCode, town, province}) field->SetValue(QString());
  QString table;
  if (account.startsWith(QLatin1String("C-"), Qt::CaseInsensitive)) table = QStringLiteral("CLIENTI");
  if (account.startsWith(QLatin1String("F-"), Qt::CaseInsensitive)) table = QStringLiteral("FORNITO");
  if (table.isEmpty()) return;
  QList<QVariantList> rows;
  // The prefix picks the table and is cut from the code: "C-0012" reads CLIENTI with COD "0012".
  // The table name is one of two literals, the code is a bound parameter.
  if (!CompanyDatabase().Select("SELECT INDANA, CAP, CITTA, PR FROM " + table + " WHERE COD = ?", {account.mid(2)},
                                &rows) ||
      rows.isEmpty())
    return;
  street->SetValue(rows[0][0].toString());
  postCode->SetValue(rows[0][1].toString());
  town->SetValue(rows[0][2].toString());
  province->SetValue(rows[0][3].toString());
}

}  // namespace crv

#pragma once
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <span>

#include "data/field.h"
#include "framework/db_grid.h"

namespace crv {

class TDataSet;
class TMEditStr;
class TScheduling;

// Pieces the inquiry dialogs share: the column search of F3, the
// calendar of the weeks with movements, the colours of summary lines.

// The input box's field list for a search in a column: its title, the
// type letter ("A" text, "%" integers, "#" amounts with ",2", "D" dates)
// and the column's width.
QString SearchFieldList(const TField& field);

// Asks one value with the input box and goes to the first row whose
// column starts with it. The box is replaceable (tests).
using InquiryInputBox = std::function<bool(const QString& caption, const QString& fieldList, QVariantList& values)>;
InquiryInputBox DefaultInquiryInputBox(QWidget* parent);
void SearchInCurrentColumn(TDBGrid& grid, const InquiryInputBox& inputBox);

// One calendar item on a table's date column, its condition bound by
// name, shown from the year given; the item is (re)loaded and activated.
void ShowCalendarItem(TScheduling& calendar, const QString& code, const QString& table, const QString& dateField,
                      const QString& where, const QVariantMap& params, int year);
void HideCalendarItem(TScheduling& calendar, const QString& code);

// Makes the grid draw its cells through its OnCellLook hook on screen (the
// grid print already asks it).
void DrawCellsWithLook(TDBGrid& grid);

// A column of an inquiry's details set. shownBy says which of the
// window's options shows it (0 always; -1 never).
struct InquiryColumn {
  const char* name;
  TFieldType type;
  int size;
  const char* title;  // nullptr: no title
  int shownBy = 0;
};

// Gives an inquiry's details set its columns (with hideUntitled a column
// without a title is hidden) and opens it; amounts show two decimals and
// zero as blank.
void DefineDetailColumns(TDataSet& set, std::span<const InquiryColumn> columns, bool hideUntitled);
// Shows the columns whose option is on (shown[shownBy]) and hides the rest.
void ShowColumnsBy(TDataSet& set, std::span<const InquiryColumn> columns, std::initializer_list<bool> shown);

// A line of totals (TIPORIGA "T"), not highlighted, is drawn grey with
// black text.
void GreyTotalLine(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look);

// The client's or supplier's address of an account ("C-"/"F-" and the
// code) into the four fields; all empty for any other account.
void ShowCounterpartAddress(const QString& account, TMEditStr* street, TMEditStr* postCode, TMEditStr* town,
                            TMEditStr* province);

// The Windows colours the inquiries use.
constexpr int kSummaryGrey = 15658734;
constexpr int kLightGrey = 15921906;
constexpr int kNegativeDark = 128;
constexpr int kProvisionalColour = 16575452;
constexpr int kF24Colour = 15654608;

}  // namespace crv

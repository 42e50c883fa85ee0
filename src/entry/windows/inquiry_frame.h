#pragma once
#include <QDate>
#include <functional>
#include <memory>

#include "data/field.h"
#include "data/paged_dataset.h"
#include "framework/db_grid.h"
#include "framework/window_dialog.h"
#include "ledger/windows/inquiry_support.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace crv {

class FieldRows;
class Outcome;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TScheduling;

// The frame the open-item inquiries share: group, agent and period
// filters, the three totals, the list with print, export and the column
// search (F3), the calendar of open instalments, the loaded flag (a filter
// change forgets the list, a check box reloads it) and the hand-over of
// the picked document: OK returns the current line's IDDOC only when above 0.
class TInquiryFrame : public TWinDialog {
  Q_OBJECT
 public:
  explicit TInquiryFrame(QWidget* parent = nullptr);
  ~TInquiryFrame() override;

  // Shows the dialog modally on the document to locate (0 none); true when
  // a document was picked (PickedDocument).
  bool RunModal();
  // The steps around the modal run (tests drive the dialog between them).
  void BeginRun();
  void EndRun(bool confirmed);

  virtual void LoadList() = 0;
  void ClearList();
  void PrintList();
  void ExportList();
  virtual QString PrintTitle() const = 0;

  qint64 LocateDocument = 0;
  qint64 PickedDocument = 0;
  bool Picked = false;
  bool Loaded = false;

  InquiryInputBox InputBox;
  std::function<QString(const QString& proposed, int* filterIndex)> ChooseFile;

  TMEditStr *SELNRPART = nullptr, *TCODAG = nullptr;
  TMEditDate *SELDAT1, *SELDAT2;
  TMEditNum *TOTDAPAGARE = nullptr, *TOTPAGATO = nullptr, *TOTSALDO = nullptr;
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BFINDFIELD;
  TPagedDataSet Dettagli;
  TDBGrid* ListaDettagli;
  TScheduling* Calendar;

 protected:
  bool ConfirmNew() override;
  void FormShow() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;

  // The filter row (group and agent when groupWidth is above 0, period,
  // reading), the totals row when asked, the print, export and search
  // buttons; BuildList then adds the calendar and the list below the
  // caller's options.
  void BuildFilters(FieldRows& rows, int groupWidth, const QString& agentCaption, bool dueAndPaidTotals = true);
  void BuildList(FieldRows& rows);
  QCheckBox* Option(QWidget* parent, const char* name, const QString& caption, const QString& hint, bool checked);
  // Loads with the list's controls quiet; an engine failure shows its
  // text and leaves the list empty.
  void AfterLoad(bool ok, const QString& itemWhere, const QVariantMap& params, int year,
                 const QString& table = QStringLiteral("NEWSCAD"), const QString& dateField = QStringLiteral("DATSCAD"),
                 const QString& itemTitle = QString());
  // An engine's read: when it failed, the totals and the list stay empty
  // and its text shows; true then.
  bool ReadFailed(const Outcome& read);
  // The period and the group and agent parts of a print title.
  QString FilterTitleParts() const;
  QString PeriodText() const;
  // A print title with the period, when one is set, on a line below.
  QString WithPeriodLine(QString title) const;
  void SetTotals(Currency due, Currency paid, Currency balance);
  // Shows the engine's lines (anything with size() and at()): the list
  // keeps them and turns a line into its values only when it is shown,
  // searched, printed or exported.
  template <typename Lines, typename Fill>
  void ShowLines(Lines lines, Fill fill) {
    auto held = std::make_shared<const Lines>(std::move(lines));
    Dettagli.SetRows(int(held->size()), [held, fill](int row, TRecordBuffer& values) { fill(held->at(row), values); });
  }
  virtual void CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const = 0;
  // The calendar item the list shows ("SCAD" instalments, "PAG" payments).
  QString calendarItem_ = QStringLiteral("SCAD");
  // The field the operator starts from.
  QWidget* firstFocus_ = nullptr;
  bool filling_ = false;
};

}  // namespace crv

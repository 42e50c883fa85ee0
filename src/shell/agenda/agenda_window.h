#pragma once
#include <QColor>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "data/ado_connection.h"
#include "framework/window_dialog.h"
#include "shell/agenda/agenda_binding.h"

class QMenu;
class QTabBar;
class QTabWidget;
class QToolButton;

namespace crv {

class TMAdoTable;
class TPlannerMonthView;
class TPlannerView;

// The appointments agenda: one agenda at a time (the operator's own, the
// shared one, the deadlines, or a related operator's) in a week planner, a
// month view and a day planner. Appointments are created and changed
// through TWinAgendaItem.
class TWinAgenda : public TWinNormal {
  Q_OBJECT
 public:
  explicit TWinAgenda(QWidget* parent = nullptr);
  ~TWinAgenda() override;

  // ---- state
  QString AgendaCode;
  QString AgendaTitle;
  std::array<QString, 3> AuxCodes;
  std::array<QString, 3> AuxNames;
  QString ConnectedPath;

  // ---- components
  QTabBar* SelectAgenda;
  QTabWidget* PageControl;
  QWidget* PageWeek;   // "Settimanale"
  QWidget* PageMonth;  // "Mensile"
  TPlannerView* AgendaSet;
  TPlannerMonthView* AgendaMese;
  QWidget* PANEL_RIGHT;
  TPlannerView* AgendaGio;
  QMenu* AgendaPopupMenuItem;
  QToolButton* BTN_PRIOR;
  QToolButton* BTN_TODAY;
  QToolButton* BTN_NEXT;
  TMAdoConnection DataBase;
  std::unique_ptr<TMAdoTable> AGENDA;
  std::unique_ptr<TMAdoTable> User;
  TAgendaDaySource DaySource;
  TAgendaDaySource DaySourceDetail;
  TAgendaDaySource MonthSource;

  // ---- record cycle
  bool StartNew(bool keepValues) override;
  bool StartVar() override;
  bool StartDel() override;
  bool PrintRecord() override;
  void InitDisplay() override;
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;

  // Where the print of the week goes (a PDF file, by default a dated one in
  // the operator's folder); tests replace it.
  static std::function<QString()> PrintFile;
  // The colour dialog of the popup menu (invalid: cancelled); tests replace it.
  static std::function<QColor(const QColor&)> ChooseColour;
  // Prints the week planner to the PDF file; false when it cannot be written.
  bool PrintWeek(const QString& pdfPath);

  bool OpenAgendaDatabase(bool deadlines);
  void SelectAgendaChange(int tab);
  // Reads the rows of the three planners again.
  void RefreshPlanners();
  // The week shown (a Monday) and the month shown; both move the planners.
  void ShowWeekOf(const QDate& day);
  void ShowMonthOf(const QDate& day);
  AgendaKind Kind() const { return AgendaKindOfCode(AgendaCode); }

  // ---- event handlers
  void AgendaGioItemDblClick(qint64 key);
  void AgendaGioItemDelete(qint64 key);
  void AgendaSetItemDblClick(qint64 key);
  void AgendaSetPlannerSelChange() {}
  void AgendaMeseItemDblClick(qint64 key);
  // A planner moved an item: the new times go to its row.
  void PlannerItemMoved(const PlannerItem& item, PlannerKind planner);
  // The popup menu's changes, on the item under the mouse.
  void PopupColour();
  void PopupShape(int shape);
  void PopupImage(int image);
  void ShowItemMenu(qint64 key, const QPoint& globalPos);
  qint64 MenuKey() const { return menuKey_; }
  void SetMenuKey(qint64 key) { menuKey_ = key; }

 private:
  void BuildAgendaForm();
  void BuildPopupMenu();
  // Planner styles, bars, day planner and editing of the current agenda kind.
  void ApplyLook();
  // The item selected on the current page (week or month); 0 when none.
  qint64 SelectedKey() const;
  const PlannerItem* MenuItem() const;
  bool WriteBack(const PlannerItem& item, PlannerKind planner);
  void CloseAgendaDatabase();

  qint64 menuKey_ = 0;
};

}  // namespace crv

/*
 * Keeps one month's days in an in-memory table, lets the operator type amounts into it and hands
 * the result to PostTakingsMonth. InitDisplay comes first: LoadGrid reads the column definitions,
 * and its result goes to ready_, without which FillMonth and ConfirmNew return at once. While
 * editing, a change of month or year rebuilds the rows through FillMonth, and a typed amount
 * passes through RowChanged to ShowTotals. Totals and posting both read the rows through
 * DaysOnScreen, so they work on the same figures. The filling_ flag keeps the code's own writes
 * from being taken for typing.
 */
#include "yearend/windows/takings_month_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/dataset_model.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "framework/statusgrid_widget.h"
#include "ledger/windows/accounts_window_support.h"
#include "ledger/engine/vat_period_status.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }
// Columns count from 0 in the code and from 1 in the field names: 0 gives TOT1.
QString Tot(int n) { return QStringLiteral("TOT%1").arg(n + 1); }

// Weekend rows and their weekday cells.
const QColor kSaturdayRow(0xE8, 0xF0, 0xFF), kSundayRow(0xFF, 0xE4, 0xE4);
const QColor kSaturdayDay(0x00, 0x00, 0xA0), kSundayDay(0xC0, 0x00, 0x00);

// Zero becomes an empty text, so a column without takings shows a blank total. Otherwise the
// figure has Italian separators, two decimals and a closing space: 12345.5 gives "12.345,50 ".
QString Amount(Currency value) {
  return value.IsZero() ? QString() : QLocale(QLocale::Italian).toString(value.ToDouble(), 'f', 2) + QStringLiteral(" ");
}

}  // namespace

TWinCORMESE::TWinCORMESE(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinCORMESE");
  setWindowTitle(QStringLiteral("Griglia inserimento corrispettivi"));
  ProcedureNo = kProcedure;
  // ConfirmNew puts its own question, so the window's general one is turned off.
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  MESEREG = r.Choice("MESEREG", QStringLiteral("Mese"),
                     ItemTexts({"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
                                "Settembre", "Ottobre", "Novembre", "Dicembre"}),
                     -1);
  ANNOREG = r.Digits("ANNOREG", QStringLiteral("Anno"), 4);
  ANNOREG->Required = true;
  CODATT = r.Code("CODATT", QStringLiteral("Attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo"), 4, QStringLiteral("CENTRI"));
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
  r.Row();

  // The columns' definitions and totals.
  auto* labels = new QWidget(area);
  auto* table = new QGridLayout(labels);
  table->setContentsMargins(0, 0, 0, 0);
  const char* const kHeads[] = {"", "Iva", "Causale", "Sottoconto", "Totale"};
  for (int c = 0; c < 5; ++c) table->addWidget(new QLabel(QString::fromUtf8(kHeads[c]), labels), 0, c);
  auto label = [labels](const QString& name) {
    auto* l = new QLabel(labels);
    l->setObjectName(name);
    l->setMinimumWidth(150);
    return l;
  };
  for (int n = 0; n < kTakingsColumns; ++n) {
    const QString i = QString::number(n + 1);
    table->addWidget(new QLabel(QStringLiteral("Colonna ") + i, labels), n + 1, 0);
    table->addWidget(LCODIVA[size_t(n)] = label("LCODIVA" + i), n + 1, 1);
    table->addWidget(LCODCAU[size_t(n)] = label("LCODCAU" + i), n + 1, 2);
    table->addWidget(LCONTO[size_t(n)] = label("LCONTO" + i), n + 1, 3);
    table->addWidget(LIMPORTO[size_t(n)] = label("LIMPORTO" + i), n + 1, 4);
    LIMPORTO[size_t(n)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  table->addWidget(new QLabel(QStringLiteral("Totale"), labels), kTakingsColumns + 1, 3);
  table->addWidget(LTOTALE = label("LTOTALE"), kTakingsColumns + 1, 4);
  LTOTALE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  r.Layout()->addWidget(labels);

  // The fields must be defined before Open. Their names are the link between the table, the grid
  // columns below and the cells DaysOnScreen reads back.
  TFieldDefs& d = CORMESE.FieldDefs();
  d.Add(F("GSET"), ftString, 3);
  d.Add(F("GIORNO"), ftInteger);
  d.Add(F("TOTALE"), ftFloat);
  for (int n = 0; n < kTakingsColumns; ++n) d.Add(Tot(n), ftFloat);
  d.Add(F("SEP"), ftString, 1);
  d.Add(F("NOTE"), ftString, 30);
  CORMESE.Open();

  Lista = new TMDBGrid(area, Config);
  Lista->setObjectName("CORMESE");
  Lista->NotReadTable = true;
  Lista->NotWriteTable = true;
  Lista->DisableInsert = true;
  Lista->DisableDelete = true;
  std::vector<TGridColumn> columns;
  // Adds to three parallel lists at once: the columns, their input formats and their help texts. A
  // column therefore has the same position in all of them, and LoadGrid counts on this when it
  // changes a title and a help text by one index.
  auto column = [&](const QString& field, const QString& title, const QString& input, bool readOnly,
                    const QString& help) {
    TGridColumn c;
    c.FieldName = field;
    c.Title = title;
    c.ReadOnly = readOnly;
    columns.push_back(c);
    Lista->TypeInput << input;
    Lista->HelpOnLine << help;
  };
  column(F("GSET"), QStringLiteral("..."), F("A"), true, QString());
  column(F("GIORNO"), QStringLiteral("Gi"), F("#"), true, QString());
  column(F("TOTALE"), QStringLiteral("Totale"), F("#,2"), true, QString());
  for (int n = 0; n < kTakingsColumns; ++n)
    column(Tot(n), QStringLiteral("Colonna %1").arg(n + 1), F("#,2"), false,
           QStringLiteral("Importo colonna [%1]  Iva compresa").arg(n + 1));
  column(F("SEP"), QStringLiteral(" "), F("A"), true, QString());
  column(F("NOTE"), QStringLiteral("Note"), F("A"), false,
         QStringLiteral("Note da stampare sul registro iva corrispettivi"));
  Lista->SetDataSet(&CORMESE);
  Lista->Model()->SetColumns(columns);
  StyleGrid(Lista);
  // Colours the weekend by the weekday text stored in the row, so "Sab" and "Dom" have to agree
  // with what WeekdayAbbreviation gives to FillMonth. A highlighted cell is left alone, to keep
  // the selection visible.
  Lista->OnCellLook = [this](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    const int at = CORMESE.FieldByName(F("GSET"))->Index();
    const QString day = at < int(row.size()) ? row[size_t(at)].toString() : QString();
    const bool saturday = day == QLatin1String("Sab"), sunday = day == QLatin1String("Dom");
    if ((!saturday && !sunday) || look.highlighted) return;
    look.background = saturday ? kSaturdayRow : kSundayRow;
    if (field.FieldName() == QLatin1String("GSET")) {
      look.color = saturday ? kSaturdayDay : kSundayDay;
      look.font.setBold(true);
    }
  };
  // TOTALE also begins with TOT and must be left out: RowChanged writes it, and reacting to that
  // write would call RowChanged again. Writes made under filling_ are ignored for the same reason.
  Lista->onFieldChange = [this](TField* field) {
    if (!filling_ && field->FieldName().startsWith(QLatin1String("TOT")) &&
        field->FieldName() != QLatin1String("TOTALE"))
      RowChanged();
  };

  Calendar = new TScheduling(area);
  Calendar->setObjectName("Calendar");
  Calendar->SetNrAnni(2);
  Calendar->SetQueryConnection(&CompanyDatabase());
  auto* below = new QHBoxLayout;
  below->addWidget(Lista, 1);
  below->addWidget(Calendar);
  r.Layout()->addLayout(below, 1);
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  // The value is used directly as the month number when dates are built, so 1 is January.
  MESEREG->OnDefault = [this](QObject*) { MESEREG->SetValue(1); };
  // The rows are rebuilt for the new month, so amounts already typed do not carry over to it.
  MESEREG->OnChangeValue = [this](QObject*, int, int) {
    if (Config->EditMode()) FillMonth();
  };
  // The refusal depends on year and month together, so the year on screen is passed along with the
  // month. Outside editing nothing is checked.
  MESEREG->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    CompanyContext company = CurrentCompanyContext();
    if (const QString refusal = TakingsMonthRefusal(company, ANNOREG->Value(), MESEREG->Value());
        !refusal.isEmpty()) {
      ShowErrorBox(refusal);
      abort = true;
    }
  };
  ANNOREG->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    ShowCalendar();
    if (Config->EditMode()) FillMonth();
  };
  ANNOREG->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    CompanyContext company = CurrentCompanyContext();
    if (const QString refusal = TakingsYearRefusal(company, ANNOREG->Value()); !refusal.isEmpty()) {
      ShowErrorBox(refusal);
      abort = true;
    }
  };
  // These codes narrow what the calendar shows but have no part in the grid, so typed amounts
  // survive a change here.
  for (TMEditStr* e : {CODATT, CODCENTRO, UNIPRO})
    e->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowCalendar(); };
  Config->FocusNEW = MESEREG;
  resize(1100, 720);
}

void TWinCORMESE::InitDisplay() {
  TWinNormal::InitDisplay();
  QString failure;
  ready_ = LoadGrid(&failure);
  if (!ready_) {
    // Without a definition there is nothing to type into. The confirm key is switched off and the
    // key state saved, while ready_ stays false as a second barrier in FillMonth and ConfirmNew.
    ShowErrorBox(failure);
    SetStatus(sfNORMAL);
    KeyState[keConfirm] = false;
    SaveKeyState();
    UpdateKeyPanel();
    return;
  }
  ANNOREG->SetValue(QString::number(CurrentCompanyContext().FiscalYear()));
  FillMonth();
  ShowCalendar();
}

// Reads the parameters, then the column definitions, and stops at the first failure with its
// reason in failure. On success it fills the labels and adapts the grid's columns; it must run
// before FillMonth.
bool TWinCORMESE::LoadGrid(QString* failure) {
  if (const Outcome parameters = LoadParacon(QStringLiteral("01")); !parameters) {
    *failure = parameters.Message().isEmpty() ? kTakingsGridWrong : parameters.Message();
    return false;
  }
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome grid = LoadTakingsGrid(company, &grid_); !grid) {
    *failure = grid.Message();
    return false;
  }
  // The columns are copied out of the model, altered and put back together by SetColumns further
  // down.
  std::vector<TGridColumn> columns = Lista->Model()->Columns();
  for (int n = 0; n < kTakingsColumns; ++n) {
    const TakingsColumn& c = grid_[size_t(n)];
    LCODIVA[size_t(n)]->setText(c.CODIVA.isEmpty() ? QString() : QStringLiteral(" ") + c.vatDescription);
    LCODCAU[size_t(n)]->setText(c.CODCAU.isEmpty() ? QString() : QStringLiteral(" ") + c.causalDescription);
    LCONTO[size_t(n)]->setText(QStringLiteral(" ") + c.accountDescription);
    // Weekday, day and total come before the amounts, so column n sits at 3 + n: the first at 3,
    // the fifth at 7. A column added ahead of them in the constructor would shift this offset,
    // here and where columns are hidden.
    const int at = 3 + n;
    if (c.Configured()) {
      columns[size_t(at)].Title = c.vatDescription;
    } else {
      // An unconfigured column takes no input.
      columns[size_t(at)].ReadOnly = true;
      Lista->HelpOnLine[at] = QString();
    }
  }
  Lista->Model()->SetColumns(columns);
  for (int n = 0; n < kTakingsColumns; ++n) Lista->setColumnHidden(3 + n, !grid_[size_t(n)].Configured());
  // The month panel beside it is wide: the grid keeps room for its columns.
  Lista->setMinimumWidth(Lista->horizontalHeader()->length() + Lista->verticalHeader()->width() +
                         Lista->verticalScrollBar()->sizeHint().width() + 2 * Lista->frameWidth());
  ShowTotals();
  return true;
}

// Empties the table and appends a zeroed row for each day of the month. With no valid year or
// month the grid is left empty, and the totals are refreshed either way.
void TWinCORMESE::FillMonth() {
  if (!ready_) return;
  const int year = ANNOREG->Value().trimmed().toInt();
  const int month = MESEREG->Value();
  // Without this flag every zero written below would count as typing: with five columns, a month
  // of 30 days would set off 150 recalculations.
  filling_ = true;
  // The previous setting is kept and put back, not simply cleared, in case events were already
  // disabled by the caller.
  const bool events = Lista->DisableEvent;
  Lista->DisableEvent = true;
  CORMESE.EmptyTable();
  if (year > 0 && month >= 1 && month <= 12)
    for (const QDate& day : MonthDays(year, month)) {
      CORMESE.Append();
      CORMESE.FieldByName(F("GSET"))->SetAsString(WeekdayAbbreviation(day));
      CORMESE.FieldByName(F("GIORNO"))->SetAsInteger(day.day());
      CORMESE.FieldByName(F("TOTALE"))->SetAsCurrency(Currency());
      for (int n = 0; n < kTakingsColumns; ++n) CORMESE.FieldByName(Tot(n))->SetAsCurrency(Currency());
      CORMESE.Post();
    }
  CORMESE.First();
  Lista->DisableEvent = events;
  filling_ = false;
  if (CORMESE.RecordCount() > 0) Lista->setCurrentIndex(Lista->model()->index(0, 2));
  ShowTotals();
}

// Adds up the whole row again instead of applying a difference, so correcting an amount cannot
// leave a stale total: with 100 and 50 typed, changing 50 to 30 gives 130.
void TWinCORMESE::RowChanged() {
  Currency total;
  for (int n = 0; n < kTakingsColumns; ++n) total += CORMESE.FieldByName(Tot(n))->AsCurrency();
  filling_ = true;
  // If the row is already being edited, the total joins that edit and the row is left open, since
  // posting here would end the operator's typing. Otherwise the row is opened and posted just for
  // this write.
  const bool editing = CORMESE.State() == dsEdit || CORMESE.State() == dsInsert;
  if (!editing) CORMESE.Edit();
  CORMESE.FieldByName(F("TOTALE"))->SetAsCurrency(total);
  if (!editing) CORMESE.Post();
  filling_ = false;
  ShowTotals();
}

// Sums from the rows each time and keeps no running totals. LoadGrid calls it before any day
// exists, which blanks the labels.
void TWinCORMESE::ShowTotals() {
  std::array<Currency, kTakingsColumns> sums{};
  Currency all;
  for (const TakingsDay& day : DaysOnScreen()) {
    for (int n = 0; n < kTakingsColumns; ++n) sums[size_t(n)] += day.amounts[size_t(n)];
    all += day.Total();
  }
  for (int n = 0; n < kTakingsColumns; ++n) LIMPORTO[size_t(n)]->setText(Amount(sums[size_t(n)]));
  LTOTALE->setText(Amount(all));
}

// Turns the table into day records for the totals and the posting. Days without amounts are
// included, and a closed table gives an empty list.
std::vector<TakingsDay> TWinCORMESE::DaysOnScreen() {
  std::vector<TakingsDay> days;
  const int year = ANNOREG->Value().trimmed().toInt();
  const int month = MESEREG->Value();
  if (!CORMESE.Active()) return days;
  // The row being typed counts as it stands.
  TRecordBuffer row;
  // Records are numbered from 1. One that cannot be read is skipped.
  for (int i = 1; i <= CORMESE.RecordCount(); ++i) {
    if (!CORMESE.ReadRecord(i, row)) continue;
    auto cell = [&](const QString& name) {
      const int at = CORMESE.FieldByName(name)->Index();
      // A field beyond the end of the record reads as a null value, which becomes a zero amount or
      // an empty note.
      return at < int(row.size()) ? row[size_t(at)] : QVariant();
    };
    TakingsDay day;
    // The row holds only the day number; month and year come from the screen. Day 15 with month 3
    // and year 2011 gives 15 March 2011, so the rows must have been filled for the month now
    // shown.
    day.date = QDate(year, month, cell(F("GIORNO")).toInt());
    for (int n = 0; n < kTakingsColumns; ++n)
      day.amounts[size_t(n)] = Currency::FromDouble(cell(Tot(n)).toDouble());
    day.note = cell(F("NOTE")).toString().trimmed();
    days.push_back(day);
  }
  return days;
}

// Points the side calendar at the registered receipts matching the codes on screen. With the year
// still blank it uses the company's fiscal year.
void TWinCORMESE::ShowCalendar() {
  CompanyContext company = CurrentCompanyContext();
  const QString year = ANNOREG->Value().trimmed().isEmpty() ? QString::number(company.FiscalYear())
                                                            : ANNOREG->Value().trimmed();
  // The item is created on the first call and found by its code afterwards, so repeated refreshes
  // do not pile up entries.
  Tsch_item* item = Calendar->FindItem(QStringLiteral("MOV"));
  if (!item) {
    item = Calendar->Items().Add();
    item->SetCod(QStringLiteral("MOV"));
    item->SetTitle(QStringLiteral("Corrispettivi"));
    item->SetTipo(sch_check);
  }
  Calendar->SetAnno(year.toInt());
  Calendar->SetTitolo(year);
  // Receipts only; the values are bound, never written into the text.
  QString where = QStringLiteral("TIPOREG = '3' AND CODATT = :CODATT");
  // The activity is a condition even when blank. Cost centre and production unit count only when
  // filled in, and each adds its text and its bound value together, so the two never disagree.
  QVariantMap params{{QStringLiteral(":CODATT"), CODATT->Value().trimmed()}};
  if (!CODCENTRO->Value().trimmed().isEmpty()) {
    where += QStringLiteral(" AND CODCENTRO = :CODCENTRO");
    params.insert(QStringLiteral(":CODCENTRO"), CODCENTRO->Value().trimmed());
  }
  if (!UNIPRO->Value().trimmed().isEmpty()) {
    where += QStringLiteral(" AND UNIPRO = :UNIPRO");
    params.insert(QStringLiteral(":UNIPRO"), UNIPRO->Value().trimmed());
  }
  item->SetQTableName(QStringLiteral("MOVIVA"));
  item->SetQFieldDate(QStringLiteral("DATREG"));
  item->SetQWhereDef(where);
  item->SetQParams(params);
  item->SetActive(true);
  try {
    item->SetQActive(true);
  } catch (const std::exception&) {
    // The panel is a help to the eye: a failed read leaves it empty.
  }
}

// Settles the typing, checks, asks, then posts. It returns false on every path, success included,
// because the window closes itself afterwards.
bool TWinCORMESE::ConfirmNew() {
  if (!ready_) return false;
  // The field and then the row must be settled before the days are read, or the last amount typed
  // could be missed.
  if (!CommitCurrentField()) return false;
  if (CORMESE.State() == dsEdit || CORMESE.State() == dsInsert) CORMESE.Post();
  CompanyContext company = CurrentCompanyContext();
  const int year = ANNOREG->Value().trimmed().toInt();
  const std::vector<QDate> month = MonthDays(year, MESEREG->Value());
  // The last day stands for the whole month, for example 28 February 2011. The check comes before
  // the question, so the operator is not asked to confirm a month that would be refused.
  if (!month.empty() && IsVatPeriodConsolidated(company, month.back())) {
    ShowErrorBox(QStringLiteral("Periodo iva già consolidato"));
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui generazione scritture ?"))) return false;
  if (!Config->CheckRequiredFields() || !FormValid()) return false;
  int written = 0;
  Outcome r = Outcome::Success();
  {
    // The inner block ends the progress run before any error box appears.
    ProgressWindowRun shown;
    r = PostTakingsMonth(company, grid_, {CODATT->Value().trimmed(), CODCENTRO->Value().trimmed(),
                                          UNIPRO->Value().trimmed()},
                         DaysOnScreen(), &shown.Progress(), &written);
  }
  if (!r) {
    // The month stays on screen with its amounts, to be corrected.
    ShowErrorBox(r.Message());
    return false;
  }
  // Closing is put off until this call has returned, as the window is still handling the
  // confirmation. The cancel question is turned off first, since the amounts have been written,
  // and the timer is dropped if the window is destroyed earlier.
  Config->DisableConfCANCEL = true;
  QTimer::singleShot(0, this, [this] { RequestClose(); });
  return false;
}

}  // namespace crv

/*
 * Builds the SELECT of a list as a series of text lines, each with the values bound to its
 * placeholders. Build must run first: it keeps the definition, adds the lines in SQL order and
 * records the numbers of those that may change later. The filter and sort methods then replace a
 * single line by its number and leave the others alone. Sql and Values go through the lines in the
 * same order, which is what matches placeholders to values.
 */
#include "data/lists/list_query.h"

#include "common/dates.h"

namespace crv {

namespace {

const QString kAnd = QStringLiteral(" AND (");

QString SelectItem(const QString& entry, const ListCompanyValues& company, QVariantList& values) {
  const QString table = ListElement(entry, 0);
  QString field = ListElement(entry, 1);
  // A normal entry becomes TABLE.FIELD; for @CALC and @PROG the second element is itself an
  // expression and is used as SQL.
  if (table != QLatin1String("@CALC") && table != QLatin1String("@PROG")) return table + QLatin1Char('.') + field;
  if (company.baseCurrency.compare(QLatin1String("Euro"), Qt::CaseInsensitive) == 0) {
    field.replace(QStringLiteral("/$CAMBIO"), QStringLiteral("*1936.27"));
  } else if (field.contains(QLatin1String("$CAMBIO"))) {
    // QString::number writes a decimal point whatever the locale, as SQL requires.
    field.replace(QStringLiteral("$CAMBIO"), QString::number(company.exchangeRate, 'g', 15));
  }
  const SqlFragment f = BindJetText(field);
  // Appended in field order, so the values line up with the placeholders of the SELECT line.
  values += f.values;
  return f.sql;
}

}  // namespace

QString ExpandListMacros(const QString& text, const QString& master, const ListCompanyValues& company) {
  if (!text.contains(QLatin1Char('%'))) return text;
  const QDate today = company.Today();
  // addMonths stops at the end of a shorter month: 31 January 2023 gives 28 February, so the month
  // that follows is never skipped.
  const QDate nextMonth = today.addMonths(1);
  QString t = text;
  t.replace(QStringLiteral("%MASTER"), master);
  t.replace(QStringLiteral("%ANNOFISC"), QString::number(company.FiscalYear()));
  t.replace(QStringLiteral("%ANNOCORR"), QString::number(today.year()));
  t.replace(QStringLiteral("%DATAINI"), JetDateLiteral(company.FiscalStart()));
  t.replace(QStringLiteral("%DATACHIU"), JetDateLiteral(company.FiscalEnd()));
  // The day after the fiscal year ends: an end of 31 December 2023 gives 1 January 2024.
  t.replace(QStringLiteral("%DATAOPEN"), JetDateLiteral(company.FiscalEnd().addDays(1)));
  // Must come before %OGGI, which would otherwise replace the start of this macro and leave "+7"
  // after the date.
  t.replace(QStringLiteral("%OGGI+7"), JetDateLiteral(today.addDays(7)));
  t.replace(QStringLiteral("%OGGI"), JetDateLiteral(today));
  // Must come before %FINEMESE for the same reason: "SUCC" would be left behind in the SQL.
  t.replace(QStringLiteral("%FINEMESESUCC"),
            JetDateLiteral(QDate(nextMonth.year(), nextMonth.month(), nextMonth.daysInMonth())));
  t.replace(QStringLiteral("%FINEMESE"), JetDateLiteral(QDate(today.year(), today.month(), today.daysInMonth())));
  t.replace(QStringLiteral("%CODMAG"), company.warehouseCode);
  return t;
}

SqlFragment ListQuery::Condition(const QString& text, const QStringList& params) const {
  // Macros are expanded first, so the text they insert goes through binding as well. Parameters
  // are passed on unexpanded, so a percent sign in one is not taken for a macro.
  return BindJetText(ExpandListMacros(text, def_.Master, company_), params);
}

// Returns a 1-based number, which leaves 0 free to mean that the query has no such line.
int ListQuery::AddLine(const SqlFragment& line) {
  lines_ << line;
  return int(lines_.size());
}

bool ListQuery::Replace(int line, const SqlFragment& text) {
  if (line <= 0 || line > lines_.size()) return false;
  SqlFragment& old = lines_[line - 1];
  const bool changed = old.sql != text.sql || old.values != text.values;
  old = text;
  return changed;
}

void ListQuery::Build(const TObjRec& def, const ListQueryInputs& in, const ListCompanyValues& company) {
  def_ = def;
  company_ = company;
  lines_.clear();
  RunningTotalFields.clear();
  TabLine = CheckLine = ChoiceLine = HistoryLine = PreselectLine = OrderByLine = 0;
  CurrentTab = 0;
  // Needs all 15 entries from the start, because SetCheckFilter assigns by index without growing
  // the list.
  ActiveCheckTags = QStringList(15, QString());
  ActiveChoiceTag.clear();
  SortField = 0;

  // The order of these calls is the order of the SQL text: the filter slots have to follow WHERE,
  // and ORDER BY has to come last.
  AddSelectLine();
  AddTableLines();
  AddWhereLine(in);
  AddFilterSlots(in.preselectCondition);
  AddInitialOrder();
  // Comes after AddFilterSlots, since before that TabLine is 0 and the tab condition would be
  // lost.
  if (in.startTab > 0) SetTabFilter(in.startTab);
}

void ListQuery::AddSelectLine() {
  SqlFragment select{def_.Distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT "), {}};
  bool keyShown = false;
  // Just the column name counts, so a field of that name from any table is taken as showing the
  // key. An added key comes after the listed fields so that their numbers stay the same. DISTINCT
  // lists get none, because an extra column could make equal rows differ.
  const QString key = def_.RetKey.section(QLatin1Char('.'), -1).trimmed();
  for (int i = 0; i < def_.Fields.size(); ++i) {
    if (i > 0) select.sql += QLatin1Char(',');
    select.sql += SelectItem(def_.Fields.at(i), company_, select.values);
    // Stored as a 1-based column number; a list with any such field cannot be sorted by column.
    if (ListElement(def_.Fields.at(i), 0) == QLatin1String("@PROG")) RunningTotalFields << i + 1;
    if (ListElement(def_.Fields.at(i), 1).compare(key, Qt::CaseInsensitive) == 0) keyShown = true;
  }
  // A row chosen, or shown on its card, is found by its key: a list that
  // shows no column of it reads it all the same, after its own columns.
  if (!key.isEmpty() && !keyShown && !def_.Distinct && !def_.Fields.isEmpty())
    select.sql += QLatin1Char(',') +
                  (def_.RetKey.contains(QLatin1Char('.')) ? def_.RetKey.trimmed() : def_.Master + QLatin1Char('.') + key);
  AddLine(select);
}

// The main table and its joins, nested in parentheses as Jet wants them.
void ListQuery::AddTableLines() {
  // USER is a reserved word in Jet SQL, so a table of that name needs brackets.
  const QString master = def_.Master.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("[USER]")
                             : def_.Master;
  // One parenthesis opens for each join but the last: three links give "FROM ((" and the first two
  // joins close them. qMax covers a list without links, where the count would be -1.
  AddLine({QStringLiteral("FROM ") + QString(qMax(0, int(def_.Links.size()) - 1), QLatin1Char('(')) + master, {}});
  for (int i = 0; i < def_.Links.size(); ++i) {
    const QString table = ListElement(def_.Links.at(i), 0);
    // Everything after the first comma is the join condition, so commas inside it are kept.
    const QString on = def_.Links.at(i).section(QLatin1Char(','), 1).trimmed();
    if (table.isEmpty() || on.isEmpty()) continue;
    SqlFragment join{QStringLiteral("LEFT JOIN ") + table + QStringLiteral(" ON "), {}};
    join += Condition(on);
    if (i < def_.Links.size() - 1) join.sql += QLatin1Char(')');
    AddLine(join);
  }
}

// The conditions of the definition and of the caller, in one line.
void ListQuery::AddWhereLine(const ListQueryInputs& in) {
  // The always true first term lets each later part start with AND, including the filter slots on
  // lines of their own.
  SqlFragment where{QStringLiteral("WHERE 0=0"), {}};
  auto add = [&](const SqlFragment& part) {
    // An empty part would otherwise produce "AND ()", which is not valid SQL.
    if (part.isEmpty()) return;
    where.sql += kAnd;
    where += part;
    where.sql += QLatin1Char(')');
  };
  if (!def_.WhereConst.isEmpty()) add(Condition(def_.WhereConst));
  // The value is bound as it stands, so any wildcards must already be in likeValue.
  if (!in.likeValue.isEmpty() && !in.startField.isEmpty()) {
    where.sql += QStringLiteral(" AND ( ") + def_.Master + QLatin1Char('.') + in.startField + QStringLiteral(" LIKE ? )");
    where.values << in.likeValue;
  }
  // The list of companies is limited to the operator's group; without a group this condition is
  // left out.
  if (def_.ListFile.compare(company_.companyListName, Qt::CaseInsensitive) == 0 &&
      !company_.operatorGroup.isEmpty()) {
    where.sql += QStringLiteral(" AND ( GRUPPO=?)");
    where.values << company_.operatorGroup;
  }
  if (!in.pTableValue.isEmpty() && !def_.WherePTable.isEmpty()) add(Condition(def_.WherePTable, {in.pTableValue}));
  // One end of the range is enough; the other is passed as an empty parameter.
  if ((!in.rangeFrom.isEmpty() || !in.rangeTo.isEmpty()) && !def_.WhereRange.isEmpty())
    add(Condition(def_.WhereRange, {in.rangeFrom, in.rangeTo}));
  // A condition from the caller takes the place of the definition's and applies even when its
  // parameters are empty. The definition's own is used when at least one of the first nine
  // parameters has a value.
  if (!in.subselCondition.isEmpty()) {
    add(Condition(in.subselCondition, in.subselParams.mid(0, 9)));
  } else if (!def_.WhereSubsel.isEmpty()) {
    bool anyValue = false;
    for (const QString& p : in.subselParams.mid(0, 9)) anyValue = anyValue || !p.isEmpty();
    if (anyValue) add(Condition(def_.WhereSubsel, in.subselParams.mid(0, 9)));
  }
  if (!in.objLinkCondition.isEmpty()) add(Condition(in.objLinkCondition, {in.objLinkValue}));
  if (!in.extraCondition.isEmpty()) add(Condition(in.extraCondition));
  AddLine(where);
}

// The lines the window's filters replace: tab, check boxes and choice
// (empty at first), history and preselection when the list has them.
void ListQuery::AddFilterSlots(const QString& preselectCondition) {
  // Empty lines hold the places between WHERE and ORDER BY, so a filter set later lands in the
  // right spot.
  TabLine = AddLine({});
  CheckLine = AddLine({});
  ChoiceLine = AddLine({});
  // History starts hidden, which means that the restricting condition is present from the start.
  if (!def_.WhereStorico.isEmpty()) HistoryLine = AddLine(HistoryText(false));
  if (!preselectCondition.isEmpty()) {
    SqlFragment pre{QStringLiteral(" AND ("), {}};
    pre += Condition(preselectCondition);
    pre.sql += QLatin1Char(')');
    PreselectLine = AddLine(pre);
  }
}

void ListQuery::AddInitialOrder() {
  if (def_.OrderBy.isEmpty()) {
    OrderText.clear();
    SortState = 0;
    return;
  }
  SqlFragment order{QStringLiteral("ORDER BY "), {}};
  order += BindJetText(def_.OrderBy);
  OrderByLine = AddLine(order);
  OrderText = def_.OrderBy;
  // SortField is still 0 here, so the first sort on any column is ascending even though the state
  // is already 1.
  SortState = 1;
}

SqlFragment ListQuery::HistoryText(bool shown) const {
  if (shown || def_.WhereStorico.isEmpty()) return {};
  // The Null test is needed because in SQL a comparison with Null is not true, and rows without a
  // mark would disappear.
  if (def_.WhereStorico.contains(QLatin1String("DISABLE")))
    return {QStringLiteral("AND (DISABLE <>? OR DISABLE IS Null)"), {QStringLiteral("X")}};
  // Otherwise the setting is compared as a date, keeping rows from the first day of the fiscal
  // year onwards.
  return {QStringLiteral("AND (") + def_.WhereStorico + QStringLiteral(" >= ?)"),
          {SqlDate(company_.FiscalStart())}};
}

QString ListQuery::Sql() const { return LineTexts().join(QLatin1Char('\n')); }

QVariantList ListQuery::Values() const {
  QVariantList v;
  for (const auto& l : lines_) v += l.values;
  return v;
}

QStringList ListQuery::LineTexts() const {
  QStringList out;
  for (const auto& l : lines_) out << l.sql;
  return out;
}

bool ListQuery::SetTabFilter(int tab) {
  // Kept as given, even when out of range; ColumnTagActive checks it again before using it.
  CurrentTab = tab;
  SqlFragment line;
  if (tab > 0 && tab <= def_.TabConditions.size()) {
    line.sql = QStringLiteral("AND ");
    line += Condition(def_.TabConditions.at(tab - 1));
  }
  return Replace(TabLine, line);
}

bool ListQuery::SetCheckFilter(const QList<bool>& ticked) {
  QStringList parts;
  for (int n = 0; n < 15; ++n) {
    // Boxes missing from the list count as not ticked, and ticks beyond the defined conditions are
    // ignored.
    const bool on = n < ticked.size() && ticked.at(n) && n < def_.CheckConditions.size();
    ActiveCheckTags[n] = on ? def_.CheckTags.at(n) : QString();
    if (on) parts << def_.CheckConditions.at(n);
  }
  SqlFragment line;
  if (!parts.isEmpty()) {
    line.sql = QStringLiteral("AND ( ");
    // Ticked conditions widen each other: A=1 and B=2 are joined as "AND ( A=1 OR B=2 )" before
    // binding. The parentheses keep the OR from reaching the other conditions.
    line += Condition(parts.join(QStringLiteral(" OR ")));
    line.sql += QStringLiteral(" )");
  }
  return Replace(CheckLine, line);
}

bool ListQuery::SetChoiceFilter(int item) {
  SqlFragment line;
  // Items count from 1; 0 or a number beyond the list removes the filter and its tag.
  if (item > 0 && item <= def_.ChoiceConditions.size()) {
    ActiveChoiceTag = def_.ChoiceTags.at(item - 1);
    line.sql = QStringLiteral("AND ( ");
    line += Condition(def_.ChoiceConditions.at(item - 1));
    line.sql += QStringLiteral(" )");
  } else {
    ActiveChoiceTag.clear();
  }
  return Replace(ChoiceLine, line);
}

// Without a history setting HistoryLine is 0, so this changes nothing and returns false.
bool ListQuery::SetHistoryShown(bool shown) { return Replace(HistoryLine, HistoryText(shown)); }

void ListQuery::SetPreselectCondition(const QString& condition) {
  if (PreselectLine == 0) return;  // a list built without a preselection keeps none
  SqlFragment pre{QStringLiteral(" AND ("), {}};
  pre += Condition(condition);
  pre.sql += QLatin1Char(')');
  Replace(PreselectLine, pre);
}

bool ListQuery::SortByField(int field, const QList<int>& nextFields) {
  // A running total depends on the order of the rows, so a list that has one keeps its own order.
  if (!RunningTotalFields.isEmpty()) return false;
  QString direction = QStringLiteral("ASC");
  int state = 1;
  // Sorting the same field again switches to descending, and a third time back to ascending,
  // because the state is then 2.
  if (field == SortField && SortState == 1) {
    direction = QStringLiteral("DESC");
    state = 2;
  }
  QString text = QString::number(field) + QLatin1Char(' ') + direction;
  // At most two further fields follow in the same direction: field 3 with 1 and 2 gives "3 DESC,1
  // DESC,2 DESC". SetupListColumns finds the sort column from the leading number.
  for (int next : nextFields.mid(0, 2)) text += QLatin1Char(',') + QString::number(next) + QLatin1Char(' ') + direction;
  OrderText = text;
  SortState = state;
  SortField = field;
  // For a definition without an order the line is appended at the end, which is where SQL expects
  // ORDER BY.
  const SqlFragment line{QStringLiteral("ORDER BY ") + OrderText, {}};
  if (OrderByLine == 0)
    OrderByLine = AddLine(line);
  else
    Replace(OrderByLine, line);
  return true;
}

// A column without a tag is always active. Otherwise its tag must occur somewhere inside an active
// one: column tag "A" is active when a ticked box has tag "AB". Check boxes, the choice and the
// current tab each suffice alone.
bool ListQuery::ColumnTagActive(const QString& tag) const {
  if (tag.isEmpty()) return true;
  for (const QString& t : ActiveCheckTags)
    if (t.contains(tag)) return true;
  if (ActiveChoiceTag.contains(tag)) return true;
  return def_.TabCount > 0 && CurrentTab > 0 && CurrentTab <= def_.TabTags.size() &&
         def_.TabTags.at(CurrentTab - 1).contains(tag);
}

}  // namespace crv

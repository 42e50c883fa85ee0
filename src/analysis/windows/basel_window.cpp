/*
 * Shows a three-year Basel II analysis in four grids and two score pages. Execute loads the
 * reference tables and the company parameters, then sets the year; a year change retitles the
 * columns and runs Compute, which fills tables_ and result_ through the analysis engine.
 * ShowTables copies both into the memory sets and labels. Printing is open only after a completed
 * computation, which computed_ records. The sets must be defined and the labels built before the
 * year's handler can run, as it writes to both.
 */
#include "analysis/windows/basel_window.h"

#include "analysis/engine/fiscal_run.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/windows/analysis_grids.h"
#include "analysis/windows/analysis_panels.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "common/program_identity.h"
#include "data/data_control.h"
#include "framework/colour.h"
#include "framework/form_placement.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "printing/windows/auto_group.h"

namespace crv {
namespace {

constexpr int kSeparatorBgr = 15658734, kHeadingBgr = 15921906;
// Both arrays are indexed by NRLIV minus one: level 1 takes the first colour and 11 points, level
// 4 the last colour and 8 points.
constexpr int kLevelColours[4] = {128, 32768, 16711680, 8388608};
constexpr int kLevelSizes[4] = {11, 10, 9, 8};

// The two layouts give VAR01 and VAR02 different meanings. With ratios there is one judgement for
// each of the three years; otherwise three balances leave only two changes, each placed after the
// later balance it belongs to. The "31/12/" titles are unfinished here and get their year in
// ANNOChangeValue. The columns without a caption are hidden, but SetCellLooks reads several of
// them to style the row.
void Define(TMemDataSet& set, bool ratios) {
  if (ratios)
    DefineGridSet(set, {{"DES", "Descrizione", ftString, 80},
                        {"SALDO01", "31/12/", ftCurrency},
                        {"VAR01", "Giudizio", ftCurrency},
                        {"SALDO02", "31/12/", ftCurrency},
                        {"VAR02", "Giudizio", ftCurrency},
                        {"SALDO03", "31/12/", ftCurrency},
                        {"VAR03", "Giudizio", ftCurrency},
                        {"COD", nullptr, ftString, 16},
                        {"CODORD", nullptr, ftString, 16},
                        {"TIPORIGA", nullptr, ftString, 1},
                        {"NRLIV", nullptr, ftInteger},
                        {"OKTOT", nullptr, ftInteger},
                        {"OKPERC", nullptr, ftString, 1},
                        {"TIPOGIUDIZIO", nullptr, ftString, 1}});
  else
    DefineGridSet(set, {{"DES", "Descrizione", ftString, 80},
                        {"SALDO01", "31/12/", ftCurrency},
                        {"SALDO02", "31/12/", ftCurrency},
                        {"VAR01", "% Var", ftCurrency},
                        {"SALDO03", "31/12/", ftCurrency},
                        {"VAR02", "% Var", ftCurrency},
                        {"COD", nullptr, ftString, 16},
                        {"CODORD", nullptr, ftString, 16},
                        {"TIPORIGA", nullptr, ftString, 1},
                        {"NRLIV", nullptr, ftInteger},
                        {"OKTOT", nullptr, ftInteger},
                        {"OKPERC", nullptr, ftString, 1}});
}

// Replaces the whole content of a set. The ratios argument must match the one given to Define,
// since VAR03 and TIPOGIUDIZIO are defined only in the ratio layout. Controls stay detached from
// the emptying to the return to the first row, so the grid does not follow each appended record.
void Fill(TMemDataSet& set, const QList<BaselRow>& rows, bool ratios) {
  set.DisableControls();
  set.EmptyTable();
  for (const BaselRow& r : rows) {
    set.Append();
    SetText(set, "DES", r.DES);
    SetText(set, "COD", r.COD);
    SetText(set, "CODORD", r.CODORD);
    SetText(set, "TIPORIGA", r.TIPORIGA);
    SetNumber(set, "NRLIV", r.NRLIV);
    SetNumber(set, "OKTOT", r.OKTOT);
    SetText(set, "OKPERC", r.OKPERC);
    SetAmount(set, "SALDO01", r.SALDO[0]);
    SetAmount(set, "SALDO02", r.SALDO[1]);
    SetAmount(set, "SALDO03", r.SALDO[2]);
    SetAmount(set, "VAR01", r.VAR[0]);
    SetAmount(set, "VAR02", r.VAR[1]);
    if (ratios) {
      SetAmount(set, "VAR03", r.VAR[2]);
      SetText(set, "TIPOGIUDIZIO", r.TIPOGIUDIZIO);
    }
    set.Post();
  }
  set.First();
  set.EnableControls();
}

// Reads a column from the row being painted, not from the set's current record, which may be
// another row. A field that is missing or lies beyond the buffer gives an empty variant, which the
// callers then read as 0 or as an empty text.
QVariant Cell(TDataSet& set, const TRecordBuffer& row, const char* name) {
  const TField* f = set.FindField(QString::fromLatin1(name));
  return f && f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
}

// Italian notation whatever the system's locale: 12345.5 with two decimals gives "12.345,50".
QString Amount(double v, int decimals) {
  return QLocale(QLocale::Italian).toString(v, 'f', decimals);
}

// The white look is only the starting one: the class functions replace the whole style sheet of
// the labels they colour, border included.
QLabel* ValueLabel(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setAutoFillBackground(true);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(90);
  l->setStyleSheet(QStringLiteral("background: white; color: black; border: 1px solid #a0a0a0; padding: 2px;"));
  return l;
}

}  // namespace

TWinDlgBasilea::TWinDlgBasilea(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgBasilea");
  setWindowTitle(QStringLiteral(" Analisi di bilancio Basilea 2"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  BOK->hide();
  // The fourth set alone has the ratio layout; the same choice is repeated in Fill and
  // SetCellLooks and has to agree in all three.
  Define(BILANCIO_MEM, false);
  Define(ANABIL_MEM, false);
  Define(BILBASILEA_MEM, false);
  Define(ANAINDICI_MEM, true);
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QHBoxLayout;
  ANNO = AddYearField(area, Config, top);
  BLOAD = new QPushButton(QStringLiteral("Lettura dati..."), area);
  BLOAD->setObjectName("BLOAD");
  BPRINT = new QPushButton(QStringLiteral("stampa"), area);
  BPRINT->setObjectName("BPRINT");
  BPRINT->setToolTip(QStringLiteral("Stampa"));
  BPRINT->setEnabled(false);
  for (QPushButton* b : {BLOAD, BPRINT}) {
    b->setFocusPolicy(Qt::NoFocus);
    top->addWidget(b);
  }
  top->addStretch(1);
  box->addLayout(top);
  PageControl = new QTabWidget(area);
  PageControl->setObjectName("PageControl");
  // The grid pointer is taken by reference, so the call fills the window's member as well as
  // adding the tab.
  auto gridPage = [this](TMDBGrid*& grid, const char* name, const char* caption, TMemDataSet* set) {
    auto* page = new QWidget(PageControl);
    grid = NewAnalysisGrid(page, Config, QString::fromLatin1(name), set);
    (new QVBoxLayout(page))->addWidget(grid);
    PageControl->addTab(page, QString::fromUtf8(caption));
  };
  // The order of these calls fixes tab indexes 0 to 3, which BPRINTClick uses to choose the grid
  // and its title. The score pages follow as 4 and 5, so a tab put before or between the grids
  // would shift the printing.
  gridPage(ListaDatiBilancio, "ListaDatiBilancio", "Valori di bilancio", &BILANCIO_MEM);
  gridPage(ListaAnalisiBilancio, "ListaAnalisiBilancio", "Analisi di bilancio", &ANABIL_MEM);
  gridPage(ListaBilancioBasilea, "ListaBilancioBasilea", "Bilancio Basilea 2", &BILBASILEA_MEM);
  gridPage(ListaAnalisiIndici, "ListaAnalisiIndici", "Analisi per indici", &ANAINDICI_MEM);
  for (TMDBGrid* g : {ListaDatiBilancio, ListaAnalisiBilancio, ListaBilancioBasilea})
    g->HelpOnLine = {QStringLiteral("Descrizione"), QStringLiteral("Saldo al .."), QStringLiteral("Saldo al .."),
                     QStringLiteral("% Variazione"), QStringLiteral("Saldo al .."), QStringLiteral("% Variazione")};
  ListaAnalisiIndici->HelpOnLine = {QStringLiteral("Descrizione"), QStringLiteral("valore al .."), QStringLiteral("giudizio"),
                                    QStringLiteral("valore al .."), QStringLiteral("giudizio"), QStringLiteral("valore al .."),
                                    QStringLiteral("giudizio")};
  BuildScorePages();
  box->addWidget(PageControl, 1);
  SetCellLooks();
  connect(BLOAD, &QPushButton::clicked, this, [this] { Compute(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  // Set once the sets, grids and score labels exist, because the handler renames fields, writes
  // titles and starts the computation.
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ANNOChangeValue(); };
  resize(1000, 620);
  PlaceFormOnMonitor(this, 1280, 0.8);
}

// Builds both score pages in one loop: pass 0 is the insolvency page with five ratios, pass 1 the
// rating page with four, whose object names mostly carry an "R" suffix. Rows run from the year
// titles through the ratios, the score and the class to the legend. The labels created here are
// kept in the member arrays, which ShowTables fills later without searching by name.
void TWinDlgBasilea::BuildScorePages() {
  struct Ratio {
    const char *caption, *definition, *z, *em;
  };
  // The last two texts are the ratio's weight on the insolvency page and on the rating page. The
  // row order must match the values array in ShowTables, which fills the labels by position.
  // Turnover has no rating weight, so it must stay last, where the count of four leaves it out.
  const Ratio ratios[5] = {
      {"Indice di flessibilità aziendale", "Capitale circolante / Capitale investito", "1,5", "6,56"},
      {"Indice di autofinanziamento", "Utile non distribuito (Altre riserve) / Capitale investito", "1,44", "3,26"},
      {"R.O.I.", "Risultato operativo / Capitale investito", "3,64", "6,72"},
      {"Indice di indipendenza da terzi", "Patrimonio netto / Passività correnti e Consolidate", "0,7", "1,05"},
      {"Turnover Attività", "Valore della produzione / Capitale investito", "0,64", nullptr},
  };
  for (int rating = 0; rating < 2; ++rating) {
    auto* page = new QWidget(PageControl);
    auto* grid = new QGridLayout(page);
    const QString suffix = rating ? QStringLiteral("R") : QString();
    grid->addWidget(new QLabel(QStringLiteral(" Indice "), page), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Peso"), page), 0, 2);
    for (int y = 0; y < 3; ++y) {
      QLabel* title = new QLabel(page);
      title->setObjectName(QStringLiteral("PAN_TITANNO0%1").arg(y + 1) + suffix);
      (rating ? PAN_TITANNOR : PAN_TITANNO)[y] = title;
      grid->addWidget(title, 0, 3 + y);
    }
    const int count = rating ? 4 : 5;
    for (int i = 0; i < count; ++i) {
      grid->addWidget(new QLabel(QString::fromUtf8(ratios[i].caption), page), 1 + i, 0);
      grid->addWidget(new QLabel(QString::fromUtf8(ratios[i].definition), page), 1 + i, 1);
      grid->addWidget(new QLabel(QString::fromUtf8(rating ? ratios[i].em : ratios[i].z), page), 1 + i, 2);
      for (int y = 0; y < 3; ++y) {
        // Numbering starts at 4: the first ratio of the first year is P17_004_01, and the fifth
        // ratio of the third year P17_008_03.
        QLabel* value = ValueLabel(page, QStringLiteral("P17_00%1_0%2").arg(4 + i).arg(y + 1) + suffix);
        if (rating)
          RATIOSR[i][y] = value;
        else
          RATIOS[i][y] = value;
        grid->addWidget(value, 1 + i, 3 + y);
      }
    }
    // Row 0 holds the titles, so the score lands on row 6 with five ratios and on row 5 with four;
    // the class and the legend follow below it.
    const int scoreRow = 1 + count;
    grid->addWidget(new QLabel(rating ? QStringLiteral("EM-SCORE") : QStringLiteral("SCORING ( Z-SCORE )"), page), scoreRow, 0);
    grid->addWidget(new QLabel(rating ? QString::fromUtf8("Rating del debito                                                                -»")
                                      : QString::fromUtf8("Probabilità di fallimento                                                    -»"),
                               page),
                    scoreRow + 1, 0, 1, 3);
    for (int y = 0; y < 3; ++y) {
      QLabel* score = ValueLabel(page, (rating ? QStringLiteral("EMSCORE_0%1") : QStringLiteral("ZSCORE_0%1")).arg(y + 1));
      QLabel* kind = ValueLabel(page, (rating ? QStringLiteral("RATING_0%1") : QStringLiteral("PROB_0%1")).arg(y + 1));
      kind->setAlignment(Qt::AlignCenter);
      (rating ? EMSCORE : ZSCORE)[y] = score;
      (rating ? RATING : PROB)[y] = kind;
      grid->addWidget(score, scoreRow, 3 + y);
      grid->addWidget(kind, scoreRow + 1, 3 + y);
    }
    // The legend of the classes.
    auto* legend = new QGridLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legenda"), page), 0, 0);
    auto swatch = [page](const QString& name, const QString& text, int bgr, bool whiteText) {
      auto* l = new QLabel(text, page);
      l->setObjectName(name);
      // kYellowClass is a marker and not a colour number, so it has to be caught before
      // ColorFromBgr.
      const QColor c = bgr == kYellowClass ? QColor(Qt::yellow) : ColorFromBgr(bgr);
      l->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 3px;")
                           .arg(c.name(), whiteText ? QStringLiteral("white") : QStringLiteral("black")));
      return l;
    };
    if (!rating) {
      // These captions, ranges and colours are fixed texts, whereas the PROB labels take theirs
      // from InsolvencyClass. A change to the classes there has to be repeated here.
      const struct {
        const char *name, *caption, *range;
        int colour;
        bool white;
      } classes[] = {
          {"ID_ALTA", "ALTA\r\nLa probabilità di \r\nfallimento è molto alta", "Z < 1,8", 4868863, true},
          {"ID_MEDIOALTA", "MEDIO-ALTA\r\nProbabilità di\r\nfallimento entro 2 anni", "1,8 <= Z <= 2,7", 4227327, true},
          {"ID_MEDIA", "MEDIA\r\nCautela nella\r\ngestione", "2,7 <  Z  <= 3", kYellowClass, false},
          {"ID_BASSA", "BASSA\r\nSocietà\r\nfinanziariamente solida", "Z > 3", 2279528, false},
      };
      for (int i = 0; i < 4; ++i) {
        legend->addWidget(swatch(QString::fromLatin1(classes[i].name), QString::fromUtf8(classes[i].caption),
                                 classes[i].colour, classes[i].white),
                          1, i);
        legend->addWidget(new QLabel(QString::fromUtf8(classes[i].range), page), 2, i);
      }
    } else {
      const char* ranges[20] = {"EM > 8,15",      "7,60< EM <8,14", "7,30< EM <7,59", "7,00< EM <7,29", "6,85< EM <6,99",
                                "6,65< EM <6,84", "6,40< EM <6,64", "6,25< EM <6,39", "5,85< EM <6,24", "5,65< EM <5,84",
                                "5,25< EM <5,64", "4,95< EM <5,24", "4,75< EM <4,94", "4,50< EM <4,74", "4,15< EM <4,49",
                                "3,75< EM <4,14", "3,20< EM <3,74", "2,50< EM <3,19", "1,75< EM <2,49", "EM < 1,74"};
      // One sample score inside each range above, in the same order: 7.8 lies in "7,60< EM <8,14",
      // 1.0 in "EM < 1,74". Passing it to RatingClass gives the swatch the same caption and colour
      // as a computed rating. If a threshold moves, both the range text and its sample need
      // checking.
      const double values[20] = {8.2, 7.8, 7.4, 7.1, 6.9, 6.7, 6.5, 6.3, 6.0, 5.7,
                                 5.3, 5.0, 4.8, 4.6, 4.2, 3.8, 3.5, 2.8, 2.0, 1.0};
      for (int i = 0; i < 20; ++i) {
        const ScoreClass c = RatingClass(Currency::FromDouble(values[i]));
        legend->addWidget(swatch(QStringLiteral("RAT%1").arg(i + 1, 2, 10, QChar('0')), " " + c.caption, c.colour, false),
                          1 + i % 10, (i / 10) * 2);
        auto* range = new QLabel(QString::fromLatin1(ranges[i]), page);
        range->setStyleSheet(QStringLiteral("color: grey;"));
        legend->addWidget(range, 1 + i % 10, (i / 10) * 2 + 1);
      }
    }
    grid->addLayout(legend, scoreRow + 2, 0, 1, 6);
    // The empty row under the legend takes the spare height, which keeps the rows above together.
    grid->setRowStretch(scoreRow + 3, 1);
    PageControl->addTab(page, rating ? QStringLiteral("Calcolo del Rating") : QString::fromUtf8("Probabilità di fallimento"));
  }
}

// Colours the label from the engine's class for the score, with kYellowClass again turned into
// plain yellow. The style sheet is replaced whole, so nothing of an earlier class remains when the
// year changes.
void TWinDlgBasilea::ShowInsolvencyClass(QLabel* label, Currency z) {
  const ScoreClass c = InsolvencyClass(z);
  label->setText(c.caption);
  const QColor colour = c.colour == kYellowClass ? QColor(Qt::yellow) : ColorFromBgr(c.colour);
  label->setStyleSheet(QStringLiteral("background: %1; color: black; padding: 2px;").arg(colour.name()));
}

void TWinDlgBasilea::ShowRatingClass(QLabel* label, Currency em) {
  const ScoreClass c = RatingClass(em);
  label->setText(c.caption.trimmed());
  const QColor colour = c.colour == kYellowClass ? QColor(Qt::yellow) : ColorFromBgr(c.colour);
  label->setStyleSheet(QStringLiteral("background: %1; color: black; padding: 2px;").arg(colour.name()));
}

// Gives each grid a callback that sets text, font and colours for a cell as it is drawn. The
// callback keeps a pointer to its set, a member of this window, and needs it to find the hidden
// columns of the row. Texts are decided first, because separator rows and change columns return
// early. Colours are set only on cells that are not highlighted, while font changes apply to both.
void TWinDlgBasilea::SetCellLooks() {
  // The balance values keep the grid's whole amounts; the three analyses
  // show theirs with two decimals, percentages marked.
  auto look = [](TMemDataSet* set, bool ratios, bool analysis = true) {
    return [set, ratios, analysis](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
      const QString name = field.FieldName();
      const int level = Cell(*set, row, "NRLIV").toInt();
      const bool change = name.startsWith("VAR");
      const bool amount = name.startsWith("SALDO");
      // The amount texts: nothing for 0, percentages with " %".
      if (amount && analysis) {
        // Zero is left blank even in a percentage row; 12.5 shows as "12,50 %" when OKPERC is "X"
        // and as "12,50" otherwise.
        const double v = row[field.Index()].toDouble();
        look.text = v == 0 ? QString()
                    : Cell(*set, row, "OKPERC").toString() == "X" ? Amount(v, 2) + " %"
                                                                    : Amount(v, 2);
      }
      // In the ratio grid the VAR columns hold a judgement code, turned into words here; in the
      // other grids they hold a change, blank when it is zero.
      if (change && ratios) look.text = JudgementText(row[field.Index()].toInt());
      if (change && !ratios) look.text = row[field.Index()].toDouble() == 0 ? QString() : Amount(row[field.Index()].toDouble(), 2);
      // A "T" row is a separator: it gets its own background and skips the level styling below.
      if (Cell(*set, row, "TIPORIGA").toString() == "T") {
        if (!look.highlighted) {
          look.color = Qt::black;
          look.background = ColorFromBgr(kSeparatorBgr);
        }
        return;
      }
      if (change) {
        look.font.setPointSize(8);
        if (!look.highlighted) look.color = Qt::black;
        return;
      }
      // Level 0 is a heading in bold 12 points. A level 3 row takes 9 points and the third colour,
      // and levels above 4 keep the grid's own look. The OKTOT background reaches only the amount
      // cells of levels up to 4, as headings are handled first.
      if (level == 0) {
        look.font.setBold(true);
        look.font.setPointSize(12);
        if (!look.highlighted) look.background = ColorFromBgr(kHeadingBgr);
      } else if (level <= 4) {
        look.font.setPointSize(kLevelSizes[level - 1]);
        if (!look.highlighted) {
          look.color = ColorFromBgr(kLevelColours[level - 1]);
          if (amount && Cell(*set, row, "OKTOT").toInt() == -1) look.background = ColorFromBgr(kSeparatorBgr);
        }
      }
    };
  };
  // The last argument switches off the two-decimal amount text for the balance grid only.
  ListaDatiBilancio->OnCellLook = look(&BILANCIO_MEM, false, false);
  ListaAnalisiBilancio->OnCellLook = look(&ANABIL_MEM, false);
  ListaBilancioBasilea->OnCellLook = look(&BILBASILEA_MEM, false);
  ListaAnalisiIndici->OnCellLook = look(&ANAINDICI_MEM, true);
}

void TWinDlgBasilea::ANNOChangeValue() {
  // KeepYearInRange may write the field, which can call this handler again. The flag makes that
  // inner call return, so the correction does not start a second computation.
  if (settingYear_) return;
  const int fiscalYear = RecParacon.ANNOFISCALE;
  settingYear_ = true;
  KeepYearInRange(ANNO, fiscalYear);
  settingYear_ = false;
  year_ = ANNO->Value().trimmed();
  const int y = year_.toInt();
  for (int i = 0; i < 3; ++i) {
    // The chosen year is the last of the three: for 2023 the titles are 31/12/2021, 31/12/2022 and
    // 31/12/2023.
    const QString title = QStringLiteral("31/12/") + QString::number(y - 2 + i);
    for (TMemDataSet* set : {&BILANCIO_MEM, &ANABIL_MEM, &BILBASILEA_MEM, &ANAINDICI_MEM})
      set->FieldByName(QStringLiteral("SALDO0%1").arg(i + 1))->DisplayLabel = title;
    PAN_TITANNO[i]->setText(title);
    PAN_TITANNOR[i]->setText(title);
  }
  Compute();
}

void TWinDlgBasilea::Compute() {
  // Printing is closed and the old result dropped before anything else, so a return without the
  // reference tables leaves nothing to print. The flag is raised again only at the end.
  computed_ = false;
  BPRINT->setEnabled(false);
  result_ = BaselResult();
  // Without its reference tables the analysis rates nothing: the load
  // said which one is missing.
  if (!tablesLoaded_) {
    ShowTables();
    return;
  }
  ComputeBaselAnalysis(CurrentCompanyContext().Connection(), year_.toInt(), &tables_, &result_);
  ShowTables();
  // Messages come after the tables are shown and do not stop the window: the result still counts
  // as computed and can be printed.
  if (result_.HasMessages()) ShowErrorBox(result_.MessagesText(year_.toInt()));
  computed_ = true;
  BPRINT->setEnabled(true);
}

void TWinDlgBasilea::ShowTables() {
  // Lives until the end of the function, so the row checks stay off during the filling and the
  // restyling of the grids.
  WindowGridsRefill refill(this);
  Fill(BILANCIO_MEM, tables_.balance, false);
  Fill(ANABIL_MEM, tables_.analysis, false);
  Fill(BILBASILEA_MEM, tables_.basel, false);
  Fill(ANAINDICI_MEM, tables_.ratios, true);
  for (TMDBGrid* g : {ListaDatiBilancio, ListaAnalisiBilancio, ListaBilancioBasilea, ListaAnalisiIndici}) {
    StyleGrid(g, true);
    g->FitTextColumnsToContents();
    g->verticalHeader()->setDefaultSectionSize(25);
  }
  for (int y = 0; y < 3; ++y) {
    const ScoreRatios& r = result_.scores.ratios[y];
    // Same order as the rows made in BuildScorePages. The rating page uses the first four, which
    // is why turnover comes last.
    const Currency values[5] = {r.flexibility, r.selfFinancing, r.roi, r.independence, r.turnover};
    for (int i = 0; i < 5; ++i) RATIOS[i][y]->setText(ScoreText(values[i]));
    for (int i = 0; i < 4; ++i) RATIOSR[i][y]->setText(ScoreText(values[i]));
    ZSCORE[y]->setText(ScoreText(result_.scores.z[y]));
    EMSCORE[y]->setText(ScoreText(result_.scores.em[y]));
    // The values written above stay only for a year with saved balances. A year without them is
    // cleared and says so in both class labels; without reference tables the class labels are
    // emptied too. Resetting the style sheet removes a colour left by an earlier year.
    if (tablesLoaded_ && !result_.saved[y]) {
      // A year without saved balances has no figures to rate.
      for (QLabel* label : {ZSCORE[y], EMSCORE[y]}) label->clear();
      for (int i = 0; i < 5; ++i) RATIOS[i][y]->clear();
      for (int i = 0; i < 4; ++i) RATIOSR[i][y]->clear();
      for (QLabel* label : {PROB[y], RATING[y]}) {
        label->setText(QStringLiteral("Saldi UE non salvati"));
        label->setStyleSheet(QString());
      }
    } else if (tablesLoaded_) {
      ShowInsolvencyClass(PROB[y], result_.scores.z[y]);
      ShowRatingClass(RATING[y], result_.scores.em[y]);
    } else {
      for (QLabel* label : {ZSCORE[y], EMSCORE[y], PROB[y], RATING[y]}) {
        label->clear();
        label->setStyleSheet(QString());
      }
      for (int i = 0; i < 5; ++i) RATIOS[i][y]->clear();
      for (int i = 0; i < 4; ++i) RATIOSR[i][y]->clear();
    }
  }
}

void TWinDlgBasilea::BPRINTClick() {
  if (!computed_) return;
  const int page = PageControl->currentIndex();
  const char* titles[4] = {"Bilancio riclassficato Ue", "Analisi di bilancio", "Bilancio riclassificato Basilea 2",
                           "Basilea 2: analisi per indici"};
  // The two arrays have four entries, so the index is checked before either is used. It is also -1
  // when there is no current tab.
  if (page < 0 || page > 3) return;  // the score pages print nothing
  TMDBGrid* grids[4] = {ListaDatiBilancio, ListaAnalisiBilancio, ListaBilancioBasilea, ListaAnalisiIndici};
  TMDBGrid* grid = grids[page];
  grid->DataSet()->DisableControls();
  {
    TAutoGroup report;
    report.SourceGrid = grid;
    report.RowHeight = 20;
    report.PrintGrid(*grid, QString::fromUtf8(titles[page]) + "\rEsercizio corrente: " + year_);
  }
  grid->DataSet()->First();
  grid->DataSet()->EnableControls();
  grid->verticalHeader()->setDefaultSectionSize(25);
  grid->setFocus(Qt::OtherFocusReason);
}

// Opens the window on the given year or, if that is empty, on the one DefaultAnalysisYear chooses
// from the fiscal and working years. Failed reference tables are reported but the window still
// opens, without ratings; failed company parameters end the call, since the year limits come from
// them. It returns when the modal window closes.
void TWinDlgBasilea::Execute(const QString& year) {
  const Outcome loaded = LoadBaselReferenceTables(DataControl->DBTabelle, &tables_);
  tablesLoaded_ = loaded.Ok();
  if (!loaded) ShowErrorBox(loaded.Message());
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  const int fiscalYear = RecParacon.ANNOFISCALE;
  const int working = QString::fromLatin1(WorkingYear).toInt();
  ANNO->SetValue(!year.isEmpty() ? year
                                 : QString::number(DefaultAnalysisYear(CurrentCompanyContext().Connection(), fiscalYear, working)));
  // year_ is filled only by the handler, so while it is empty SetValue has not run it. The direct
  // call then sets the titles and computes before the window appears.
  if (year_.isEmpty()) ANNOChangeValue();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  ShowModal();
  SetStatus(sfNORMAL);
}

}  // namespace crv

// The VAT status panel of the dashboard: one period's registers, amounts
// and settlement state, with buttons to move between periods.
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "common/clock.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/main_layout_helpers.h"
#include "shell/mainform/vat_periods.h"

namespace crv {

namespace {

// Hints of the register check boxes by state 0, 2, 3, 4 (1 shows none).
const char* const kHints[3][5] = {
    {"Nessun documento di acquisto\rregistrato da questo periodo in poi ..", "",
     "Non sono previsti documenti\rdi acquisto nel periodo ..", "Completare registrazione\racquisti del periodo  ..",
     "Registrazione acquisti\rdel periodo okey .."},
    {"Nessuna fattura emessa\rregistrata da questo periodo in poi ..", "",
     "Non sono previste\rfatture emesse nel periodo ..", "Completare registrazione\rfatture emesse del periodo  ..",
     "Registrazione fatture emesse\rdel periodo okey .."},
    {"Nessun corrispettivo\rregistrato da questo periodo in poi ..", "",
     "Non sono previsti\rcorrispettivi nel periodo ..", "Completare registrazione\rcorrispettivi del periodo  ..",
     "Registrazione corrispettivi\rdel periodo okey .."}};

}  // namespace

// Lays out a grid of six columns: navigation in row 0, the three registers in row 1, amounts and
// status in row 2, settlement and F24 in row 3, the note in row 4. It only creates and wires the
// widgets; the period's values come from RefreshVatPanel, so until that runs the buttons show
// their initial captions.
void TMainForm::BuildVatPanel(QWidget* parent) {
  auto* grid = new QGridLayout(parent);
  grid->setContentsMargins(4, 4, 4, 4);
  // Made in the order they stand on the row, which Tab follows.
  IVA_BPRIOR = MakeButton(parent, "IVA_BPRIOR", QStringLiteral("<"), QStringLiteral("Periodo\r\nprecedente"));
  IVA_BPERIODO = MakeButton(parent, "IVA_BPERIODO", QStringLiteral("Periodo corrente: ..."),
                            QStringLiteral("Apri liquidazione iva"));
  IVA_BNEXT = MakeButton(parent, "IVA_BNEXT", QStringLiteral(">"), QStringLiteral("Periodo\r\nsuccessivo"));
  IVA_BLASTCONS = MakeButton(parent, "IVA_BLASTCONS", QStringLiteral("- ? -"),
                             QStringLiteral("Vai al primo periodo\r\nda consolidare .."));
  IVA_BRESET = MakeButton(parent, "IVA_BRESET", QStringLiteral("«-»"),
                          QStringLiteral("Vai al periodo \r\ncorrente di registrazione .."));
  // MakeCompact measures the caption a button has now and adds 14 pixels; this minimum width does
  // not follow when RefreshVatPanel sets another caption.
  for (QPushButton* b : {IVA_BPERIODO, IVA_BPRIOR, IVA_BNEXT, IVA_BLASTCONS, IVA_BRESET}) MakeCompact(b);
  // MakeButton has already appended each button to this grid, because the grid is the parent's
  // layout by then. Adding the button again with a row and column moves it to its proper cell.
  grid->addWidget(IVA_BPRIOR, 0, 0);
  grid->addWidget(IVA_BPERIODO, 0, 1, 1, 2);
  grid->addWidget(IVA_BNEXT, 0, 3);
  grid->addWidget(IVA_BLASTCONS, 0, 4);
  grid->addWidget(IVA_BRESET, 0, 5);
  const char* const heads[3] = {"Acq", "Ven", "Cor"};
  const char* const headNames[3] = {"IVA_LABACQ", "IVA_LABVEN", "IVA_LABCOR"};
  const char* const panels[3] = {"IVA_PACQ", "IVA_PVEN", "IVA_PCOR"};
  const char* const tests[3] = {"IVA_TESTACQ", "IVA_TESTVEN", "IVA_TESTCOR"};
  const char* const markers[3] = {"IVA_ISACQ", "IVA_ISVEN", "IVA_ISCOR"};
  // r is the same register index as in VatPeriodStatus. A register takes two columns, its label at
  // r * 2 and its panel at r * 2 + 1, so r = 2 fills columns 4 and 5, the last of the six.
  for (int r = 0; r < 3; ++r) {
    auto* head = new QLabel(QString::fromLatin1(heads[r]), parent);
    head->setObjectName(headNames[r]);
    grid->addWidget(head, 1, r * 2);
    IVA_P[r] = MakePanel(parent, panels[r]);
    IVA_P[r]->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(IVA_P[r]);
    row->setContentsMargins(2, 0, 2, 0);
    IVA_PTEXT[r] = new QLabel(IVA_P[r]);
    IVA_TEST[r] = new QCheckBox(IVA_P[r]);
    IVA_TEST[r]->setObjectName(tests[r]);
    IVA_TEST[r]->setFocusPolicy(Qt::NoFocus);
    IVA_IS[r] = MakePanel(IVA_P[r], markers[r]);
    IVA_IS[r]->setFixedSize(8, 8);
    IVA_IS[r]->setAutoFillBackground(true);
    // Stays hidden until RefreshVatPanel meets a state that shows the marker, such as 3 or 4.
    IVA_IS[r]->hide();
    row->addWidget(IVA_PTEXT[r]);
    row->addWidget(IVA_TEST[r]);
    row->addWidget(IVA_IS[r]);
    grid->addWidget(IVA_P[r], 1, r * 2 + 1);
  }
  IVA_PSEGNO = new QLabel(parent);
  IVA_PSEGNO->setObjectName("IVA_PSEGNO");
  IVA_PTOTALE = new QLabel(parent);
  IVA_PTOTALE->setObjectName("IVA_PTOTALE");
  IVA_PSTATUS = new QLabel(parent);
  IVA_PSTATUS->setObjectName("IVA_PSTATUS");
  grid->addWidget(IVA_PSEGNO, 2, 0);
  grid->addWidget(IVA_PTOTALE, 2, 1, 1, 2);
  grid->addWidget(IVA_PSTATUS, 2, 3, 1, 3);
  IVA_BCONSOLIDA = MakeButton(parent, "IVA_BCONSOLIDA", QStringLiteral("Consolida"),
                              QStringLiteral("Consolida periodo\r\ne genera versamento .."));
  IVA_BVISF24 = MakeButton(parent, "IVA_BVISF24", QStringLiteral("F24"), QStringLiteral("Visualizza\r\nmodello F24 .."));
  IVA_TESTF24 = new QCheckBox(QStringLiteral("Inviato"), parent);
  IVA_TESTF24->setObjectName("IVA_TESTF24");
  IVA_TESTF24->hide();
  MakeCompact(IVA_BCONSOLIDA);
  MakeCompact(IVA_BVISF24);
  grid->addWidget(IVA_BCONSOLIDA, 3, 0, 1, 2);
  grid->addWidget(IVA_BVISF24, 3, 2, 1, 2);
  grid->addWidget(IVA_TESTF24, 3, 4, 1, 2);
  QFrame* note = MakePanel(parent, "IVA_NOTE");
  auto* noteRow = new QHBoxLayout(note);
  noteRow->setContentsMargins(0, 0, 0, 0);
  IVA_LABNOTE = new QLabel(note);
  IVA_LABNOTE->setObjectName("IVA_LABNOTE");
  IVA_LABNOTE->setWordWrap(true);
  noteRow->addWidget(IVA_LABNOTE);
  grid->addWidget(note, 4, 0, 1, 6);

  // The panel's buttons wait for the VAT services and an open company.
  auto companyOpen = [] { return CurrentCompanyOpen(); };
  // The checks look the service entry up when they run instead of copying it now, so an entry that
  // a subsystem sets after the panel is built still counts.
  for (QPushButton* b : {IVA_BPERIODO, IVA_BCONSOLIDA})
    AddButtonCheck(b, [companyOpen] { return companyOpen() && bool(MainServices().VatSettlementDialog); });
  for (QPushButton* b : {IVA_BPRIOR, IVA_BNEXT, IVA_BRESET})
    AddButtonCheck(b, [companyOpen] { return companyOpen() && bool(MainServices().LoadVatPeriodStatus); });
  AddButtonCheck(IVA_BLASTCONS,
                 [companyOpen] { return companyOpen() && bool(MainServices().LastConsolidatedVatPeriod); });
  connect(IVA_BPERIODO, &QPushButton::clicked, this, [this] { RunVatSettlement(); });
  connect(IVA_BCONSOLIDA, &QPushButton::clicked, this, [this] { RunVatSettlement(); });
  connect(IVA_BNEXT, &QPushButton::clicked, this, [this] { VatNext(); });
  connect(IVA_BPRIOR, &QPushButton::clicked, this, [this] { VatPrior(); });
  // An empty vatYear_ stands for "no period chosen", which makes RefreshVatPanel work out the
  // period from today's date.
  connect(IVA_BRESET, &QPushButton::clicked, this, [this] {
    vatYear_.clear();
    RefreshVatPanel();
  });
  connect(IVA_BLASTCONS, &QPushButton::clicked, this, [this] {
    if (!MainServices().LastConsolidatedVatPeriod) return;
    QString year;
    int period = 0;
    MainServices().LastConsolidatedVatPeriod(year, period);
    // An empty year means that no such period is known; the panel then stays on the period it
    // shows.
    if (!year.isEmpty()) SetVatPeriod(year, period);
  });
  connect(IVA_BVISF24, &QPushButton::clicked, this, [this] {
    // The key was left in this property by the last RefreshVatPanel. mid counts from 0, so mid(3,
    // 4) takes characters 4 to 7: a key beginning "ABC2023" gives the year "2023".
    const QString reference = property("crvF24Reference").toString();
    if (MainServices().ShowLinkedQuadro && !reference.isEmpty())
      MainServices().ShowLinkedQuadro(reference.mid(3, 4), QStringLiteral("F24"), reference, QString(), QString());
  });
}

// The year must not be empty: RefreshVatPanel reads an empty one as a request for today's period
// and would replace the given period too.
void TMainForm::SetVatPeriod(const QString& year, int period) {
  vatYear_ = year;
  vatPeriod_ = period;
  RefreshVatPanel();
}

// The step is made on a local copy, so when NextVatPeriod returns false the panel keeps its period
// and is not reloaded. Without a chosen year there is nothing to step from.
void TMainForm::VatNext() {
  if (vatYear_.isEmpty()) return;
  VatPeriodRef ref{vatYear_.toInt(), vatPeriod_};
  if (NextVatPeriod(ref, RecParacon.ANNOFISCALE)) SetVatPeriod(QString::number(ref.year), ref.period);
}

// The mirror of VatNext: a false result from PriorVatPeriod likewise leaves the shown period
// alone.
void TMainForm::VatPrior() {
  if (vatYear_.isEmpty()) return;
  VatPeriodRef ref{vatYear_.toInt(), vatPeriod_};
  if (PriorVatPeriod(ref, RecParacon.ANNOFISCALE)) SetVatPeriod(QString::number(ref.year), ref.period);
}

// Serves both the period button and the consolidation button. The panel's period number goes
// through SettlementPeriod before it reaches the dialog, and runAtOnce is false. The refresh
// afterwards reads the status again, so a period consolidated in the dialog shows its new state.
void TMainForm::RunVatSettlement() {
  if (!MainServices().VatSettlementDialog || vatYear_.isEmpty()) return;
  MainServices().VatSettlementDialog(vatYear_, SettlementPeriod(vatPeriod_), false);
  RefreshVatPanel();
}

// Reads the status of the chosen period and writes it to every widget of the panel. Without an
// open company it returns early, and the widgets keep what they showed before.
void TMainForm::RefreshVatPanel() {
  VatPeriodStatus status;
  status.periodText = QStringLiteral("...");
  if (!CurrentCompanyOpen()) return;
  // The year has to be set before the quarterly question, which is asked for that year. If the
  // service is missing, the period is worked out as not quarterly.
  if (vatYear_.isEmpty()) {
    const QDate today = Today();
    vatYear_ = QString::number(today.year());
    const bool quarterly = MainServices().IsQuarterlyVatYear && MainServices().IsQuarterlyVatYear(vatYear_);
    vatPeriod_ = VatPeriodOfDate(today, quarterly);
  }
  // The result is not used: fields the service leaves alone, or all of them when the entry is
  // empty, show their defaults, with "..." as the period text.
  if (MainServices().LoadVatPeriodStatus) MainServices().LoadVatPeriodStatus(vatYear_, vatPeriod_, status);
  IVA_BPERIODO->setText(status.periodText);
  for (int r = 0; r < 3; ++r) {
    const int state = status.registerState[r];
    bool boxShown = true;
    // State 1 replaces the box with a text, and state 2 shows an unchecked box whatever
    // registerChecked says; neither has a marker. State 0 takes the loaded check without a marker,
    // while 3 and 4 take it with one.
    if (state == 1 || state == 2) {
      boxShown = state == 2;
      IVA_TEST[r]->setChecked(false);
      IVA_IS[r]->hide();
    } else {
      IVA_TEST[r]->setChecked(status.registerChecked[r]);
      IVA_IS[r]->setVisible(state != 0);
    }
    IVA_TEST[r]->setVisible(boxShown);
    if (boxShown) {
      IVA_PTEXT[r]->clear();
      // The state comes from a service and kHints has five entries per register, so the range is
      // tested before indexing; a state of 7 would get an empty hint.
      IVA_TEST[r]->setToolTip(state >= 0 && state <= 4 ? QString::fromUtf8(kHints[r][state]) : QString());
    } else {
      IVA_PTEXT[r]->setText(QStringLiteral("NP"));
      IVA_TEST[r]->setToolTip(QString());
    }
  }
  IVA_PSEGNO->setText(status.signText);
  IVA_PTOTALE->setText(status.totalText + QStringLiteral(" "));
  IVA_PSTATUS->setText(status.statusText);
  IVA_BCONSOLIDA->setToolTip(status.consolidated ? QStringLiteral("Periodo già consolidato")
                                                 : QStringLiteral("Consolida periodo\re genera versamento"));
  IVA_BCONSOLIDA->setText(status.consolidated ? QStringLiteral("Consolidato") : QStringLiteral("Consolida"));
  IVA_LABNOTE->setText(status.note);
  const bool f24 = !status.f24Reference.isEmpty();
  // Kept on the form for the click handler of IVA_BVISF24. An empty reference overwrites the
  // previous period's key, and the button is disabled along with it.
  setProperty("crvF24Reference", status.f24Reference);
  IVA_BVISF24->setEnabled(f24);
  IVA_TESTF24->setEnabled(f24);
}

}  // namespace crv

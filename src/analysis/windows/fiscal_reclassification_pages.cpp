// The result pages of the fiscal reclassification window: their sets and
// grids, the run's results copied into them, the cell colours, print,
// export and the keys on the rows.
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/windows/analysis_grids.h"
#include "analysis/windows/fiscal_reclassification_window.h"
#include "analysis/windows/sub_account_codes_dialog.h"
#include "books/account_keys.h"
#include "framework/operator_boxes.h"
#include "framework/colour.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/account_card_dialog.h"
#include "printing/windows/auto_group.h"

namespace crv {
namespace {

// Colours ($BBGGRR).
constexpr int kSeparator = 0xEEEEEE, kCode = 0xB1A78F, kIncome = 0x729A91, kMultiYear = 0x9BF0FF, kOwned = 0xCCCCFF,
              kUnclassified = 0xE8E8FF, kUnclassifiedFont = 0x404080, kTotals = 0x71EAFF, kTitles = 0xE9DDD1,
              kNegative = 0x0000FF, kNavy = 0x800000;

// Reads a field of the row being painted by name, from the row buffer handed to the look, not from
// the set's current record. A set without the field, or a buffer too short for its index, gives an
// invalid QVariant, which converts to an empty string or 0, so callers compare the result without
// a check. The const_cast is there because the lookup is made on a const set.
QVariant Cell(const TDataSet& set, const TRecordBuffer& row, const char* name) {
  const TField* f = const_cast<TDataSet&>(set).FindField(QString::fromLatin1(name));
  return f && f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
}

// Turns the text red when the painted field is one of the named amounts and its value is below
// zero; a null amount converts to 0 and keeps its colour. It must run after the other text colours
// are set, or they would cover the red. Unlike Cell it indexes the row directly, so the buffer has
// to reach the field.
void NegativeRed(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look,
                 std::initializer_list<const char*> amounts) {
  for (const char* a : amounts)
    if (field.FieldName() == QLatin1String(a) && row[field.Index()].toDouble() < 0) look.color = ColorFromBgr(kNegative);
}

// Serves four schedule sets whose columns differ: the run's rows carry every possible value, and a
// value goes in only where the set has a field of that name. A field name misspelt in
// DefineResultSets or here therefore gives an empty column, not an error.
void Fill(TMemDataSet& set, const QList<ScheduleRow>& rows) {
  // Controls stay off for the whole refill, so a grid does not follow each append; nothing between
  // here and EnableControls may return early, or the grid would stay detached.
  set.DisableControls();
  set.EmptyTable();
  for (const ScheduleRow& r : rows) {
    set.Append();
    // A separator carries nothing but TIPORIGA "T", the mark the cell looks test for. It is posted
    // here because the continue skips the Post at the end of the loop.
    if (r.separator) {
      SetText(set, "TIPORIGA", QStringLiteral("T"));
      set.Post();
      continue;
    }
    // The field test is what lets one list of amounts serve all the schedules: DARE, for instance,
    // exists in RICACAPITALE_MEM and is passed over for RICAPARSET_MEM.
    auto amount = [&set](const char* name, Currency v) {
      if (set.FindField(QString::fromLatin1(name))) SetAmount(set, name, v);
    };
    auto text = [&set](const char* name, const QString& v) {
      if (set.FindField(QString::fromLatin1(name))) SetText(set, name, v);
    };
    text("COD", r.COD);
    text("DES", r.DES);
    // A row without COD leaves the item amounts null instead of writing zeros. If an item with a
    // SALDO of 300 is followed by a row that has only a CONTO, the 300 stands once, on the first
    // row, and the second shows its account amounts alone.
    if (!r.COD.isEmpty()) {
      amount("SEGNO", r.SEGNO);
      for (auto [name, v] : std::initializer_list<std::pair<const char*, Currency>>{{"SALDO", r.SALDO}, {"RETTIFICHE", r.RETTIFICHE}, {"SALDOFISC", r.SALDOFISC},
                             {"SALDOPREC", r.SALDOPREC}, {"DARE", r.DARE}, {"AVERE", r.AVERE}, {"SALDOPAR", r.SALDOPAR},
                             {"SALDOSET", r.SALDOSET}, {"QUOTAIND", r.QUOTAIND}, {"QUOTAANNO", r.QUOTAANNO},
                             {"RESIDUO", r.RESIDUO}})
        amount(name, v);
    }
    text("CONTO", r.CONTO);
    text("DESCONTO", r.DESCONTO);
    text("IDKEY", r.IDKEY);
    // The account half follows the same rule on its own key: without a CONTO its amounts stay
    // null, so an item with no account beneath it does not show a row of zeros. One row can hold
    // both halves.
    if (!r.CONTO.isEmpty()) {
      for (auto [name, v] : std::initializer_list<std::pair<const char*, Currency>>{{"CSALDO", r.CSALDO}, {"CRETTIFICHE", r.CRETTIFICHE}, {"CSALDOPREC", r.CSALDOPREC},
                             {"CDARE", r.CDARE}, {"CAVERE", r.CAVERE}, {"CSALDOPAR", r.CSALDOPAR},
                             {"CSALDOSET", r.CSALDOSET}, {"CTOTCESPITI", r.CTOTCESPITI}, {"CQUOTAMAX", r.CQUOTAMAX},
                             {"PERCDED", r.PERCDED}, {"TETTOMAX", r.TETTOMAX}})
        amount(name, v);
      // Written with SetNumber because the field is a float, not a currency; RICAPLURI_MEM is the
      // one schedule that defines it.
      if (set.FindField("CPERCMAN")) SetNumber(set, "CPERCMAN", r.CPERCMAN);
      // The three dates exist in RICAPARSET_MEM alone. An invalid date is skipped, which leaves
      // the field null and the cell blank.
      for (auto [name, d] : std::initializer_list<std::pair<const char*, QDate>>{{"DATACQ", r.DATACQ}, {"DATVEN", r.DATVEN}, {"LDATEND", r.LDATEND}})
        if (TField* f = set.FindField(QString::fromLatin1(name)); f && d.isValid()) f->SetValue(d);
    }
    set.Post();
  }
  // After the last Post the cursor stands at the end; going back to the first record before the
  // controls return lets the grid open at the top.
  set.First();
  set.EnableControls();
}

// The counterpart of Fill for the primary and secondary balances. Both sets are defined with
// identical fields, so the values are written without testing that a field exists; a field removed
// from that definition must be removed here too.
void FillList(TMemDataSet& set, const QList<ReclassifiedRow>& rows) {
  set.DisableControls();
  set.EmptyTable();
  for (const ReclassifiedRow& r : rows) {
    set.Append();
    if (r.separator) {
      SetText(set, "TIPORIGA", QStringLiteral("T"));
    } else {
      SetText(set, "CODFISC", r.CODFISC);
      SetText(set, "CODFISC_DES", r.CODFISC_DES);
      SetText(set, "ORDCEE", r.ORDCEE);
      SetText(set, "DESCEE", r.DESCEE);
      // The totals belong to the fiscal code, so they are written just on rows that name one,
      // while the account amounts below go on every row that is not a separator. A code with
      // accounts of 100 and 50 can thus show a total of 150 on its first row without repeating it
      // on the next.
      if (!r.CODFISC.isEmpty()) {
        SetAmount(set, "TOTALEPREC", r.TOTALEPREC);
        SetAmount(set, "TOTALE", r.TOTALE);
      }
      SetText(set, "COD", r.COD);
      SetText(set, "DES", r.DES);
      SetNumber(set, "QUOTAPERC", r.QUOTAPERC);
      SetAmount(set, "SALDOPREC", r.SALDOPREC);
      SetAmount(set, "SALDO", r.SALDO);
      SetAmount(set, "SALDOPREC_BIL", r.SALDOPREC_BIL);
      SetAmount(set, "SALDO_BIL", r.SALDO_BIL);
    }
    set.Post();
  }
  set.First();
  set.EnableControls();
}

}  // namespace

// Gives each set its fields: name, column title, type and, for strings, a length. The order
// matters beyond appearance: SetCellLooks picks the bold columns by position, counted from 0, so
// an entry inserted or moved here calls for new numbers there. It has to run before a set is
// filled, since Fill and FillList look the fields up by name.
void TWinDlgRicaFisc::DefineResultSets() {
  DefineGridSet(Dettagli, {{"MASTRO", "Ma", ftString, 2},
                           {"MASTRO_DES", "Mastro", ftString, 30},
                           {"CONTO", "Co", ftString, 2},
                           {"CONTO_DES", "Conto", ftString, 30},
                           {"COD", "Sottoc.", ftString, 8},
                           {"DES", "Descrizione ", ftString, 30},
                           {"PE", "T", ftString, 1},
                           {"CODFISC", "Codice", ftString, 7},
                           {"CODFISC_DES", "Riclassificazione fiscale", ftString, 60},
                           {"SALDOPREC", "31/12/", ftCurrency},
                           {"SALDO", "31/12/", ftCurrency},
                           {"ORDCEE", "UE", ftString, 6},
                           {"DESCEE", "Classe UE", ftString, 20},
                           {"RICADARE", "Rica UE dare", ftString, 16},
                           {"RICAAVERE", "Rica UE avere", ftString, 16},
                           {"RICAFISCIND", "Codice", ftString, 7},
                           {"RICAFISCIND_DES", "Riclassificazione quota inded./non soggetta", ftString, 60},
                           {"PERCIND", "di cui % ricl.", ftFloat},
                           {"TIPORIGA", nullptr, ftString, 1},
                           {"TIPO", nullptr, ftInteger}});
  // The operator may edit two fields of the details, DES and CODFISC; the others are locked. This
  // has to follow DefineGridSet, because the fields do not exist before it.
  for (int i = 0; i < Dettagli.FieldCount(); ++i) {
    TField* f = Dettagli.Fields(i);
    f->ReadOnly = f->FieldName() != "DES" && f->FieldName() != "CODFISC";
  }
  // One definition for both sets, because FillList and the cell look treat them alike. TOTALE is
  // at position 5, the column SetCellLooks makes bold.
  for (TMemDataSet* list : {&Bilancio, &BilancioSEC})
    DefineGridSet(*list, {{"CODFISC", "Codice", ftString, 7},
                          {"CODFISC_DES", "Riclassificazione fiscale", ftString, 60},
                          {"ORDCEE", "Ue", ftString, 6},
                          {"DESCEE", "Classe Ue", ftString, 20},
                          {"TOTALEPREC", "es. precedente", ftCurrency},
                          {"TOTALE", "Eserc. corrente", ftCurrency},
                          {"COD", "Conto", ftString, 8},
                          {"DES", "Descrizione conto", ftString, 50},
                          {"QUOTAPERC", "% Riclas.", ftFloat},
                          {"SALDOPREC", "s/do ricl. es. prec.", ftCurrency},
                          {"SALDO", "s/do ricl. es. fisc.", ftCurrency},
                          {"SALDOPREC_BIL", "s/do bil. es. prec.", ftCurrency},
                          {"SALDO_BIL", "s/do bil. es. fisc.", ftCurrency},
                          {"TIPORIGA", nullptr, ftString, 1}});
  // One record per fiscal item, filled by ShowResults. TIPO is not just data: its letter chooses
  // the background of COD in the summary grid.
  DefineGridSet(RICAFISC_MEM, {{"COD", "Codice", ftString, 7},
                               {"DES", "Riclassificazione fiscale", ftString, 60},
                               {"ORDCEE", "Ue", ftString, 6},
                               {"DESCEE", "Classe Ue", ftString, 20},
                               {"SALDOPREC", "s/do es. prec.te", ftCurrency},
                               {"SALDO", "s/do es. fiscale", ftCurrency},
                               {"OKRED", "Red", ftString, 1},
                               {"OKIRAP", "Irap", ftString, 1},
                               {"IRAS1", "Irap S1", ftString, 8},
                               {"OKIRAP_SOC", "Irap srl", ftString, 1},
                               {"IRA760", "Irap S2", ftString, 8},
                               {"IRARIP760", "Irap Var", ftString, 8},
                               {"TIPO", nullptr, ftString, 1},
                               {"GRUPPO", nullptr, ftString, 1},
                               {"TIPORIGA", nullptr, ftString, 1}});
  // Besides the item and account amounts this is the schedule with QUOTAIND, QUOTAANNO and
  // RESIDUO; Fill drops those three for the others. SALDO stands at position 2, its bold column.
  DefineGridSet(RICAPLURI_MEM, {{"COD", "Codice", ftString, 6},
                                {"DES", "Descrizione costo / ricavo pluriennale", ftString, 50},
                                {"SALDO", "Valore scheda", ftCurrency},
                                {"QUOTAIND", "Quota ind.", ftCurrency},
                                {"QUOTAANNO", "ded. es. fisc.", ftCurrency},
                                {"RESIDUO", "ded. es. succ.", ftCurrency},
                                {"CONTO", "Conto", ftString, 8},
                                {"DESCONTO", "Descrizione sottoconto / cespite", ftString, 30},
                                {"CSALDO", "s/do es. fiscale", ftCurrency},
                                {"CTOTCESPITI", "Valore cespite", ftCurrency},
                                {"CPERCMAN", "% Man", ftFloat},
                                {"CQUOTAMAX", "Max deducuib.", ftCurrency},
                                {"SEGNO", nullptr, ftCurrency},
                                {"IDKEY", nullptr, ftString, 20},
                                {"TIPORIGA", nullptr, ftString, 1}});
  // Filled by a loop of its own in ShowResults, not by Fill, as its rows have three levels: the
  // group (TOTCEE), the class (TOTALE) and the single item (SALDO).
  DefineGridSet(SIMFISC_MEM, {{"CODCEE", "Ue", ftString, 1},
                              {"TITCEE", "Gruppo Ue", ftString, 40},
                              {"INFOTIT", ".", ftString, 1},
                              {"TOTCEE", "Totale", ftCurrency},
                              {"ORDCEE", "Ue", ftString, 6},
                              {"DESCEE", "Classe Ue", ftString, 20},
                              {"TOTALE", "Totale", ftCurrency},
                              {"COD", "Codice", ftString, 8},
                              {"DES", "Riclassificazione fiscale", ftString, 60},
                              {"SALDO", "Valore", ftCurrency},
                              {"NRRIG", nullptr, ftInteger},
                              {"TIPORIGA", nullptr, ftString, 1}});
  // SALDO, RETTIFICHE and SALDOFISC stand at positions 2, 3 and 4, and the look makes 4 bold, the
  // amount for the schedule after its adjustments.
  DefineGridSet(RICACOMODO_MEM, {{"COD", "Codice", ftString, 6},
                                 {"DES", "Voce prospetto società di comodo", ftString, 50},
                                 {"SALDO", "s/do es. fiscale", ftCurrency},
                                 {"RETTIFICHE", "Rettifiche", ftCurrency},
                                 {"SALDOFISC", "s/do prospetto", ftCurrency},
                                 {"CONTO", "Conto", ftString, 8},
                                 {"DESCONTO", "Descrizione sottoconto / leasing", ftString, 30},
                                 {"CSALDO", "s/do es. fiscale", ftCurrency},
                                 {"CRETTIFICHE", "Rettifiche", ftCurrency},
                                 {"SEGNO", nullptr, ftCurrency},
                                 {"IDKEY", nullptr, ftString, 20},
                                 {"TIPORIGA", nullptr, ftString, 1}});
  // The account columns repeat the titles of the item columns; the names differ by a leading C, so
  // CDARE is the account's share beside DARE for the item.
  DefineGridSet(RICACAPITALE_MEM, {{"COD", "Codice", ftString, 6},
                                   {"DES", "Voce prospetto capitale / riserve", ftString, 50},
                                   {"SALDOPREC", "s/do es. prec.te", ftCurrency},
                                   {"DARE", "incrementi", ftCurrency},
                                   {"AVERE", "decrementi", ftCurrency},
                                   {"SALDO", "s/do es. fiscale", ftCurrency},
                                   {"CONTO", "Conto", ftString, 8},
                                   {"DESCONTO", "Descrizione sottoconto", ftString, 30},
                                   {"CSALDOPREC", "s/do es. prec.te", ftCurrency},
                                   {"CDARE", "incrementi", ftCurrency},
                                   {"CAVERE", "decrementi", ftCurrency},
                                   {"CSALDO", "s/do es. fiscale", ftCurrency},
                                   {"SEGNO", nullptr, ftCurrency},
                                   {"IDKEY", nullptr, ftString, 20},
                                   {"TIPORIGA", nullptr, ftString, 1}});
  // Two result columns, SALDOPAR and SALDOSET at positions 4 and 5, are both bold. It has no SEGNO
  // field, so Fill skips that value here.
  DefineGridSet(RICAPARSET_MEM, {{"COD", "Codice", ftString, 6},
                                 {"DES", "Riclassificazione beni strumentaili parametri/settori", ftString, 50},
                                 {"SALDO", "s/do es. fiscale", ftCurrency},
                                 {"RETTIFICHE", "rettifiche", ftCurrency},
                                 {"SALDOPAR", "val. rettificato", ftCurrency},
                                 {"SALDOSET", "val. al 31/12", ftCurrency},
                                 {"CONTO", "Cespite", ftString, 8},
                                 {"DESCONTO", "Descrizione cespite", ftString, 30},
                                 {"DATACQ", "in funzione dal", ftDate},
                                 {"DATVEN", "fino al ..", ftDate},
                                 {"LDATEND", "fine leasing", ftDate},
                                 {"CSALDO", "s/do fiscale", ftCurrency},
                                 {"PERCDED", "% ded.", ftCurrency},
                                 {"TETTOMAX", "Tetto max", ftCurrency},
                                 {"CRETTIFICHE", "Rettifiche", ftCurrency},
                                 {"CSALDOPAR", "Val. rettificato", ftCurrency},
                                 {"CSALDOSET", "Val. al 31/12", ftCurrency},
                                 {"IDKEY", nullptr, ftString, 20},
                                 {"TIPORIGA", nullptr, ftString, 1}});
}

// Builds the grids and fields on pages that must already exist, as must ListaDettagli, which gets
// its keys in the last loop. Each grid is tied to its set at creation, so ShowResults later needs
// to touch just the sets.
void TWinDlgRicaFisc::BuildResultPages() {
  // A layout built with the page as its parent installs itself there, and a widget accepts one
  // layout only. It is therefore used once per page, and not for PagComodo and PagSimFisc, which
  // place other controls beside their grid.
  auto place = [](QWidget* page, QWidget* w) { (new QVBoxLayout(page))->addWidget(w); };
  PageControlBilancio = new QTabWidget(PagBil);
  PageControlBilancio->setObjectName("PageControlBilancio");
  auto* primary = new QWidget(PageControlBilancio);
  primary->setObjectName("pagRicaPri");
  auto* secondary = new QWidget(PageControlBilancio);
  secondary->setObjectName("pagRicaSec");
  PageControlBilancio->addTab(primary, QStringLiteral("Riclassificazione primaria"));
  PageControlBilancio->addTab(secondary, QStringLiteral("Riclassificazione secondaria"));
  place(PagBil, PageControlBilancio);
  ListaBilancio = NewAnalysisGrid(primary, Config, QStringLiteral("ListaBilancio"), &Bilancio);
  place(primary, ListaBilancio);
  ListaBilancioSEC = NewAnalysisGrid(secondary, Config, QStringLiteral("ListaBilancioSEC"), &BilancioSEC);
  place(secondary, ListaBilancioSEC);
  ListaRiepilogo = NewAnalysisGrid(PagRiep, Config, QStringLiteral("ListaRiepilogo"), &RICAFISC_MEM);
  place(PagRiep, ListaRiepilogo);
  ListaRicaPluri = NewAnalysisGrid(PagRicaPluri, Config, QStringLiteral("ListaRicaPluri"), &RICAPLURI_MEM);
  place(PagRicaPluri, ListaRicaPluri);
  ListaComodo = NewAnalysisGrid(PagComodo, Config, QStringLiteral("ListaComodo"), &RICACOMODO_MEM);
  ListaCapitale = NewAnalysisGrid(PagCapitale, Config, QStringLiteral("ListaCapitale"), &RICACAPITALE_MEM);
  place(PagCapitale, ListaCapitale);
  ListaParSet = NewAnalysisGrid(pagParSet, Config, QStringLiteral("ListaParSet"), &RICAPARSET_MEM);
  place(pagParSet, ListaParSet);

  // Shared by the option boxes of two pages. The caller adds the box to a layout; the parent given
  // here owns it.
  auto check = [this](QWidget* parent, const char* name, const char* caption) {
    auto* b = new TMCheckBox(parent, Config);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->NotReadTable = b->NotWriteTable = true;
    return b;
  };
  auto* comodo = new QVBoxLayout(PagComodo);
  OKCOMCESP = check(PagComodo, "OKCOMCESP",
                    "Esegui calcolo a partire dai soli dati dell'archivio cespiti ! ( ad eccezione dei ricavi e var. "
                    "rimanenze )");
  comodo->addWidget(OKCOMCESP);
  comodo->addWidget(ListaComodo, 1);

  // The simulation page: its grid and the interest limit.
  auto* sim = new QVBoxLayout(PagSimFisc);
  ListaSimFisc = NewAnalysisGrid(PagSimFisc, Config, QStringLiteral("ListaSimFisc"), &SIMFISC_MEM);
  sim->addWidget(ListaSimFisc, 1);
  // Captions over their amounts, so that the two rows fit the window.
  auto* fields = new QGridLayout;
  // An amount typed by hand has its "man" box after it (creation order is
  // the focus order).
  auto amount = [&](TMEditNum*& e, const char* name, const char* caption, int row, int column,
                    TMCheckBox** manual = nullptr, const char* manualName = nullptr) {
    // A logical row takes two rows of the grid, caption above and amount below: row 0 uses 0 and
    // 1, row 1 uses 2 and 3. A third row of amounts would start at 4.
    fields->addWidget(new QLabel(QString::fromUtf8(caption), PagSimFisc), 2 * row, column);
    e = new TMEditNum(PagSimFisc, Config);
    e->setObjectName(QString::fromLatin1(name));
    e->SetNrDec(2);
    e->SetLenVis(13);
    e->NotReadTable = e->NotWriteTable = true;
    e->SetReadOnlyStyle();
    auto* cell = new QHBoxLayout;
    cell->addWidget(e);
    // The box is made just for the callers that pass a pointer, ROL_ECC and INT_RIP, and its
    // address is stored through that pointer. The amounts themselves all start in the read-only
    // style, these two included.
    if (manual) {
      *manual = check(PagSimFisc, manualName, "man");
      cell->addWidget(*manual);
    }
    fields->addLayout(cell, 2 * row + 1, column);
  };
  OKSIMROL = check(PagSimFisc, "OKSIMROL", "Rol");
  // Grid row 1 is the amount line of the first pair, so the box stands level with the ROL amounts
  // and not with their captions.
  fields->addWidget(OKSIMROL, 1, 0);
  amount(ROL_TOT, "ROL_TOT", "ROL", 0, 1);
  amount(ROL_30, "ROL_30", "30% (Rol)", 0, 2);
  amount(ROL_FRANC, "ROL_FRANC", "Franchigia", 0, 3);
  amount(ROL_ECC, "ROL_ECC", "Ecc. anno prec.", 0, 4, &OKECCROL_MAN, "OKECCROL_MAN");
  amount(ROL_LIM, "ROL_LIM", "Limite deduc.", 0, 5);
  amount(INT_PAS, "INT_PAS", "Interessi passivi", 1, 1);
  amount(INT_ATT, "INT_ATT", "- Interessi attivi", 1, 2);
  amount(INT_RIP, "INT_RIP", "+riporto dic.prec", 1, 3, &OKINTRIP_MAN, "OKINTRIP_MAN");
  amount(INT_DED, "INT_DED", "Quota deducibile", 1, 4);
  amount(INT_IND, "INT_IND", "Quota inded.", 1, 5);
  // Column 6 holds no widget; it takes up the spare width, so that the six columns before it stay
  // together at the left.
  fields->setColumnStretch(6, 1);
  // Starts checked and is then hidden, so the operator cannot change it and code that reads it
  // finds it on unless something else sets it.
  OKSIMSALDO = check(PagSimFisc, "OKSIMSALDO", "Saldo <> 0");
  OKSIMSALDO->SetValue(true);
  OKSIMSALDO->hide();
  sim->addLayout(fields);

  // Both keys end in GridKey, which tells the grids apart by pointer. A new grid needs an entry
  // here and, if its rows name an account, one in RowKey; without the latter the keys answer with
  // the invalid row message.
  for (TMDBGrid* grid : {ListaDettagli, ListaBilancio, ListaBilancioSEC, ListaComodo, ListaCapitale, ListaRicaPluri,
                         ListaParSet, ListaRiepilogo, ListaSimFisc}) {
    grid->onPressF3 = [this](TMDBGrid* g, TField*) { GridKey(g, Qt::Key_F3); };
    grid->onPressF7 = [this](TMDBGrid* g, TField*) { GridKey(g, Qt::Key_F7); };
  }
}

// Copies the finished run into the sets and fields and then styles the grids. It computes nothing
// itself, so run_ must be complete before the call. Each set is emptied first, so repeated calls
// replace the rows and do not add to them.
void TWinDlgRicaFisc::ShowResults() {
  // Lives until the method returns, so it spans the refill of every set and the styling at the
  // end; it has to be declared before the first set is touched.
  WindowGridsRefill refill(this);
  FillList(Bilancio, run_.primary.Rows());
  FillList(BilancioSEC, run_.secondary.Rows());
  RICAFISC_MEM.DisableControls();
  RICAFISC_MEM.EmptyTable();
  // This list has no separators: TIPORIGA is left unset on these records, so the separator look
  // does not apply to them.
  for (const FiscalItem& i : run_.items) {
    RICAFISC_MEM.Append();
    for (auto [name, v] : std::initializer_list<std::pair<const char*, QString>>{{"COD", i.COD}, {"DES", i.DES}, {"ORDCEE", i.ORDCEE}, {"DESCEE", i.DESCEE},
                           {"OKRED", i.OKRED}, {"OKIRAP", i.OKIRAP}, {"IRAS1", i.IRAS1}, {"OKIRAP_SOC", i.OKIRAP_SOC},
                           {"IRA760", i.IRA760}, {"IRARIP760", i.IRARIP760}, {"TIPO", i.TIPO}, {"GRUPPO", i.GRUPPO}})
      SetText(RICAFISC_MEM, name, v);
    SetAmount(RICAFISC_MEM, "SALDOPREC", i.SALDOPREC);
    SetAmount(RICAFISC_MEM, "SALDO", i.SALDO);
    RICAFISC_MEM.Post();
  }
  RICAFISC_MEM.First();
  RICAFISC_MEM.EnableControls();
  Fill(RICACOMODO_MEM, run_.dormant.Rows());
  Fill(RICACAPITALE_MEM, run_.capital.Rows());
  Fill(RICAPARSET_MEM, run_.assets.Rows());
  Fill(RICAPLURI_MEM, run_.multiYear.Rows());
  SIMFISC_MEM.DisableControls();
  SIMFISC_MEM.EmptyTable();
  int n = 0;
  for (const SimulationRow& r : run_.simulation) {
    SIMFISC_MEM.Append();
    // Numbers the rows from 1 in the order of the run, separators included: two rows, a separator
    // and another row get 1, 2, 3 and 4.
    SetNumber(SIMFISC_MEM, "NRRIG", ++n);
    // Set before the separator test on purpose of both kinds of row: a separator here keeps its
    // title, whereas in the other sets it carries the mark alone.
    SetText(SIMFISC_MEM, "TITCEE", r.TITCEE);
    if (r.separator) {
      SetText(SIMFISC_MEM, "TIPORIGA", QStringLiteral("T"));
    } else {
      SetText(SIMFISC_MEM, "CODCEE", r.CODCEE);
      SetText(SIMFISC_MEM, "INFOTIT", r.INFOTIT);
      SetText(SIMFISC_MEM, "ORDCEE", r.ORDCEE);
      SetText(SIMFISC_MEM, "DESCEE", r.DESCEE);
      SetText(SIMFISC_MEM, "COD", r.COD);
      SetText(SIMFISC_MEM, "DES", r.DES);
      // Totals of zero are left null, so rows without a group or class total stay blank there.
      // SALDO follows another rule: it is written whenever the row has a COD, even when it is 0.
      if (!r.TOTCEE.IsZero()) SetAmount(SIMFISC_MEM, "TOTCEE", r.TOTCEE);
      if (!r.TOTALE.IsZero()) SetAmount(SIMFISC_MEM, "TOTALE", r.TOTALE);
      if (!r.COD.isEmpty()) SetAmount(SIMFISC_MEM, "SALDO", r.SALDO);
    }
    SIMFISC_MEM.Post();
  }
  SIMFISC_MEM.First();
  SIMFISC_MEM.EnableControls();
  const InterestLimit& l = run_.limit;
  // The flag is up just while the code writes the amounts, which lets a change handler tell these
  // values from the operator's. It must be lowered straight after the loop, or later typing would
  // look like a program change as well.
  settingOptions_ = true;
  for (auto [e, v] : std::initializer_list<std::pair<TMEditNum*, Currency>>{{ROL_TOT, l.ROL_TOT}, {ROL_30, l.ROL_30}, {ROL_FRANC, l.ROL_FRANC}, {ROL_ECC, l.ROL_ECC},
                      {ROL_LIM, l.ROL_LIM}, {INT_PAS, l.INT_PAS}, {INT_ATT, l.INT_ATT}, {INT_DED, l.INT_DED},
                      {INT_IND, l.INT_IND}, {INT_RIP, l.INT_RIP}})
    e->SetValue(v);
  settingOptions_ = false;
  // Rows in either balance are enough, and so are loaded details with no result at all. With
  // neither, the three buttons are switched off again, so this also covers a run that came out
  // empty.
  const bool any = !run_.primary.Empty() || !run_.secondary.Empty();
  for (QPushButton* b : {BPRINT, BEXPORT, BSAVEFISC}) b->setEnabled(any || Dettagli.RecordCount() > 0);
  // Last, because fitting the text columns measures the contents that were just filled in.
  StyleResultGrids();
}

// Covers the grids that ShowResults fills; ListaDettagli is not among them, as its set is loaded
// elsewhere.
void TWinDlgRicaFisc::StyleResultGrids() {
  for (TMDBGrid* grid : {ListaBilancio, ListaBilancioSEC, ListaRiepilogo, ListaRicaPluri, ListaSimFisc, ListaComodo,
                         ListaCapitale, ListaParSet}) {
    StyleGrid(grid, true);
    grid->FitTextColumnsToContents();
  }
  // The simulation uses smaller fonts and gets lower rows. The loop has styled this grid as well,
  // so its own height is set afterwards. BPRINTClick passes the same 20 to the report.
  ListaSimFisc->verticalHeader()->setDefaultSectionSize(20);
}

// Installs one look per grid, called for each cell painted. The order inside is the priority:
// column heads, then a stop for highlighted cells and separators, then backgrounds, then negative
// amounts, since a later assignment wins. The looks keep pointers to the window, its grids and its
// sets, so these must outlive them.
void TWinDlgRicaFisc::SetCellLooks() {
  // The first column white and bold, the second navy, and the bold columns
  // of each grid; printed, the white column turns black.
  auto heads = [this](TMDBGrid* grid, TDataSet* set, std::initializer_list<int> bold) {
    // The list is copied because an initializer_list does not own its elements, and the returned
    // look is still called long after this method has ended.
    const QList<int> boldColumns(bold);
    return [=, this](const TField& field, const TDBGrid::TCellLook& in, TDBGrid::TCellLook& look) {
      (void)in;
      // Works by position, not by name, which is why the column order in DefineResultSets counts.
      // With {5} on ListaBilancio the bold column is TOTALE: CODFISC is 0, CODFISC_DES 1, ORDCEE
      // 2, DESCEE 3, TOTALEPREC 4.
      const int column = grid->ColumnOfField(field.FieldName());
      if (column == 0) {
        look.font.setBold(true);
        // A highlighted cell keeps the colour of the highlight. printingBlack_ is read through the
        // window at each call, so BPRINTClick can switch it without installing the looks again.
        if (!look.highlighted) look.color = printingBlack_ ? QColor(Qt::black) : QColor(Qt::white);
      }
      if (column == 1 && !look.highlighted) look.color = ColorFromBgr(kNavy);
      if (boldColumns.contains(column)) look.font.setBold(true);
      (void)set;
    };
  };
  // Returns true when it has painted a separator, and the caller then stops, so no code colour or
  // red amount is laid over the grey row.
  auto separator = [](const TDataSet& set, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    if (Cell(set, row, "TIPORIGA").toString() != "T") return false;
    look.color = Qt::black;
    look.background = ColorFromBgr(kSeparator);
    return true;
  };
  // Does not use heads, because the columns to stress are not the first two: the look goes by the
  // names PE and MASTRO_DES.
  ListaDettagli->OnCellLook = [this, separator](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    const QString name = field.FieldName();
    if (name == "PE") {
      look.font.setBold(true);
      if (!look.highlighted) look.color = printingBlack_ ? QColor(Qt::black) : QColor(Qt::white);
    }
    if (name == "MASTRO_DES") {
      look.font.setBold(true);
      if (!look.highlighted) look.color = ColorFromBgr(kNavy);
    }
    if (look.highlighted || separator(Dettagli, row, look)) return;
    NegativeRed(field, row, look, {"SALDO", "SALDOPREC"});
    const QString pe = Cell(Dettagli, row, "PE").toString();
    if (name == "PE") look.background = ColorFromBgr(pe == "E" ? kIncome : kCode);
    // Marks an economic row still to be classified: PE "E", a current balance other than zero and
    // neither CODFISC nor RICAFISCIND filled. With SALDO 150 and both codes empty every cell of
    // the row is tinted; a SALDO of 0 or either code leaves it alone. Coming last, it also covers
    // the PE background and the red of a negative balance.
    if (pe == "E" && Cell(Dettagli, row, "SALDO").toDouble() != 0 && Cell(Dettagli, row, "CODFISC").toString().isEmpty() &&
        Cell(Dettagli, row, "RICAFISCIND").toString().isEmpty()) {
      look.background = ColorFromBgr(kUnclassified);
      look.color = ColorFromBgr(kUnclassifiedFont);
    }
  };
  for (auto [grid, set] : std::initializer_list<std::pair<TMDBGrid*, TMemDataSet*>>{{ListaBilancio, &Bilancio}, {ListaBilancioSEC, &BilancioSEC}}) {
    auto head = heads(grid, set, {5});
    grid->OnCellLook = [set, head, separator](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
      head(field, look, look);
      if (look.highlighted || separator(*set, row, look)) return;
      if (field.FieldName() == "CODFISC") look.background = ColorFromBgr(kCode);
      // Rows whose COD starts with "PLU-" get the multi-year colour, a test on the prefix of the
      // key and not on a field of its own.
      if (field.FieldName() == "COD" && row[field.Index()].toString().startsWith("PLU-"))
        look.background = ColorFromBgr(kMultiYear);
      NegativeRed(field, row, look, {"SALDO", "SALDOPREC", "SALDO_BIL", "SALDOPREC_BIL", "TOTALE", "TOTALEPREC"});
    };
  }
  {
    auto head = heads(ListaRiepilogo, &RICAFISC_MEM, {5});
    ListaRiepilogo->OnCellLook = [this, head, separator](const TField& field, const TRecordBuffer& row,
                                                         TDBGrid::TCellLook& look) {
      head(field, look, look);
      if (look.highlighted || separator(RICAFISC_MEM, row, look)) return;
      // R and A share one background, C and P the other; any other TIPO keeps the default. Just
      // the COD cell is coloured, not the row.
      if (field.FieldName() == "COD") {
        const QString kind = Cell(RICAFISC_MEM, row, "TIPO").toString();
        if (kind == "R" || kind == "A") look.background = ColorFromBgr(kCode);
        if (kind == "C" || kind == "P") look.background = ColorFromBgr(kIncome);
      }
      NegativeRed(field, row, look, {"SALDO", "SALDOPREC"});
    };
  }
  // What differs between the four schedule looks, kept as data so that one loop can install them
  // all. leasing and owned say whether the keys "LEA-" and "ANN-" are coloured in that grid.
  struct Schedule {
    TMDBGrid* grid;
    TMemDataSet* set;
    std::initializer_list<int> bold;
    std::initializer_list<const char*> amounts;
    bool leasing, owned;
  };
  const Schedule schedules[] = {
      {ListaComodo, &RICACOMODO_MEM, {4}, {"SALDO", "RETTIFICHE", "SALDOFISC", "CSALDO", "CRETTIFICHE"}, true, true},
      {ListaCapitale, &RICACAPITALE_MEM, {5}, {"SALDOPREC", "SALDO", "CSALDOPREC", "CSALDO"}, false, false},
      {ListaParSet, &RICAPARSET_MEM, {4, 5}, {"SALDO", "RETTIFICHE", "SALDOPAR", "SALDOSET", "CSALDO", "CRETTIFICHE"}, true, true},
      {ListaRicaPluri, &RICAPLURI_MEM, {2}, {"SALDO", "CSALDO", "CTOTCESPITI", "CQUOTAMAX"}, false, true},
  };
  for (const Schedule& s : schedules) {
    auto head = heads(s.grid, s.set, s.bold);
    // The fields of the entry are copied into locals for the look to capture. The schedules array
    // ends with this method, and a copied initializer_list would still point into it.
    const QList<const char*> amounts(s.amounts);
    TMemDataSet* set = s.set;
    const bool leasing = s.leasing, owned = s.owned;
    s.grid->OnCellLook = [=](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
      head(field, look, look);
      if (look.highlighted || separator(*set, row, look)) return;
      if (field.FieldName() == "COD") look.background = ColorFromBgr(kCode);
      if (field.FieldName() == "CONTO") {
        const QString key = row[field.Index()].toString();
        if (leasing && key.startsWith("LEA-")) look.background = ColorFromBgr(kMultiYear);
        if (owned && key.startsWith("ANN-")) look.background = ColorFromBgr(kOwned);
      }
      // Same rule as NegativeRed, written out because the names are now in a QList and that
      // function takes an initializer_list. Amounts left out of the table, such as DARE and AVERE,
      // stay in the normal colour even when negative.
      for (const char* a : amounts)
        if (field.FieldName() == QLatin1String(a) && row[field.Index()].toDouble() < 0) look.color = ColorFromBgr(kNegative);
    };
  }
  ListaSimFisc->OnCellLook = [this](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    const QString name = field.FieldName();
    // Fonts are set before the test for highlighted cells, so the text does not change size when
    // the operator moves onto a row.
    look.font.setPointSize(8);
    look.font.setBold(false);
    if (name == "CODCEE" || name == "ORDCEE") {
      look.font.setPointSize(10);
      look.font.setBold(true);
    }
    if (name == "TOTCEE" || name == "TOTALE" || name == "DESCEE" || name == "TITCEE") look.font.setPointSize(10);
    if (name == "COD") look.font.setPointSize(9);
    if (look.highlighted) return;
    const bool separatorRow = Cell(SIMFISC_MEM, row, "TIPORIGA").toString() == "T";
    const QString mark = Cell(SIMFISC_MEM, row, "CODCEE").toString();
    // CODCEE steers the row. With "T" TOTCEE is bold on the totals colour, TOTALE is bold, and the
    // title is bold on white; with "=" the totals look the same but the title keeps its own
    // colour. Another mark colours just the code and title, and an empty one leaves both white.
    // Separators get none of this.
    if (!separatorRow) {
      if (name == "CODCEE") look.background = mark.isEmpty() ? QColor(Qt::white) : ColorFromBgr(kCode);
      if ((name == "TOTCEE" || name == "TOTALE") && (mark == "T" || mark == "=")) {
        look.font.setBold(true);
        if (name == "TOTCEE") look.background = ColorFromBgr(kTotals);
      }
      if (name == "ORDCEE") look.color = ColorFromBgr(kNavy);
      if (name == "TITCEE") {
        look.background = mark.isEmpty() ? QColor(Qt::white) : ColorFromBgr(kTitles);
        if (mark == "T") {
          look.background = Qt::white;
          look.font.setBold(true);
        }
      }
    }
    // Goes by field type where the other grids use lists of names, so TOTCEE, TOTALE and SALDO are
    // covered together. It comes after the navy and title colours so that the red is the one that
    // stays.
    if (field.DataType() == ftCurrency && row[field.Index()].toDouble() < 0) look.color = ColorFromBgr(kNegative);
  };
}

// Maps the visible page to its grid; the balance page has two, chosen by its inner tab. The last
// return serves pagParSet, and it would also catch a page added without a line here.
TMDBGrid* TWinDlgRicaFisc::CurrentGrid() const {
  QWidget* page = PageControl->currentWidget();
  if (page == PagRica) return ListaDettagli;
  if (page == PagBil) return PageControlBilancio->currentIndex() == 0 ? ListaBilancio : ListaBilancioSEC;
  if (page == PagRiep) return ListaRiepilogo;
  if (page == PagRicaPluri) return ListaRicaPluri;
  if (page == PagSimFisc) return ListaSimFisc;
  if (page == PagComodo) return ListaComodo;
  if (page == PagCapitale) return ListaCapitale;
  return ListaParSet;
}

void TWinDlgRicaFisc::FocusCurrentGrid() { CurrentGrid()->setFocus(Qt::OtherFocusReason); }

// Gives the account key from the current record of the grid's set. The summary, simulation and
// asset grids have none, so the empty string sends their keys to the error in GridKey.
QString TWinDlgRicaFisc::RowKey(TMDBGrid* grid) const {
  TDataSet* set = grid->DataSet();
  if (grid == ListaDettagli || grid == ListaBilancio || grid == ListaBilancioSEC) return TextOf(*set, "COD");
  if (grid == ListaComodo || grid == ListaCapitale || grid == ListaRicaPluri) return TextOf(*set, "CONTO");
  return QString();
}

// F7 shows the movements of the row's account, while F3 opens the editor of its codes and brings
// the results up to date when something changed. The key is copied at the start, since the reload
// empties the set it came from.
void TWinDlgRicaFisc::GridKey(TMDBGrid* grid, int key) {
  const QString code = RowKey(grid);
  // These prefixes mark rows built from the asset archive, which have no account codes to edit.
  // The test depends on the grid: "PRO-" counts for ListaRicaPluri but not for ListaComodo. It
  // stops F3 alone; F7 goes on to the account check below.
  const bool fromAssets = (grid == ListaComodo && (code.startsWith("LEA-") || code.startsWith("AMM-"))) ||
                          (grid == ListaRicaPluri &&
                           (code.startsWith("PRO-") || code.startsWith("AMM-") || code.startsWith("LEA-")));
  if (key == Qt::Key_F3 && fromAssets) {
    ShowErrorBox(QStringLiteral("Voce variabile dall'archivio cespiti"));
    return;
  }
  // An empty key, as on a separator, and a key for which no description is found are both refused,
  // so neither dialog opens on something that is not a known account.
  if (code.isEmpty() || GetAccountDescription(code).isEmpty()) {
    ShowErrorBox(QStringLiteral("Riga non valida\rnon contiene un sottoconto"));
    return;
  }
  if (key == Qt::Key_F7) {
    TWinDlgSpunta movements(this);
    movements.ShowAccountMovements(code);
    return;
  }
  TWinDLGRICAUE_F1 editor(this);
  editor.Execute(code);
  // Leaving the editor without a change skips the reload and keeps the operator's row as it is.
  if (!editor.Changed) return;
  Changed = true;
  LocateCode = code;
  // A change made from the details reloads the details themselves; from any other grid it is the
  // simulation that is computed again.
  if (grid == ListaDettagli) {
    ClearDetails();
    LoadDetails();
  } else {
    ComputeSimulation();
  }
  // The reload loses the current row, so it is found again by the key read at the start. The field
  // must be the one RowKey used for the grid: COD for the details and balances, CONTO for the
  // schedules.
  grid->DataSet()->Locate(grid == ListaDettagli || grid == ListaBilancio || grid == ListaBilancioSEC ? "COD" : "CONTO",
                          code, loCaseInsensitive);
}

// Prints the grid of the visible page under a title whose lines are split by \r. The secondary
// balance, for example, gets three: the name, "riclassificazione secondaria" and the fiscal year.
// The order of the title tests must agree with CurrentGrid, which picks the grid separately.
void TWinDlgRicaFisc::BPRINTClick() {
  if (!loaded_) return;
  QWidget* page = PageControl->currentWidget();
  const QString year = "\resercizio fiscale " + year_;
  QString title;
  if (page == PagRica) title = "Riclassificazione fiscale" + year;
  else if (page == PagBil)
    title = PageControlBilancio->currentIndex() == 0 ? "Bilancio riclassificato\rriclassificazione primaria" + year
                                                      : "Bilancio riclassificato\rriclassificazione secondaria" + year;
  else if (page == PagRiep) title = "Bilancio riclassificato" + year + "\rprospetto riepilogativo";
  else if (page == PagSimFisc) title = "Bilancio riclassificato" + year + "\rsimulazione fiscale";
  else if (page == PagComodo) title = QString::fromUtf8("Prospetto società di comodo") + year;
  else if (page == PagCapitale) title = "Prospetto capitale / riserve" + year;
  else if (page == pagParSet) title = "Prospetto beni strumentali" + year;
  else title = "Prospetto costi/ricavi pluriennali" + year;
  TMDBGrid* grid = CurrentGrid();
  TDataSet* set = grid->DataSet();
  set->DisableControls();
  // The summary and the simulation hand their grid to the report as the source and keep their
  // screen colours; for the others the looks turn the white first column black, as it would vanish
  // on paper.
  const bool ownLook = grid == ListaRiepilogo || grid == ListaSimFisc;
  // Has to be set before the report asks the looks for colours and cleared once it is done, or the
  // screen would show the black column too. The inner block ends the report's life before the flag
  // is cleared.
  printingBlack_ = !ownLook;
  {
    TAutoGroup report;
    if (ownLook) report.SourceGrid = grid;
    if (grid == ListaSimFisc) report.RowHeight = 20;
    report.PrintGrid(*grid, title);  // a failed print is not told again
  }
  printingBlack_ = false;
  // Printing may leave the cursor anywhere, so the set returns to its first record while the
  // controls are still off; the operator's row is not kept.
  set->First();
  set->EnableControls();
}

// The button state is tested here as well, so a call that does not come from the button obeys it
// too. The asset schedule is not exported: the method returns without a message. The file chooser
// is passed as a function for the export to call.
void TWinDlgRicaFisc::BEXPORTClick() {
  if (!BEXPORT->isEnabled()) return;
  TMDBGrid* grid = CurrentGrid();
  if (grid == ListaParSet) return;
  ExportGridToFile(*grid->DataSet(), ChooseExportFile);
}

}  // namespace crv

/*
 * Gathers the limits for a run of ledger cards in a dialog and prints the cards, one report each
 * or all as one continuous text. The selection mode decides which code fields are open; ConfirmNew
 * checks the input, turns it into a key range and hands it to PrintCards. That method probes for
 * accounts, asks the print options, then takes general accounts, customers and suppliers in turn,
 * building one card at a time. Both layouts print through hidden grids bound to in-memory tables,
 * which are emptied afterwards so that the window can print again.
 */
#include "printing/windows/ledger_cards_window.h"

#include <QVBoxLayout>

#include "books/account_keys.h"
#include "books/company_context.h"
#include "common/periods.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "printing/engine/account_balances.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

TWinSTAMPASC::TWinSTAMPASC(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSTAMPASC");
  setWindowTitle(QStringLiteral("Stampa mastrini contabilità"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("STAMPASC");
  Config->ClassPrint = QStringLiteral("STAMPASC");
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("Stampa"));

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  // The option numbers are the modes tested in SELMODEChangeValue, ConfirmNew and the kind check,
  // so inserting or reordering options here means changing those tests as well.
  SELMODE = r.Radio("SELMODE", QStringLiteral(" Tipo di stampa ...."),
                    {QStringLiteral("&0 - Nessuna scelta ..."), QStringLiteral("&1 - Tutti i sottoconti"),
                     QStringLiteral("&2 - Per mastro"), QStringLiteral("&3 - Per conto"),
                     QStringLiteral("&4 - Tutti i clienti"), QStringLiteral("&5 - Tutti i fornitori"),
                     QStringLiteral("&6 - Singolo sottoconto")},
                    2);
  r.Row();
  TESTSALDO = r.Radio("TESTSALDO", QStringLiteral(" Test saldo  .."),
                      {QStringLiteral("&0 - Tutti ..."), QStringLiteral("&1 - con Saldo <>0")});
  OKSTPCONT = r.Radio("OKSTPCONT", QStringLiteral(" Stampa in continuo ..."),
                      {QStringLiteral("&0 - Schede su pagine diverse"), QStringLiteral("&1 - Stampa in continuo ...")});
  r.Row();
  DAT1 = r.Date("DAT1", QStringLiteral("dalla data -»"));
  DAT1->Required = true;
  DAT2 = r.Date("DAT2", QStringLiteral("alla data -»"));
  DAT2->Required = true;
  r.Row();
  MASTRO = r.Code("MASTRO", QStringLiteral("Mastro"), 2, QStringLiteral("MASTRI"), &MASTRO_DES);
  CONTO = r.Code("CONTO", QStringLiteral("Conto"), 2, QStringLiteral("CONTI"), &CONTO_DES, QStringLiteral("CONTO"));
  r.Row();
  CODSOTTOC = r.Code("CODSOTTOC", QStringLiteral("Sottoconto"), 8, QStringLiteral("DESCONTI"), &CODSOTTOC_DES,
                     QStringLiteral("KEYCONTO"));
  r.Row();
  SELCONTO1 = r.Code("SELCONTO1", QStringLiteral("dal sottoconto .."), 8, QStringLiteral("DESCONTI"), &SELCONTO1_DES,
                     QStringLiteral("KEYCONTO"));
  r.Row();
  SELCONTO2 = r.Code("SELCONTO2", QStringLiteral(".. al sottoconto"), 8, QStringLiteral("DESCONTI"), &SELCONTO2_DES,
                     QStringLiteral("KEYCONTO"));
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro"), 4, QStringLiteral("CENTRI"), &CENTRI_DES);
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 4, QStringLiteral("UNIPRO"), &UNIPRO_DES);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  // The order of these definitions matters: the titles and widths below are matched to the fields
  // by index, while PrintCard fills them by name.
  STAMPA.FieldDefs().Add(QStringLiteral("DATREG"), ftDateTime);
  STAMPA.FieldDefs().Add(QStringLiteral("DES"), ftString, 50);
  STAMPA.FieldDefs().Add(QStringLiteral("DARE"), ftFloat);
  STAMPA.FieldDefs().Add(QStringLiteral("AVERE"), ftFloat);
  STAMPA.FieldDefs().Add(QStringLiteral("SALDO"), ftFloat);
  STAMPA.FieldDefs().Add(QStringLiteral("CONTRO"), ftString, 8);
  STAMPA.FieldDefs().Add(QStringLiteral("DESCONTRO"), ftString, 15);
  STAMPA.Open();
  // Both arrays run parallel to the seven field definitions. A new column needs an entry at the
  // same position in each, and a higher loop bound.
  const char* titles[] = {"Data reg", "Descrizione operazione", "Dare", "Avere", "Saldo", "Co Part.", "Descr.ne contr."};
  const int widths[] = {10, 50, 15, 15, 15, 8, 15};
  for (int i = 0; i < 7; ++i) {
    STAMPA.Fields(i)->DisplayLabel = QString::fromUtf8(titles[i]);
    STAMPA.Fields(i)->DisplayWidth = widths[i];
  }
  STAMPA.FieldByName(QStringLiteral("DARE"))->Tag = 100;
  STAMPA.FieldByName(QStringLiteral("AVERE"))->Tag = 100;
  // The grid is never shown. It exists to be passed to PrintReportRows together with its table.
  ListaStampa = new TDBGrid(this);
  ListaStampa->setObjectName("ListaStampa");
  ListaStampa->SetDataSet(&STAMPA);
  StyleGrid(ListaStampa);
  SetGridFont(ListaStampa, QStringLiteral("Courier New"), 8);
  ListaStampa->hide();

  // One row holds one finished line of text from ContinuousCardLines. The fixed-pitch font set
  // below keeps the amounts inside those lines in column.
  STAMPACONTINUA.FieldDefs().Add(QStringLiteral("RIGA"), ftString, 134);
  STAMPACONTINUA.Open();
  STAMPACONTINUA.Fields(0)->DisplayLabel = QStringLiteral(" ");
  STAMPACONTINUA.Fields(0)->DisplayWidth = 132;
  ListaStampaContinua = new TDBGrid(this);
  ListaStampaContinua->setObjectName("ListaStampaContinua");
  ListaStampaContinua->SetDataSet(&STAMPACONTINUA);
  StyleGrid(ListaStampaContinua);
  SetGridFont(ListaStampaContinua, QStringLiteral("Courier New"), 8);
  ListaStampaContinua->hide();

  Config->FocusNEW = SELMODE;
  SELMODE->OnChangeValue = [this](QObject*, int, int value) { SELMODEChangeValue(value); };
  // The accounts offered are those of the chosen ledger.
  CONTO->Link.WhereSubsel = QStringLiteral("MASTRO='%1'");
  // The filter parameter must change before TestLinkRecord runs, so that an account already typed
  // is looked up under the new ledger and not under the former one.
  MASTRO->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    CONTO->Link.WhereP1 = value;
    CONTO->TestLinkRecord();
  };
  for (TMEditStr* e : {CODSOTTOC, SELCONTO1, SELCONTO2}) e->Link.LibName = QStringLiteral("SOTTOC");
  // Makes a validator bound to one limit field. A blank limit passes, because the limits are
  // optional in the modes that open them.
  auto kindCheck = [this](TMEditStr* edit) {
    return [this, edit](QObject*, bool& abort) {
      const QString key = edit->Value().trimmed();
      if (key.isEmpty()) return;
      const int mode = SELMODE->Value();
      // Modes 1, 4 and 5 each accept their own kind of key, and the other modes accept any. With
      // mode 4, for example, a supplier key fails all four alternatives, so the message appears
      // and abort is set.
      const bool ok = (mode == 1 && IsGeneralAccount(key)) || (mode == 4 && IsCustomerKey(key)) ||
                      (mode == 5 && IsSupplierKey(key)) || (mode != 1 && mode != 4 && mode != 5);
      if (!ok) {
        ShowErrorBox(QStringLiteral("Tipo di sottoconto errato"));
        abort = true;
      }
    };
  };
  SELCONTO1->OnValid = kindCheck(SELCONTO1);
  SELCONTO2->OnValid = kindCheck(SELCONTO2);
  // The handler on the first date fills both ends of the period with the company's year, so DAT2
  // has no handler of its own.
  DAT1->OnDefault = [this](QObject*) {
    const CompanyContext company = CurrentCompanyContext();
    DAT1->SetValue(company.YearStart());
    DAT2->SetValue(company.YearEnd());
  };
  resize(760, 520);
}

TWinSTAMPASC::~TWinSTAMPASC() = default;

// Clears all five codes first, so that one typed for the former mode can't reach Choice(). Then
// mode 2 opens the ledger, mode 3 ledger and account, mode 6 the single subaccount, and modes 1, 4
// and 5 the two limits, which stay optional. Mode 0 leaves all five closed.
void TWinSTAMPASC::SELMODEChangeValue(int mode) {
  for (TMEditStr* e : {CODSOTTOC, CONTO, MASTRO, SELCONTO1, SELCONTO2}) e->SetValue(QString());
  // Required is written on both paths. A field that was mandatory in the former mode must not stay
  // so once it is disabled, since the operator could no longer fill it in.
  auto set = [](TMEditStr* e, bool on, bool required) {
    if (on)
      e->EnableField();
    else
      e->DisableField();
    e->Required = required;
  };
  const bool limits = mode == 1 || mode == 4 || mode == 5;
  set(MASTRO, mode == 2 || mode == 3, mode == 2 || mode == 3);
  set(CONTO, mode == 3, mode == 3);
  set(CODSOTTOC, mode == 6, mode == 6);
  set(SELCONTO1, limits, false);
  set(SELCONTO2, limits, false);
}

void TWinSTAMPASC::InitDisplay() {
  TWinNormal::InitDisplay();
  SELMODE->SetValue(0);
  TESTSALDO->SetValue(0);
  OKSTPCONT->SetValue(1);
  // Called directly so that the field states are right whether or not SetValue(0) above reported a
  // change.
  SELMODEChangeValue(0);
  // The cost centre can be entered only when the company's parameters have OKANA set.
  if (CurrentCompanyContext().Paracon().OKANA)
    CODCENTRO->EnableField();
  else
    CODCENTRO->DisableField();
  SaveKeyState();
  UpdateKeyPanel();
}

// Takes one snapshot of the form. Codes are trimmed so that a field holding only blanks counts as
// empty in later tests, such as those in PrintCard.
LedgerCardChoice TWinSTAMPASC::Choice() const {
  LedgerCardChoice c;
  c.SELMODE = SELMODE->Value();
  c.TESTSALDO = TESTSALDO->Value();
  c.DAT1 = DAT1->Date();
  c.DAT2 = DAT2->Date();
  c.MASTRO = MASTRO->Value().trimmed();
  c.CONTO = CONTO->Value().trimmed();
  c.CODSOTTOC = CODSOTTOC->Value().trimmed();
  c.SELCONTO1 = SELCONTO1->Value().trimmed();
  c.SELCONTO2 = SELCONTO2->Value().trimmed();
  c.SELCONTO1_DES = SELCONTO1_DES->Value();
  c.SELCONTO2_DES = SELCONTO2_DES->Value();
  c.CODCENTRO = CODCENTRO->Value().trimmed();
  c.UNIPRO = UNIPRO->Value().trimmed();
  return c;
}

// Answers false on every path, even after a print, and drops the result of PrintCards: the
// confirmation never counts as completed, and the window stays open for the next print.
bool TWinSTAMPASC::ConfirmNew() {
  // The field still being edited must be committed before any value is read, or the checks would
  // see its old content.
  if (!CommitCurrentField()) return false;
  if (SELMODE->Value() == 0) {
    ShowErrorBox(QStringLiteral("Selezionare il tipo di stampa"));
    return false;
  }
  if (!Config->CheckRequiredFields()) return false;
  if (const QString refusal = ReversedPeriodRefusal(DAT1->Date(), DAT2->Date()); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"))) return false;
  CompanyContext company = CurrentCompanyContext();
  QString first, last;
  // Two different endings are told apart here: a failed lookup shows its own message, while a
  // lookup that succeeds but leaves either end of the range blank is reported below as no account
  // selected.
  if (Outcome range = LedgerCardKeyRange(company, Choice(), &first, &last); !range) {
    ShowErrorBox(range.Message());
    return false;
  }
  if (first.isEmpty() || last.isEmpty()) {
    ShowErrorBox(QStringLiteral("Nessun sottoconto selezionato"));
    return false;
  }
  PrintCards(first, last);
  return false;
}

// Returns true when at least one report was printed. Choice() is read once, so all passes work
// from the same limits.
bool TWinSTAMPASC::PrintCards(const QString& first, const QString& last) {
  CompanyContext company = CurrentCompanyContext();
  const LedgerCardChoice choice = Choice();
  const bool continuous = OKSTPCONT->Value() != 0;
  std::vector<CardAccount> accounts;
  // The probe comes before the print options, so the operator isn't asked for a printer when there
  // is nothing to print. Its count also decides below whether preview and PDF are offered.
  if (Outcome probe = CardAccountsOfPass(company, choice, first, last, CardPass::Probe, &accounts); !probe) {
    ShowErrorBox(probe.Message());
    return false;
  }
  if (accounts.empty()) {
    ShowErrorBox(QStringLiteral("Non ci sono sottoconti movimentati nel periodo scelto"));
    return false;
  }
  // A PDF name skips the options dialog only for the continuous text; separate cards still ask.
  const bool silentPdf = continuous && !PdfFileName.isEmpty();
  if (!silentPdf) {
    // Separate cards are separate reports, so preview and PDF are withheld when there are several.
    // With 12 accounts on separate pages both flags are set; with one account, or in continuous
    // mode, neither is.
    if (accounts.size() > 1 && !continuous) {
      PrintOptions().NoPreview = true;
      PrintOptions().NoPdf = true;
    }
    if (!AskPrintOptions()) return false;
  }
  // Lives until the method returns, so it spans every report of the run and not only the first.
  TOptionsChosenScope chosen;
  STAMPACONTINUA.EmptyTable();
  const int decimals = company.Decimals().amount;
  bool interrupted = false, printed = false;
  // Each pass fetches its own accounts into the same vector. An interruption in one pass also
  // stops the passes after it.
  for (CardPass pass : {CardPass::GeneralAccounts, CardPass::Customers, CardPass::Suppliers}) {
    if (interrupted) break;
    if (Outcome r = CardAccountsOfPass(company, choice, first, last, pass, &accounts); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
    if (accounts.empty()) continue;
    // Indexed by the numeric value of the pass, so the enumeration must keep general accounts at
    // 1, customers at 2 and suppliers at 3.
    static const char* const names[] = {"", "sottoconti", "clienti", "fornitori"};
    ProgressOpen(QStringLiteral("Stampa schede ") + QString::fromLatin1(names[int(pass)]), int(accounts.size()));
    ProgressSetEscEnabled(true);
    for (const CardAccount& account : accounts) {
      LedgerCard card;
      bool empty = false;
      ProgressOpenSub(account.KEYCONTO, 0);
      // When Interrupt is set it replaces both the progress step and the question. Otherwise the
      // question appears only after the progress window reports an interruption, because && stops
      // at the first false.
      const auto stopLine = [this] {
        if (Interrupt) return Interrupt();
        ProgressStepSub();
        return ProgressInterrupted() && AskConfirmation(QStringLiteral("Interrompi la stampa?"));
      };
      // On failure the progress window is closed before the error box appears, and the lines
      // gathered so far are dropped instead of being printed as a partial text.
      if (Outcome r = BuildLedgerCard(company, choice, account, &card, &empty, stopLine); !r) {
        ProgressClose();
        ShowErrorBox(r.Message());
        STAMPACONTINUA.EmptyTable();
        return false;
      }
      if (!empty) {
        if (continuous) {
          // Only collects the lines. Printing waits until all passes are done, so that the cards
          // of all three kinds form one report.
          for (const QString& line : ContinuousCardLines(card, decimals)) {
            STAMPACONTINUA.Append();
            STAMPACONTINUA.Fields(0)->SetAsString(line);
            STAMPACONTINUA.Post();
          }
        } else {
          // PrintCard must stay on the left of ||. With printed first, the first success would
          // short-circuit the expression and no later card would be printed.
          printed = PrintCard(card, choice, decimals) || printed;
        }
      }
      ProgressStep();
      const bool stop = Interrupt ? Interrupt()
                                  : ProgressInterrupted() && AskConfirmation(QStringLiteral("Interrompi la stampa"));
      // A stop can come from within a card, through card.interrupted, or from the check between
      // accounts. Either one ends this loop and, through the flag, the remaining passes.
      if (card.interrupted || stop) {
        interrupted = true;
        break;
      }
    }
    ProgressClose();
  }
  // Reached after an interruption too, so the lines gathered up to then are still printed. The
  // table is empty when no card had content, and then the method answers false.
  if (continuous && !STAMPACONTINUA.IsEmpty()) {
    printed = PrintReportRows(*ListaStampaContinua, STAMPACONTINUA,
                              LedgerCardsTitle(choice, CENTRI_DES->Value(), UNIPRO_DES->Value()), PdfFileName);
  }
  STAMPACONTINUA.EmptyTable();
  return printed;
}

// Prints one card as a report of its own: optional notes on centre and production unit, then the
// rows, all through STAMPA, which is emptied before and after.
bool TWinSTAMPASC::PrintCard(const LedgerCard& card, const LedgerCardChoice& choice, int decimals) {
  STAMPA.EmptyTable();
  // The decimals come from the company's amount setting: 2 gives "###,###,###,###0.00".
  const QString format = QStringLiteral("###,###,###,###0.") + QString(decimals, '0');
  for (const char* name : {"DARE", "AVERE", "SALDO"}) STAMPA.FieldByName(QString::fromLatin1(name))->DisplayFormat = format;
  // Adds a row that carries only a description; its date and amounts stay unset.
  auto note = [this](const QString& text) {
    STAMPA.Append();
    STAMPA.FieldByName(QStringLiteral("DES"))->SetAsString(text);
    STAMPA.Post();
  };
  if (!choice.CODCENTRO.isEmpty()) note(QStringLiteral("Centro di costo : ") + CENTRI_DES->Value());
  if (!choice.UNIPRO.isEmpty()) note(QStringLiteral("Unità produttiva: ") + UNIPRO_DES->Value());
  for (const CardRow& r : card.rows) {
    STAMPA.Append();
    // A row without a valid date leaves the column unset. The field is a date with time, hence the
    // midnight.
    if (r.DATREG.isValid()) STAMPA.FieldByName(QStringLiteral("DATREG"))->SetAsDateTime(QDateTime(r.DATREG, QTime(0, 0)));
    STAMPA.FieldByName(QStringLiteral("DES"))->SetAsString(r.DES);
    STAMPA.FieldByName(QStringLiteral("DARE"))->SetAsFloat(r.DARE.ToDouble());
    STAMPA.FieldByName(QStringLiteral("AVERE"))->SetAsFloat(r.AVERE.ToDouble());
    // The running balance is taken from the card as built; nothing is summed up again here.
    STAMPA.FieldByName(QStringLiteral("SALDO"))->SetAsFloat(r.SALDO.ToDouble());
    STAMPA.FieldByName(QStringLiteral("CONTRO"))->SetAsString(r.CONTRO);
    STAMPA.FieldByName(QStringLiteral("DESCONTRO"))->SetAsString(r.DESCONTRO);
    STAMPA.Post();
  }
  QStringList heading = card.heading;
  while (heading.size() < 3) heading << QString();
  // The totals the printer adds under debit and credit are the widest.
  const int totals = int(std::max(ReportAmount(card.totalDebit, decimals).size(),
                                  ReportAmount(card.totalCredit, decimals).size()));
  // 15 is the width the constructor gave these three columns. The fit is repeated for each card,
  // after its rows are in and before it is printed.
  FitAmountColumns(STAMPA, {QStringLiteral("DARE"), QStringLiteral("AVERE"), QStringLiteral("SALDO")}, 15, totals);
  const bool ok = PrintReportRows(*ListaStampa, STAMPA, heading.join('\r'));
  STAMPA.EmptyTable();
  return ok;
}

}  // namespace crv

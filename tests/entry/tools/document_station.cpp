// Another workstation with a document window, for the tests of two
// stations on one company. Started with its station id, it reads one
// command per line and answers one line: the result, a tab and the texts
// of the error boxes shown, joined by "|". Every question is answered yes.
//   folders <program folder>       the installation the test made
//   open <company database> <operator>   logged in as the operator
//   window purchase|sales|journal  the window the next commands use (the
//                                  purchase window until told)
//   edit <IDDOC> | delete <IDDOC>  the window's Ctrl+Enter / Del on it
//   set <control> <text>           while changing: the control holds text
//   save                           F2 on the change in progress
//   cancel                         Esc on the change in progress
//   read <IDDOC>                   what of the document this station sees:
//                                  MOVIVA/RIGIVA/GIOCON/MOVCON rows, the
//                                  suppliers' credit balance, last protocol
//   print journal|purchases <from> <to> <pdf>
//                                  a definitive print of the general journal
//                                  or of the purchase register 00001/A of
//                                  2011 (dates yyyy-mm-dd): "stored <pages>"
//   consolidate <year> <period>    the VAT period computed and closed
//   tick <IDDOC> <IDRIG>           the reconciliation tick of a journal line
//                                  turned (the account card's F8)
//   asset <COD> <control> <text>   the asset register on the card: Varia,
//                                  the control holds text, F2; "true" once
//                                  saved
#include <QApplication>
#include <QStringList>
#include <iostream>
#include <memory>
#include <string>

#include "assets/windows/asset_register_window.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/user_lock.h"
#include "entry/windows/journal_window.h"
#include "entry/windows/purchase_invoices_window.h"
#include "entry/windows/sales_invoices_window.h"
#include "framework/lookups/lookup_services.h"
#include "framework/mcombo_box.h"
#include "framework/ruzev_conf.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "ledger/engine/account_card.h"
#include "platform/station_id.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/vat_register_print.h"
#include "printing/tools/book_start_fields.h"
#include "vat/engine/period_consolidation.h"
#include "vat/engine/settlement_run.h"

using namespace crv;

namespace {

QString Bool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A definitive print of the book over the dates, as its window stores it.
QString PrintBook(const QString& book, const QDate& from, const QDate& to, const QString& pdf) {
  CompanyContext company = CurrentCompanyContext();
  int pages = 0;
  Outcome printed = Outcome::Success();
  if (book == QLatin1String("journal")) {
    JournalChoice c = test::DefinitiveJournal(from, to);
    if (printed = CheckJournalChoice(company, c); printed)
      if (printed = ReadJournalStart(company, nullptr, &c); printed)
        printed = PrintJournalPdf(company, nullptr, c, pdf, &pages);
  } else {
    VatRegisterChoice c = test::DefinitivePurchases(from, to);
    if (printed = ReadVatRegisterStart(company, nullptr, &c); printed)
      printed = PrintVatRegisterPdf(company, nullptr, c, pdf, &pages);
  }
  if (!printed) return QStringLiteral("refused ") + printed.Message();
  return QStringLiteral("stored %1").arg(pages);
}

// The card changed as its register window changes it.
bool ChangeAssetCard(const QString& code, const QString& control, const QString& text) {
  TWinCESPITI card;
  card.PrepareForm();
  card.show();
  card.DoInitDisplay();
  Settle();
  SetCurrentLookupKey(code);
  if (card.GotoSelectedKey() != 1 || card.COD->Value() != code || !card.StartVar()) return false;
  auto* edit = card.findChild<TMEditStr*>(control);
  if (!edit) return false;
  edit->SetValue(text);
  return card.DoConfirm() && card.Config->StatusForm() == sfNORMAL;
}

QString Consolidate(const QString& year, int period) {
  CompanyContext company = CurrentCompanyContext();
  VatPeriodSpan span;
  if (!SpanOfPeriod(company, year, period, &span)) return QStringLiteral("no period");
  // As the settlement window closes it: the period computed, then closed.
  SettlementRun run(company);
  Outcome r = run.LoadActivities();
  if (r) r = run.RunSettlement(year, QString(), false, period);
  if (r) r = ConsolidateVatPeriod(company, run, span, ShownSettlementOf(run));
  return r ? QStringLiteral("true") : QStringLiteral("refused ") + r.Message();
}

std::unique_ptr<TWinDocument> MakeWindow(const QString& kind) {
  if (kind == QLatin1String("journal")) return std::make_unique<TWinDocGio>();
  if (kind == QLatin1String("sales")) return std::make_unique<TWinDOCVEN>();
  return std::make_unique<TWinDOCACQ>();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 2) SetStationIdOverride(args[1]);
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  TDataControl data;
  data.DataControlCreate();
  QString kind = QStringLiteral("purchase");
  std::unique_ptr<TWinDocument> window;
  auto goTo = [&](const QString& iddoc) {
    if (!window) {
      window = MakeWindow(kind);
      window->PrepareForm();
      window->show();
      window->DoInitDisplay();
      Settle();
    }
    SetCurrentLookupKey(iddoc);
    return window->GotoSelectedKey() == 1 && window->Config->PrimaryField->Value() == iddoc;
  };
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList w = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) continue;
    boxes.errors.clear();
    const QString cmd = w[0];
    const auto arg = [&](int i) { return i < w.size() ? w[i] : QString(); };
    QString result = QStringLiteral("?");
    if (cmd == "quit") break;
    if (cmd == "folders") {
      SetupFolders(arg(1));
      result = "ok";
    } else if (cmd == "open") {
      // Logged in as the operator, as the program is: his log-in lives as
      // long as this process does.
      OperatorCode = arg(2);
      result = Bool(ConnectUser(OperatorCode, QStringLiteral("0001")).Ok() && data.DBDitta.Open(arg(1)) &&
                    LoadParacon("01").Ok());
      InstallLookupServices();
    } else if (cmd == "window") {
      window.reset();
      kind = arg(1);
      result = "ok";
    } else if (cmd == "edit") {
      result = Bool(goTo(arg(1)) && window->StartVar());
    } else if (cmd == "delete") {
      result = Bool(goTo(arg(1)) && window->StartDel());
    } else if (cmd == "set") {
      const QString text = w.mid(2).join(' ');
      if (auto* edit = window ? window->findChild<TMEditStr*>(arg(1)) : nullptr) {
        edit->SetValue(text);
        result = Bool(window->Config->IsChangeData());
      } else if (auto* choice = window ? window->findChild<TMComboBox*>(arg(1)) : nullptr) {
        choice->SetValue(text.toInt());
        result = Bool(window->Config->IsChangeData());
      }
    } else if (cmd == "save") {
      result = Bool(window && window->DoConfirm() && window->Config->StatusForm() == sfNORMAL);
    } else if (cmd == "cancel") {
      result = Bool(window && window->CancelVar());
    } else if (cmd == "print") {
      result = PrintBook(arg(1), QDate::fromString(arg(2), Qt::ISODate), QDate::fromString(arg(3), Qt::ISODate),
                         arg(4));
    } else if (cmd == "consolidate") {
      result = Consolidate(arg(1), arg(2).toInt());
    } else if (cmd == "tick") {
      CompanyContext company = CurrentCompanyContext();
      QString stored;
      const Outcome r = ToggleLineTick(company, arg(1).toLongLong(), arg(2).toInt(), &stored);
      result = r ? QStringLiteral("ticked ") + stored : QStringLiteral("refused ") + r.Message();
    } else if (cmd == "asset") {
      result = Bool(ChangeAssetCard(arg(1), arg(2), w.mid(3).join(' ')));
    } else if (cmd == "read") {
      // One statement, so the counts come from one state of the database.
      const QVariant seen = data.DBDitta.SelectValue(
          "SELECT (SELECT COUNT(*) FROM MOVIVA WHERE IDDOC = ?1) || '/' || "
          "(SELECT COUNT(*) FROM RIGIVA WHERE IDDOC = ?1) || '/' || "
          "(SELECT COUNT(*) FROM GIOCON WHERE IDDOC = ?1) || '/' || "
          "(SELECT COUNT(*) FROM MOVCON WHERE IDDOC = ?1) || '/' || "
          "(SELECT IFNULL(SUM(AVEREFISC), 0) FROM SALDI WHERE KEYCONTO LIKE 'F-%') || '/' || "
          "(SELECT IFNULL(MAX(NRPROT), 0) FROM PROGSEZ WHERE TIPOREG = '1')",
          {arg(1).toLongLong()});
      result = seen.isValid() ? seen.toString() : QStringLiteral("error ") + data.DBDitta.LastError();
    }
    std::cout << result.toStdString() << '\t' << boxes.errors.join('|').toStdString() << std::endl;
  }
  window.reset();
  data.DataControlDestroy();
  DisconnectUser(OperatorCode);
  return 0;
}

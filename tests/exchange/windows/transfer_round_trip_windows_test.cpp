// A head office's books sent and imported through the import window into a
// company that holds none of the sender's registers: the operator answers
// every code chooser with "Inserisci" and confirms every register window,
// which opens filled from the incoming row; the journal then arrives whole.
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "books/paracon.h"
#include "common/folders.h"
#include "entry/windows/import_code_dialog.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/transfer_books.h"
#include "exchange/windows/transfer_import_window.h"
#include "framework/db_grid.h"
#include "framework/ruzev_conf.h"
#include "framework/window_run_values.h"
#include "ledger/windows/customers_window.h"
#include "ledger/windows/register_window_fixture.h"
#include "ledger/windows/sub_accounts_window.h"
#include "ledger/windows/suppliers_window.h"
#include "ledger/windows/vat_causals_window.h"
#include "ledger/windows/vat_codes_window.h"

namespace crv {
namespace {

using testing::Press;

class TransferRoundTripWindows : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    savedCompany_ = CurrentCompanyCode;
    CurrentCompanyCode = "0001";
  }
  void TearDown() override {
    CurrentCompanyCode = savedCompany_;
    LedgerWindowTest::TearDown();
  }

  // Company 0002 of the installation acts as the head office: a few
  // documents of every kind, sent with kind 1.
  QString HeadOfficePackage(int documents) {
    const QString path = inst_.AddCompany("0002", "SEDE SRL", 2011, AccountingType());
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(sender_.Open(path));
    TRecParacon paracon;
    EXPECT_TRUE(ReadParacon(sender_, "01", &paracon));
    CompanyContext context(sender_, "0002", paracon, CompanyDecimals(), Session{"SYS", "SEDE", "STAZ", {}});
    test::TransferBooks books(4242);
    EXPECT_TRUE(books.SeedRegisters(sender_)) << sender_.LastError().toStdString();
    // A head office's sub-accounts carry their economic classification,
    // its VAT codes their register text.
    EXPECT_TRUE(sender_.Execute("UPDATE CODIVA SET DESIVA = SUBSTR(DES, 1, 10)"));
    TMAdoConnection tables;
    EXPECT_TRUE(tables.Open(TablesDatabasePath));
    EXPECT_TRUE(sender_.Execute("UPDATE SOTTOC SET CLASSE = ?",
                                {tables.SelectValue("SELECT MIN(COD) FROM RICAECO").toString()}));
    EXPECT_TRUE(books.PostDocuments(context, documents)) << sender_.LastError().toStdString();
    const QString templatePath = QFileInfo(path).path() + "/T-vuoto.mdb";
    EXPECT_TRUE(WriteTransferTemplate(path, templatePath));
    TransferRun run = test::TransferBooks::HeadOfficeRun(path, templatePath);
    run.companyCode = "0002";
    QString package;
    const Outcome r = test::TransferBooks::SendYear(sender_, run, 2011, &package);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return package;
  }

  // The register window of a procedure, opened as the main window opens
  // it for another window: new (mode 1) or on the chosen record, filled
  // from the prefill record, shown modally.
  void OpenHosted(int procedure, int mode) {
    std::unique_ptr<TBaseform> w;
    switch (procedure) {
      case 260: w.reset(new TWinSOTTOC()); break;
      case 265: w.reset(new TWinCODIVA()); break;
      case 269: w.reset(new TWinCAUIVA()); break;
      case 271: w.reset(new TWinCLIENTI()); break;
      case 272: w.reset(new TWinFORNITO()); break;
      default: FAIL() << "procedure " << procedure; return;
    }
    opened_ << procedure;
    tries_.clear();  // a new window may take a closed one's address
    w->PrepareForm();
    w->DoInitDisplay();
    if (mode == 1) {
      w->DoNew();
    } else {
      w->GotoSelectedKey();
      w->DoVar();
    }
    if (PresetDataSet) {
      w->ReadRecord();
      PresetDataSet = nullptr;  // read once, as the main window does
    }
    w->ShowModal();
  }

  // The operator at the keyboard: "Inserisci" (F8) in every chooser, F2
  // in every register window being filled, Esc once it is saved.
  // Runs every few milliseconds while the import runs; each run schedules
  // the next first, so that a window opened inside it is served too (a
  // timer does not fire again inside its own handler).
  void Operate() {
    if (!operating_) return;
    QTimer::singleShot(20, &hands_, [this] { Operate(); });
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || acting_.contains(modal)) return;
    if (++ticks_ > 3000) {  // the operator gives up: the test fails, never hangs
      refused_ << "stuck: " + trace_.join(" | ");
      boxes.fallbackAnswer = false;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      if (auto* form = dynamic_cast<TBaseform*>(modal)) form->SetModalResult(mrCancel);
      return;
    }
    acting_ << modal;
    if (trace_.size() > 20) trace_.removeFirst();
    trace_ << QString("%1 %2").arg(modal->metaObject()->className(), modal->windowTitle());
    if (auto* chooser = qobject_cast<TWinImpAutoIns*>(modal)) {
      choosers_ << chooser->LAB_TIT->text();
      Press(chooser->ListaVoci, Qt::Key_F8);
    } else if (auto* w = dynamic_cast<TBaseform*>(modal)) {
      const TStatusForm status = w->Config->StatusForm();
      if ((status == sfNEW || status == sfVAR) && refused_.isEmpty() && ++tries_[w] <= 3) {
        Press(w, Qt::Key_F2);
      } else if (status == sfNEW || status == sfVAR) {
        // The window does not save what it was given: it is left (yes to
        // leaving it), the import given up (no to trying again) and the
        // test fails.
        refused_ << w->windowTitle() + ": " + Errors();
        boxes.answers = {true};
        boxes.fallbackAnswer = false;
        w->SetModalResult(mrCancel);
      } else {
        Press(w, Qt::Key_Escape);
      }
    } else {
      // Anything else (a list opened for an empty required field) is not
      // what the prefilled window should need.
      QWidget* focus = QApplication::focusWidget();
      refused_ << QString("%1 \"%2\" opened over %3").arg(modal->metaObject()->className(), modal->windowTitle(),
                                                          focus ? focus->objectName() : QString());
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
    acting_.remove(modal);
  }

  QString savedCompany_;
  TMAdoConnection sender_;
  QList<int> opened_;
  QStringList choosers_, refused_;
  QHash<QWidget*, int> tries_;
  QSet<QWidget*> acting_;
  bool operating_ = false;
  QObject hands_;  // the context of the scheduled runs: none outlives the test
  int ticks_ = 0;
  QStringList trace_;
};

TEST_F(TransferRoundTripWindows, EveryMissingCodeIsInsertedFromItsPrefilledWindow) {
  const QString package = HeadOfficePackage(12);
  Exec("UPDATE ANADITTA SET PIVA = '01234567890' WHERE COD = '01'");
  for (const char* table : {"MASTRI", "CONTI", "SOTTOC", "DESCONTI", "CLIENTI", "FORNITO", "CODIVA", "CAUIVA",
                            "CAUCON", "CAUCONRIG", "CODRIT", "CENTRI", "UNIPRO"})
    Exec(QStringLiteral("DELETE FROM %1").arg(table));

  QPointer<TWinImpMovcon> window = new TWinImpMovcon();
  TWinImpMovcon& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  w.ChoosePackage = [&] { return package; };
  w.ShowNote = [](const QString&) {};
  w.OpenRegisterWindow = [this](int procedure, int mode) { OpenHosted(procedure, mode); };
  Press(&w, Qt::Key_F11);
  ASSERT_TRUE(w.FileChosen) << Errors().toStdString();
  boxes.errors.clear();
  operating_ = true;
  QTimer::singleShot(20, &hands_, [this] { Operate(); });
  const bool imported = w.ConfirmNew();
  operating_ = false;
  testing::Settle();
  EXPECT_TRUE(refused_.isEmpty()) << refused_.join("\n").toStdString();
  ASSERT_TRUE(imported) << Errors().toStdString();
  EXPECT_TRUE(Errors().startsWith("Importazione terminata.")) << Errors().toStdString();
  // Every register was asked for, through its chooser where it has one.
  for (int procedure : {260, 265, 269, 271, 272}) EXPECT_TRUE(opened_.contains(procedure)) << procedure;
  EXPECT_TRUE(choosers_.contains("Non esiste il sottoconto"));
  EXPECT_TRUE(choosers_.contains("Non esiste la causale iva"));
  EXPECT_EQ(Count("CAUIVA", "FLAGTRASF = 3"), Count("CAUIVA"));
  EXPECT_EQ(Count("CLIENTI", "FLAGTRASF = 3"), Count("CLIENTI"));

  // The journal as sent, read back through the import's maps.
  const auto lines = [](TMAdoConnection& db, bool receiving) {
    QHash<qint64, qint64> ids;
    QHash<QString, QString> codes;
    if (receiving) {
      QList<QVariantList> map;
      EXPECT_TRUE(db.Select("SELECT DESTID, ORIGID FROM IMP_IDDOC WHERE TABNAME = 'IDDOC'", {}, &map));
      for (const QVariantList& m : map) ids.insert(m[0].toLongLong(), m[1].toLongLong());
      EXPECT_TRUE(db.Select("SELECT TABNAME, DESTCOD, ORIGCOD FROM IMP_CODICI", {}, &map));
      for (const QVariantList& m : map) {
        const QString prefix = m[0] == "CLIENTI" ? "C-" : m[0] == "FORNITO" ? "F-" : m[0] == "SOTTOC" ? "" : "?";
        if (prefix != "?") codes.insert(prefix + m[1].toString().trimmed(), prefix + m[2].toString().trimmed());
      }
    }
    QList<QVariantList> rows;
    EXPECT_TRUE(db.Select("SELECT IDDOC, IDRIG, KEYCONTO, DARE, AVERE FROM MOVCON", {}, &rows));
    QStringList out;
    for (const QVariantList& r : rows) {
      const qint64 id = receiving ? ids.value(r[0].toLongLong(), -1) : r[0].toLongLong();
      const QString account = r[2].toString().trimmed();
      out << QStringLiteral("%1/%2 %3 %4 %5")
                 .arg(id)
                 .arg(r[1].toInt())
                 .arg(receiving ? codes.value(account, "?" + account) : account)
                 .arg(r[3].toDouble())
                 .arg(r[4].toDouble());
    }
    out.sort();
    return out;
  };
  EXPECT_EQ(lines(Db(), true), lines(sender_, false));
  EXPECT_EQ(Count("MOVIVA"), sender_.SelectValue("SELECT COUNT(*) FROM MOVIVA").toInt());
  EXPECT_TRUE(test::CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).isEmpty());
  delete window.data();
}

}  // namespace
}  // namespace crv

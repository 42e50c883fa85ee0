// The list of the documents changed here and at the sender between two
// packages: each with the version here beside the one received; the
// operator applies the received one to a document, keeps the one here of
// another, and either choice is marked to go back to the sender.
#include <QPushButton>
#include <QTableWidget>

#include "books/company_context.h"
#include "exchange/engine/received_rows.h"
#include "exchange/windows/held_versions_window.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using HeldVersionsWindow = testing::LedgerWindowTest;

// A journal entry alone of amount on two accounts, as rows.
QList<TransferRow> EntryRows(qint64 id, const QString& text, double amount) {
  const QStringList head = {"IDDOC", "DATREG", "ANNO", "MESE", "DESMOV", "OKFISC", "OKINI", "OKIVA", "FLAGTRASF"};
  const QStringList line = {"IDDOC", "IDRIG", "DATREG", "ANNO", "MESE", "KEYCONTO", "DARE", "AVERE", "OKFISC", "OKINI"};
  return {TransferRow{"GIOCON", head, {id, "2011-03-10", "2011", "03", text, -1, 0, 0, 3}},
          TransferRow{"MOVCON", line, {id, 1, "2011-03-10", "2011", "03", "01-01-01", amount, 0, -1, 0}},
          TransferRow{"MOVCON", line, {id, 2, "2011-03-10", "2011", "03", "01-02-01", 0, amount, -1, 0}}};
}

TEST_F(HeldVersionsWindow, ShowsBothVersionsAndEitherChoiceGoesBack) {
  CompanyContext company = CurrentCompanyContext();
  // Two entries received from the office (its ids 501 and 502), changed
  // here and not sent; the office's versions held beside them.
  for (int n = 1; n <= 2; ++n) {
    const qint64 id = 100 + n;
    for (const TransferRow& row : EntryRows(id, "GIROCONTO", 100)) {
      QStringList marks;
      for (int i = 0; i < row.columns.size(); ++i) marks << "?";
      Exec("INSERT INTO " + row.table + " (" + row.columns.join(",") + ") VALUES (" + marks.join(",") + ")",
           row.values);
    }
    Exec("UPDATE GIOCON SET FLAGTRASF = 2, VARDAT = '2011-03-11 10:00:00' WHERE IDDOC = ?", {id});
    Exec("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, VARDAT, NOTIMPORT, NRTRASF) VALUES ('XX', 'IDDOC', "
         "?, ?, '2011-03-09 09:00:00', 0, 1)",
         {500 + n, id});
    Exec("INSERT INTO MOVCONFL (FILIALE, ORIGID, IDDOC, TABNAME, DATREG, DES, MOTIVO, OKCOPPIA, DISCNAME, VARRIC, "
         "NRTRASF, RIGHE) VALUES ('XX', ?, ?, 'GIOCON', '2011-03-10', 'GIROCONTO RIVISTO', 'variato in entrambe le "
         "sedi (in questa sede non ancora inviato)', 0, 'T-STUDIO01-00002.mdb', '2011-03-12 09:00:00', 2, ?)",
         {500 + n, id, HeldRowsText(EntryRows(id, "GIROCONTO RIVISTO", 120))});
  }
  TWinVariati window(company);
  ASSERT_EQ(window.Lista->rowCount(), 2) << Errors().toStdString();
  EXPECT_EQ(window.Lista->item(0, 1)->text(), "Movimento contabile del 10/03/2011 \"GIROCONTO RIVISTO\"");
  EXPECT_EQ(window.Lista->item(0, 2)->text(), "importo 100,00 - GIROCONTO");
  EXPECT_EQ(window.Lista->item(0, 3)->text(), "importo 120,00 - GIROCONTO RIVISTO");
  EXPECT_EQ(window.Lista->item(0, 4)->text(), "variato in entrambe le sedi (in questa sede non ancora inviato)");

  window.Lista->selectRow(0);
  window.BRICEVUTA->click();
  EXPECT_EQ(Value("SELECT total(DARE) FROM MOVCON WHERE IDDOC = 101").toDouble(), 120.0) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DESMOV FROM GIOCON WHERE IDDOC = 101").toString(), "GIROCONTO RIVISTO");
  ASSERT_EQ(window.Lista->rowCount(), 1);

  window.Lista->selectRow(0);
  window.BQUESTA->click();
  EXPECT_EQ(Value("SELECT total(DARE) FROM MOVCON WHERE IDDOC = 102").toDouble(), 100.0) << Errors().toStdString();
  EXPECT_EQ(window.Lista->rowCount(), 0);
  EXPECT_FALSE(window.BQUESTA->isEnabled());
  // Both go back to the office with the next export, saying which of its
  // versions they answer.
  for (const qint64 id : {101, 102}) {
    EXPECT_EQ(Value("SELECT FLAGTRASF FROM GIOCON WHERE IDDOC = ?", {id}).toInt(), 2) << id;
    EXPECT_EQ(Value("SELECT VARDAT FROM IMP_IDDOC WHERE FILIALE = 'XX' AND DESTID = ?", {id}).toString(),
              "2011-03-12 09:00:00")
        << id;
  }
}

}  // namespace
}  // namespace crv

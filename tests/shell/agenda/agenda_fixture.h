#pragma once
// A real installation with the data module open for operator "SYS", and
// helpers to put rows in the agenda databases and read them back.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "shell/agenda/agenda_item_dialog.h"
#include "support/installation_fixture.h"

namespace crv::testing {

class AgendaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst_.Ok()) << inst_.Error().toStdString();
    savedOperator_ = OperatorCode;
    OperatorCode = "SYS";
    data_ = std::make_unique<TDataControl>();
    data_->DataControlCreate();
    ASSERT_TRUE(AgendaDatabaseOpen);
  }
  void TearDown() override {
    data_->DataControlDestroy();
    data_.reset();
    AgendaDatabaseOpen = false;
    OperatorCode = savedOperator_;
  }

  TMAdoConnection& Agenda() { return data_->DBAGENDA; }

  // Adds an operator with up to three related agendas.
  void AddUser(const QString& code, const QString& name, const QStringList& aux = {}) {
    QStringList a = aux;
    while (a.size() < 3) a << QString();
    ASSERT_TRUE(data_->DBGlobal.Execute(
        "INSERT INTO \"USER\" (COD, USERNAME, DES, PASSWORD, AUXAGE01, AUXAGE02, AUXAGE03) "
        "VALUES (?,?,?,'',?,?,?)",
        {code, name, name, a[0], a[1], a[2]}))
        << data_->DBGlobal.LastError().toStdString();
  }
  void SetAux(const QString& code, const QStringList& aux) {
    QStringList a = aux;
    while (a.size() < 3) a << QString();
    ASSERT_TRUE(data_->DBGlobal.Execute(
        "UPDATE \"USER\" SET AUXAGE01 = ?, AUXAGE02 = ?, AUXAGE03 = ? WHERE COD = ?",
        {a[0], a[1], a[2], code}));
  }

  // Adds a row to a database's AGENDA table; returns its key.
  static qint64 AddRow(TMAdoConnection& db, const QString& agenda, const QString& start,
                       const QString& end, const QString& subject, int image = 0) {
    EXPECT_TRUE(db.Execute(
        "INSERT INTO AGENDA (AGENDA, STARTTIME, ENDTIME, SUBJECT, IMAGE) VALUES (?,?,?,?,?)",
        {agenda, start, end, subject, image}))
        << db.LastError().toStdString();
    return db.LastInsertId();
  }
  qint64 AddRow(const QString& agenda, const QString& start, const QString& end,
                const QString& subject, int image = 0) {
    return AddRow(Agenda(), agenda, start, end, subject, image);
  }

  // Column values of the row with that key (empty when gone).
  QVariantList Row(qint64 key, const QString& columns) {
    QList<QVariantList> rows;
    EXPECT_TRUE(Agenda().Select("SELECT " + columns + " FROM AGENDA WHERE KEYFIELD = ?", {key}, &rows));
    return rows.isEmpty() ? QVariantList() : rows.first();
  }
  int RowCount() { return Agenda().SelectValue("SELECT COUNT(*) FROM AGENDA").toInt(); }

  test::InstallationFixture inst_;
  std::unique_ptr<TDataControl> data_;
  ScriptedBoxes boxes_;
  QString savedOperator_;
};

// Runs action on the item dialog once it is shown (from inside its modal
// loop); a dialog that never shows leaves the action unrun.
inline void WhenItemDialogShows(std::function<void(TWinAgendaItem*)> action, bool* ran = nullptr) {
  QTimer::singleShot(0, [action, ran] {
    auto* dialog = qobject_cast<TWinAgendaItem*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (ran) *ran = true;
    action(dialog);
    // A dialog the action left open is closed, so that a failing test
    // cannot hang in its modal loop.
    QPointer<TWinAgendaItem> open(dialog);
    QTimer::singleShot(3000, [open] {
      if (open && open->isVisible()) {
        ADD_FAILURE() << "the item dialog stayed open";
        open->reject();
      }
    });
  });
}

}  // namespace crv::testing

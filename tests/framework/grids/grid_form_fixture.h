#pragma once
// A shown test form with a detail grid of VAT-row-like lines over an
// in-memory dataset (code, taxable, VAT code, VAT amount, VAT description),
// a field before and one after it, and a controller whose column events
// answer from a small table of VAT codes, standing in for the lookups.
#include <QApplication>
#include <QMap>
#include <QTest>

#include "../form_fixture.h"
#include "data/mem_dataset.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"

namespace crv::testing {

class GridFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.SetFieldsDefinitionItems({"CODICE;1;4;0", "IMPONIBILE;6;0;0", "CODIVA;1;4;0",
                                   "IMPOSTA;6;0;0", "DESIVA;1;30;0"});
    rows.Open();
    note = form.Add<TMEditStr>("NOTE");
    grid = form.Add<TMDBGrid>("RIGHE");
    total = form.Add<TMEditStr>("TOTALE");
    grid->SetDataSet(&rows);
    grid->TypeInput = {"", "A,I", "", "A,I"};
    grid->HelpOnLine = {"Codice riga", "Imponibile", "Codice iva", "Imposta"};
    grid->LinkCol1.ColName = "CODIVA";
    grid->LinkCol1.Table = "CODIVA";
    grid->LinkCol1.SyncCol1 = "DESIVA";
    Customize();
    StyleGrid(grid);
    grid->Model()->Columns()[4].ReadOnly = true;  // filled from the VAT code
    form.conf->onGridColTestRecord = [this](TMDBGrid* g, TMGridLink* link, const QString& v,
                                            bool& ok) {
      tests << v;
      ok = vatCodes.contains(v);
      if (ok) g->SetColumnText(link->SyncCol1, vatCodes.value(v));
    };
    form.conf->onGridColSelView = [this](TMDBGrid*, TMGridLink*, QString& v, bool& abort) {
      lists << v;
      if (listAnswers.isEmpty()) return;  // cancelled
      v = listAnswers.takeFirst();
      abort = false;
    };
    ASSERT_TRUE(form.Open());
    SetMode(sfNEW);
  }
  // Settings a test wants before the grid is styled.
  virtual void Customize() {}

  void SetMode(TStatusForm status) {
    form.conf->SetStatusForm(status);
    if (status == sfNEW)
      form.conf->SetControlsInsertMode();
    else if (status == sfVAR)
      form.conf->SetControlsVarMode();
    else
      form.conf->SetControlsViewMode();
  }

  // Keys go where the focus is (the grid or its cell editor).
  static void Keys(const QString& text) {
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    Settle();
  }
  // Types a cell's text and confirms it with Enter.
  static void Cell(const QString& text) {
    Keys(text);
    Key(Qt::Key_Return);
  }

  void AddRow(const QString& code, double taxable, const QString& vat, double tax) {
    const bool events = grid->DisableEvent;
    grid->DisableEvent = true;
    rows.Append();
    rows.FieldByName("CODICE")->SetAsString(code);
    rows.FieldByName("IMPONIBILE")->SetAsFloat(taxable);
    rows.FieldByName("CODIVA")->SetAsString(vat);
    rows.FieldByName("IMPOSTA")->SetAsFloat(tax);
    rows.FieldByName("DESIVA")->SetAsString(vatCodes.value(vat));
    rows.Post();
    grid->DisableEvent = events;
  }

  QString Text(const QString& field) const { return rows.FieldByName(field)->AsString(); }

  ScriptedBoxes boxes;
  TMemDataSet rows;
  TestForm form;
  TMEditStr *note = nullptr, *total = nullptr;
  TMDBGrid* grid = nullptr;
  QMap<QString, QString> vatCodes{{"22", "Aliquota 22%"}, {"10", "Aliquota 10%"}};
  QStringList tests, lists, listAnswers;
};

}  // namespace crv::testing

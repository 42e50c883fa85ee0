#pragma once
// A company of a fresh installation opened in the data module, the standard
// list files, a few rows in every table the lookups read, and helpers that
// answer the modal boxes the lookups open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "data/lists/list_context.h"
#include "data/lists/list_files.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/list_rows_model.h"
#include "framework/lists/win_formsel.h"
#include "framework/lists/win_runquery.h"
#include "support/installation_fixture.h"
#include "support/source_tree.h"

namespace crv::test {

// Acts on the next modal window of type T once it is shown (polls up to 5 s).
template <class T>
void OnModal(std::function<void(T*)> action, int attempts = 500) {
  QTimer::singleShot(10, [action, attempts] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w && w->isVisible())
      action(w);
    else if (attempts > 0)
      OnModal<T>(action, attempts - 1);
  });
}

// What a search box showed, and the answer given to it.
struct SearchBoxSeen {
  bool shown = false;
  QString caption, label, help, prefill;
};

// Answers the next search box with text (or cancels it when text is null).
inline void AnswerSearchBox(SearchBoxSeen* seen, const QString& text) {
  OnModal<TWinSelDes>([seen, text](TWinSelDes* box) {
    if (seen)
      *seen = SearchBoxSeen{true, box->windowTitle(), box->LabDes->text(), box->FINDFIELD->toolTip(),
                            box->FINDFIELD->text()};
    if (text.isNull()) {
      box->reject();
      return;
    }
    box->FINDFIELD->setText(text);
    box->accept();
  });
}

// What a list showed: its section, its start filter and the keys of its rows.
struct ListSeen {
  bool shown = false;
  QString section;
  QStringList keys;
  int current = -1;
};

// Confirms the next list on the row whose RETKEY is key (or leaves it when
// key is null, or when no row holds it).
inline void AnswerList(ListSeen* seen, const QString& key) {
  OnModal<TWinRUNQUERY>([seen, key](TWinRUNQUERY* list) {
    ListRowsModel* m = list->Model();
    const QString retKey = list->Definition().RetKey;
    int row = -1;
    if (seen) {
      seen->shown = true;
      seen->section = CurrentListSection;
      seen->keys.clear();
      for (int r = 0; r < m->rowCount(); ++r) seen->keys << m->Value(r, retKey).toString();
      seen->current = list->CurrentRow();
    }
    for (int r = 0; r < m->rowCount() && !key.isNull(); ++r)
      if (m->Value(r, retKey).toString() == key) row = r;
    if (row < 0) {
      list->Leave();
      return;
    }
    list->SetCurrentRow(row);
    list->Confirm();
  });
}

class LookupFixture : public ::testing::Test {
 protected:
  static QString ToolkitFolder() {
    return QDir(test::SourceTreePath(QStringLiteral("config/toolkit"))).absolutePath();
  }

  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    const QString company = inst.AddCompany("0001", "ROSSI SRL");
    ASSERT_FALSE(company.isEmpty());
    dc.DataControlCreate();
    ASSERT_TRUE(dc.DBDitta.Open(company));
    ASSERT_TRUE(dc.DBPennark.Connected());
    ASSERT_TRUE(dc.DBTabelle.Connected());
    SetListFolders({userFolder.path(), ToolkitFolder()});
    CurrentListCompanyValues() = ListCompanyValues();
    CurrentListCompanyValues().fiscalYear = 2011;
    LookupKey.clear();
    LookupDes.clear();
    LookupPTableKey.clear();
    FillRows();
  }

  void TearDown() override {
    SetListFolders({});
    dc.DataControlDestroy();
  }

  void Exec(TMAdoConnection& db, const QString& sql, const QVariantList& values = {}) {
    ASSERT_TRUE(db.Execute(sql, values)) << sql.toStdString() << ": " << db.LastError().toStdString();
  }

  void FillRows() {
    TMAdoConnection& d = dc.DBDitta;
    Exec(d, "INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('01','ATTIVITA',1), ('02','PASSIVITA',1)");
    Exec(d, "INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('01-02','01','02','BANCHE'),"
            " ('01-05','01','05','CASSA'), ('02-05','02','05','DEBITI')");
    Exec(d, "INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, ABI) VALUES"
            " ('01-02-03','01','02','03','BANCA ROSSI','03069'), ('01-02-04','01','02','04','BANCA VERDI','02008'),"
            " ('01-05-01','01','05','01','CASSA CONTANTI',NULL)");
    Exec(d, "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-02-03','BANCA ROSSI',0),"
            " ('01-02-04','BANCA VERDI',0), ('01-05-01','CASSA CONTANTI',0),"
            " ('C-000001','ROSSI SPA',4), ('C-000002','D''ANGELO SRL',4), ('C-000003','ROSSETTI SNC',4),"
            " ('F-000001','FORNITURE SRL',5)");
    Exec(d, "INSERT INTO CLIENTI (COD, DES, PIVA, KEYCONTO) VALUES ('000001','ROSSI SPA','01234567890','C-000001'),"
            " ('000002','D''ANGELO SRL','09876543210','C-000002'), ('000003','ROSSETTI SNC','01239999999','C-000003')");
    Exec(d, "INSERT INTO FORNITO (COD, DES, PIVA, KEYCONTO) VALUES ('000001','FORNITURE SRL','05550001112','F-000001')");
    Exec(d, "INSERT INTO CODIVA (COD, DES, DESIVA, PERCIVA) VALUES ('22','IVA 22%','22%',22), ('10','IVA 10%','10%',10),"
            " ('4','IVA 4%','4%',4)");
    Exec(d, "INSERT INTO PARCTAR (COD, DES, TIPORIGO, IMPORTO) VALUES ('0001','CONSULENZA',0,150),"
            " ('0002','SPESE POSTALI',1,5)");
    Exec(dc.DBPennark, "INSERT INTO ANADITTE (COD, DES, CODFISC, PIVA) VALUES"
                       " ('000001','BIANCHI MARIO','BNCMRA70A01H501X','01112223334'),"
                       " ('000002','VERDI LUCA','VRDLCU80B02F205Y','05556667778')");
    Exec(dc.DBGlobal, "INSERT INTO ANACOM (DES, PIVA, CODFISC) VALUES ('NERI SPA','07778889990','07778889990'),"
                      " ('GIALLI SRL','01112223334','01112223334')");
    Exec(dc.DBTabelle, "INSERT OR REPLACE INTO NEWCOM (COD, DES, PROV) VALUES ('H501','ROMA','RM'),"
                       " ('F205','MILANO','MI'), ('H502','ROMAGNANO AL MONTE','SA')");
  }

  ScriptedBoxes boxes;
  InstallationFixture inst;
  TDataControl dc;
  QTemporaryDir userFolder;
};

}  // namespace crv::test

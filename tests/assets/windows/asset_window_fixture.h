#pragma once
// The program's current company for the asset windows: the accounts the
// cards book on, the company's depreciation accounts in its parameters,
// and helpers that write cards and rows directly.
#include <QVariantMap>
#include <ostream>

#include "assets/asset_records.h"
#include "books/paracon.h"
#include "ledger/windows/register_window_fixture.h"

// Texts as text in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace crv::testing {

class AssetWindowTest : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT OR REPLACE INTO MASTRI (COD, DES, TIPO) VALUES ('12', 'IMMOBILIZZAZIONI', 1), "
         "('13', 'FONDI AMMORTAMENTO', 1), ('66', 'AMMORTAMENTI', 2)");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('12-01-01', 'AUTOVETTURE', 0), "
         "('13-01-01', 'F.DO AMM.TO AUTOVETTURE', 0), ('66-01-01', 'AMM.TO ORDINARIO', 0), "
         "('66-01-02', 'AMM.TO INDEDUCIBILE', 0)");
    Exec("UPDATE PARACON SET AMMNOR = '66-01-01', AMMIND = '66-01-02', AMMFDONOR = '13-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }

  // An asset card: its code and the given columns (the rest empty).
  void Card(const QString& code, const QVariantMap& columns) {
    ASSERT_TRUE(test::InsertAssetCard(Db(), code, columns)) << Db().LastError().toStdString();
  }
  // A yearly row of an asset.
  void Row(const QString& code, const QString& year, int nrig, const QString& kind, double amm, double noamm = 0,
           double inc = 0, qint64 iddoc = 0) {
    ASSERT_TRUE(test::InsertAssetRow(Db(), code, year, nrig, kind, amm, noamm, inc, iddoc))
        << Db().LastError().toStdString();
  }
  // An owned car of 2011 on the register's accounts.
  void Car(const QString& code, double cost = 20000) {
    Card(code, {{"DES", "AUTOVETTURA"}, {"CODGRP", "01"}, {"CODSET", "01"}, {"CODCAT", "05"},
                {"DATACQ", "2011-03-01"}, {"DATINI", "2011-03-01"}, {"TOTACQ", cost}, {"PNOR", 25}, {"PANT", 25},
                {"PRID", 12.5}, {"PERCDED", 100}, {"TITUTI", 0}, {"AMMANNO", 0}, {"ESCREG", 0}, {"TOTVEN", 0},
                {"TETTOMAX", 0}, {"RIPTOTINC", 0}, {"RIPQUOTEAMM", 0}, {"RIPQUOTENOAMM", 0}, {"TOTINC", 0},
                {"VALBENE", cost}, {"QUOTEAMM", 0}, {"QUOTENOAMM", 0}, {"RESIDUO", cost},
                {"CONTOPATR", "12-01-01"}, {"AMMNOR", "66-01-01"}, {"AMMFDONOR", "13-01-01"},
                {"STATMODE", 0}, {"STATOP", "..."}});
  }
  QString UsedCodes() {
    return Value("SELECT group_concat(ID || USATO) FROM (SELECT ID, USATO FROM AUTONUM WHERE IDGROUP = 'CESPITI' "
                 "ORDER BY ID)")
        .toString();
  }
};

}  // namespace crv::testing

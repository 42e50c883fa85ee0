// A customer shown in the customers window at this workstation while
// another station (a separate process) changes it, at the moment the test
// chooses: Varia and the deletion's question show the customer as it is
// now, a save or deletion rests on what was shown, and whatever the save
// met, Esc leaves the row free for the other operators.
#include "../../data/locks_station_process.h"
#include "accounts_window_fixture.h"
#include "framework/medit_str.h"
#include "ledger/windows/customers_window.h"

namespace crv::testing {
namespace {

class RegisterRowStations : public AccountsWindowTest {
 protected:
  void SetUp() override {
    AccountsWindowTest::SetUp();
    Exec("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('20-01-01', 'CLIENTI ITALIA', 1)");
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES "
         "('20-01-01', '20', '01', '01', 'CLIENTI ITALIA', 1)");
    RecParacon.CLIENTI = "20-01-01";
    Exec("INSERT INTO CLIENTI (COD, DES, INDANA, CITTA, STATO, CONTORIEP, KEYCONTO, STATMODE, STATOP) VALUES "
         "(?, 'ROSSI SRL', 'VIA VECCHIA 1', 'MILANO', 'IT', '20-01-01', ?, 0, '...')",
         {code_, "C-" + code_});
  }
  // The window on the customer, as the operator left it on screen.
  bool OpenOnCustomer(TWinCLIENTI& w) {
    const bool active = Open(w);
    RecParacon.CLIENTI = "20-01-01";
    return active && w.COD->Value() == code_;
  }
  // The other station saves the customer with a new address.
  void OtherStationMovesIt(const QString& address = "VIA NUOVA 2") {
    EXPECT_EQ(other_.Send(QString("exec %1 UPDATE CLIENTI SET INDANA = '%2', VAROP = 'OP2' WHERE COD = '%3'")
                              .arg(Db().FileName(), address, code_)),
              "true")
        << other_.errors().toStdString();
  }
  std::string Stored() {
    return Value("SELECT INDANA || ' | ' || CITTA || ' | ' || STATMODE || ' ' || STATOP FROM CLIENTI WHERE COD = ?",
                 {code_})
        .toString()
        .toStdString();
  }
  std::string Changed() const {
    return ("Un altro posto di lavoro ha modificato il record " + code_ +
            " di CLIENTI: ricaricare i dati e ripetere l'operazione")
        .toStdString();
  }
  std::string Shown(const TMEditStr* field) const { return field->Value().toStdString(); }
  std::string Told() const { return Errors().toStdString(); }

  QString code_ = "00003";
  test::StationProcess other_{"OTHER"};
};

// Varia after the other station's save shows its address: what the
// operator types then is saved over what he saw, and his screen keeps
// what the company holds.
TEST_F(RegisterRowStations, VariaShowsTheCustomerAsItIsNowAndTheSaveKeepsIt) {
  struct Case {
    const char* name;
    bool typesTheAddress;  // else the city
    const char* stored;
  };
  const Case cases[] = {
      {"the address typed over", true, "VIA DEL PORTO 3 | MILANO | 0 ..."},
      {"the city typed", false, "VIA NUOVA 2 | TORINO | 0 ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("UPDATE CLIENTI SET INDANA = 'VIA VECCHIA 1', CITTA = 'MILANO' WHERE COD = ?", {code_});
    TWinCLIENTI w;
    ASSERT_TRUE(OpenOnCustomer(w));
    ASSERT_EQ(Shown(w.INDANA), "VIA VECCHIA 1");
    OtherStationMovesIt();

    ASSERT_TRUE(w.DoVar()) << Told();
    EXPECT_EQ(Shown(w.INDANA), "VIA NUOVA 2") << "Varia shows the customer as it is now";
    if (c.typesTheAddress)
      TypeOver(w.INDANA, "VIA DEL PORTO 3");
    else
      TypeOver(w.CITTA, "TORINO");
    ASSERT_TRUE(w.DoConfirm()) << Told();
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(Shown(w.INDANA) + " | " + Shown(w.CITTA) + " | 0 ...", Stored()) << "the screen shows what is stored";
    EXPECT_EQ(Told(), "");
  }
}

// The other station saves after Varia here: the save here is refused
// whole, saying why; however the operator then leaves (Esc or F2 with
// nothing typed, Esc after the refusal), the row is free again and shows
// what the company holds.
TEST_F(RegisterRowStations, ARowChangedDuringVariaIsNotOverwrittenAndIsFreedOnLeaving) {
  struct Case {
    const char* name;
    bool types;   // the operator types the city and saves
    Qt::Key leaveBy;
  };
  const Case cases[] = {
      {"Esc, nothing typed", false, Qt::Key_Escape},
      {"F2, nothing typed", false, Qt::Key_F2},
      {"Esc after a refused save", true, Qt::Key_Escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("UPDATE CLIENTI SET INDANA = 'VIA VECCHIA 1', CITTA = 'MILANO' WHERE COD = ?", {code_});
    TWinCLIENTI w;
    ASSERT_TRUE(OpenOnCustomer(w));
    ASSERT_TRUE(w.DoVar()) << Told();
    ASSERT_EQ(Stored(), "VIA VECCHIA 1 | MILANO | 1 SYS");
    OtherStationMovesIt();
    boxes.errors.clear();
    if (c.types) {
      TypeOver(w.CITTA, "TORINO");
      EXPECT_FALSE(w.DoConfirm());
      EXPECT_EQ(Told(), Changed());
      EXPECT_EQ(w.Config->StatusForm(), sfVAR) << "the typed values stay on screen";
      EXPECT_EQ(Stored(), "VIA NUOVA 2 | MILANO | 1 SYS") << "nothing written";
      boxes.errors.clear();
    }
    PressKey(w.INDANA, c.leaveBy);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Told();
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(Stored(), "VIA NUOVA 2 | MILANO | 0 ...") << "the lock released";
    EXPECT_EQ(Shown(w.INDANA), "VIA NUOVA 2");

    // Another operator takes the row at once.
    const QString was = OperatorCode;
    OperatorCode = "OP2";
    ASSERT_TRUE(w.DoVar()) << Told();
    EXPECT_EQ(Stored(), "VIA NUOVA 2 | MILANO | 1 OP2");
    PressKey(w.INDANA, Qt::Key_Escape);
    OperatorCode = was;
    EXPECT_EQ(Stored(), "VIA NUOVA 2 | MILANO | 0 ...");
  }
}

// A deletion asked on a screen the other station made stale shows the
// customer as it now is while it asks; a change made while the question is
// on screen stops the deletion, the row kept as the other station left it.
TEST_F(RegisterRowStations, ADeletionRestsOnTheCustomerItsQuestionShows) {
  struct Case {
    const char* name;
    bool changedWhileAsked;
  };
  const Case cases[] = {{"changed before Del", false}, {"changed while the question is on screen", true}};
  int nr = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    code_ = QString("000%1").arg(++nr);
    Exec("INSERT INTO CLIENTI (COD, DES, INDANA, CITTA, STATO, CONTORIEP, KEYCONTO, STATMODE, STATOP) VALUES "
         "(?, 'BIANCHI SNC', 'VIA VECCHIA 1', 'MILANO', 'IT', '20-01-01', ?, 0, '...')",
         {code_, "C-" + code_});
    TWinCLIENTI w;
    ASSERT_TRUE(OpenOnCustomer(w));
    ASSERT_EQ(Shown(w.INDANA), "VIA VECCHIA 1");
    if (!c.changedWhileAsked) OtherStationMovesIt();
    std::string shownWhenAsked;
    boxes.asked = [&](const QString& question) {
      if (question != "Conferma cancellazione ?") return;
      shownWhenAsked = Shown(w.INDANA);
      if (c.changedWhileAsked) OtherStationMovesIt("VIA DEL PORTO 3");
    };
    boxes.errors.clear();
    w.DoDel();
    boxes.asked = nullptr;
    EXPECT_EQ(shownWhenAsked, c.changedWhileAsked ? "VIA VECCHIA 1" : "VIA NUOVA 2");
    if (c.changedWhileAsked) {
      EXPECT_EQ(Told(), Changed());
      EXPECT_EQ(Stored(), "VIA DEL PORTO 3 | MILANO | 0 ...") << "kept as the other station left it, free";
      EXPECT_EQ(Shown(w.INDANA), "VIA DEL PORTO 3");
    } else {
      EXPECT_EQ(Told(), "");
      EXPECT_EQ(Count("CLIENTI", "COD = ?", {code_}), 0);
    }
  }
}

}  // namespace
}  // namespace crv::testing

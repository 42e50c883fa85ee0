// The customers' register on a real X server, as an operator uses it: a
// change typed in one go and saved with the key that leaves its last field,
// and the register window an import opens on a customer the office changed.
// What the screen shows when the window is back to browsing is what the
// company holds.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/purchase_screen.h"
#include "app/screen_session.h"
#include "data/ado_connection.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"

namespace crv::testing {
namespace {

const QString kCustomer = QStringLiteral("SELECT %1 FROM CLIENTI WHERE COD = '00003'");

// Tab and F12 reach the program together, while it is still busy with the
// change the same keys began (the lock, the row read again): the save
// comes after the exit of the postal code, and stores it as typed.
class CustomerOnScreen : public PurchaseScreen {};

TEST_F(CustomerOnScreen, APostalCodeSavedWithTabAndF12TogetherIsStoredAsShown) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  // Archivi, G: the customers, on the last of them (00003).
  ASSERT_TRUE(Type("alt+a g", 200));
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const QString street = QStringLiteral("LAGO%1").arg(round), cap = QStringLiteral("2015%1").arg(round);
    // Varia, from the VAT number back to the address (five fields), the
    // new address, Tab, the postal code, then Tab and F12.
    ASSERT_TRUE(Type(QStringLiteral("ctrl+Return shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a 'VIA' space "
                                    "'%1' Tab '%2' Tab F12")
                         .arg(street, cap),
                     0));
    ASSERT_TRUE(WaitFor([&] { return Value(kCustomer.arg("INDANA")).toString() == "VIA " + street; }))
        << "non salvato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    EXPECT_EQ(Value(kCustomer.arg("CAP")).toString().toStdString(), cap.toStdString());
  }
}

// The customer as the office changed it, sent back to the client's head
// office (the package of an export of corrections: the customer alone,
// its address changed after it was made).
class ReceivedCustomerOnScreen : public PurchaseScreen {
 protected:
  QString Site() const override { return QStringLiteral("00"); }

  // Writes T-STUDIO-00001.zip into folder.
  void MakePackage(const QString& folder, const QString& street) {
    const QString company = CompanyDatabase(QStringLiteral("0001"));
    const QString database = QDir(folder).filePath(QStringLiteral("T-STUDIO-00001.mdb"));
    ASSERT_TRUE(WriteTransferTemplate(company, database));
    TMAdoConnection t;
    ASSERT_TRUE(t.Open(database));
    const QStringList statements = {
        QStringLiteral("ATTACH DATABASE ? AS c"),
        QStringLiteral("INSERT INTO INFO (COD, MONETABASE, VERSIONE, SEDE, SERIAL, NOTE, MOV_DAL, MOV_AL, DATAORA, "
                       "NOMEPROC) SELECT '01', MONETABASE, '6.8', 'XX', 'STUDIO', '', ANNOFISCALE || '-12-01', "
                       "ANNOFISCALE || '-12-01', ANNOFISCALE || '-12-01 09:00:00', 'CORVELAWIN' FROM c.PARACON "
                       "WHERE COD = '01'"),
        QStringLiteral("INSERT INTO ANADITTA (COD, RAGSOC, PIVA) SELECT COD, RAGSOC, PIVA FROM c.ANADITTA "
                       "WHERE COD = '01'"),
        QStringLiteral("INSERT INTO CLIENTI SELECT * FROM c.CLIENTI WHERE COD = '00003'"),
        QStringLiteral("UPDATE CLIENTI SET INDANA = ?, FLAGTRASF = 2, VARDAT = datetime(NEWDATA, '+1 day')"),
        // The customers' summary account with its ledger and group, as the
        // export sends them with the customer.
        QStringLiteral("INSERT INTO SOTTOC SELECT * FROM c.SOTTOC WHERE COD = (SELECT CONTORIEP FROM CLIENTI)"),
        QStringLiteral("INSERT INTO CONTI SELECT * FROM c.CONTI WHERE COD = (SELECT substr(CONTORIEP, 1, 5) FROM CLIENTI)"),
        QStringLiteral("INSERT INTO MASTRI SELECT * FROM c.MASTRI WHERE COD = (SELECT substr(CONTORIEP, 1, 2) FROM "
                       "CLIENTI)"),
        QStringLiteral("INSERT INTO DESCONTI SELECT * FROM c.DESCONTI WHERE KEYCONTO IN ((SELECT CONTORIEP FROM "
                       "CLIENTI), 'C-00003')"),
    };
    for (const QString& sql : statements) {
      const QVariantList values = sql.startsWith(QLatin1String("ATTACH")) ? QVariantList{company}
                                  : sql.startsWith(QLatin1String("UPDATE")) ? QVariantList{street}
                                                                              : QVariantList{};
      ASSERT_TRUE(t.Execute(sql, values)) << sql.toStdString() << ": " << t.LastError().toStdString();
    }
    ASSERT_TRUE(t.Execute(QStringLiteral("DETACH DATABASE c")));
    t.Close();
    ASSERT_TRUE(ZipTransferFile(database, QDir(folder).filePath(QStringLiteral("T-STUDIO-00001.zip"))));
    QFile::remove(database);
  }
};

struct Leaving {
  const char* name;
  bool saved;  // with F12, else with Esc
};

class ReceivedCustomerLeft : public ReceivedCustomerOnScreen, public ::testing::WithParamInterface<Leaving> {};

// The client's head office imports the package: the import says the
// customer was changed and opens the customers' register in Varia with the
// office's data. Confirmed with F12, the customer is stored as shown; left
// with Esc (and the question answered), the operator is told that nothing
// was saved. Either way the import goes on to its end.
TEST_P(ReceivedCustomerLeft, TheCustomerIsStoredAsConfirmedOrTheOperatorIsTold) {
  QTemporaryDir received;
  ASSERT_TRUE(received.isValid());
  const QString street = QStringLiteral("VIA DEL PORTO 9"), before = Value(kCustomer.arg("INDANA")).toString();
  ASSERT_NE(before, street);
  ASSERT_NO_FATAL_FAILURE(MakePackage(received.path(), street));
  ASSERT_NO_FATAL_FAILURE(LogIn());

  // "Trasferimento", 1: the import; F11 chooses the package.
  ASSERT_TRUE(Type("alt+t 1", 200));
  ASSERT_TRUE(WaitForActive(main_));
  ASSERT_TRUE(Type("F11", 0));
  const QString source = WaitForActiveOtherThan({main_});
  ASSERT_EQ(WindowName(source).toStdString(), "Selezione percorso");
  // "Percorso ...", which takes no keyboard focus, is clicked; the folder
  // typed lists the package, chosen with Enter.
  ASSERT_TRUE(Xdo({"mousemove", "--window", source, "40", "69", "click", "1"}).ok);
  ASSERT_TRUE(Xdo({"type", "--delay", "10", received.path()}).ok);
  ASSERT_TRUE(Type("Return", 0));
  ASSERT_TRUE(WaitForActive(main_)) << WindowName(ActiveWindow()).toStdString();

  // F2, "Esegui importazione dati?" yes, then the customer is said changed.
  ASSERT_TRUE(Type("F2", 0));
  const QString question = WaitForActiveOtherThan({main_});
  ASSERT_TRUE(Type("s", 0));
  const QString changed = WaitForActiveOtherThan({main_, question});
  ASSERT_EQ(WindowName(changed).toStdString(), "Attenzione");
  ASSERT_TRUE(Type("Return", 0));
  const QString customers = WaitForActiveOtherThan({main_, question, changed});
  ASSERT_EQ(WindowName(customers).toStdString(), "Archivio clienti");

  QStringList seen{main_, question, changed, customers};
  if (GetParam().saved) {
    ASSERT_TRUE(Type("F12", 0));
  } else {
    // Esc, and yes to "Annulla variazione dati ed esci?".
    ASSERT_TRUE(Type("Escape", 0));
    const QString cancel = WaitForActiveOtherThan(seen);
    ASSERT_EQ(WindowName(cancel).toStdString(), "Conferma");
    ASSERT_TRUE(Type("s", 0));
    seen << cancel;
    // "Le variazioni del cliente ... non sono state salvate ..."
    const QString told = WaitForActiveOtherThan(seen);
    ASSERT_EQ(WindowName(told).toStdString(), "Attenzione");
    ASSERT_TRUE(Type("Return", 0));
    seen << told;
  }
  // The import's report (a progress window may show before it): it went
  // on to its end.
  ASSERT_TRUE(WaitFor([&] {
    const QString now = ActiveWindow();
    return !now.isEmpty() && !seen.contains(now) && WindowName(now) == QLatin1String("Informazione");
  })) << WindowName(ActiveWindow()).toStdString();
  ASSERT_TRUE(Type("Return", 0));
  ASSERT_TRUE(WaitForActive(main_));
  EXPECT_EQ(Value(kCustomer.arg("INDANA")).toString().toStdString(), (GetParam().saved ? street : before).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Leavings, ReceivedCustomerLeft,
                         ::testing::Values(Leaving{"Confirmed", true}, Leaving{"Left", false}),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return info.param.name; });

}  // namespace
}  // namespace crv::testing

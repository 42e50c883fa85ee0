// The client and the office change the same documents between two
// packages: nothing either typed is lost without a word, and the two books
// end equal row for row, at once or once the operator chose which version
// stands (the choice travels back).
#include "entry/engine/document_removal.h"
#include "entry/engine/save_vat_document.h"
#include "exchange/engine/kept_deletions.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_conflicts.h"
#include "exchange/two_installations.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class TransferBothEndsTest : public TwoInstallationsTest {
 protected:
  static QList<HeldVersion> Held(TMAdoConnection& db) {
    QList<HeldVersion> held;
    EXPECT_TRUE(ReadHeldVersions(db, &held));
    return held;
  }
  static QList<KeptDeletion> Kept(TMAdoConnection& db) {
    QList<KeptDeletion> kept;
    EXPECT_TRUE(ReadKeptDeletions(db, &kept));
    return kept;
  }
  // Every version held at an end chosen as told: the one here, or the one
  // received.
  static void Choose(CompanyContextFixture& end, bool received) {
    for (const HeldVersion& h : Held(end.Db())) {
      const Outcome r = received ? TakeReceivedVersion(end.Context(), h.sender, h.theirs)
                                 : KeepVersionHere(end.Context(), h.sender, h.theirs);
      EXPECT_TRUE(r) << r.Message().toStdString();
    }
  }
  CompanyContextFixture& Client() { return company_; }
  CompanyContextFixture& Office() { return *receiver_; }
  // What an end has not sent yet, as a package outside it; empty when
  // there is nothing.
  QString Pending(TMAdoConnection& db, const TransferRun& run) {
    QString package;
    const Outcome r = TransferBooks::SendYear(db, run, 2011, &package);
    if (!r) {
      EXPECT_EQ(r.Message(), "Nessun movimento da trasferire");
      return {};
    }
    return CopiedOutside(package);
  }
  // Both ends send before either imports; then each imports the other's
  // package, the office first or the client first.
  bool Crossing(bool officeFirst, TransferImportReport* atOffice, TransferImportReport* atClient) {
    const QString client = Send(), office = SendFromTheOffice();
    if (officeFirst) return ImportAtTheOffice(client, atOffice) && ImportAtTheClient(office, atClient);
    return ImportAtTheClient(office, atClient) && ImportAtTheOffice(client, atOffice);
  }
  // Whatever is not sent yet, sent both ways and imported at each end.
  void SendBothWays() {
    const QString client = Pending(Client().Db(), run_), office = Pending(Office().Db(), office_);
    if (!client.isEmpty()) EXPECT_TRUE(ImportAtTheOffice(client));
    if (!office.isEmpty()) EXPECT_TRUE(ImportAtTheClient(office, nullptr));
  }
  // A sale and a journal entry of the client the office holds too.
  void BothHold() {
    sale_ = SaveSaleOf(Client().Context(), 11, 1000);
    entry_ = SaveEntryOf(Client().Context(), 3520);
    ASSERT_TRUE(ImportAtTheOffice(Send()));
    officeSale_ = OfficeIdOf(sale_);
    officeEntry_ = OfficeIdOf(entry_);
    ASSERT_GT(officeSale_, 0);
    ASSERT_GT(officeEntry_, 0);
  }
  // The client moves its entry and sale by 1,00, the office by 2,00.
  void ChangeAtBothEnds() {
    SaveEntryOf(Client().Context(), 3521, entry_);
    SaveSaleOf(Client().Context(), 11, 1001, sale_);
    SaveEntryOf(Office().Context(), 3522, officeEntry_);
    SaveSaleOf(Office().Context(), 11, 1002, officeSale_);
  }
  qint64 sale_ = 0, entry_ = 0, officeSale_ = 0, officeEntry_ = 0;
};

// The client changes its entry and sale and has not sent them; the office
// changes both and sends: the client's versions stay, the office's are
// held beside them and listed. Whichever the operator chooses travels back
// with the client's next package, and both books end equal.
class AChangeNotSentYet : public TransferBothEndsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AChangeNotSentYet, IsNeverReplacedAndTheChoiceEndsBothBooksEqual) {
  const bool received = GetParam();
  BothHold();
  if (HasFatalFailure()) return;
  ChangeAtBothEnds();
  TransferImportReport report;
  ASSERT_TRUE(ImportAtTheClient(SendFromTheOffice(), &report));
  EXPECT_EQ(EntryAmount(Client().Db(), entry_), 3521.0) << report.Text().toStdString();
  EXPECT_EQ(Total(Client().Db(), sale_), 1221.22);
  const QList<HeldVersion> held = Held(Client().Db());
  ASSERT_EQ(held.size(), 2) << report.Text().toStdString();
  for (const HeldVersion& h : held) {
    EXPECT_EQ(h.sender, "XX");
    EXPECT_TRUE(h.reason.startsWith("variato in entrambe le sedi")) << h.reason.toStdString();
    EXPECT_TRUE(h.here == sale_ || h.here == entry_);
  }
  EXPECT_EQ(report.Text().count("variato in entrambe le sedi"), 2) << report.Text().toStdString();
  EXPECT_FALSE(report.Text().contains("variato dal trasmittente: sostituito")) << report.Text().toStdString();

  Choose(Client(), received);
  EXPECT_TRUE(Held(Client().Db()).isEmpty());
  const double entry = received ? 3522 : 3521, sale = received ? 1222.44 : 1221.22;
  EXPECT_EQ(EntryAmount(Client().Db(), entry_), entry);
  EXPECT_EQ(Total(Client().Db(), sale_), sale);
  TransferImportReport office;
  ASSERT_TRUE(ImportAtTheOffice(Send(), &office));
  EXPECT_TRUE(Held(Office().Db()).isEmpty()) << office.Text().toStdString();
  EXPECT_EQ(EntryAmount(Office().Db(), officeEntry_), entry) << office.Text().toStdString();
  EXPECT_EQ(BookDifferences().toStdString(), "");
  // Another round each way changes nothing.
  SendBothWays();
  EXPECT_EQ(BookDifferences().toStdString(), "");
  EXPECT_TRUE(Held(Client().Db()).isEmpty());
  EXPECT_TRUE(Held(Office().Db()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(TransferBothEnds, AChangeNotSentYet, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Received" : "Here"; });

// Both ends change the entry and the sale and both send before either
// imports the other's package, in either order of import: each end holds
// its own version and lists the other's; the operator of one end chooses,
// the choice travels, and three round trips end with both books equal.
struct CrossingCase {
  const char* name;
  bool officeImportsFirst;
  bool clientChooses;  // else the office's operator
  bool received;       // the chooser takes the other end's version
};

class ChangesCrossing : public TransferBothEndsTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(ChangesCrossing, AreListedAtBothEndsAndEndEqualOnceChosen) {
  const CrossingCase c = GetParam();
  BothHold();
  if (HasFatalFailure()) return;
  ChangeAtBothEnds();
  TransferImportReport atOffice, atClient;
  ASSERT_TRUE(Crossing(c.officeImportsFirst, &atOffice, &atClient));
  // Nothing replaced: each end keeps what it typed, and says so.
  EXPECT_EQ(EntryAmount(Client().Db(), entry_), 3521.0) << atClient.Text().toStdString();
  EXPECT_EQ(EntryAmount(Office().Db(), officeEntry_), 3522.0) << atOffice.Text().toStdString();
  EXPECT_EQ(Held(Client().Db()).size(), 2) << atClient.Text().toStdString();
  EXPECT_EQ(Held(Office().Db()).size(), 2) << atOffice.Text().toStdString();
  EXPECT_EQ(atClient.Text().count("variato in entrambe le sedi"), 2) << atClient.Text().toStdString();
  EXPECT_EQ(atOffice.Text().count("variato in entrambe le sedi"), 2) << atOffice.Text().toStdString();

  Choose(c.clientChooses ? Client() : Office(), c.received);
  const bool clientStands = c.clientChooses != c.received;
  for (int round = 0; round < 3; ++round) SendBothWays();
  EXPECT_EQ(BookDifferences().toStdString(), "");
  EXPECT_TRUE(Held(Client().Db()).isEmpty());
  EXPECT_TRUE(Held(Office().Db()).isEmpty());
  EXPECT_EQ(EntryAmount(Client().Db(), entry_), clientStands ? 3521.0 : 3522.0);
  EXPECT_EQ(Total(Office().Db(), officeSale_), clientStands ? 1221.22 : 1222.44);
}

INSTANTIATE_TEST_SUITE_P(
    TransferBothEnds, ChangesCrossing,
    ::testing::Values(CrossingCase{"OfficeFirstClientKeepsItsOwn", true, true, false},
                      CrossingCase{"OfficeFirstClientTakesTheOffices", true, true, true},
                      CrossingCase{"ClientFirstOfficeKeepsItsOwn", false, false, false},
                      CrossingCase{"ClientFirstOfficeTakesTheClients", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The office deletes the client's sale while the client changes it; both
// send, in either order of import. The client keeps its sale (the deletion
// listed), the office lists the client's version of what it deleted; one
// decision, at either end, ends both books equal.
struct DeletionCase {
  const char* name;
  bool officeImportsFirst;
  bool clientDecides;  // else the office's operator
  bool deleted;        // the deletion stands
};

class DeletionCrossingAChange : public TransferBothEndsTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(DeletionCrossingAChange, IsListedAndEndsEqualOnceDecided) {
  const DeletionCase c = GetParam();
  BothHold();
  if (HasFatalFailure()) return;
  SaveSaleOf(Client().Context(), 11, 1001, sale_);
  ASSERT_TRUE(test::RemovedVatDocument(Office().Context(), officeSale_));
  TransferImportReport atOffice, atClient;
  ASSERT_TRUE(Crossing(c.officeImportsFirst, &atOffice, &atClient));
  EXPECT_EQ(Total(Client().Db(), sale_), 1221.22) << atClient.Text().toStdString();
  EXPECT_EQ(Office().Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE IDDOC = ?", {officeSale_}).toInt(), 0)
      << atOffice.Text().toStdString();
  const QList<KeptDeletion> kept = Kept(Client().Db());
  ASSERT_EQ(kept.size(), 1) << atClient.Text().toStdString();
  ASSERT_EQ(Held(Office().Db()).size(), 1) << atOffice.Text().toStdString();
  EXPECT_TRUE(Held(Office().Db()).front().reason.startsWith("eliminato in questa sede"));

  if (c.clientDecides) {
    const Outcome r = c.deleted ? RemoveKeptDeletion(Client().Context(), kept[0].sender, kept[0].theirs)
                                : DismissKeptDeletion(Client().Context(), kept[0].sender, kept[0].theirs);
    ASSERT_TRUE(r) << r.Message().toStdString();
  } else {
    Choose(Office(), !c.deleted);
  }
  for (int round = 0; round < 3; ++round) SendBothWays();
  EXPECT_EQ(BookDifferences().toStdString(), "");
  EXPECT_TRUE(Kept(Client().Db()).isEmpty());
  EXPECT_TRUE(Held(Office().Db()).isEmpty());
  EXPECT_EQ(Client().Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE TRIM(NRDOC) = '11'").toInt(),
            c.deleted ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    TransferBothEnds, DeletionCrossingAChange,
    ::testing::Values(DeletionCase{"OfficeFirstClientRemoves", true, true, true},
                      DeletionCase{"OfficeFirstClientKeeps", true, true, false},
                      DeletionCase{"ClientFirstOfficeRestores", false, false, false},
                      DeletionCase{"ClientFirstOfficeKeepsItDeleted", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });


// One end deletes its own sale while the other end changes its copy; both
// send, in either order of import. The end that deleted lists the other's
// version, the end that changed lists the deletion it kept; one decision,
// by either end's operator, either way, ends both books equal after the
// next round trips.
struct OwnDeletionCase {
  const char* name;
  bool clientDeletes;  // its own sale, the office changes it; else the other way round
  bool officeImportsFirst;
  bool deleterDecides;  // else the operator of the end that changed it
  bool deleted;         // the deletion stands
};

class OwnDeletionCrossingAChange : public TransferBothEndsTest, public ::testing::WithParamInterface<OwnDeletionCase> {};

TEST_P(OwnDeletionCrossingAChange, EndsBothBooksEqualWhicheverEndDecides) {
  const OwnDeletionCase c = GetParam();
  // The sale is the deleter's own; the other end holds a copy.
  qint64 own = 0, copy = 0;
  if (c.clientDeletes) {
    own = SaveSaleOf(Client().Context(), 13, 2000);
    ASSERT_TRUE(ImportAtTheOffice(Send()));
    copy = OfficeIdOf(own);
  } else {
    own = SaveSaleOf(Office().Context(), 13, 2000);
    ASSERT_TRUE(ImportAtTheClient(SendFromTheOffice(), nullptr));
    copy = Client().Db().SelectValue("SELECT IDDOC FROM MOVIVA WHERE TRIM(NRDOC) = '13'").toLongLong();
  }
  ASSERT_GT(copy, 0);
  CompanyContextFixture& deleter = c.clientDeletes ? Client() : Office();
  CompanyContextFixture& changer = c.clientDeletes ? Office() : Client();
  SaveSaleOf(changer.Context(), 13, 2004, copy);
  ASSERT_TRUE(test::RemovedVatDocument(deleter.Context(), own));
  TransferImportReport atOffice, atClient;
  ASSERT_TRUE(Crossing(c.officeImportsFirst, &atOffice, &atClient));
  const QString reports = atOffice.Text() + "\n" + atClient.Text();
  // Neither end applied the other's: each lists it.
  ASSERT_EQ(Held(deleter.Db()).size(), 1) << reports.toStdString();
  ASSERT_EQ(Kept(changer.Db()).size(), 1) << reports.toStdString();
  EXPECT_TRUE(Held(deleter.Db()).front().reason.startsWith("eliminato in questa sede")) << reports.toStdString();

  Outcome decided = Outcome::Success();
  if (c.deleterDecides) {
    const HeldVersion h = Held(deleter.Db()).front();
    decided = c.deleted ? KeepVersionHere(deleter.Context(), h.sender, h.theirs)
                        : TakeReceivedVersion(deleter.Context(), h.sender, h.theirs);
  } else {
    const KeptDeletion k = Kept(changer.Db()).front();
    decided = c.deleted ? RemoveKeptDeletion(changer.Context(), k.sender, k.theirs)
                        : DismissKeptDeletion(changer.Context(), k.sender, k.theirs);
  }
  ASSERT_TRUE(decided) << decided.Message().toStdString();
  for (int round = 0; round < 3; ++round) SendBothWays();
  EXPECT_EQ(BookDifferences().toStdString(), "");
  for (CompanyContextFixture* end : {&Client(), &Office()}) {
    EXPECT_TRUE(Held(end->Db()).isEmpty());
    EXPECT_TRUE(Kept(end->Db()).isEmpty());
    EXPECT_EQ(end->Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE TRIM(NRDOC) = '13'").toInt(), c.deleted ? 0 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TransferBothEnds, OwnDeletionCrossingAChange,
    ::testing::Values(OwnDeletionCase{"ClientDeletesOfficeFirstClientKeepsItsDeletion", true, true, true, true},
                      OwnDeletionCase{"ClientDeletesOfficeFirstClientTakesTheChange", true, true, true, false},
                      OwnDeletionCase{"ClientDeletesOfficeFirstOfficeRemoves", true, true, false, true},
                      OwnDeletionCase{"ClientDeletesOfficeFirstOfficeKeeps", true, true, false, false},
                      OwnDeletionCase{"ClientDeletesClientFirstClientKeepsItsDeletion", true, false, true, true},
                      OwnDeletionCase{"ClientDeletesClientFirstClientTakesTheChange", true, false, true, false},
                      OwnDeletionCase{"ClientDeletesClientFirstOfficeRemoves", true, false, false, true},
                      OwnDeletionCase{"ClientDeletesClientFirstOfficeKeeps", true, false, false, false},
                      OwnDeletionCase{"OfficeDeletesOfficeFirstOfficeKeepsItsDeletion", false, true, true, true},
                      OwnDeletionCase{"OfficeDeletesOfficeFirstOfficeTakesTheChange", false, true, true, false},
                      OwnDeletionCase{"OfficeDeletesOfficeFirstClientRemoves", false, true, false, true},
                      OwnDeletionCase{"OfficeDeletesOfficeFirstClientKeeps", false, true, false, false},
                      OwnDeletionCase{"OfficeDeletesClientFirstOfficeKeepsItsDeletion", false, false, true, true},
                      OwnDeletionCase{"OfficeDeletesClientFirstOfficeTakesTheChange", false, false, true, false},
                      OwnDeletionCase{"OfficeDeletesClientFirstClientRemoves", false, false, false, true},
                      OwnDeletionCase{"OfficeDeletesClientFirstClientKeeps", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The office's correction of the client's sale 1 names, in its origin,
// another document of the client's: the client refuses the package naming
// the row, and writes nothing.
TEST_F(TransferBothEndsTest, AnOriginNamingAnotherDocumentOfTheClientIsRefused) {
  const qint64 first = SaveSaleOf(Client().Context(), 1, 1000), second = SaveSaleOf(Client().Context(), 2, 1500);
  SaveSaleOf(Client().Context(), 2, 1500, second);  // a version of its own
  const qint64 entry = SaveEntryOf(Client().Context(), 3520);
  VatDocument bought = Purchase(77, QDate(2011, 3, 15), 1000);
  const Outcome purchase = SaveVatDocument(Client().Context(), bought);
  ASSERT_TRUE(purchase) << purchase.Message().toStdString();
  ASSERT_TRUE(ImportAtTheOffice(Send()));
  const qint64 neverSent = SaveSaleOf(Client().Context(), 3, 1850);
  const qint64 officeFirst = OfficeIdOf(first);
  SaveSaleOf(Office().Context(), 1, 1001, officeFirst);
  const QString package = SendFromTheOffice();
  if (HasFailure()) return;
  const auto sent = [&](qint64 id) {
    return Client().Db().SelectValue("SELECT VARDAT FROM MOVINVII WHERE IDDOC = ? AND FILIALE = 'XX'", {id}).toString();
  };
  const QString row = QString("UPDATE IMP_IDDOC SET ORIGID = %1, VARDAT = '%2' WHERE DESTID = %3");
  const struct {
    const char* name;
    qint64 named;
    QString version;  // the version the row says the office received
    QString what;
  } cases[] = {
      {"a sale never sent", neverSent, sent(first), "non è stato inviato al trasmittente"},
      {"another sale sent", second, sent(first), "non è stato inviato al trasmittente nella versione"},
      {"a journal entry", entry, sent(entry), QString("è di altro tipo del documento %1").arg(officeFirst)},
      {"a purchase", bought.IDDOC, sent(bought.IDDOC),
       QString("è del registro 1, il documento %1 del registro 2").arg(officeFirst)},
  };
  const QStringList before = CompanyState(Client().Db());
  for (const auto& c : cases) {
    const QString damaged = Repacked(package, {row.arg(c.named).arg(c.version).arg(officeFirst)});
    NoAnswers answers;
    const Outcome r = ImportTransferPackage(Client().Context(), damaged,
                                            Client().Installation().Root() + "/config/user001",
                                            ReceivingAt(Client(), 3, "00"), answers);
    EXPECT_FALSE(r) << c.name;
    EXPECT_TRUE(r.Message().startsWith("File specificato non valido !")) << c.name << ": " << r.Message().toStdString();
    EXPECT_TRUE(r.Message().contains(QString("tabella IMP_IDDOC, colonna ORIGID, riga FILIALE=00 TABNAME=IDDOC "
                                             "ORIGID=%1: il documento %1 di questa sede ")
                                         .arg(c.named)))
        << c.name << ": " << r.Message().toStdString();
    EXPECT_TRUE(r.Message().contains(c.what)) << c.name << ": " << r.Message().toStdString();
    EXPECT_EQ(CompanyState(Client().Db()), before) << c.name;
  }
  // The package as the office wrote it goes in.
  TransferImportReport report;
  ASSERT_TRUE(ImportAtTheClient(package, &report));
  EXPECT_EQ(Total(Client().Db(), first), 1221.22) << report.Text().toStdString();
  EXPECT_EQ(Total(Client().Db(), second), 1830.0);
  EXPECT_EQ(Total(Client().Db(), neverSent), 2257.0);
}

// What a package says is believed only where the client can check it: a
// package damaged on the way (a number of the client's own far ahead of
// its sends, an origin naming a sale the client sent only to its secondary
// site, or the origins missing as in a package of the earlier release) is
// refused by name with every table as it was, and the client exports again
// after each.
TEST_F(TransferBothEndsTest, ADamagedPackageIsRefusedByNameAndTheClientGoesOnSending) {
  const qint64 sale = SaveSaleOf(Client().Context(), 1, 1000);
  ASSERT_TRUE(ImportAtTheOffice(Send()));
  // A sale the client sent to its secondary site "01", not yet to the
  // office (its next export sends it there too).
  const qint64 elsewhere = SaveSaleOf(Client().Context(), 2, 1500);
  const QString stamp = Client().Db().SelectValue("SELECT VARDAT FROM MOVIVA WHERE IDDOC = ?", {elsewhere}).toString();
  ASSERT_TRUE(Client().Db().Execute("UPDATE MOVIVA SET FLAGTRASF = 3 WHERE IDDOC = ?", {elsewhere}));
  ASSERT_TRUE(Client().Db().Execute("INSERT INTO MOVINVII (IDDOC, FILIALE, NRTRASF, TABNAME, VARDAT) VALUES (?, '01', 1, "
                                    "'MOVIVA', ?)",
                                    {elsewhere, stamp}));
  const qint64 officeSale = OfficeIdOf(sale);
  SaveSaleOf(Office().Context(), 1, 1001, officeSale);
  const QString package = SendFromTheOffice();
  if (HasFailure()) return;
  const struct {
    const char* name;
    QStringList damage;
    QString said;
  } cases[] = {
      {"an origin of a sale sent elsewhere",
       {QString("UPDATE IMP_IDDOC SET ORIGID = %1, VARDAT = '%2' WHERE DESTID = %3").arg(elsewhere).arg(stamp).arg(officeSale)},
       QString("il documento %1 di questa sede non è stato inviato al trasmittente").arg(elsewhere)},
      {"a number far ahead",
       {"INSERT INTO IMP_DISCH (DISCNAME, VARDAT) VALUES ('T-SEDE00-99999.mdb', '2011-12-31 10:00:00')"},
       "tabella IMP_DISCH, colonna DISCNAME, riga DISCNAME=T-SEDE00-99999.mdb: il trasmittente dichiara di aver "
       "importato il trasferimento 99999 di questa sede, che non segue i suoi: l'ultimo inviato da questa sede è il 00002"},
      {"a package of the earlier release", {"DROP TABLE IMP_IDDOC"}, "tabella IMP_IDDOC mancante"},
  };
  const auto everyTable = [&] {
    QStringList state = CompanyState(Client().Db());
    for (const char* table : {"IMP_IDDOC", "IMP_CODICI", "MOVCANC", "MOVCONFL", "MOVCANCRIC", "MOVINVII"})
      state << table << DumpTable(Client().Db(), table);
    return state;
  };
  int number = 10;
  for (const auto& c : cases) {
    const QStringList before = everyTable();
    NoAnswers answers;
    const Outcome r = ImportTransferPackage(Client().Context(), Repacked(package, c.damage),
                                            Client().Installation().Root() + "/config/user001",
                                            ReceivingAt(Client(), 3, "00"), answers);
    EXPECT_FALSE(r) << c.name;
    EXPECT_TRUE(r.Message().startsWith("File specificato non valido !")) << c.name << ": " << r.Message().toStdString();
    EXPECT_TRUE(r.Message().contains(c.said)) << c.name << ": " << r.Message().toStdString();
    EXPECT_TRUE(everyTable() == before) << c.name;
    // The client goes on sending, and the office takes it.
    SaveSaleOf(Client().Context(), ++number, 1000 + number);
    EXPECT_TRUE(ImportAtTheOffice(Send())) << c.name;
  }
  // The package as the office wrote it goes in.
  TransferImportReport report;
  ASSERT_TRUE(ImportAtTheClient(package, &report));
  EXPECT_EQ(Total(Client().Db(), sale), 1221.22) << report.Text().toStdString();
  EXPECT_EQ(Total(Client().Db(), elsewhere), 1830.0);
}

// A number a receiver said it holds leaves the client no number to draw
// (a package taken before such numbers were checked): the export says why
// and what to do, and nothing is sent.
TEST_F(TransferBothEndsTest, AnExportWithNoNumberLeftSaysWhy) {
  SaveSaleOf(Client().Context(), 1, 1000);
  ASSERT_TRUE(ImportAtTheOffice(Send()));
  ASSERT_TRUE(Client().Db().Execute("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, VALSTR, VALNUM) VALUES ('*', "
                                    "'TRASF.PRESSO.SEDE00', '', 99999)"));
  SaveSaleOf(Client().Context(), 2, 1000);
  QString package;
  const Outcome r = TransferBooks::SendYear(Client().Db(), run_, 2011, &package);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Message().toStdString(),
            "Errore durante il trasferimento\nnessun numero di trasferimento disponibile: il ricevente ha dichiarato di "
            "aver importato il trasferimento 99999 di questa sede (l'ultimo inviato da questa sede è il 00001) e i "
            "trasferimenti si numerano fino a 99999. Far verificare al ricevente i trasferimenti importati da questa "
            "sede e rivolgersi all'assistenza per riprendere la numerazione");
}

// A client's company restored from a backup no longer knows the packages
// it sent since: once it imports a package of the office, which names the
// client's packages the office holds, its next export takes the first
// number the office can take.
TEST_F(TransferBothEndsTest, ARestoredClientTakesTheFirstNumberTheOfficeCanTake) {
  QStringList sent;
  for (int n = 1; n <= 3; ++n) {
    SaveSaleOf(Client().Context(), n, 1000 + n);
    sent << Send();
    ASSERT_TRUE(ImportAtTheOffice(sent.last()));
  }
  ASSERT_EQ(QFileInfo(sent.last()).fileName(), "T-SEDE00-00003.zip");
  // The restore: the marks, the number of the last one sent, the
  // parameters and the stored transfers as they were after the first.
  ASSERT_TRUE(Client().Db().Execute("UPDATE FLAGVALUE SET VALSTR = 'T-SEDE00-00001.mdb' WHERE ANNO = '*' AND "
                                    "FLAGNAME = ?",
                                    {QString::fromLatin1(kLastSentTransferFlag)}));
  TRecTrasfPar par = ReadTrasfPar(run_.parametersFile, run_.programKind);
  par.PROG = "00002";
  ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
  for (const char* prog : {"00002", "00003"}) {
    const QString database = TransferDatabasePath(run_, prog);
    ASSERT_TRUE(QFile::remove(database));
    ASSERT_TRUE(QFile::remove(QFileInfo(database).path() + "/" + QFileInfo(database).completeBaseName() + ".zip"));
  }
  // The office's corrections come in.
  SaveSaleOf(Office().Context(), 1, 1100, OfficeIdOf(Client().Db()
                                                         .SelectValue("SELECT IDDOC FROM MOVIVA WHERE TRIM(NRDOC) = '1'")
                                                         .toLongLong()));
  ASSERT_TRUE(ImportAtTheClient(SendFromTheOffice(), nullptr));
  SaveSaleOf(Client().Context(), 4, 1004);
  const QString next = Send();
  EXPECT_EQ(QFileInfo(next).fileName(), "T-SEDE00-00004.zip");
  ASSERT_TRUE(ImportAtTheOffice(next));
  EXPECT_EQ(BookDifferences().toStdString(), "");
}

}  // namespace
}  // namespace crv::test

#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "data/company_lock.h"
#include "common/folders.h"
#include "data/named_lock.h"
#include "data/operator_sessions.h"
#include "data/session_liveness.h"
#include "data/user_lock.h"
#include "locks_station_process.h"
#include "platform/inifile.h"
#include "platform/sleeper.h"
#include "platform/station_id.h"
#include "support/qt_print.h"

using namespace crv;
using crv::test::StationProcess;

namespace {

constexpr char kHere[] = "AAAA0001";
constexpr char kThere[] = "BBBB0002";

// The computer's name of a test station, as notices name it.
QString Pc(const QString& stationId) { return "pc-" + stationId.toLower(); }

// This process is one workstation; helpers started with Station() are others.
// All share one program folder and one data root.
class LockFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedProgram_ = ProgramFolder;
    savedRoot_ = DataRoot;
    QDir(dir_.path()).mkpath("prog");
    program_ = dir_.filePath("prog");
    root_ = dir_.path();
    ProgramFolder = program_;
    DataRoot = root_;
    SetStationIdOverride(kHere);
    SetStationNameOverride(Pc(kHere));
  }
  void TearDown() override {
    DisconnectUser("001");
    SetStationIdOverride(QString());
    SetStationNameOverride(QString());
    ProgramFolder = savedProgram_;
    DataRoot = savedRoot_;
  }
  // more: the start id of another computer the station stands for.
  std::unique_ptr<StationProcess> Station(const QString& id = kThere, const QStringList& more = {},
                                          const QString& programFolder = {}) {
    auto s = std::make_unique<StationProcess>(id, QStringList{Pc(id)} + more);
    EXPECT_EQ(s->Send("folders " + (programFolder.isEmpty() ? program_ : programFolder) + " " + root_), "ok");
    return s;
  }
  QString Prog(const QString& name) const { return QDir(program_).filePath(name); }
  static QString Ini(const QString& path, const QString& key) {
    return ReadIniString(path, "CONNECT", key);
  }

  QTemporaryDir dir_;
  QString program_, root_, savedProgram_, savedRoot_;
};

TEST_F(LockFilesTest, SameOperatorFromSecondProcessIsRefusedUntilTheFirstEnds) {
  auto other = Station();
  EXPECT_EQ(other->Send("connect 001 0001"), "true");
  EXPECT_EQ(Ini(Prog("USER001.LOK"), "IDSTATION"), kThere);
  EXPECT_EQ(Ini(Prog("USER001.LOK"), "CODDITTA"), "0001");
  EXPECT_TRUE(QFile::exists(Prog("ACTIVEUSER001.lck")));

  const Outcome refused = ConnectUser("001", "0002");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.Message(), "Utente già connesso");
  EXPECT_EQ(Ini(Prog("USER001.LOK"), "CODDITTA"), "0001");

  // The crash leaves both files on disk, but the held one dies with the
  // process: the next log-in succeeds at once and rewrites the USER file.
  other->Kill();
  EXPECT_TRUE(QFile::exists(Prog("ACTIVEUSER001.lck")));
  EXPECT_TRUE(ConnectUser("001", "0002"));
  EXPECT_EQ(Ini(Prog("USER001.LOK"), "IDSTATION"), kHere);
  EXPECT_EQ(Ini(Prog("USER001.LOK"), "CODDITTA"), "0002");
  EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)")
                  .match(Ini(Prog("USER001.LOK"), "DATAORA")).hasMatch());

  // A clean log-out removes both files and frees the operator.
  EXPECT_TRUE(DisconnectUser("001"));
  EXPECT_FALSE(QFile::exists(Prog("USER001.LOK")));
  EXPECT_FALSE(QFile::exists(Prog("ACTIVEUSER001.lck")));
  auto third = Station("CCCC0003");
  EXPECT_EQ(third->Send("connect 001 0001"), "true");
  EXPECT_EQ(third->Send("disconnect 001"), "true");
}

// Stations meeting an operator's locks look whether he is connected by
// taking his log-in file for an instant: his log-in at that moment still
// goes through, and once it has, every look finds him connected.
TEST_F(LockFilesTest, LookingWhetherAnOperatorIsConnectedNeverRefusesHisLogIn) {
  auto looking = Station("EEEE0001");
  auto loggingIn = Station("EEEE0002");
  for (int round = 0; round < 10; ++round) {
    looking->Post("probe 005 300");
    EXPECT_EQ(loggingIn->Send("connect 005 0001"), "true") << round << loggingIn->errors().toStdString();
    looking->Answer();
    EXPECT_EQ(looking->Send("probe 005 20"), "true") << round;
    EXPECT_TRUE(IsOperatorConnected("005"));
    EXPECT_EQ(loggingIn->Send("disconnect 005"), "true");
    EXPECT_FALSE(IsOperatorConnected("005"));
  }
}

// A run a sibling program started for an operator stands for him while it
// lives, without keeping his log-in out; killed, it stands no more.
TEST_F(LockFilesTest, ARunStartedForAnOperatorStandsForHimWhileItLives) {
  auto run = Station();
  EXPECT_EQ(run->Send("presence 004"), "true");
  EXPECT_EQ(run->Send("lockco 004 0001"), "true");
  EXPECT_TRUE(IsOperatorConnected("004"));
  EXPECT_FALSE(LockCompany("001", "0001"));
  auto logIn = Station("CCCC0003");
  EXPECT_EQ(logIn->Send("connect 004 0002"), "true") << logIn->errors().toStdString();
  EXPECT_EQ(logIn->Send("disconnect 004"), "true");
  EXPECT_TRUE(IsOperatorConnected("004"));
  EXPECT_EQ(SessionFilesOf("004").size(), 1);

  run->Kill();
  Notices released;
  EXPECT_TRUE(LockCompany("001", "0001", &released));
  EXPECT_EQ(NoticeTexts(released),
            QStringList{"Uso esclusivo dell'azienda 0001 lasciato da 004 su pc-bbbb0002, non più connesso: liberato"});
  // Nothing names the run any more: its file goes at the next look.
  EXPECT_FALSE(IsOperatorConnected("004"));
  EXPECT_TRUE(SessionFilesOf("004").isEmpty());
  EXPECT_TRUE(UnlockCompany("001", "0001"));
}

// A run a sibling program started for an operator, holding the company
// alone, keeps it while he logs in at the same station: his log-in is
// another session, refused like anybody else's, and cannot give back what
// the run took. His log-in on the company keeps the run out the same way.
TEST_F(LockFilesTest, ARunHoldingTheCompanyAloneKeepsItWhileItsOperatorLogsIn) {
  auto run = Station();
  ASSERT_EQ(run->Send("presence 002"), "true");
  ASSERT_EQ(run->Send("lockco 002 0001"), "true");
  auto desk = Station();  // the same station
  EXPECT_EQ(desk->Send("login 002 0001"), "false");
  EXPECT_EQ(desk->errors(), "Azienda 0001 in uso esclusivo dall'operatore 002");
  ASSERT_EQ(desk->Send("connect 002 0002"), "true");
  EXPECT_EQ(desk->Send("checkco 002 0001"), "false");
  EXPECT_EQ(desk->Send("lockco 002 0001"), "false");
  EXPECT_EQ(desk->Send("unlockco 002 0001"), "false");
  EXPECT_FALSE(LockCompany("001", "0001"));
  EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "CODUSER"), "002");
  EXPECT_EQ(run->Send("unlockco 002 0001"), "true");
  EXPECT_FALSE(QFile::exists(Prog("AZ0001.LOK")));

  ASSERT_EQ(desk->Send("connect 002 0001"), "true");
  EXPECT_EQ(run->Send("lockco 002 0001"), "false");
  EXPECT_FALSE(QFile::exists(Prog("AZ0001.LOK")));
  ASSERT_EQ(desk->Send("disconnect 002"), "true");
  EXPECT_EQ(run->Send("lockco 002 0001"), "true");
  EXPECT_EQ(run->errors(), "");
}

// What a session holds - the company alone, the rows its operator marks,
// his log-in - stands while it lives, whatever is done to its files, and
// frozen as much as running; it goes with the session, the notices naming
// its computer. A station of another computer is seen by its own file
// alone: once that file is gone nothing proves the session ended, and what
// it holds stands.
TEST_F(LockFilesTest, WhatASessionHoldsStandsWhileItLivesWhateverBecomesOfItsFiles) {
  enum class Files { Kept, Removed, Replaced, Unreadable };
  enum class State { Running, Frozen, Resumed, Killed };
  struct Case {
    const char* name;
    bool otherComputer;
    bool throughALink;
    Files files;
    State state;
    bool holds;
  } cases[] = {
      {"killed", false, false, Files::Kept, State::Killed, false},
      {"frozen", false, false, Files::Kept, State::Frozen, true},
      {"frozen and resumed", false, false, Files::Kept, State::Resumed, true},
      {"its files removed", false, false, Files::Removed, State::Running, true},
      {"its files replaced by copies", false, false, Files::Replaced, State::Running, true},
      {"its files made unreadable", false, false, Files::Unreadable, State::Running, true},
      {"frozen, its files removed", false, false, Files::Removed, State::Frozen, true},
      {"killed after its files were removed", false, false, Files::Removed, State::Killed, false},
      {"through another path", false, true, Files::Kept, State::Running, true},
      {"through another path, killed", false, true, Files::Kept, State::Killed, false},
      {"another computer's, its files removed", true, false, Files::Removed, State::Running, true},
      {"another computer's, killed", true, false, Files::Kept, State::Killed, false},
      {"another computer's, killed after its files were removed", true, false, Files::Removed, State::Killed, true},
  };
  const QString link = dir_.filePath("link");
  ASSERT_TRUE(QFile::link(program_, link));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto holder = Station(kThere, c.otherComputer ? QStringList{"0123456789ABCDEF"} : QStringList(),
                          c.throughALink ? link : QString());
    ASSERT_EQ(holder->Send("connect 002 0002"), "true");
    ASSERT_EQ(holder->Send("lockco 002 0001"), "true");
    const QStringList held = QDir(program_).entryList({"ACTIVEUSER002*.lck"});
    ASSERT_EQ(held.size(), 2);  // his log-in's, its session's
    for (const QString& name : held) {
      const QByteArray path = QFile::encodeName(Prog(name));
      if (c.files == Files::Removed) {
        ASSERT_TRUE(QFile::remove(Prog(name)));
      }
      if (c.files == Files::Replaced) {
        ASSERT_TRUE(QFile::copy(Prog(name), Prog(name) + ".bak"));
        ASSERT_EQ(std::rename((path + ".bak").constData(), path.constData()), 0);
      }
      if (c.files == Files::Unreadable) {
        ASSERT_TRUE(QFile::setPermissions(Prog(name), {}));
      }
    }
    if (c.state == State::Frozen || c.state == State::Resumed) holder->Freeze();
    if (c.state == State::Resumed) holder->Resume();
    if (c.state == State::Killed) holder->Kill();

    Notices released;
    const Outcome mark = MeetRowMark(1, "002", "001", &released);
    const Outcome company = CheckCompanyLock("001", "0001", &released);
    auto second = Station("CCCC0003");
    const QString logIn = second->Send("connect 002 0003");
    if (c.holds) {
      EXPECT_EQ(mark.Message(), "Record bloccato dall' operatore: 002");
      EXPECT_EQ(company.Message(), "Azienda 0001 in uso esclusivo dall'operatore 002");
      EXPECT_FALSE(LockCompany("001", "0001", &released));
      EXPECT_EQ(NoticeTexts(released), QStringList());
      EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "CODUSER"), "002");
      EXPECT_EQ(logIn, "false");
      EXPECT_EQ(second->errors(), "Utente già connesso");
    } else {
      EXPECT_TRUE(mark);
      EXPECT_TRUE(company);
      EXPECT_EQ(NoticeTexts(released),
                QStringList({"Blocco del record lasciato da 002 su pc-bbbb0002, non più connesso: liberato",
                             "Uso esclusivo dell'azienda 0001 lasciato da 002 su pc-bbbb0002, non più connesso: "
                             "liberato"}));
      EXPECT_FALSE(QFile::exists(Prog("AZ0001.LOK")));
      EXPECT_EQ(logIn, "true") << second->errors().toStdString();
    }
    if (c.state == State::Frozen) holder->Resume();
    if (c.state != State::Killed) {
      // Running again, it puts its files back and gives back what it took.
      ASSERT_EQ(holder->Send("restore"), "ok");
      for (const QString& name : held) {
        // Made unreadable, it stays where it is, unreadable to anybody but root.
        const FileLook::State state = LookAtFile(Prog(name)).state;
        EXPECT_TRUE(state == FileLook::Held || (c.files == Files::Unreadable && state == FileLook::Unreadable))
            << name.toStdString();
      }
      EXPECT_EQ(holder->Send("unlockco 002 0001"), "true");
      EXPECT_EQ(holder->Send("disconnect 002"), "true");
    }
    holder.reset();
    second.reset();
    for (const QString& name : QDir(program_).entryList(QDir::Files)) QFile::remove(Prog(name));
  }
}

TEST_F(LockFilesTest, DisconnectOfAnOperatorLoggedInElsewhereLeavesHisFile) {
  auto other = Station();
  EXPECT_EQ(other->Send("connect 002 0001"), "true");
  EXPECT_FALSE(DisconnectUser("002"));
  EXPECT_TRUE(QFile::exists(Prog("USER002.LOK")));
  EXPECT_EQ(other->Send("disconnect 002"), "true");
  EXPECT_FALSE(QFile::exists(Prog("USER002.LOK")));
}

TEST_F(LockFilesTest, CompanyHeldByAnotherStation) {
  auto other = Station();
  EXPECT_EQ(other->Send("connect 002 0002"), "true");
  EXPECT_EQ(other->Send("lockco 002 0001"), "true");
  EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "CODUSER"), "002");
  EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "IDSTATION"), kThere);

  // The holder's own code at another station is refused too, and named.
  for (const char* op : {"002", "001"}) {
    Notices released;
    const Outcome held = CheckCompanyLock(op, "0001", &released);
    EXPECT_FALSE(held) << op;
    EXPECT_EQ(held.Message(), "Azienda 0001 in uso esclusivo dall'operatore 002") << op;
    EXPECT_TRUE(released.isEmpty()) << op;
  }
  EXPECT_TRUE(CheckCompanyLock("001", "0002"));
  EXPECT_EQ(other->Send("checkco 002 0001"), "true");

  EXPECT_FALSE(UnlockCompany("002", "0001"));
  EXPECT_TRUE(QFile::exists(Prog("AZ0001.LOK")));
  Notices released;
  EXPECT_FALSE(LockCompany("001", "0001", &released));
  EXPECT_TRUE(released.isEmpty());
  EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "CODUSER"), "002");

  EXPECT_EQ(other->Send("unlockco 002 0001"), "true");
  EXPECT_FALSE(QFile::exists(Prog("AZ0001.LOK")));
  EXPECT_TRUE(UnlockCompany("002", "0001"));  // nothing left to give back
}

// A station killed while it holds the company alone: whoever meets its lock
// next takes it as released and is told whose it was, the same operator
// back at another station too.
TEST_F(LockFilesTest, TheLockOfAKilledStationIsReleasedByTheNextThatMeetsIt) {
  const QString notice = "Uso esclusivo dell'azienda 0001 lasciato da 002 su pc-bbbb0002, non più connesso: liberato";
  struct Case {
    const char* name;
    std::function<bool(Notices*)> meet;
    const char* holderAfter;  // CODUSER of the lock left, "" when none
    const char* told;
  } cases[] = {
      {"another operator opening the company", [](Notices* n) { return CheckCompanyLock("001", "0001", n).Ok(); }, "",
       "notice"},
      {"another operator taking it alone", [](Notices* n) { return LockCompany("001", "0001", n); }, "001", "notice"},
      {"the same operator taking it alone", [](Notices* n) { return LockCompany("002", "0001", n); }, "002",
       "notice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto killed = Station();
      ASSERT_EQ(killed->Send("connect 002 0002"), "true");
      ASSERT_EQ(killed->Send("lockco 002 0001"), "true");
      killed->Kill();
    }
    Notices released;
    EXPECT_TRUE(c.meet(&released));
    EXPECT_EQ(NoticeTexts(released), *c.told ? QStringList{notice} : QStringList());
    EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "CODUSER"), c.holderAfter);
    if (*c.holderAfter) EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "IDSTATION"), kHere);
    ASSERT_TRUE(UnlockCompany(c.holderAfter, "0001"));
    ASSERT_FALSE(QFile::exists(Prog("AZ0001.LOK")));
  }

  // The operator logging in again elsewhere is told his own lock is gone.
  {
    auto killed = Station();
    ASSERT_EQ(killed->Send("connect 002 0002"), "true");
    ASSERT_EQ(killed->Send("lockco 002 0001"), "true");
    killed->Kill();
  }
  auto back = Station("CCCC0003");
  EXPECT_EQ(back->Send("login 002 0001"), "true");
  EXPECT_EQ(back->errors(), notice);
  EXPECT_FALSE(QFile::exists(Prog("AZ0001.LOK")));
  EXPECT_EQ(back->Send("lockco 002 0001"), "true");
  EXPECT_EQ(back->errors(), "");
  // While his log-in there lives, nobody else takes it.
  EXPECT_FALSE(CheckCompanyLock("001", "0001"));
  EXPECT_FALSE(LockCompany("001", "0001"));
  EXPECT_EQ(Ini(Prog("AZ0001.LOK"), "IDSTATION"), "CCCC0003");
}

// A log-in on the company keeps everybody else from taking it alone while
// it lives; a killed station's is removed by the next station's lock.
TEST_F(LockFilesTest, OperatorLoggedInToTheCompanyBlocksLockCompany) {
  auto other = Station();
  EXPECT_EQ(other->Send("connect 003 0001"), "true");
  Notices released;
  EXPECT_FALSE(LockCompany("001", "0001", &released));
  EXPECT_TRUE(released.isEmpty());
  EXPECT_TRUE(QFile::exists(Prog("USER003.LOK")));
  EXPECT_TRUE(LockCompany("001", "0002"));
  EXPECT_TRUE(UnlockCompany("001", "0002"));

  other->Kill();  // its USER file stays behind, as after a crash
  EXPECT_TRUE(QFile::exists(Prog("USER003.LOK")));
  EXPECT_TRUE(LockCompany("001", "0001", &released));
  EXPECT_EQ(NoticeTexts(released),
            QStringList{"Collegamento all'azienda 0001 lasciato da 003 su pc-bbbb0002, non più connesso: liberato"});
  EXPECT_FALSE(QFile::exists(Prog("USER003.LOK")));
  EXPECT_TRUE(UnlockCompany("001", "0001"));

  // The operator's own USER file never blocks him.
  ASSERT_TRUE(ConnectUser("001", "0001"));
  EXPECT_TRUE(LockCompany("001", "0001"));
  EXPECT_TRUE(CheckCompanyLock("001", "0001"));
  EXPECT_TRUE(UnlockCompany("001", "0001"));
}

TEST_F(LockFilesTest, UserLockHasCompanyComparesExactly) {
  const QString path = Prog("USER009.LOK");
  EXPECT_FALSE(UserLockHasCompany(path, "0001"));  // no file
  ASSERT_TRUE(WriteIniString(path, "CONNECT", "CODDITTA", "0001"));
  EXPECT_TRUE(UserLockHasCompany(path, "0001"));
  EXPECT_FALSE(UserLockHasCompany(path, "1"));
  EXPECT_FALSE(UserLockHasCompany(path, "00010"));
}

TEST_F(LockFilesTest, TwoStationsRacingForACompanyCannotBothWin) {
  std::vector<std::unique_ptr<StationProcess>> stations;
  for (int i = 0; i < 4; ++i) {
    stations.push_back(Station(QString("DDDD000%1").arg(i)));
    EXPECT_EQ(stations[i]->Send(QString("connect 01%1 0002").arg(i)), "true");
  }
  for (int round = 0; round < 15; ++round) {
    for (int i = 0; i < 4; ++i) stations[i]->Post(QString("lockco 01%1 0007").arg(i));
    int winners = 0, winner = -1;
    for (int i = 0; i < 4; ++i) {
      if (stations[i]->Answer() == "true") {
        ++winners;
        winner = i;
      }
    }
    ASSERT_EQ(winners, 1) << "round " << round;
    EXPECT_EQ(Ini(Prog("AZ0007.LOK"), "CODUSER"), QString("01%1").arg(winner));
    EXPECT_EQ(stations[winner]->Send(QString("unlockco 01%1 0007").arg(winner)), "true");
  }
}

TEST_F(LockFilesTest, LogInRacingAnExclusiveLockCannotBothSucceed) {
  // A log-in is ConnectUser then CheckCompanyLock; a station taking the
  // company meanwhile must either see the USER file or be seen.
  auto taker = Station("FFFF0001");
  auto user = Station("FFFF0002");
  ASSERT_EQ(taker->Send("connect 001 0002"), "true");
  for (int round = 0; round < 30; ++round) {
    taker->Post("lockco 001 0009");
    user->Post("login 002 0009");
    const bool locked = taker->Answer() == "true";
    const bool loggedIn = user->Answer() == "true";
    ASSERT_FALSE(locked && loggedIn) << "round " << round;
    EXPECT_EQ(taker->Send("unlockco 001 0009"), "true");
    EXPECT_EQ(user->Send("disconnect 002"), "true");
  }
  EXPECT_EQ(taker->Send("disconnect 001"), "true");
}

TEST_F(LockFilesTest, WaitForTheCompanyGuardIsPacedAndBounded) {
  // Another station stuck inside its company check: we give up, paced.
  auto other = Station();
  EXPECT_EQ(other->Send("acquire " + CompanyGuardLockName("0001") + " prog"), "true");
  RecordingSleeper sleeper;
  EXPECT_FALSE(LockCompany("001", "0001"));
  EXPECT_FALSE(QFile::exists(Prog("AZ0001.LOK")));
  EXPECT_GT(sleeper.pauses, 0);
  EXPECT_LE(sleeper.totalMs, 5000);
  EXPECT_EQ(sleeper.totalMs, sleeper.pauses * 50LL);
  other->Kill();
  EXPECT_TRUE(LockCompany("001", "0001"));
}

TEST_F(LockFilesTest, NamedLockHeldByAnotherProcess) {
  auto other = Station();
  EXPECT_EQ(other->Send("acquire STARTCONTROL prog"), "true");
  EXPECT_TRUE(QFile::exists(Prog("ACTIVESTARTCONTROL.lck")));
  HeldFile mine;
  EXPECT_FALSE(AcquireNamedLock("STARTCONTROL", mine, false));
  // The same name in the data root is another lock.
  EXPECT_TRUE(AcquireNamedLock("STARTCONTROL", mine, true));
  EXPECT_TRUE(ReleaseNamedLock("STARTCONTROL", mine, true));
  EXPECT_FALSE(QFile::exists(QDir(root_).filePath("ACTIVESTARTCONTROL.lck")));

  // Releasing with a handle that never held it leaves the holder's file.
  EXPECT_TRUE(ReleaseNamedLock("STARTCONTROL", mine, false));
  EXPECT_TRUE(QFile::exists(Prog("ACTIVESTARTCONTROL.lck")));
  EXPECT_FALSE(AcquireNamedLock("STARTCONTROL", mine, false));

  other->Kill();
  EXPECT_TRUE(AcquireNamedLock("STARTCONTROL", mine, false));
  EXPECT_TRUE(ReleaseNamedLock("STARTCONTROL", mine, false));
  EXPECT_FALSE(QFile::exists(Prog("ACTIVESTARTCONTROL.lck")));
}

TEST_F(LockFilesTest, AbandonedNamedLockFileDoesNotBlock) {
  QFile stale(QDir(root_).filePath("ACTIVEEXECLIVE.lck"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("left by a crash");
  stale.close();
  auto other = Station();
  EXPECT_EQ(other->Send("acquire EXECLIVE root"), "true");
  EXPECT_EQ(QFileInfo(stale.fileName()).size(), 0);
  EXPECT_EQ(other->Send("release EXECLIVE root"), "true");

  // A file nobody holds is removed by a release through a closed handle.
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  HeldFile never;
  EXPECT_TRUE(ReleaseNamedLock("EXECLIVE", never, true));
  EXPECT_FALSE(stale.exists());
}

TEST_F(LockFilesTest, ReleasedAndRetakenLockIsHeldOnce) {
  // A holder releasing while others poll: only one newcomer gets it.
  auto a = Station("EEEE0001");
  auto b = Station("EEEE0002");
  HeldFile mine;
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(AcquireNamedLock("UPDATEGLOBAL", mine, false));
    a->Post("acquire UPDATEGLOBAL prog");
    b->Post("acquire UPDATEGLOBAL prog");
    EXPECT_EQ(a->Answer(), "false");
    EXPECT_EQ(b->Answer(), "false");
    ReleaseNamedLock("UPDATEGLOBAL", mine, false);
    a->Post("acquire UPDATEGLOBAL prog");
    b->Post("acquire UPDATEGLOBAL prog");
    const int won = (a->Answer() == "true") + (b->Answer() == "true");
    ASSERT_EQ(won, 1) << "round " << round;
    EXPECT_EQ(a->Send("release UPDATEGLOBAL prog"), "true");
    EXPECT_EQ(b->Send("release UPDATEGLOBAL prog"), "true");
  }
}

}  // namespace

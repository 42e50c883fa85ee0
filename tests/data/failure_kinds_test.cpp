// A failure's kind is set where the failure arises and stays with it as
// callers add what they were doing: a busy company is still busy after
// three layers have put their words before it.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/busy_wait.h"
#include "data/db_errors.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

class FailureKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("db.sqlite");
    ASSERT_TRUE(holder.Open(path, true));
    ASSERT_TRUE(holder.Execute("CREATE TABLE T (N INTEGER)"));
    ASSERT_TRUE(station.Open(path));
    station.SetBusyTimeout(50);
  }
  // Another workstation in the middle of its commit: nothing can be read.
  void Hold() {
    ASSERT_TRUE(holder.Execute("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(holder.Execute("INSERT INTO T VALUES (1)"));
  }
  void TearDown() override { holder.Execute("ROLLBACK"); }

  QTemporaryDir dir;
  QString path;
  TMAdoConnection holder, station;
};

TEST_F(FailureKindsTest, EveryReaderOfTheDataLayerReportsABusyCompanyAsBusy) {
  Hold();
  bool ok = true;
  station.SelectValue("SELECT count(*) FROM T", {}, &ok);
  ASSERT_FALSE(ok);
  EXPECT_EQ(station.LastError().kind(), FailureKind::Busy);
  EXPECT_EQ(station.LastError(), kCompanyBusyRead);

  SqlStatement statement(station, "SELECT N FROM T");
  EXPECT_FALSE(statement.Step());
  EXPECT_EQ(statement.LastError().kind(), FailureKind::Busy);

  Prepared prepared(station, "SELECT N FROM T");
  EXPECT_FALSE(prepared.Query({}) && prepared.Row());
  EXPECT_EQ(prepared.Error().kind(), FailureKind::Busy);

  // A write transaction that cannot begin: nothing was saved.
  NestedTransaction tx(station);
  ASSERT_FALSE(tx.Began());
  EXPECT_TRUE(tx.BeginFailure().IsBusy());
  EXPECT_EQ(tx.BeginFailure().Message(), kCompanyBusyWrite);

  // A dataset raises the failure with its kind.
  TMAdoQuery query(&station);
  query.SetSql("SELECT N FROM T", {});
  try {
    query.Open();
    FAIL() << "a busy company read as an empty table";
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionFailure(e).kind(), FailureKind::Busy);
  }
}

TEST_F(FailureKindsTest, TheEngineResultTellsTheKind) {
  struct Case {
    int code;
    FailureKind kind;
  } const cases[] = {
      {SQLITE_BUSY, FailureKind::Busy},           {SQLITE_LOCKED, FailureKind::Busy},
      {SQLITE_BUSY_SNAPSHOT, FailureKind::Busy},  {SQLITE_CORRUPT, FailureKind::Damaged},
      {SQLITE_NOTADB, FailureKind::Damaged},      {SQLITE_IOERR_WRITE, FailureKind::InputOutput},
      {SQLITE_FULL, FailureKind::InputOutput},    {SQLITE_CANTOPEN, FailureKind::InputOutput},
      {SQLITE_READONLY, FailureKind::InputOutput}, {SQLITE_CONSTRAINT, FailureKind::Other},
      {SQLITE_TOOBIG, FailureKind::Refused},
      {SQLITE_ERROR, FailureKind::Other},         {SQLITE_DONE, FailureKind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineFailureKind(c.code), c.kind) << c.code;
}

TEST_F(FailureKindsTest, AMissingOrDamagedFileSaysWhichItIs) {
  TMAdoConnection other;
  EXPECT_FALSE(other.Open(dir.filePath("none.sqlite")));
  EXPECT_EQ(other.LastError().kind(), FailureKind::NotFound);

  QFile garbage(dir.filePath("garbage.sqlite"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  EXPECT_FALSE(other.Open(garbage.fileName()));
  EXPECT_EQ(other.LastError().kind(), FailureKind::Damaged) << other.LastError().toStdString();

  // A misspelt column is neither busy nor missing data.
  EXPECT_FALSE(station.Execute("SELECT NOPE FROM T"));
  EXPECT_EQ(station.LastError().kind(), FailureKind::Other);
}

// Every way a caller adds its words to a lower failure keeps the lower kind.
TEST(FailureKinds, TheKindOfTheLowerFailureTravelsUpThroughEveryJoiner) {
  const FailureKind kinds[] = {FailureKind::Busy,    FailureKind::NotFound, FailureKind::Refused,
                               FailureKind::Damaged, FailureKind::Stopped,  FailureKind::InputOutput,
                               FailureKind::Changed, FailureKind::Other};
  const QString lowerText = "motivo";
  for (FailureKind kind : kinds) {
    const Outcome lower = Outcome::Failure(kind, kind == FailureKind::Busy ? kCompanyBusyRead : lowerText);
    const Outcome joined[] = {
        FailureWithReason("Registrazione non eseguita", lower),
        FailureWithReason("Registrazione non eseguita", lower, QStringLiteral("\r")),
        FailureWithReason("Registrazione non eseguita", lower.Message()),
        FailureWithReason("Registrazione non eseguita", lower.Reason(), QStringLiteral("\r")),
        Outcome::Failure(lower.Message()),
        Outcome::FailureOr(lower.Message(), "Errore"),
        // A routine that answers with a reason (a check's first fault).
        Outcome::Failure(ReasonWith("tabella MOVCON non leggibile", lower.Reason())),
        Outcome::Failure(ReasonWith("Tabella", ReasonWith("riga 3", lower.Reason()))),
        // Three layers, each with its own words.
        FailureWithReason("Documento", FailureWithReason("Righe IVA", FailureWithReason("Riga 2", lower), "\r")),
    };
    for (const Outcome& r : joined) {
      EXPECT_FALSE(r.Ok());
      EXPECT_EQ(r.kind(), kind) << r.Message().toStdString();
      EXPECT_EQ(r.Message().kind(), kind) << r.Message().toStdString();
      // A busy company is said alone: nothing was written, trying again works.
      if (kind == FailureKind::Busy) EXPECT_EQ(r.Message(), kCompanyBusyRead);
      else EXPECT_TRUE(r.Message().endsWith(lowerText)) << r.Message().toStdString();
    }
    // A reason in brackets closes them after it.
    const Outcome bracketed = FailureWithReason("versione archivi non aggiornabile", lower, " (", ")");
    EXPECT_EQ(bracketed.kind(), kind);
    EXPECT_EQ(bracketed.Message(),
              kind == FailureKind::Busy ? kCompanyBusyRead : QStringLiteral("versione archivi non aggiornabile (motivo)"));
    // A step with no words of its own hands the lower failure on as it is.
    const Outcome handed = FailureWithReason(QString(), lower, QStringLiteral("\r"));
    EXPECT_EQ(handed.kind(), kind);
    EXPECT_EQ(handed.Message(), lower.Message());
  }
}

// What was done after a failure is told under it, the failure's kind kept
// (a busy company's text too), unless what was done failed itself.
TEST(FailureKinds, WhatFollowedAFailureIsToldUnderItsReasonOfItsKind) {
  for (FailureKind kind : {FailureKind::Busy, FailureKind::Stopped, FailureKind::Refused, FailureKind::Other}) {
    const QString reason = kind == FailureKind::Busy ? kCompanyBusyWrite : QStringLiteral("motivo");
    const Outcome lower = Outcome::Failure(kind, reason);
    const Outcome restored = FailureThen(lower, "Ripristino copia di sicurezza ..");
    EXPECT_EQ(restored.kind(), kind);
    EXPECT_EQ(restored.Message().kind(), kind);
    EXPECT_EQ(restored.Message(), reason + "\rRipristino copia di sicurezza ..");
    const Outcome notRestored =
        FailureThen(lower, "Errore durante il ripristino della copia di sicurezza", FailureKind::InputOutput);
    EXPECT_EQ(notRestored.kind(), FailureKind::InputOutput);
    EXPECT_EQ(notRestored.Message(), reason + "\rErrore durante il ripristino della copia di sicurezza");
  }
  EXPECT_EQ(FailureThen(Outcome::Success(), "dopo").Message(), "dopo");
  EXPECT_EQ(FailureThen(Outcome::Success(), "dopo").kind(), FailureKind::Other);
  EXPECT_EQ(FailureThen(Outcome::Failure(FailureKind::Stopped, "fermato"), QString()).Message(), "fermato");
}

TEST(FailureKinds, ACallerWithoutALowerReasonFailsWithItsOwnWordsAndNoKind) {
  const Outcome joined[] = {
      FailureWithReason("Registrazione non eseguita", Outcome::Success()),
      FailureWithReason("Registrazione non eseguita", FailureText()),
      FailureWithReason("Registrazione non eseguita", FailureText(), QStringLiteral("\r")),
  };
  for (const Outcome& r : joined) {
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.kind(), FailureKind::Other);
    EXPECT_EQ(r.Message(), "Registrazione non eseguita");
  }
  // A failure with no text is still a failure.
  EXPECT_FALSE(Outcome::Failure(FailureKind::None, QString()).Ok());
  EXPECT_FALSE(Outcome::Failure(QString()).Ok());
}

}  // namespace
}  // namespace crv

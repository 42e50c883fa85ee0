#pragma once
// Another workstation with the journal window (a separate process,
// tests/entry/tools/document_station.cpp), logged in as op on the company
// of db.
#include <gtest/gtest.h>

#include <memory>

#include "common/folders.h"
#include "data/ado_connection.h"
#include "locks_station_process.h"

namespace crv::testing {

inline std::unique_ptr<test::StationProcess> JournalStation(TMAdoConnection& db, const QString& op) {
  auto other = std::make_unique<test::StationProcess>("0000FFFF");
  EXPECT_EQ(other->Send("folders " + ProgramFolder), "ok");
  EXPECT_EQ(other->Send("open " + db.FileName() + " " + op), "true") << other->errors().toStdString();
  EXPECT_EQ(other->Send("window journal"), "ok");
  return other;
}

}  // namespace crv::testing

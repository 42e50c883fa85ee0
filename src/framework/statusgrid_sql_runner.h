#pragma once
#include <stdexcept>

#include "framework/statusgrid_grid.h"

namespace crv {

class TMAdoConnection;
class TMAdoQuery;

// A grouped query of the status grid failed (bad condition, missing table
// or field); the message is the engine's.
class SchedulingQueryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs the status grid's queries on a connection of the window. Parameters
// are bound by name; a name the SQL uses without a value is an error, a
// value the SQL does not use is ignored (an item's conditions share them).
class SchedulingSqlRunner : public SchedulingQueryRunner {
 public:
  explicit SchedulingSqlRunner(TMAdoConnection& connection) : connection_(&connection) {}
  // Runs on whatever connection the window's query has at the time.
  explicit SchedulingSqlRunner(TMAdoQuery* query) : query_(query) {}
  SchedulingWeekSums Run(const QString& sql, const QVariantMap& params) override;

 private:
  TMAdoConnection* connection_ = nullptr;
  TMAdoQuery* query_ = nullptr;
};

}  // namespace crv

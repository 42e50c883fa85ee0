#pragma once
#include <QString>
#include <vector>

#include "data/schema/update_protocol.h"

namespace crv {

class SchemaSession;

// The three schema updaters. Each works on the connections of its session
// (company DATI_DITTA, global DATI_GLOBAL, registry DATI_PENNARK, shared
// tables DATI_TABELLE) and follows the update protocol.

class TDataUpdateCo {
 public:
  TDataUpdateCo(SchemaSession& session, UpdateEnvironment environment = {});
  void UpdateDatabase(bool& changed, QString& version);
  std::vector<SchemaStep> Steps();

 private:
  SchemaSession& session_;
  UpdateEnvironment env_;
};

class TDataUpdateGlobal {
 public:
  TDataUpdateGlobal(SchemaSession& session, UpdateEnvironment environment = {});
  void UpdateDatabase(bool& changed, QString& version);
  std::vector<SchemaStep> Steps();

 private:
  SchemaSession& session_;
  UpdateEnvironment env_;
};

class TDataUpdateAnagra {
 public:
  TDataUpdateAnagra(SchemaSession& session, UpdateEnvironment environment = {});
  void UpdateDatabase(bool& changed, QString& version);
  std::vector<SchemaStep> Steps();

 private:
  SchemaSession& session_;
  UpdateEnvironment env_;
};

}  // namespace crv

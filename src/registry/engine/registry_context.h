#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace crv {

class TMAdoConnection;

// What a registry engine routine needs instead of the program's globals:
// the common registry connection, the shared tables (the roles of partners
// live there; may be absent), the operator who stamps the rows and the
// clock.
class RegistryContext {
 public:
  using Clock = std::function<QDateTime()>;

  RegistryContext(TMAdoConnection& registry, TMAdoConnection* tables, QString operatorCode,
                  Clock clock = {});

  TMAdoConnection& Registry() const { return *registry_; }
  TMAdoConnection* Tables() const { return tables_; }
  const QString& OperatorCode() const { return operatorCode_; }
  QDateTime Now() const;
  QDate Today() const { return Now().date(); }

 private:
  TMAdoConnection* registry_;
  TMAdoConnection* tables_;
  QString operatorCode_;
  Clock clock_;
};

}  // namespace crv

#pragma once
#include <QString>
#include <functional>

namespace crv {

class SchemaSession;

// Fills the common registry from the company databases: one subject per
// company tax code not yet in ANADITTE, with its corporate, registration,
// tax-option and activity rows. Works on the session's global, registry and
// shared-tables connections; each company's own database is opened in turn.
// An error inside one company abandons that company silently; an error
// outside (no registry tables) propagates.
class TWinConvAnaCorvela {
 public:
  explicit TWinConvAnaCorvela(SchemaSession& session);

  // The file of a company's database (default: DataFolder/QV-<code>/KV-<code>.MDB).
  std::function<QString(const QString& companyCode)> companyDatabasePath;
  // Operator code stamped on new rows.
  QString operatorCode;
  // Told of each company as its work begins (done: the companies finished
  // before it) and once more when the last is finished (code empty).
  std::function<void(int done, int total, const QString& code, const QString& name)> onCompany;

  void ImportCompanyRegistries();
  bool Working() const { return working_; }

 private:
  SchemaSession& session_;
  bool working_ = false;
};

}  // namespace crv

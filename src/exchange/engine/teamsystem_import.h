#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <vector>

#include "common/outcome.h"

namespace crv {

class ForeignDatabase;
class TMAdoConnection;

// The registry data of another vendor's package (TeamSystem CONTA.MDB)
// brought into the common registry (subjects, registrations, tax options,
// partners, records keepers), the common customer and supplier register
// ANACOM and the company list DITTE. Every write matches by tax code or
// VAT number first, so a second run over the same database changes
// nothing.

// One subject: a company (from DITTE) or a subject of its register (ANACF).
struct TImportAnagra {
  struct Address {
    QString COD, CITTA, CAP, PR, IND;
    bool operator==(const Address&) const = default;
  };
  qint64 number = 0;  // the foreign number (DTCOD, ANCOD)
  QString COD;        // the registry code, once written
  QString CODFISC, PIVA, DES;
  int TIPOSOG = 0;  // 0 person, 1 person with VAT number, 2 partnership, 3 limited company, 4 other
  QString COGNOME, NOME;
  QDate DATNASC;
  QString SESSO, NASCCOD, NASCCITTA, NASCPR;
  int STATCIV = 0;
  QString RAGSOC;
  QDate DATCOST;
  QString NATGIU;
  Address first, second, seat;
  QString DIFFERS;  // "X": the second address is not the first
  QString CODREG, CODENTE;
  int SEATKIND = 0;  // 0 none, 1 the first address, 2 the second, 3 another
  QString TEL, FAX, EMAIL;
  QString ATT2002, ATT2004, DESATT;
  QDate ATTINI, ATTEND;
  QString TIPOCONTA, LIBPROF, DENUNCIA, STATOSOC, SITUASOC;
  qint64 RP_COD = 0;
  QString RP_CARICA;
  qint64 DE_COFI = 0;
  QString TRIBCITTA, TRIBNUM;
  QDate TRIBDATA;
  QString REANUM;
  QDate READATA;
  QString ALBONUM;
  QDate ALBODATA;
  int DIV = 0;  // the position of the surname separator in the name
};

TImportAnagra CompanyFromForeignRow(const QVariantMap& ditte);
TImportAnagra SubjectFromForeignRow(const QVariantMap& anacf);

// The subject's data put in order: VAT number of 11 digits, postcodes of
// 5, person or body and its kind, surname and name, addresses completed
// from the municipalities of the shared tables, the seat's kind.
void NormaliseSubject(TMAdoConnection& tables, TImportAnagra& subject);

// What a run reports at its end beside a failure.
struct TeamSystemReport {
  QStringList cutNames;         // company, subject, the full name
  QStringList unlinkedPartners;  // partners of companies without a tax code
  QStringList companiesWithoutRow;  // no DITTE row: their "Y" code was taken
  QString Message() const;
};

struct TeamSystemProgress {
  std::function<void(int done, int total, const QString& code, const QString& name)> company;
  std::function<void(const QString& heading)> subjectHeading;
  std::function<void(int done, int total, const QString& code, const QString& name)> subject;
};

// The whole run: each foreign company in one transaction on the registry
// and one on the global database. A database error rolls back that
// company's writes and stops the run with a failure naming the company,
// the subject and the column; the companies written before stay.
Outcome ImportTeamSystemRegistries(ForeignDatabase& foreign, TMAdoConnection& global, TMAdoConnection& registry,
                                   TMAdoConnection& tables, const QString& operatorCode, TeamSystemReport* report,
                                   const TeamSystemProgress& progress = {});

}  // namespace crv

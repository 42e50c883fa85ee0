#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// The online update check's rules, apart from the network: which products
// count as present, the query that tells the maker's endpoint their
// versions, and what a reply does to the saved list of updates.

// config/installazione.ini, section [AGGIORNAMENTI]: Indirizzo is the
// endpoint (scheme, host and any leading path; empty: no check), Prodotti
// the product codes that count as present besides this one (CRV this
// program, FIS the tax-return package, SLV Sulvaro, TRN the payroll
// package), separated by commas or blanks.
struct UpdateSettings {
  QString address;
  QStringList products;
};
UpdateSettings ReadUpdateSettings(const QString& installationFile);

// The status-bar text of a run whose endpoint is not configured.
extern const char* const kUpdateCheckDisabledText;

struct InstalledVersions {
  bool read = false;
  QString sulvaro, corvela, fiscal, payroll;
  bool sulvaroPresent = false, corvelaPresent = false, fiscalPresent = false, payrollPresent = false;
};

// The versions in VERS<year>.inf (first line) below <data root>/QV-CORVELA,
// /FISCALI and /QV-SULVARO, found without regard to letter case (a missing
// file gives an empty version), and the present marks: this product always,
// the others when listed in products. The payroll version is not read.
InstalledVersions ReadInstalledVersions(const QString& dataRoot, const QString& year, const QStringList& products);

// "?" before the first pair, "&" before the others; the value is
// percent-encoded.
QString AddQueryPair(const QString& query, const QString& key, const QString& value);
// verCRV, verFIS, verSLV, verTRN in this order, one per present product.
QString BuildUpdateQuery(const InstalledVersions& versions);
// The address of the query: the endpoint, liveupdate/queryupdates.asp, the
// query.
QString UpdateQueryUrl(const QString& address, const QString& query);

// What a reply did.
struct UpdateReply {
  enum Kind {
    Nothing,       // no file, an empty one, or a header without updates
    Announced,     // updates listed: the saved list replaced, message to show
    NoUpdates,     // "// Nessun aggiornamento": the saved list removed
    Unrecognised,  // garbage: nothing changed, message names the line
  };
  Kind kind = Nothing;
  QString message;
};

// Handles the reply file and deletes it. The saved list is replaced only
// by a reply whose first line's first ";" field is "ID" with at least one
// line after it, and removed by one that begins "// Nessun aggiornamento".
// A reply holding control characters or lines no text file has, or whose
// first line is neither of the two, changes nothing and is named with its
// line number. Never fails loudly.
UpdateReply HandleUpdateReply(const QString& replyFile, const QString& savedListFile);

}  // namespace crv

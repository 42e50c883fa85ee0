#pragma once
// The yearly fee prints of payees subject to withholding, from the fee rows
// (COMPTER) of the registered documents: the certificate of the
// withholdings paid (rows by payment date) or the list of the payee's
// invoices registered in the year; one block of 132-column lines per
// payee, each after the first on a new page.
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct FeeCertificateChoice {
  int ANNO = 0;
  QString SELCODFOR;  // one supplier code; empty: every payee
  int SELTIPO = 0;    // 1 certificate of the withholdings paid, 2 invoices registered in the year
};

// The payees of the year (supplier codes), by name: those with a supplier
// fee row in the year, by payment date for the certificate and by
// registration date for the list, and an account description.
Outcome FeePayees(CompanyContext& company, const FeeCertificateChoice& choice, QStringList* codes);

// Appends the payee's block (after "@NEWPAGE" when lines are there
// already); *written is false when the payee has no row of the year.
Outcome AppendPayeeBlock(CompanyContext& company, const FeeCertificateChoice& choice, const QString& code,
                         QStringList* lines, bool* written);

// The lines of the whole print. With every payee and none in the year,
// *message is "Archivio percipienti vuoto ..."; with no row to print,
// "Non ci sono dati da stampare"; lines stay empty then.
Outcome BuildFeeCertificates(CompanyContext& company, const FeeCertificateChoice& choice, QStringList* lines,
                             QString* message);

QString FeeCertificatesTitle(const FeeCertificateChoice& choice);

}  // namespace crv

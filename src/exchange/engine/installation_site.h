#pragma once
#include <QString>

namespace crv {

// Whose installation this is in the transfers of movements. This program is
// the accountant's office, site "XX", whatever a company's parameters say.
// An installation set up at a client's says so in its installation file,
// [INSTALLAZIONE] Sede (its head office "00"): its transfers then run as the
// client's program runs them, each company's site read from its parameters
// (the parameters window may name a secondary site), and its import takes
// what the site receives.

// The program kind the installation's transfers run as: ProgramKind for
// the accountant's office, kClientProgramKind at a client's.
inline constexpr const char* kClientProgramKind = "VIVURA";
QString TransferProgramKind(const QString& installationFile);
// Writes the site the installation stands for (two characters; "XX", the
// office's, removes the key). False when the file cannot be written.
bool WriteInstallationSite(const QString& installationFile, const QString& site);

// The kind of import a site opens from the menu: the office receives its
// client's accounting (1), a head office the office's corrections (3), a
// secondary site the head office's (4).
int ReceivingTransferKind(const QString& site);

}  // namespace crv

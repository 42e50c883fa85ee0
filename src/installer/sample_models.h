#pragma once
// The print-model files every new installation gets in config/modelli: the
// field lists of the designer (Label.txt, Fatture.txt), FORMULE.ini and
// PRINTER.INI, copied from the installation's sources, two sample
// fee-invoice models written by the model writer (a page-printer one and a
// direct dot-matrix one) and a sample page-printer invoice model, the one
// the issue of invoices prints on.
#include <QString>

#include "invoicing/engine/model_store.h"

namespace crv {

// The sample models' file names.
extern const char* const kSampleLaserModel;   // "PARCELLA-ESEMPIO.SDF"
extern const char* const kSampleDotMatrixModel;  // "PARCELLA-ESEMPIO-AGHI.SDF"
extern const char* const kSampleInvoiceModel;    // "FATTURA.SDF"

// The text files of config/modelli: the copy next to the running program,
// else the one in the source tree. Empty when neither exists.
QString SampleModelsSource();

// The two sample models as the writer stores them.
TModelContent SampleLaserModel();
TModelContent SampleDotMatrixModel();
TModelContent SampleInvoiceModel();

// Copies the text files into modelsFolder (created when missing) and
// writes the sample models there.
bool InstallSampleModels(const QString& modelsFolder, QString* error = nullptr);

}  // namespace crv

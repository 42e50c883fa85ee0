#pragma once

namespace crv {

struct RunOptions;

// pcode_run gerico: the sector study of one quadro record through the
// engine at the installation's mapped folders; the results are saved into
// the record. Exit code 0 when the engine ran and its results were read.
int RunGericoCommand(const RunOptions& options);
// pcode_run gerico-batch: the batch over the included quadri, its main
// results into the summary quadro (--quadro), saved.
int RunGericoBatchCommand(const RunOptions& options);
// pcode_run parametri: the parameters of one quadro record through the
// calculator in the installation's PARA2000 folder, saved into the record.
int RunParametriCommand(const RunOptions& options);
// pcode_run import-tel: the import dialog over one quadro record, the
// chosen return written into it and saved.
int RunImportTelCommand(const RunOptions& options);

}  // namespace crv

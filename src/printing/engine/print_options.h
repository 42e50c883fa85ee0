#pragma once
// The options of a print: what the print options dialog collects and what
// unattended prints (the register booklet) set directly. One object for the
// whole run: the dialog edits it, every print reads it.
#include <QString>

namespace crv {

struct TPrintOptions {
  // ---- results of the dialog
  bool DotMatrix = false;   // output to a dot-matrix printer (kept between prints)
  bool Preview = false;
  bool Pdf = false;
  QString PrinterName;      // the chosen print queue; empty: the default one
  int BinCode = 0;          // the chosen input slot (1-based position), 0 none
  QString BinName;
  int FromPage = 0;         // 0: the first page
  int ToPage = 0;           // 0: the last page
  int Copies = 1;           // never below 1
  bool PrintDate = false;   // date and time in the report headers
  int PortIndex = 0;        // 0 LPT1, 1 LPT2, 2 LPT3
  QString PortName = QStringLiteral("LPT1");
  int PrintType = 0;        // 0 Normale, 1 Media, 2 Compressa
  int PageLength = 71;      // lines per page: the form length minus one
  int FormLines = 72;       // the form length the operator typed
  bool PreviewFitPage = false, PreviewActualSize = false, PreviewFitWidth = true;

  // ---- page-printer choices the reports read
  int PaperType = 0;        // 0 A4, 1 A4 landscape, 2-5 continuous forms
  bool Colour = true;       // "a colori"
  bool BlackAndWhite = false;
  bool EasyReading = false; // "lettura facilitata": zebra rows, transparent cells
  bool Portrait = true;

  // ---- caller requests
  bool ForceDotMatrix = false, ForceLaser = false, SendPageLength = false;
  // ---- one-shot requests, cleared when the dialog closes
  bool DefinitivePrint = false, NoPageRange = false, SingleCopy = false, NoPdf = false,
       NoDotMatrix = false, NoPreview = false, NoPrintDate = false, ForcePortrait = false;

  void ClearOneShotRequests();
};

// The options of the run.
TPrintOptions& PrintOptions();

// The options were asked already by the caller: prints that would show the
// dialog skip it while set. A caller that sets it clears it on every way out.
extern bool PrintOptionsChosen;
// Copies of PrinterName and BinCode made at every page-printer confirmation.
extern QString SelectedPrinterName;
extern int SelectedBinCode;

// Sets PrintOptionsChosen for a scope and clears it on the way out.
class TOptionsChosenScope {
 public:
  TOptionsChosenScope() { PrintOptionsChosen = true; }
  ~TOptionsChosenScope() { PrintOptionsChosen = false; }
  TOptionsChosenScope(const TOptionsChosenScope&) = delete;
  TOptionsChosenScope& operator=(const TOptionsChosenScope&) = delete;
};

// The options of an unattended archive PDF (A4 portrait, every page, no
// preview, no print date); the operator's own come back afterwards.
class TArchivePdfOptionsScope {
 public:
  TArchivePdfOptionsScope() : saved_(PrintOptions()) {
    TPrintOptions& o = PrintOptions();
    o.Preview = false;
    o.DotMatrix = false;
    o.PrintDate = false;
    o.Pdf = true;
    o.FromPage = 0;
    o.ToPage = 0;
    o.PaperType = 0;
  }
  ~TArchivePdfOptionsScope() { PrintOptions() = saved_; }
  TArchivePdfOptionsScope(const TArchivePdfOptionsScope&) = delete;
  TArchivePdfOptionsScope& operator=(const TArchivePdfOptionsScope&) = delete;

 private:
  TPrintOptions saved_;
};

}  // namespace crv

#pragma once
#include <QString>
#include <QWidget>
#include <functional>

namespace crv {

class TBaseform;
class TDataSet;

// What a window or dialog opened by a procedure may ask of the main window.
class ProcedureHost {
 public:
  virtual ~ProcedureHost() = default;
  // Runs procedure n with the station and operator checks.
  virtual void RunProcedure(int n) = 0;
  // Runs the consultation dialog of a menu code (MASTRINI, LIQUIVA ...).
  virtual void RunConsultation(const QString& code, int tag) = 0;
  // Opens procedure n for the calling window: mode 1 new record, 2 modify,
  // 3 delete, 6 pick a record; callerTable (may be null) goes to the opened
  // window's DataTable.
  virtual void OpenProcedureFor(int n, int mode, TDataSet* callerTable) = 0;
  // The parent for modal dialogs.
  virtual QWidget* HostWidget() = 0;
};

// Creates the window of a procedure (not yet shown); the window takes the
// shared opening parameter itself. nullptr when it cannot be created.
using ProcedureWindowFactory = std::function<TBaseform*()>;
// A procedure that runs a modal dialog instead of hosting a window.
using ProcedureAction = std::function<void(ProcedureHost& host)>;

// Each subsystem registers the windows and dialogs it owns by procedure
// number, at start-up before the main window shows its menus. A procedure
// of the dispatch table without a registration has its menu entry
// disabled. Registering again replaces; an empty function unregisters.
void RegisterProcedureWindow(int procedure, ProcedureWindowFactory factory);
void RegisterProcedureAction(int procedure, ProcedureAction action);
ProcedureWindowFactory ProcedureWindowOf(int procedure);
ProcedureAction ProcedureActionOf(int procedure);

// A consultation dialog by menu code. The request carries what the main
// window knows of the window in front; the result says where the operator
// asked to go (a document IDDOC above 0, or an account code).
struct ConsultationRequest {
  QString code;
  int tag = 0;
  // The account to start from: the window in front's account key, else the
  // last account chosen elsewhere; for the register accounts (CASSA,
  // IVAACQ ...) the company parameter's account.
  QString account;
  // Set for the consultations that may open procedures for a document
  // (MASTRINI with tag -99, ALLCLIFOR, RICAFISC's consultations); null
  // otherwise.
  ProcedureHost* host = nullptr;
  // The document the dialog shows first: the IDDOC of the record of the
  // register window in front (0 none).
  qint64 document = 0;
};
struct ConsultationResult {
  qint64 document = 0;
  QString account;
};
using ConsultationDialog = std::function<ConsultationResult(const ConsultationRequest& request)>;
void RegisterConsultation(const QString& code, ConsultationDialog dialog);
ConsultationDialog ConsultationOf(const QString& code);

// Forgets every registration (tests).
void ClearProcedureRegistrations();

}  // namespace crv

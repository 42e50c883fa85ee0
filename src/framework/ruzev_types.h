/*
 * Defines the shared vocabulary of the framework: the states of a form, the buttons and security
 * classes held as bit sets, the codes sent to data controls and listeners, and the signatures of
 * the handlers. A handler type is a std::function, and calling an empty one throws, so code that
 * fires an event has to test it first. Handlers that answer do so through reference parameters,
 * which the caller has to initialise before the call and read after it.
 */
#pragma once
#include <QString>
#include <bitset>
#include <functional>

// Declared outside crv because QObject is Qt's global class; inside the namespace this would
// declare a different type, crv::QObject.
class QObject;

namespace crv {

// Only pointers to these appear in the signatures, so forward declarations do; a handler that uses
// the object needs its full header.
class TRuzevConf;
class TMEditStr;
class TMDBGrid;
class TMGridLink;

// The numbering differs from TTypeButton, which has no counterpart to sfNORMAL: sfNEW is 1 and
// btNEW 0, sfUNDO is 10 and btUNDO 13. Converting between the two takes a mapping, not a cast or a
// fixed offset.
enum TStatusForm {
  sfNORMAL, sfNEW, sfVAR, sfDEL, sfFIND, sfQUERY, sfLINK, sfVIEW, sfPRINT, sfEXPORT, sfUNDO, sfINFO
};

// Each value is a bit position in TEnableButton, from btNEW at 0 to btINFO at 14, so a button
// added here needs the bitset widened from 15.
enum TTypeButton {
  btNEW, btVAR, btDEL, btFIND, btQUERY, btLINK, btVIEW, btPRINT, btEXPORT, btHOME, btPREV, btNEXT,
  btEND, btUNDO, btINFO
};
using TEnableButton = std::bitset<15>;

// Bit positions in TEnableSecurity, 0 to 6; an eighth value needs a wider set, since set() and
// test() throw on a position outside it.
enum TSecurity { Normale, Contabile, Marketing, Sconti, Prezzi, Web, Amministrativa };
using TEnableSecurity = std::bitset<7>;

enum TRuzevControlEvent {
  MC_None, MC_SelectNextPage, MC_SelectPrevPage, MC_StartNEW_OK, MC_EndNEW_OK, MC_CancelNEW,
  MC_StartVAR_OK, MC_EndVAR_OK, MC_CancelVAR, MC_StartDEL, MC_EndDEL, MC_CancelDEL,
  MC_OnNewEditMode, MC_OnVarEditMode
};

// The mode messages a controller sends to its data controls.
enum ModeMessage {
  MM_COLORS = 0x401,
  MM_STOREVALUE = 0x402,
  MM_RESTOREVALUE = 0x403,
  MM_CLEARVALUE = 0x404,
  MM_INSERTMODE = 0x405,
  MM_VARMODE = 0x406,
  MM_VIEWMODE = 0x407,
  MM_QUERYMODE = 0x408,
  MM_DROPTYPING = 0x409,  // the operator cancelled: what is being typed goes, unposted
};

// The framework events a controller's listeners hear, one code each. A
// listener may veto every step but the notifications (status changed,
// table cancel and refresh, form initialised and displayed).
enum TFrameworkEvent {
  FE_StatusChanged = 0,
  FE_AfterRead = 1,
  FE_BeforeRead = 2,
  FE_AfterWrite = 3,
  FE_BeforeWrite = 4,
  FE_AfterDelete = 5,
  FE_BeforeDelete = 6,
  FE_TableOpen = 7,
  FE_TableClose = 8,
  FE_TableInsert = 9,
  FE_TableEdit = 10,
  FE_TablePost = 11,
  FE_TableCancel = 12,
  FE_TableFirst = 13,
  FE_TableLast = 14,
  FE_TableNext = 15,
  FE_TablePrior = 16,
  FE_TableRefresh = 17,
  FE_LinkMasterQuery = 18,
  FE_InitForm = 19,
  FE_InitDisplay = 20,
  FE_FormNew = 21,
  FE_FormNewOk = 22,
  FE_FormNewCancel = 23,
  FE_FormVar = 24,
  FE_FormVarOk = 25,
  FE_FormVarCancel = 26,
  FE_FormDel = 27,
  FE_FormDelOk = 28,
  FE_FormDelCancel = 29,
  FE_FormValid = 30,
  FE_TransInit = 31,
  FE_TransCommit = 32,
  FE_TransAbort = 33,
  FE_ControlEvent = 34,  // the argument is the TRuzevControlEvent
};

// Events: one handler each (empty = not assigned). A handler vetoes by
// setting its abort flag.
using TNotifyEvent = std::function<void(QObject* sender)>;
using TConvalidEvent = std::function<void(QObject* sender, bool& abortEvent)>;
using TNotifyShowHelp = std::function<void(TRuzevConf* sender, const QString& msg)>;
using TNotifyChangeStatus =
    std::function<void(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus)>;
using TOnSelView = std::function<void(TMEditStr* sender, const QString& tableTitle,
                                      const QString& tableName, QString& value, bool& abortSel)>;
using TOnNew = std::function<void(TMEditStr* sender, QString& value, bool& abortNew)>;
using TOnDisplay = std::function<void(TMEditStr* sender, const QString& value)>;
using TOnTestRecord = std::function<void(TMEditStr* sender, const QString& tableName,
                                         const QString& value, QString& linkDes, bool& okFind)>;
using TOnGridColTestRecord = std::function<void(TMDBGrid* lista, TMGridLink* linkCol,
                                                const QString& value, bool& okFind)>;
using TOnGridColNew =
    std::function<void(TMDBGrid* lista, TMGridLink* linkCol, QString& newValue, bool& abortNew)>;
using TOnGridColSelView =
    std::function<void(TMDBGrid* lista, TMGridLink* linkCol, QString& selValue, bool& abortSel)>;
using TOnGridColDisplay =
    std::function<void(TMDBGrid* lista, TMGridLink* linkCol, const QString& value)>;
using TOnRuzevControlEvent = std::function<void(QObject* sender, TRuzevControlEvent eventCod)>;
using TExecNotifyCode = std::function<void(QObject* sender, int notifyCode)>;
using TOnRuzevPressKey =
    std::function<void(QObject* sender, const QString& keyName, bool& abortEvent)>;

}  // namespace crv

#pragma once
#include <QString>
#include <bitset>
#include <functional>

class QObject;

namespace crv {

class TRuzevConf;
class TMEditStr;
class TMDBGrid;
class TMGridLink;

enum TStatusForm {
  sfNORMAL, sfNEW, sfVAR, sfDEL, sfFIND, sfQUERY, sfLINK, sfVIEW, sfPRINT, sfEXPORT, sfUNDO, sfINFO
};

enum TTypeButton {
  btNEW, btVAR, btDEL, btFIND, btQUERY, btLINK, btVIEW, btPRINT, btEXPORT, btHOME, btPREV, btNEXT,
  btEND, btUNDO, btINFO
};
using TEnableButton = std::bitset<15>;

enum TSecurity { Normale, Contabile, Marketing, Sconti, Prezzi, Web, Amministrativa };
using TEnableSecurity = std::bitset<7>;

enum TRuzevControlEvent {
  MC_None, MC_SelectNextPage, MC_SelectPrevPage, MC_StartNEW_OK, MC_EndNEW_OK, MC_CancelNEW,
  MC_StartVAR_OK, MC_EndVAR_OK, MC_CancelVAR, MC_StartDEL, MC_EndDEL, MC_CancelDEL,
  MC_OnNewEditMode, MC_OnVarEditMode
};

// The eight mode messages a controller sends to its data controls.
enum ModeMessage {
  MM_COLORS = 0x401,
  MM_STOREVALUE = 0x402,
  MM_RESTOREVALUE = 0x403,
  MM_CLEARVALUE = 0x404,
  MM_INSERTMODE = 0x405,
  MM_VARMODE = 0x406,
  MM_VIEWMODE = 0x407,
  MM_QUERYMODE = 0x408,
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

/*
 * Passes a form program's object commands, property reads and writes, and a quadro's closing and
 * destruction on to assigned callbacks. The error flag starts true and is lowered just before a
 * callback runs, so a callback that leaves it alone reports success.
 */
#include "taxforms/engine/pcode_obj.h"

namespace crv {

void TPCodeObj::ExecCmd(TPCodeQuadro& sender, const QString& objName, const QString& cmd,
                        const QString& paramList, bool& okError) const {
  okError = true;
  if (onExecCmd) {
    okError = false;
    onExecCmd(sender, objName, cmd, paramList, okError);
  }
}

void TPCodeObj::GetValStr(TPCodeQuadro& sender, const QString& objName, const QString& propertyName,
                          QString& value, bool& okError) const {
  // Emptied first, so the caller's earlier text cannot pass for an answer when the event is
  // unassigned or leaves value alone.
  value.clear();
  okError = true;
  if (onGetValStr) {
    okError = false;
    onGetValStr(sender, objName, propertyName, value, okError);
  }
}

void TPCodeObj::GetValNum(TPCodeQuadro& sender, const QString& objName, const QString& propertyName,
                          Currency& value, bool& okError) const {
  value = Currency();
  okError = true;
  if (onGetValNum) {
    okError = false;
    onGetValNum(sender, objName, propertyName, value, okError);
  }
}

void TPCodeObj::SetValStr(TPCodeQuadro& sender, const QString& objName, const QString& propertyName,
                          QString value, bool& okError) const {
  okError = true;
  if (onSetValStr) {
    okError = false;
    // value is this routine's own copy: what the event writes into it never reaches the caller.
    onSetValStr(sender, objName, propertyName, value, okError);
  }
}

void TPCodeObj::SetValNum(TPCodeQuadro& sender, const QString& objName, const QString& propertyName,
                          Currency value, bool& okError) const {
  okError = true;
  if (onSetValNum) {
    okError = false;
    onSetValNum(sender, objName, propertyName, value, okError);
  }
}

void TPCodeObj::CloseQuadro(TPCodeQuadro& sender) const {
  // Calling an empty std::function throws std::bad_function_call, hence the test.
  if (onCloseQuadro) onCloseQuadro(sender);
}

void TPCodeObj::DestroyQuadro(TPCodeQuadro& sender) const {
  if (onDestroyQuadro) onDestroyQuadro(sender);
}

}  // namespace crv

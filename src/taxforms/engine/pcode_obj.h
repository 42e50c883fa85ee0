#pragma once
#include <QString>

#include <functional>

#include "common/currency.h"

namespace crv {

class TPCodeQuadro;

// The host object of a form program: its events answer the object
// properties and commands of the program and hear of a quadro's closing and
// destruction. Every event is optional; the routines give the answers of an
// unassigned event: a command or a property write fails (error true), a
// text property is empty and a numeric one 0, both with error true.
class TPCodeObj {
 public:
  using CmdEvent = std::function<void(TPCodeQuadro& sender, const QString& objName, const QString& cmd,
                                      const QString& paramList, bool& okError)>;
  using ValStrEvent = std::function<void(TPCodeQuadro& sender, const QString& objName,
                                         const QString& propertyName, QString& value, bool& okError)>;
  using ValNumEvent = std::function<void(TPCodeQuadro& sender, const QString& objName,
                                         const QString& propertyName, Currency& value, bool& okError)>;
  using NotifyEvent = std::function<void(TPCodeQuadro& sender)>;

  CmdEvent onExecCmd;
  ValStrEvent onGetValStr;
  ValNumEvent onGetValNum;
  ValStrEvent onSetValStr;
  ValNumEvent onSetValNum;
  NotifyEvent onCloseQuadro;
  NotifyEvent onDestroyQuadro;

  void ExecCmd(TPCodeQuadro& sender, const QString& objName, const QString& cmd, const QString& paramList,
               bool& okError) const;
  void GetValStr(TPCodeQuadro& sender, const QString& objName, const QString& propertyName, QString& value,
                 bool& okError) const;
  void GetValNum(TPCodeQuadro& sender, const QString& objName, const QString& propertyName, Currency& value,
                 bool& okError) const;
  void SetValStr(TPCodeQuadro& sender, const QString& objName, const QString& propertyName, QString value,
                 bool& okError) const;
  void SetValNum(TPCodeQuadro& sender, const QString& objName, const QString& propertyName, Currency value,
                 bool& okError) const;
  void CloseQuadro(TPCodeQuadro& sender) const;
  void DestroyQuadro(TPCodeQuadro& sender) const;
};

}  // namespace crv

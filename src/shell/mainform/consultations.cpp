// Consultation dialogs by menu code, and the window in front following the
// document or account the operator chose in them.
#include <QSet>

#include "data/busy_wait.h"
#include "framework/guarded_action.h"
#include "framework/operator_boxes.h"
#include "data/dataset.h"
#include "data/ado_table.h"
#include "framework/operator_right_check.h"
#include "books/paracon.h"
#include "framework/window_list_services.h"
#include "framework/window_tabelle.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"

namespace crv {

namespace {

// The consultations that may move the window in front whatever their tag.
const QSet<QString> kNavigating = {"MASTRINI", "CASSA",   "IVAACQ",  "IVAVEN",  "IVASOSP",
                                   "IVAIND",   "IVAERA",  "COSTIIND", "COMPFOR", "COMPCLI"};
// Codes a sub-account register follows.
const QSet<QString> kSubAccountFollows = {"RICAECO", "RICAFISC", "RICACOMODO", "RICACAPITALE",
                                          "RICAPLURI"};
// Codes whose dialog starts on the sub-account of the register in front
// (and on no other account).
const QSet<QString> kSubAccountStarts = {"RICAECO", "RICAUEE", "RICACOMODO", "RICACAPITALE", "RICAPLURI"};

// The company parameter account of the register consultations.
QString ParameterAccount(const QString& code) {
  if (code == "CASSA") return RecParacon.CASSA;
  if (code == "IVAACQ") return RecParacon.IVAACQ;
  if (code == "IVAVEN") return RecParacon.IVAVEN;
  if (code == "IVASOSP") return RecParacon.IVASOSP;
  if (code == "IVAIND") return RecParacon.IVAIND;
  if (code == "IVAERA") return RecParacon.ERARIO;
  if (code == "COSTIIND") return RecParacon.COSTIIND;
  return QString();
}

// The VAT register whose documents a document window keeps.
QString RegisterOfWindow(int procedure) {
  switch (procedure) {
    case 302: return "1";
    case 303: return "2";
    case 304: return "3";
    default: return QString();
  }
}

}  // namespace

void TMainForm::RunConsultation(const QString& code, int tag) {
  if (code.isEmpty()) return;
  BusyOperation operation;
  const bool navigation = tag >= 1 || kNavigating.contains(code) || kSubAccountFollows.contains(code);
  const bool startsOnSubAccount = kSubAccountStarts.contains(code);

  // What the window in front offers to the consultation.
  QPointer<TWinTabelle> window;
  QString iddoc, accountKey;
  bool canFollow = false;
  if (navigation || startsOnSubAccount) window = qobject_cast<TWinTabelle*>(current_.data());
  if (window) {
    TMAdoTable* master = window->Master;
    const QString table = master->TableName().toUpper();
    const bool active = master->Active();
    if (active && master->FindField("IDDOC")) iddoc = master->FieldValue("IDDOC").toString();
    if (active && (table == "CLIENTI" || table == "FORNITO") && master->FindField("KEYCONTO"))
      accountKey = master->FieldValue("KEYCONTO").toString().trimmed();
    if (active && table == "SOTTOC" && master->FindField("COD"))
      accountKey = master->FieldValue("COD").toString().trimmed();
    const bool showsCard = !window->ListDocked || window->CardMode;
    canFollow = !window->Config->EditMode() && showsCard &&
                ((active && master->FindField("IDDOC")) ||
                 (table == "SOTTOC" && kSubAccountFollows.contains(code)));
  }

  if (code == "CLOSEIVA" || code == "OPENIVA") {
    if (!CheckOperatorRight(code, true)) return;
    if (RequireNoEdit()) return;
  }
  const ConsultationDialog dialog = ConsultationOf(code);
  if (!dialog) return;

  ConsultationRequest request;
  request.code = code;
  request.tag = tag;
  request.account = MainServices().LastChosenAccount ? MainServices().LastChosenAccount() : QString();
  if (!accountKey.isEmpty()) request.account = accountKey;
  if (startsOnSubAccount) request.account = window && window->Master->TableName().toUpper() == "SOTTOC" ? accountKey : QString();
  const QString parameterAccount = ParameterAccount(code);
  if (!parameterAccount.isEmpty()) request.account = parameterAccount;
  request.document = iddoc.trimmed().toLongLong();
  if ((code == "MASTRINI" && tag == -99) || code == "ALLCLIFOR" || code == "RICAFISC" || code == "BILUEE")
    request.host = this;

  ConsultationResult result;
  // A consultation that fails says why; the program goes on.
  if (!RunGuarded([&] { result = dialog(request); })) return;
  if (!navigation || !canFollow || !window) return;

  const QString registerKind = RegisterOfWindow(window->ProcedureNo);
  if (!registerKind.isEmpty()) {
    // A document window follows only documents of its own register.
    if (result.document <= 0) return;
    const QString doc = QString::number(result.document);
    if (!MainServices().IsVatDocumentOfRegister ||
        !MainServices().IsVatDocumentOfRegister(doc, registerKind))
      return;
  }
  auto follow = [&](const QString& key) {
    SetCurrentLookupKey(key);
    window->GotoSelectedKey();
    if (window) SetCurrentLookupKey(QString());
  };
  if (result.document > 0 && QString::number(result.document) != iddoc.trimmed()) {
    follow(QString::number(result.document));
  } else if (registerKind.isEmpty() && !result.account.isEmpty() && result.account != accountKey) {
    follow(result.account);
  }
}

}  // namespace crv

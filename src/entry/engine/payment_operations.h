#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/payment_operation_values.h"
#include "entry/engine/settled_instalments.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;

// Payment operations of the general journal: collections, payments,
// compensations, unpaid bills, advances, reversals and bills lists, each
// settling chosen instalments; what the operation's total leaves over
// goes to the counterpart's advances.

// How one of the 18 operation kinds sets the dialog up.
struct PaymentKindSetup {
  int kind = 0;
  const char* caption = "";
  const char* accountLabel = "";  // KEYCONTO
  char accountKind = 'S';         // 'C' customer, 'F' supplier, 'B' bank, 'S' sub-account
  bool accountEnabled = true;
  const char* counterLabel = "";  // CONTOPAG
  char counterKind = 'S';
  bool counterEnabled = true;
  bool defaultCash = false;       // an empty CONTOPAG takes PARACON.CASSA
  bool accountRequired = false, counterRequired = false;
  char side = 'A';                // of the instalment accounts in the journal
  bool typedTotal = true;         // TOTDOC typed, else the sum of the rows
  int classFilter = 0;
  int secondClass = -1;           // -1: none
  char itemKind = 0;              // 'C', 'F', 'S' or 0: any
  bool creditNotes = false, compensation = false, emptiesList = false, billsList = false;
};

// The setup of a kind 1-18; a kind out of range gives kind 0's empty setup.
const PaymentKindSetup& PaymentKind(int kind);
// "D" for "A" and "A" for "D".
char OppositeSide(char side);

// The totals of an operation's rows.
struct PaymentTotals {
  Currency TOTPAGAMENTI, TOTABBUONI;
  Currency TOTDOC;       // the typed total, or the sum of the rows when computed
  Currency TOTDAPAGARE;  // what is distributed
  Currency RESIDUO;      // goes to advances
};
// In a compensation the rows of other accounts than customers count
// negative. TOTDAPAGARE is TOTDOC with the bills class, else TOTDOC plus
// the allowances.
PaymentTotals ComputePaymentTotals(const PaymentKindSetup& setup, const SettledInstalments& rows, Currency typedTotal,
                                   int decimals = 2, bool accountsInEuro = true);

// The confirmation of an operation.
struct PaymentCheck {
  Outcome refusal = Outcome::Success();  // failed (Refused): shown, and the operation is refused
  bool confirmable = true;  // showing or saving: the operation may be confirmed
  QString notice;
  bool askAdvance = false;  // "Conferma inputazione residuo a c/anticipi?" decides
  bool valid() const { return refusal.Ok() && confirmable; }
};
// onOk: the operator pressed OK in the dialog (the amount checks run only
// then); showing or toSave make the start valid.
PaymentCheck CheckPaymentOperation(const PaymentKindSetup& setup, const PaymentTotals& totals, bool showing,
                                   bool toSave, bool onOk);

// Why no instalment may be added now (typed totals only): the residual
// must be above 0, below 0 for credit-note kinds.
QString PaymentAddRefusal(const PaymentKindSetup& setup, const PaymentTotals& totals);

// The NEWSCAD list condition of an operation, its values written as
// literals the list binds: the account (when given), the class filter,
// the item kind and the credit-note mark.
QString InstalmentListCondition(const PaymentKindSetup& setup, const QString& accountKey);
// Why the operation's list of instalments of the account (any account
// when empty) would come out empty, empty when it holds some: the account
// has no instalments, all of them are settled, or those still to settle
// (counted) are none of the payment class and kind the operation takes (a
// customer's Ri.Ba. offered to a cash collection). A count that cannot be
// read is the failure (a busy company's), never a reason.
Outcome EmptyInstalmentListReason(CompanyContext& company, const PaymentKindSetup& setup, const QString& accountKey,
                                  QString* reason);
// "Cliente: ", "Fornitore: " or "Conto: " by the kind letter.
QString InstalmentListTitle(char accountKind, const QString& description);

// Why the picked instalment cannot be added: already a row, fully
// settled, or an invoicing bill not yet put in the portfolio (a customer
// operation on an instalment of class 1 or 2 not printed, or of class 4
// not printed, of a document the invoicing module issued). A check that
// cannot read DOCFATT refuses.
QString PaymentPickRefusal(CompanyContext& company, const PaymentKindSetup& setup, const SettledInstalments& rows,
                           const SettledInstalment& picked);
// What a new row pays: its whole residual when the total is computed,
// else the smaller of its residual and what is left.
Currency ProposedPayment(const PaymentKindSetup& setup, const SettledInstalment& picked, Currency residual);

// Fills the header: the totals by kind (14: TOTINC := -TOTDOC, 15:
// TOTPAG := -TOTDOC), the residual as an advance.
void FillPaymentRecNewPag(TRecNewPag& record, const PaymentOperation& operation, Currency residual);

// The header of an operation settling rows: FillPaymentRecNewPag with the
// residual of the rows' totals in the company's decimals.
TRecNewPag PaymentOperationHeader(CompanyContext& company, const PaymentOperation& operation,
                                  const SettledInstalments& rows);
// Writes the operation of the paying document in one transaction: the rows as payment
// lines (each moving its instalment and item), then the header with its
// totals and the residual as the counterpart's advance, computed here
// from the operation and its rows (PaymentOperationHeader).
Outcome WritePaymentOperation(CompanyContext& company, DocumentEdit& paying, const PaymentOperation& operation,
                              const SettledInstalments& rows);
// Which column of its payment lines a settlement's rows fill: PAGAMENTI
// for a payment operation, STORNI for a credit note's reversal.
enum class SettlementColumn { Payments, Reversals };
// The payment lines of a settlement's rows (NRRIG from 1, dated datpag),
// each on the row's account or, when account is given, on that one (a
// reversal's lines are on its document's counterpart).
TPaymentLines SettlementLines(const SettledInstalments& rows, SettlementColumn column, const QDate& datpag,
                              const QString* account = nullptr);
// The rows of iddoc's settlement, each filled from its instalment (a row
// whose instalment is gone keeps its line's account).
Outcome LoadSettledRows(CompanyContext& company, qint64 iddoc, SettlementColumn column, SettledInstalments* rows);
// The write of every settlement of the paying document (payment operations and credit
// notes' reversals): its lines, then its header, in one transaction. A
// settlement iddoc has already keeps its header row; its lines are taken
// back and replaced. The rows the lines come from are held, inside the
// write, to the instalments as the operator saw them
// (CheckInstalmentAsSeen): nothing is written when one changed.
Outcome WriteSettlement(CompanyContext& company, DocumentEdit& paying, const SettledInstalments& rows,
                        const TPaymentLines& lines, bool creditNote, TRecNewPag& header);
// Deletes the lines of the paying document, then its header, in one
// transaction.
Outcome DeletePaymentOperation(CompanyContext& company, DocumentEdit& paying);
// Reads the operation of iddoc with its rows filled from their instalments.
Outcome LoadPaymentOperation(CompanyContext& company, qint64 iddoc, PaymentOperation* operation,
                             SettledInstalments* rows, TRecNewPag& header);

// A presented bills list (EFFDIST) and the instalments of its bills.
struct BillsList {
  QString COD, DES;
  bool OKCONT = false;
  QDate DATCONT;
  int STATDIST = 0, TIPOEFF = 0, TIPOPRES = 0;
};
// Whether any list is confirmed or sent (STATDIST >= 1).
Outcome AnyPresentedBillsList(CompanyContext& company, bool* any);
Outcome ReadBillsList(CompanyContext& company, const QString& code, BillsList* list);
// The questions a chosen list raises before it is used (empty: none).
QString BillsListWarning(const BillsList& list);
// "EINC", "ESCO" or "ECES" by TIPOPRES 1, 2, 3.
QString BillsListReference(int tipopres);
// The rows of the list's bills (in due date order): instalments found,
// not already among the rows, not settled and printed; each row's IDEFF
// is the bill. *hadBills is false when the list holds no bill.
struct BillRow {
  SettledInstalment row;
  qint64 IDEFF = 0;
};
Outcome ReadBillsListRows(CompanyContext& company, const QString& code, std::vector<BillRow>* rows, bool* hadBills);

}  // namespace crv

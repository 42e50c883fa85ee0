/*
 * Maps coded kinds to the Italian names shown on screen, by using the code as an index into fixed
 * tables. The functions check the range before indexing; code that reads the tables directly must
 * do so itself.
 */
#include "entry/engine/inquiry_names.h"

namespace crv {

// The position is the code, so entries must not be reordered: 5 is "c/c postale" here and "c/c
// posta" in the short table, which has to keep the same order.
const char* const InstalmentTypeNames[14] = {
    "contanti", "rimessa diretta", "ricevuta bancaria", "tratta", "cambiale", "c/c postale", "bonifico",
    "contr. con ass c/c", "contr. con ass circ", "r.i.d.", "carta di credito", "bancomat", "contr. contanti", "Mav"};

const char* const InstalmentTypeShortNames[14] = {
    "contanti", "rim.diretta", "ric.bancaria", "tratta", "cambiale", "c/c posta", "bonifico",
    "contr.ass.c/c", "contr.ass.circ", "rid", "carta di cred.", "bancomat", "contr.contanti", "Mav"};

// The empty entry at 0 keeps the codes equal to their positions, so 1 gives "Incasso" and 18 the
// last name.
const char* const PaymentOperationNames[19] = {"",
                                               "Incasso",
                                               "Pagamento",
                                               "Compensaz.. cli/for",
                                               "Insoluto cliente",
                                               "Anticipo cliente",
                                               "Anticipo fornitore",
                                               "Nota cred. cliente",
                                               "Nota cred. fornit.",
                                               "Effetti all'incasso",
                                               "Pagati eff. forn.",
                                               "Rid all'incasso",
                                               "Pagati rid forn.",
                                               "Incassi contrass.",
                                               "Inc. nc fornitori",
                                               "Pag. nc clienti",
                                               "Incassi diversi",
                                               "Pagamenti diversi",
                                               "Contab.dist.effetti"};

// The bound repeats the table's size; a longer table needs it raised here, in the short version
// and in the header's declarations.
QString InstalmentTypeName(int kind) {
  return kind >= 0 && kind < 14 ? QString::fromUtf8(InstalmentTypeNames[kind]) : QString();
}

QString InstalmentTypeShortName(int kind) {
  return kind >= 0 && kind < 14 ? QString::fromUtf8(InstalmentTypeShortNames[kind]) : QString();
}

// Kind 0 passes the check and yields the table's empty text.
QString PaymentOperationName(int kind) {
  return kind >= 0 && kind < 19 ? QString::fromUtf8(PaymentOperationNames[kind]) : QString();
}

}  // namespace crv

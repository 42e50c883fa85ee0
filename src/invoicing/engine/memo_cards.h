#pragma once
// A client's billing memo card (PARCSCHEDE) and its items (PARCSCHEDEMOV):
// the category and months of the automatic issue, the withholding switch
// and the items to bill, periodic ones marked "X".
#include <QList>
#include <QString>
#include <array>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct MemoCard {
  bool found = false;  // the client has a card row
  QString CATFAT;
  bool OKRIT = true;  // a new card applies the withholding
  std::array<bool, 12> months{};  // OK01 .. OK12
};

struct MemoCardItem {
  QString CODTAR, DES;
  Currency IMPORTO;
  QString OKMEM;  // "X": stays on the card after billing
};

inline constexpr const char* kMemoMarkMessage = "Barrare con [X] in caso di operazione periodica";

// An item's mark is "X" or nothing.
bool IsMemoMark(const QString& mark);

Outcome ReadMemoCard(CompanyContext& company, const QString& client, MemoCard* card, QList<MemoCardItem>* items);
// The card row (created on the first save) and the items rewritten whole,
// numbered 1..n in the given order, in one transaction.
Outcome WriteMemoCard(CompanyContext& company, const QString& client, const MemoCard& card,
                      const QList<MemoCardItem>& items);

// A final fee invoice of the client, as the card lists them.
struct ClientFeeInvoice {
  QString DATDOC;  // as stored
  QString SERIE;
  int NRDOC = 0;
  Currency ONORARI, IVA, RIMBORSI, TOTFATT, NETTO, TOTRIT;
  bool PAGATA = false;
};

// The client's final fee invoices (never pro-formas), by date, number and
// series.
Outcome ReadClientFeeInvoices(CompanyContext& company, const QString& client, QList<ClientFeeInvoice>* invoices);

}  // namespace crv

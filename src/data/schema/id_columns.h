#pragma once
#include <QString>
#include <vector>

namespace crv {

class SchemaSession;

// Id and number columns that databases made by earlier releases declare
// 16-bit although they hold document ids, document and protocol numbers or
// ids drawn from 32-bit generators. The steps create them 32-bit; a
// database made before is widened in place when it is opened, without a
// new version (the office overview, transfers and peers compare versions).
struct IdColumn {
  QString target;  // "TABLE" or "ALIAS:TABLE", as the structure routines take it
  QString column;
};

const std::vector<IdColumn>& CompanyIdColumns();
const std::vector<IdColumn>& GlobalIdColumns();

// True when one of the columns exists and is still 16-bit.
bool HasNarrowIdColumns(const SchemaSession& session, const std::vector<IdColumn>& columns);

// Widens every such column to 32 bits, one type change per table, so a
// table is rebuilt once and stays as it was when its rebuild fails. Run it
// inside a transaction to make the whole database change at once.
bool WidenIdColumns(SchemaSession& session, const std::vector<IdColumn>& columns);

}  // namespace crv

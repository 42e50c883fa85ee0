/*
 * Loads the CODIVA table into a hash in one pass, so later lookups need no query. Loading again
 * clears the hash first, so pointers obtained from Find must not be kept across a reload.
 */
#include "vat/engine/vat_code_table.h"

#include "data/ado_connection.h"
#include "data/sql_statement.h"

namespace crv {

Outcome VatCodeTable::Load(TMAdoConnection& db) {
  codes_.clear();
  SqlStatement st(db,
                  "SELECT COD, DESIVA, PERCIVA, VENTIVA, PERCCOMP, TIVA, OKAGR, OKREV, OKMIN, ART, DES FROM CODIVA");
  if (!st.IsValid() || !st.Bind({})) return Outcome::FailureOr(st.LastError(), "Tabella codici IVA non leggibile");
  // Columns are read by position and must follow the SELECT order.
  while (st.Step()) {
    VatCodeInfo c;
    c.DESIVA = st.Text(1);
    c.PERCIVA = Currency::FromDouble(st.Double(2));
    c.VENTIVA = Currency::FromDouble(st.Double(3));
    c.PERCCOMP = Currency::FromDouble(st.Double(4));
    c.TIVA = int(st.Int64(5));
    c.OKAGR = int(st.Int64(6));
    c.OKREV = int(st.Int64(7));
    c.OKMIN = int(st.Int64(8));
    c.ART = st.Text(9);
    c.DES = st.Text(10);
    codes_.insert(st.Text(0), c);
  }
  // The loop also ends on a read error, with the codes read so far left in the hash.
  if (st.HasError()) return Outcome::Failure(st.LastError());
  return Outcome::Success();
}

}  // namespace crv

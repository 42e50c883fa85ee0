// Planted: the parts the rule judges including a writer of a document's
// pieces, and the writer of a column the rule reads.
#include "entry/engine/due_dates.h"
#include "entry/engine/self_invoice_link.h"
#include "entry/engine/stored_document_parts.h"

#pragma once
// The entry-lines grid that the general journal and the VAT documents
// share: the lines kept in memory (the window's save writes them), their
// amount columns, the account typed with its description from the chart,
// and F7 on a line the card of its account up to the registration date.
#include <QDate>
#include <functional>

class QWidget;

namespace crv {

class TField;
class TMDBGrid;
class TMemDataSet;
class TRuzevConf;

// owner: the window the account card opens over; date: the registration
// date the card runs to, read when F7 is pressed.
TMDBGrid* MakeEntryLinesGrid(QWidget* parent, TRuzevConf* config, TMemDataSet& lines, QWidget* owner,
                             std::function<QDate()> date);

// A line's account may not be the customers' or suppliers' summary
// account: true (told) when the field typed one.
bool RefusesSummaryAccount(TField* field);

}  // namespace crv

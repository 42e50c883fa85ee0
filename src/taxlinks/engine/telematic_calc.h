#pragma once
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace crv {

class QuadroHost;
class TelematicReader;
struct LinkRun;

// A failure that ends the reading of a return (a damaged file, a result
// that is not a number): the reader of the return catches it, shows the
// message and writes nothing into the quadro.
class TelematicFailure : public std::runtime_error {
 public:
  explicit TelematicFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// The parameters of every business quadro (RE, RF, RG) of the return whose
// B record ends at position, through the parameters calculator; entries
// CODATT.n ... PRO.n are added to params. The reader's position is kept.
void CalcReturnParameters(TelematicReader& reader, const QString& modelAndYear, const QString& taxCode,
                          qint64 position, const QString& statusCode, const QString& pa183, bool euro,
                          QStringList& params, QuadroHost& host, const LinkRun& run);

// The activity code after the quadro's first code in the record; asked to
// the operator when missing.
QString FindActivityCode(const QString& record, const QString& firstCode, const QString& letter, QuadroHost& host);

// One quadro's parameters; true when the calculator ran with a consistent
// outcome.
bool CalcQuadroParameters(TelematicReader& reader, const QString& modelAndYear, const QString& taxCode,
                          const QString& activity, const QString& module, const QString& letter, qint64 readFrom,
                          const QString& statusCode, const QString& pa183, bool euro, QStringList& params,
                          int sequence, QuadroHost& host, const LinkRun& run);

// The 600-character input record of one quadro of a return.
QString BuildReturnParamRecord(const QStringList& targets, const QString& taxCode, const QString& activity,
                               const QString& model, const QString& variant, int kind, bool convert);

// The sector study of an S record (replaced by the engine's result record)
// with the run's engine and exchange folders; true when the engine left its
// result. Entries target.n, PRO.n go to studies; the study code comes back.
bool RunReturnSectorStudy(TelematicReader& reader, QString& sRecord, const QString& yy, qint64 position,
                          QString* studyCode, int sequence, QStringList& studies, QuadroHost& host, const LinkRun& run);

// STUDIO.n and the result entries of the engine's record.
void ReadStudyResult(const QString& result, const QString& yy, QStringList& studies, const QString& studyCode,
                     int sequence);

}  // namespace crv

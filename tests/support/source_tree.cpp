/*
 * Joins a relative path to the root compiled in as CRV_SOURCE_DIR.
 */
#include "support/source_tree.h"

namespace crv::test {

QString SourceTreePath(const QString& relative) {
  return QStringLiteral(CRV_SOURCE_DIR "/") + relative;
}

}  // namespace crv::test

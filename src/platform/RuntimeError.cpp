#include "RuntimeError.h"

namespace orvane {

RuntimeError::RuntimeError(int number, const QString& text)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(text).toStdString())
    , m_number(number)
    , m_text(text)
{
}

} // namespace orvane

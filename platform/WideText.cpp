/*
 * Decodes through QString, passing the size so that embedded zero bytes survive.
 */
#include "platform/WideText.h"

#include <QString>

namespace platform {

std::wstring WideFromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdWString();
}

} // namespace platform

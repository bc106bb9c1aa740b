/*
 * Returns text right-justified to width, padded with fill's first character or a blank.
 */
#include "engine/storage/qeltString.h"

namespace zaltor::qeltString {

QString PadLeft(const QString &text, qint32 width, const QString &fill)
{
    return text.rightJustified(width, fill.isEmpty() ? u' ' : fill.front());
}

} // namespace zaltor::qeltString

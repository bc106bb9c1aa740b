#pragma once

#include <QString>

// Text helpers shared by the engine.
namespace zaltor::qeltString {

// text filled up on the left to width characters with the first character of fill (a blank for
// an empty fill); a text of width characters or more comes back unchanged, never cut.
QString PadLeft(const QString &text, qint32 width, const QString &fill);

} // namespace zaltor::qeltString

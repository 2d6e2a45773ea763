#pragma once
// The Qt side of the program's own pictures: only platform sources and
// their tests include this header.
#include <QByteArray>
#include <QImage>

namespace platform {

// A PNG of 8-bit RGBA rows, not interlaced and without colour-space chunks,
// decoded to what Qt's own reader gives for it. Null for anything else, and
// for damaged bytes, so that the caller can turn to Qt's reader. Asks
// nothing of Qt's plugin loader, so it may run before the application
// object exists.
QImage DecodePlainPng(const QByteArray& bytes);

} // namespace platform

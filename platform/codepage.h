#pragma once
// The Windows-1252 single-byte code page, from a table of our own: how scrambled texts are coded, and the
// fallback decoding of replies that are not valid UTF-8.

#include <QByteArray>
#include <QChar>
#include <QString>

// The code of a character in Windows-1252, or -1 when it has none.
int CharToWindows1252(QChar c);
QChar Windows1252ToChar(uchar code);
QString DecodeWindows1252(const QByteArray& bytes);

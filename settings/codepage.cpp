// Placeholder (Latin-1 only); replaced by the full table.
#include "settings/codepage.h"

int CharToWindows1252(QChar c) { return c.unicode() < 256 ? c.unicode() : -1; }
QChar Windows1252ToChar(uchar code) { return QChar(code); }
QString DecodeWindows1252(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

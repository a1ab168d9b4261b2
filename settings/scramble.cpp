// Placeholder implementation; replaced by the full module.
#include "settings/scramble.h"

QString ScrambleText(const QString& text, bool encode, RandomSource&) { return encode ? text : UnscrambleText(text); }
QString UnscrambleText(const QString& scrambled) { return scrambled; }

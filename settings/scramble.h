#pragma once
// Reversible scrambling of stored texts (passwords, cached lists) into upper-case hex groups.
// Keeps a text from being read at a glance; it is not encryption (the seed is stored with the text).

#include <QString>

class RandomSource;

// encode true: the scrambled form (4 * (n + 1) hex digits); encode false: the plain text back.
// Never fails. Characters are coded in Windows-1252; one outside that code page is stored as "?".
QString ScrambleText(const QString& text, bool encode, RandomSource& random);

// Decoding needs no random source.
QString UnscrambleText(const QString& scrambled);

// The text as UnscrambleText(ScrambleText(text)) gives it back, without the detour: a character outside the
// code page becomes "?". Shares the text when it needs no change, as nearly every address does.
QString ScrambledRoundTrip(const QString& text);

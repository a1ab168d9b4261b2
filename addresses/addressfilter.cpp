/*
 * Folds text into one form for find-as-you-type matching, and builds the German texts shown around
 * the filter. FoldForFilter returns the folded form and AppendFoldedForFilter appends the same
 * form to a string. FilterNeedle folds the typed text the same way, so MatchesAddressFilter
 * compares folded against folded.
 */
#include "addresses/addressfilter.h"

#include <algorithm>

QString FoldForFilter(const QString& text)
{
    // ASCII, as nearly every address and most notes are, folds to lower case in one pass: composing and the
    // "ß" rule change nothing there.
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    // The ASCII test looks at UTF-16 code units, so every surrogate or accented unit is 0x80 or
    // above and takes the full path below.
    if (std::all_of(in, in + text.size(), [](char16_t c) { return c < 0x80; })) {
        QString ascii(text.size(), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(ascii.data());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = in[i];
            // A-Z move up by 32 to a-z, and CR and LF become blanks, so "Ab\r\nC" folds to "ab
            // c", the same length as the input.
            out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c == 13 || c == 10 ? u' ' : c;
        }
        return ascii;
    }
    QString folded = text.normalized(QString::NormalizationForm_C).toCaseFolded();
    // Qt folds one character to one: "ß" (and "ẞ", folded to it) become "ss" here, as full case folding has it.
    folded.replace(QChar(0xDF), QStringLiteral("ss")).replace(QChar(13), u' ').replace(QChar(10), u' ');
    return folded;
}

void AppendFoldedForFilter(QString& out, QStringView text)
{
    const char16_t* in = reinterpret_cast<const char16_t*>(text.data());
    // Non-ASCII text goes through FoldForFilter, whose result can be longer than its input ("ß" to
    // "ss"), so it cannot be written in place.
    if (!std::all_of(in, in + text.size(), [](char16_t c) { return c < 0x80; })) {
        out += FoldForFilter(text.toString());
        return;
    }
    const qsizetype at = out.size();
    // The string grows by exactly the input's length, and the loop fills only the new tail, so
    // what out already held stays as it was.
    out.resize(at + text.size());
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i];
        to[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c == 13 || c == 10 ? u' ' : c;
    }
}

QString FilterNeedle(const QString& typed)
{
    // A typed text of only blanks gives an empty needle, and contains() with an empty string is
    // true for every row.
    return FoldForFilter(typed.trimmed());
}

bool MatchesAddressFilter(const QString& address, const QString& note, const QString& typed)
{
    const QString needle = FilterNeedle(typed);
    return FoldForFilter(address).contains(needle) || FoldForFilter(note).contains(needle);
}

QString FilterCountText(qsizetype visible, qsizetype total)
{
    return QStringLiteral("%1 von %2 %3")
        .arg(visible)
        .arg(total)
        .arg(total == 1 ? QStringLiteral("Adresse") : QStringLiteral("Adressen"));
}

QString HiddenMarkedQuestion(const MarkedRows& rows)
{
    // There are three cases: a single marked row (hidden, since hidden is not zero), all marked
    // rows hidden, or some of them; marked 5 and hidden 2 gives "2 der 5 markierten Adressen sind
    // … Sollen alle 5 …".
    if (rows.hidden == 0)
        return {};
    if (rows.marked == 1)
        return QStringLiteral("Die markierte Adresse ist durch den Suchfilter ausgeblendet.\n"
                              "Soll sie trotzdem gelöscht werden?");
    if (rows.hidden == rows.marked)
        return QStringLiteral("Alle %1 markierten Adressen sind durch den Suchfilter ausgeblendet.\n"
                              "Sollen sie trotzdem gelöscht werden?")
            .arg(rows.marked);
    const QString hidden = rows.hidden == 1
                               ? QStringLiteral("Eine der %1 markierten Adressen ist").arg(rows.marked)
                               : QStringLiteral("%1 der %2 markierten Adressen sind").arg(rows.hidden).arg(rows.marked);
    return hidden + QStringLiteral(" durch den Suchfilter ausgeblendet.\n"
                                   "Sollen alle %1 markierten Adressen gelöscht werden?")
                        .arg(rows.marked);
}

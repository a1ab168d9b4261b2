#pragma once
// Find as you type over the address lists: a row stays visible when its address or its purpose note contains
// the typed text. Letter case is ignored (umlauts included), "ss" finds "ß", and a composed "ä" finds a
// decomposed one.

#include <QString>
#include <QStringView>

// The form both sides are compared in: composed (NFC), case-folded ("ß" as "ss"), line breaks as blanks.
QString FoldForFilter(const QString& text);
// Appends FoldForFilter(text) without making a string of its own for ASCII text.
void AppendFoldedForFilter(QString& out, QStringView text);
// What is looked for: the typed text without blanks at both ends, folded. Empty: every row matches.
QString FilterNeedle(const QString& typed);
// The rule for one row. Folds on every call; the list filter keeps the folded rows instead.
bool MatchesAddressFilter(const QString& address, const QString& note, const QString& typed);

// The count beside the filter box: "n von m Adressen" ("1 von 1 Adresse" for a single row).
QString FilterCountText(qsizetype visible, qsizetype total);

// Ticked rows of a list, and how many of them the filter hides.
struct MarkedRows
{
    int marked = 0;
    int hidden = 0;
};
// The question asked before deleting when ticked rows are hidden; empty when none is.
QString HiddenMarkedQuestion(const MarkedRows& rows);

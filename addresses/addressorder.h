#pragma once
// The order of the cached addresses, shared by the address menu and the address picker: by character code,
// upper case before lower case and digits before letters, equal texts in their given order.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Sorts in place by character code, upper case before lower case and digits before letters; equal texts keep
// their order. Gives the same order as an ascending bubble sort that swaps only greater neighbours.
void SortTexts(QStringList& texts);

// The entries of a cached text (split at blanks, empty ones left out) as views into it, in SortTexts' order.
std::vector<QStringView> SortedAddressEntries(const QString& cacheText);

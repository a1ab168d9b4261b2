#pragma once
// A yes/no value as the options are stored: its leading number, rounded; anything but 0 is yes, and text
// without a number is no.

#include "platform/textutil.h"

#include <QString>

inline bool StoredFlag(const QString& text)
{
    return RoundToInt(LeadingNumber(text)) != 0;
}

#pragma once
// Reply handling: checks a reply record, reads its result code and makes the outcome of the request that was
// sent. Keeps what a reply brings for later (the menu cache and expiry dates of a list, the purpose note of a
// new address); shows nothing and starts nothing.

#include "service/serviceoutcome.h"

#include <QString>

class MenuCache;
class SettingsStore;
struct ReplyRecord;

class ReplyHandler
{
public:
    ReplyHandler(SettingsStore& settings, MenuCache& menuCache);

    // text: the reply, or the failure's description when success is false.
    ServiceOutcome Handle(const ServiceRequest& request, const QString& text, bool success);

private:
    // False when the reply lacks a field the kind reads.
    bool Read(const ReplyRecord& record, ServiceOutcome& outcome);

    SettingsStore& m_settings;
    MenuCache& m_menuCache;
};

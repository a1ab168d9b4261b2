#pragma once
// The German mails of the stand-in.

#include "devserver/outbox.h"

#include <chrono>
#include <string>

Mail PasswordMail(const std::string& mainAddress, const std::string& password);
Mail ExpiryReminderMail(const std::string& mainAddress, const std::string& address, std::chrono::year_month_day expiry);

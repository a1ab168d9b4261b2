#pragma once
// Administration of the data folder from the command line: the demo account, passwords, bulk addresses.

#include "devserver/clock.h"
#include "devserver/database.h"
#include "devserver/options.h"
#include "devserver/passwords.h"

#include <string>

inline constexpr const char* DemoAccountAddress = "demo@beispiel.example";

// Runs one action; on failure returns false with a message in error.
bool RunAdminAction(const AdminAction& action, Database& db, Passwords& passwords, const Clock& clock,
                    std::string& error);

#pragma once
// What the request and reply code needs of the main window, as values: the inputs it reads and the
// outputs it writes. The main window implements it; tests use a double, so requests and replies are tested
// without a window.

#include "service/tabs.h"

#include <QString>
#include <optional>

// The proxy settings of the options page as they are typed.
struct ConnectionOptions
{
    bool useProxy = false;
    QString proxyName;
    QString proxyPort;
    bool useLogin = false;
    QString loginName;
    QString loginPassword;
};

// What the new-address page holds when "OK, Adresse jetzt anlegen" is pressed.
struct NewAddressInput
{
    QString localPart;
    QString domain;
    QString purpose;
    QString expiryText; // date text of the chosen day, "" without expiry
};

// Which of the two list pages a list reply fills.
enum class AddressListPage
{
    ChangeExpiry,
    Delete,
};

class ServiceView
{
public:
    virtual ~ServiceView() = default;

    // Reads
    // The account page's main address and password as typed (blanks are trimmed by the caller).
    virtual QString AccountUserText() const = 0;
    virtual QString AccountPasswordText() const = 0;
    // Whether the two passwords are in their fields yet: they may still be on their way from the desktop's
    // keyring just after start-up, and a request carries them.
    virtual bool PasswordsKnown() const { return true; }
    virtual ConnectionOptions CurrentConnectionOptions() const = 0;
    virtual NewAddressInput CurrentNewAddressInput() const = 0;
    // The address of the selected row of the change list; "" when no row is selected.
    virtual QString SelectedChangeAddress() const = 0;
    // The date text of the day chosen in the change page's calendar; "" when no day is chosen.
    virtual QString ChosenChangeDateText() const = 0;
    // Takes the first ticked row off the delete list and answers its address; nothing when none is ticked.
    virtual std::optional<QString> TakeNextTickedAddress() = 0;

    // Writes
    virtual void SetStatusText(const QString& text) = 0;
    // Progress line in pixels; negative clears it.
    virtual void ShowProgress(double pixels) = 0;
    // Fills a list page from a list payload (LF-separated lines, fields separated by ";").
    virtual void ShowAddressList(AddressListPage page, const QString& payload) = 0;
    // The account page's report box (the text is shown as it is given).
    virtual void SetAccountReport(const QString& text) = 0;
    virtual void SetMainAddress(const QString& address) = 0;
    virtual void ClearPassword() = 0;
    // The start-info notice for a new address; returns when it was closed or not shown.
    virtual void ShowStartInfo(const QString& text) = 0;
    // Selects a tab with a page, prepares the page and shows it.
    virtual void ShowPage(Tab tab) = 0;
    // Closes the program as the program (not the user) does: the normal end with its last steps.
    virtual void CloseApplication() = 0;
    // Ends the program at once after its last steps (communication error dialog, "Abbrechen").
    virtual void EndProgramNow() = 0;
};

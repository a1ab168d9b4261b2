#pragma once
// What the request code reads when it sends: the account values, the connection options and what the pages
// hold for a request, as values. The main window answers from its pages; tests answer from a double, so
// requests and replies are tested without a window. Nothing goes back this way: what a request brings is
// reported as an outcome (ServiceOutcomes).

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

class ServiceInputs
{
public:
    virtual ~ServiceInputs() = default;

    // The account page's main address and password as typed (blanks are trimmed by the caller).
    virtual QString AccountUserText() const = 0;
    virtual QString AccountPasswordText() const = 0;
    // Asked by a request, which carries them: whether the two passwords are in their fields yet. When they are
    // kept in the desktop's keyring, the first asking starts reading them from there.
    virtual bool PasswordsKnown() const { return true; }
    virtual ConnectionOptions CurrentConnectionOptions() const = 0;
    virtual NewAddressInput CurrentNewAddressInput() const = 0;
    // The address of the selected row of the change list; "" when no row is selected.
    virtual QString SelectedChangeAddress() const = 0;
    // The date text of the day chosen in the change page's calendar; "" when no day is chosen.
    virtual QString ChosenChangeDateText() const = 0;
    // The address of the first ticked row of the delete list; nothing when none is ticked.
    virtual std::optional<QString> NextTickedAddress() const = 0;
};

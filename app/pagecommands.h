#pragma once
// The command buttons of the page panels. The numbers are the ones the window design gives them: each
// button's object name is "Btn(number)".

enum class PageCommand
{
    Suggest = 1,            // "Vorschlag ändern"
    Create = 2,             // "OK, Adresse jetzt anlegen"
    DeleteTicked = 3,       // "Markierte Adressen löschen"
    NewPassword = 4,        // "Neues Passwort anfordern"
    StatusQuery = 6,        // "Status und News abfragen"
    TopUp = 7,              // "Konto aufladen"
    ApplyDate = 8,          // "Übernehmen"
    RemoveDate = 9,         // "Datum löschen"
    MainAddressChange = 10, // "Meine Haupt-Email-Adresse hat sich geändert"
    SupportMail = 20,       // "Email an ... schreiben"
    UpdateCheck = 21,       // "Auf neuere Programmversion prüfen"
};

constexpr int DesignNumber(PageCommand command)
{
    return static_cast<int>(command);
}

#pragma once
// A double for what the request and reply code reads and reports: inputs set by the test, every outcome
// recorded in order. No window is involved.

#include "service/serviceinputs.h"
#include "service/serviceoutcomes.h"

#include <QList>
#include <QStringList>
#include <functional>

class ServiceRecorder final : public ServiceInputs
{
public:
    // Inputs
    QString user;
    QString password;
    ConnectionOptions options;
    NewAddressInput newAddress;
    QString selectedChangeAddress;
    QString changeDateText;
    // The ticked rows of the delete list; a row leaves when its deletion begins.
    QStringList tickedAddresses;

    // Outcomes
    QStringList statusTexts;
    QList<double> progress;
    QList<QPair<AddressListPage, QString>> shownLists;
    QStringList reports;
    QStringList startInfos;
    QList<bool> logins;
    int menuListsStored = 0;
    QList<CommunicationErrorAnswer> communicationAnswers;
    // Everything the code read of the delete list and reported, one word each, in order ("status", "list",
    // "login", ...).
    mutable QStringList calls;
    // Called with every status text as it is reported.
    std::function<void(const QString&)> onStatus;

    // Outcomes of code wired to this recorder's own outcomes object (a Transfer on its own).
    ServiceOutcomes outcomes;

    ServiceRecorder() { Attach(outcomes); }

    // Records the outcomes of a ServiceClient (or anything else that reports to them).
    void Attach(ServiceOutcomes& source)
    {
        QObject::connect(&source, &ServiceOutcomes::StatusText, &source, [this](const QString& text) {
            statusTexts.append(text);
            calls.append(QStringLiteral("status"));
            if (onStatus)
                onStatus(text);
        });
        QObject::connect(&source, &ServiceOutcomes::Progress, &source,
                         [this](double pixels) { progress.append(pixels); });
        QObject::connect(&source, &ServiceOutcomes::AddressListReceived, &source,
                         [this](AddressListPage page, const QString& payload) {
                             shownLists.append({page, payload});
                             calls.append(QStringLiteral("list"));
                         });
        QObject::connect(&source, &ServiceOutcomes::DeletionStarted, &source,
                         [this](const QString& address) { tickedAddresses.removeOne(address); });
        QObject::connect(&source, &ServiceOutcomes::AccountReport, &source, [this](const QString& text) {
            reports.append(text);
            calls.append(QStringLiteral("report"));
        });
        QObject::connect(&source, &ServiceOutcomes::AccountChecked, &source, [this](bool loggedIn) {
            logins.append(loggedIn);
            calls.append(QStringLiteral("login"));
        });
        QObject::connect(&source, &ServiceOutcomes::AddressCreated, &source,
                         [this](const QString&, const QString& notice) {
                             startInfos.append(notice);
                             calls.append(QStringLiteral("startInfo"));
                         });
        QObject::connect(&source, &ServiceOutcomes::MainAddressChanged, &source, [this](const QString& address) {
            user = address;
            calls.append(QStringLiteral("mainAddress"));
        });
        QObject::connect(&source, &ServiceOutcomes::PasswordDiscarded, &source, [this] {
            password.clear();
            calls.append(QStringLiteral("clearPassword"));
        });
        QObject::connect(&source, &ServiceOutcomes::MenuListStored, &source, [this] {
            ++menuListsStored;
            calls.append(QStringLiteral("menuStored"));
        });
        QObject::connect(&source, &ServiceOutcomes::CommunicationErrorAnswered, &source,
                         [this](CommunicationErrorAnswer answer) {
                             communicationAnswers.append(answer);
                             calls.append(QStringLiteral("communicationAnswer"));
                         });
    }

    QString AccountUserText() const override { return user; }
    QString AccountPasswordText() const override { return password; }
    ConnectionOptions CurrentConnectionOptions() const override { return options; }
    NewAddressInput CurrentNewAddressInput() const override { return newAddress; }
    QString SelectedChangeAddress() const override { return selectedChangeAddress; }
    QString ChosenChangeDateText() const override { return changeDateText; }
    std::optional<QString> NextTickedAddress() const override
    {
        calls.append(QStringLiteral("take"));
        if (tickedAddresses.isEmpty())
            return std::nullopt;
        return tickedAddresses.first();
    }
};

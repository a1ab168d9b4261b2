#pragma once
// A view double for the request and reply code: inputs set by the test, every output recorded in order.

#include "service/serviceview.h"

#include <QList>
#include <QStringList>
#include <functional>

class FakeServiceView final : public ServiceView
{
public:
    // Inputs
    QString user;
    QString password;
    ConnectionOptions options;
    NewAddressInput newAddress;
    QString selectedChangeAddress;
    QString changeDateText;
    QStringList tickedAddresses;

    // Outputs
    QStringList statusTexts;
    QList<double> progress;
    QList<QPair<AddressListPage, QString>> shownLists;
    QStringList reports;
    QList<Tab> pagesShown;
    QStringList startInfos;
    // Counts of CloseApplication and EndProgramNow calls, each also logged in calls.
    int closes = 0;
    int endsNow = 0;
    // Everything the code did to the view, one word each, in order ("status", "list", "page", ...).
    QStringList calls;
    // Called with every status text as it is set.
    std::function<void(const QString&)> onStatus;

    QString AccountUserText() const override { return user; }
    QString AccountPasswordText() const override { return password; }
    ConnectionOptions CurrentConnectionOptions() const override { return options; }
    NewAddressInput CurrentNewAddressInput() const override { return newAddress; }
    QString SelectedChangeAddress() const override { return selectedChangeAddress; }
    QString ChosenChangeDateText() const override { return changeDateText; }
    // Logs "take" on every call, including the one that finds the list empty. Draining two ticked
    // addresses therefore gives three "take" entries, the last returning nullopt.
    std::optional<QString> TakeNextTickedAddress() override
    {
        calls.append(QStringLiteral("take"));
        if (tickedAddresses.isEmpty())
            return std::nullopt;
        return tickedAddresses.takeFirst();
    }

    void SetStatusText(const QString& text) override
    {
        statusTexts.append(text);
        calls.append(QStringLiteral("status"));
        // Runs after the text is already in statusTexts and calls, so the callback sees it
        // recorded.
        if (onStatus)
            onStatus(text);
    }
    // Recorded only in progress and never in calls, so the call order shows no progress steps.
    void ShowProgress(double pixels) override { progress.append(pixels); }
    void ShowAddressList(AddressListPage page, const QString& payload) override
    {
        shownLists.append({page, payload});
        calls.append(QStringLiteral("list"));
    }
    void SetAccountReport(const QString& text) override
    {
        reports.append(text);
        calls.append(QStringLiteral("report"));
    }
    // The next AccountUserText read returns this address.
    void SetMainAddress(const QString& address) override
    {
        user = address;
        calls.append(QStringLiteral("mainAddress"));
    }
    // The next AccountPasswordText read returns an empty text.
    void ClearPassword() override
    {
        password.clear();
        calls.append(QStringLiteral("clearPassword"));
    }
    void ShowStartInfo(const QString& text) override
    {
        startInfos.append(text);
        calls.append(QStringLiteral("startInfo"));
    }
    void ShowPage(Tab tab) override
    {
        pagesShown.append(tab);
        calls.append(QStringLiteral("page"));
    }
    void CloseApplication() override
    {
        ++closes;
        calls.append(QStringLiteral("close"));
    }
    void EndProgramNow() override
    {
        ++endsNow;
        calls.append(QStringLiteral("endNow"));
    }
};

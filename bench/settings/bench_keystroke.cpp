// Typing in the password box of the account page with a big cache against the same with an empty one, in
// the same run. One iteration is 20 Keystrokes (ten letters typed, ten taken back), each going the way the
// box's text change goes: the account page, the password store with the passwords in the settings file
// (UseKeyring=0), the settings store and the real files in a temporary folder, laid out as the program
// lays them out (the cached lists and the notes in files of their own).
//   Keystrokes_Empty: no cached addresses, no purpose notes.
//   Keystrokes_Full:  a menu cache of 32,767 addresses (every third with an expiry date) and 1,000 notes.
//   Keystrokes_Full_AllInSettingsFile: for comparison only, the same with every key in the settings file.
// Judged by CPU time (the waits for the disk are not the program's work): Full at most 1.2 times Empty.
#include "addresses/menucache.h"
#include "app/accountpage.h"
#include "app/appcontext.h"
#include "fakeclock.h"
#include "fakefilechooser.h"
#include "fakehttptransfer.h"
#include "fakes.h"
#include "fakesecretstore.h"
#include "listpayload.h"
#include "platform/inisettingsbackend.h"
#include "platform/qtfilesystem.h"
#include "platform/randomsource.h"
#include "ratioreporter.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"
#include "settings/valuefiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int kAddresses = 32767;
constexpr int kNotes = 1000;
constexpr double kLimit = 1.2;

// A list reply of kAddresses addresses, and notes for the first kNotes of them.
QString ListPayload(QStringList& notes)
{
    return ListReplyPayload(kAddresses, 7, &notes, [](int i) { return i < kNotes; });
}

// The account page over the real settings file, as the program wires it, with doubles for the rest.
struct Rig
{
    QTemporaryDir folder;
    IniSettingsBackend backend{folder.filePath(QStringLiteral("config/Orvikon Software/Tarnpost.conf"))};
    QtFileSystem files;
    ValueFiles valueFiles{files, folder.filePath(QStringLiteral("cache/Orvikon Software/Tarnpost")),
                          folder.filePath(QStringLiteral("data/Orvikon Software/Tarnpost"))};
    ClockRandomSource random;
    SettingsStore settings;
    FakeSecretStore secrets;
    PasswordStore passwords{settings, secrets};
    MenuCache menuCache{settings};
    WindowState state;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeHttpTransfer http;
    FakeConnectionState connection;
    FakeDesktop desktop;
    FakeClock clock;
    FakeFileChooser fileChooser;
    AppContext ctx{state,    dialogs, clipboard, http,        connection, desktop,
                   settings, random,  clock,     fileChooser, passwords,  menuCache};
    QWidget window;
    AccountPage* page = nullptr;

    Rig(bool fullCache, bool ownFiles)
        : settings(backend, random, ownFiles ? valueFiles.Routes() : SettingsStore::Routes())
    {
        settings.SaveSettingValue(SettingKey::UseKeyring, qint64(0));
        settings.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("anna@beispiel.example"));
        if (fullCache) {
            QStringList notes;
            StoreMenuCache(settings, ListPayload(notes));
            settings.SavePlainSetting(SettingKey::PurposeNotes, notes.join(QChar(13)));
        }
        passwords.Load();
        page = new AccountPage(ctx, TwipsScale{}, &window);
        // Shown before the window is ready: not stored.
        page->SetPassword(QStringLiteral("Kennwort"));
        state.WindowReady = true;
    }
};

enum class Kind
{
    Empty,
    Full,
    FullAllInSettingsFile,
};

Rig& SharedRig(Kind kind)
{
    static Rig empty(false, true);
    static Rig full(true, true);
    static Rig allInSettingsFile(true, false);
    switch (kind) {
    case Kind::Empty:
        return empty;
    case Kind::Full:
        return full;
    case Kind::FullAllInSettingsFile:
        break;
    }
    return allInSettingsFile;
}

void Keystrokes(benchmark::State& state, Kind kind)
{
    Rig& r = SharedRig(kind);
    QLineEdit* box = &r.page->PasswordBox();
    for (auto _ : state) {
        QTest::keyClicks(box, QStringLiteral("abcdefghij"));
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
    }
    if (r.passwords.Password(PasswordStore::Kind::Account) != QStringLiteral("Kennwort") ||
        r.settings.HasPendingValues() || !r.dialogs.messages.isEmpty())
        state.SkipWithError("the keystrokes were not stored");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every rig is made before any timing, so none pays for another's set-up.
    for (const Kind kind : {Kind::Empty, Kind::Full, Kind::FullAllInSettingsFile})
        SharedRig(kind);

    benchmark::RegisterBenchmark("BM_Keystrokes_Empty", Keystrokes, Kind::Empty)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Keystrokes_Full", Keystrokes, Kind::Full)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Keystrokes_Full_AllInSettingsFile", Keystrokes, Kind::FullAllInSettingsFile)
        ->Unit(benchmark::kMillisecond);

    std::vector<char*> args = WithRepetitions(argc, argv);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("CPU seconds for 20 keystrokes: %.4f s with an empty cache, %.4f s with %d addresses and %d notes "
                "(%.4f s with all of it in the settings file)\n",
                reporter.CpuSeconds("BM_Keystrokes_Empty"), reporter.CpuSeconds("BM_Keystrokes_Full"), kAddresses,
                kNotes, reporter.CpuSeconds("BM_Keystrokes_Full_AllInSettingsFile"));
    const bool ok = reporter.PrintRatio("BM_Keystrokes_Full", "BM_Keystrokes_Empty", kLimit, RatioReporter::Clock::Cpu);
    return ok ? 0 : 1;
}

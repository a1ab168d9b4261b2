// The program's writing code on real files, for scripts/kill-harness.sh: the settings file, the files of the
// cached list, the expiry dates and the purpose notes, the CSV export and the autostart entry, wired as the
// program wires them, in the folders that XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME name.
//
// Every write belongs to a generation g, and each file's content tells which generation wrote it. Within a
// generation the writes go in a fixed order, so a consistent state is: the first few writes of generation g,
// the rest still of g - 1 (the autostart entry tells only whether g is even: present, or odd: absent).
//
//   write SECONDS    checks the state, then writes one generation after the other for at most SECONDS
//   check            checks the state and prints "generation N"; exit 1 and the reason when it is broken
//   seed-old         a fresh state of generation 0 as an earlier version left it: the cached list, the dates
//                    and the notes still in the settings file (the next start moves them into their files)
//   blocked          for a full disk or a read-only folder: reads "block" from standard input, writes two
//                    generations, prints what it was told ("told FILE" per problem), reads "free", writes a
//                    third and checks that it is on disk; exit 1 when something was told twice or lost
//
// Prints "told ..." whenever a file problem is reported.

#include "addresses/csvexport.h"
#include "addresses/expiryreminders.h"
#include "addresses/menucache.h"
#include "addresses/newaddress.h"
#include "addresses/purposestore.h"
#include "app/autostartoption.h"
#include "app/shellintegration.h"
#include "fakes.h"
#include "platform/filevaluebackend.h"
#include "platform/inisettingsbackend.h"
#include "platform/qtfilesystem.h"
#include "platform/randomsource.h"
#include "settings/settingsstore.h"
#include "settings/valuefiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QString Address(qint64 generation, int index)
{
    return QStringLiteral("g%1-adresse%2@tarnpost.example").arg(generation).arg(index, 3, 10, QLatin1Char('0'));
}

// A list reply's payload: some hundred addresses, every third with an expiry date.
QString Payload(qint64 generation)
{
    QString payload;
    const QDate base(2030, 1, 1);
    for (int i = 0; i < 150 + int(generation % 50); ++i) {
        const QString date = i % 3 == 0 ? ExpiryDateText(base.addDays((generation + i) % 700)) : QString();
        payload += Address(generation, i) + u';' + date + u'\n';
    }
    return payload;
}

QString NoteAddress()
{
    return QStringLiteral("notiz@tarnpost.example");
}

QString Note(qint64 generation)
{
    return QStringLiteral("Zweck %1: Forum; \"Abo\"").arg(generation);
}

QList<CsvAddressRow> CsvRows(qint64 generation)
{
    QList<CsvAddressRow> rows;
    const QStringList lines = Payload(generation).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        rows.append({line.section(u';', 0, 0), line.section(u';', 1, 1), Note(generation)});
    return rows;
}

QString ExportPath()
{
    return QString::fromLocal8Bit(qgetenv("TARNPOST_EXPORT_DIR")) + QStringLiteral("/adressen.csv");
}

// The program's files and the objects that write them.
struct Files
{
    ClockRandomSource random;
    QtFileSystem files;
    IniSettingsBackend backend{IniSettingsBackend::DefaultFilePath()};
    ValueFiles valueFiles{files, FileValueBackend::CacheFolder(), FileValueBackend::DataFolder()};
    SettingsStore settings;
    MenuCache cache{settings};
    FakeDialogs dialogs; // records the boxes, answers with the default
    AutostartPlaces places = AutostartPlaces::ForCurrentUser();
    QCheckBox autostartBox;
    QHash<QString, int> told; // file -> problems told

    explicit Files(bool routed = true)
        : settings(backend, random, routed ? valueFiles.Routes() : SettingsStore::Routes{})
    {
        settings.SetProblemHandler([this](const SettingsProblem& problem) {
            ++told[problem.path];
            Say(QStringLiteral("told %1").arg(problem.path));
        });
        autostartBox.setChecked(files.IsOrdinaryFile(places.EntryPath()));
        autostartBox.setProperty(kAutostartReadyMark, QStringLiteral("OK"));
    }

    // One generation, in the fixed order.
    void Write(qint64 generation)
    {
        settings.SaveSettingValue(SettingKey::DefaultPrefix, QStringLiteral("vor%1").arg(generation));
        cache.Store(Payload(generation)); // the cached list, then its expiry dates
        StorePurpose(settings, NoteAddress(), Note(generation));
        settings.SaveSettingValue(SettingKey::DefaultSuffix, QStringLiteral("nach%1").arg(generation));
        const QString csvProblem = WriteAddressListCsv(files, ExportPath(), CsvRows(generation));
        if (!csvProblem.isEmpty()) {
            ++told[ExportPath()];
            Say(QStringLiteral("told %1").arg(ExportPath()));
        }
        const qsizetype boxes = dialogs.messages.size();
        autostartBox.setChecked(generation % 2 == 0);
        ApplyAutostartOption(dialogs, files, places, &autostartBox);
        if (dialogs.messages.size() > boxes) {
            ++told[places.EntryPath()];
            Say(QStringLiteral("told %1").arg(places.EntryPath()));
        }
    }
};

// The texts a store holds after writing generation g, made with the same code in memory.
struct Expected
{
    QString menuCache, expiryDates, notes;
    explicit Expected(qint64 generation)
    {
        MemorySettingsBackend memory;
        ClockRandomSource random;
        SettingsStore store(memory, random);
        MenuCache cache(store);
        cache.Store(Payload(generation));
        StorePurpose(store, NoteAddress(), Note(generation));
        menuCache = store.GetPlainSetting(SettingKey::MenuCache);
        expiryDates = store.GetPlainSetting(SettingKey::ExpiryDates);
        notes = store.GetPlainSetting(SettingKey::PurposeNotes);
    }
};

std::optional<qint64> GenerationIn(const QString& text, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

// The generation of the whole state, or the reason it is broken.
std::optional<qint64> Check(Files& f, QString& problem)
{
    if (const auto trouble = f.backend.ReadProblem()) {
        problem = QStringLiteral("settings file unreadable: ") + trouble->path;
        return std::nullopt;
    }
    const QRegularExpression firstAddress(QStringLiteral("^g(\\d+)-adresse"));
    QList<QPair<QString, std::optional<qint64>>> found;
    const auto option = [&](SettingKey key, const QString& prefix) -> std::optional<qint64> {
        const QString value = f.settings.GetSettingValue(key, QString());
        if (!value.startsWith(prefix))
            return std::nullopt;
        bool ok = false;
        const qint64 g = value.mid(prefix.size()).toLongLong(&ok);
        return ok ? std::optional<qint64>(g) : std::nullopt;
    };
    found.append({QStringLiteral("Prefix"), option(SettingKey::DefaultPrefix, QStringLiteral("vor"))});

    const QString menuCache = f.settings.GetPlainSetting(SettingKey::MenuCache);
    std::optional<qint64> g = GenerationIn(menuCache, firstAddress);
    found.append({QStringLiteral("menu-cache"), g && Expected(*g).menuCache == menuCache ? g : std::nullopt});
    const QString dates = f.settings.GetPlainSetting(SettingKey::ExpiryDates);
    g = GenerationIn(dates, firstAddress);
    found.append({QStringLiteral("expiry-dates"), g && Expected(*g).expiryDates == dates ? g : std::nullopt});
    const QString notes = f.settings.GetPlainSetting(SettingKey::PurposeNotes);
    g = GenerationIn(notes, QRegularExpression(QStringLiteral("\tZweck (\\d+):")));
    found.append({QStringLiteral("purpose-notes"), g && Expected(*g).notes == notes ? g : std::nullopt});
    found.append({QStringLiteral("Suffix"), option(SettingKey::DefaultSuffix, QStringLiteral("nach"))});

    const std::optional<QString> csv = f.files.ReadTextFile(ExportPath());
    g = csv ? GenerationIn(csv->mid(csv->indexOf(u'\n') + 1), firstAddress) : std::nullopt;
    // The file begins with a byte-order mark, which reading it as UTF-8 takes off.
    const auto whole = [&csv](qint64 generation) { return AddressListCsv(CsvRows(generation)).mid(1) == *csv; };
    found.append({QStringLiteral("CSV export"), g && whole(*g) ? g : std::nullopt});

    for (const auto& [name, generation] : found) {
        if (!generation) {
            problem = name + QStringLiteral(" holds no generation's content");
            return std::nullopt;
        }
    }
    // Non-increasing in the order of writing, at most one step apart.
    const qint64 newest = *found.first().second;
    qint64 last = newest;
    for (const auto& [name, generation] : found) {
        if (*generation > last || *generation < newest - 1) {
            problem = QStringLiteral("%1 holds generation %2 beside %3").arg(name).arg(*generation).arg(newest);
            return std::nullopt;
        }
        last = *generation;
    }
    // The autostart entry comes last: present for an even generation, absent for an odd one, its content whole.
    const std::optional<QString> entry = f.files.ReadTextFile(f.places.EntryPath());
    if (entry && *entry != AutostartEntryText(f.places.exePath)) {
        problem = QStringLiteral("the autostart entry is not whole");
        return std::nullopt;
    }
    // With every other file at the newest generation the entry may be of it or still of the one before.
    const auto present = [](qint64 g) { return g % 2 == 0; };
    if (entry.has_value() != present(last) && !(last == newest && entry.has_value() == present(newest - 1))) {
        problem = QStringLiteral("the autostart entry does not fit generation %1").arg(last);
        return std::nullopt;
    }
    return newest;
}

std::string ReadCommand()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

int Blocked(Files& f, qint64 generation)
{
    Say(QStringLiteral("ready"));
    if (ReadCommand() != "block")
        return 2;
    f.Write(generation + 1);
    f.Write(generation + 2);
    int failures = 0;
    for (auto it = f.told.cbegin(); it != f.told.cend(); ++it) {
        // The settings store tells a file's trouble once; the export and the autostart entry are the user's
        // own commands and tell every failure.
        const bool own = it.key() == ExportPath() || it.key() == f.places.EntryPath();
        if (!own && it.value() != 1) {
            Say(QStringLiteral("told %1 times: %2").arg(it.value()).arg(it.key()));
            ++failures;
        }
    }
    // Nothing is lost while the disk refuses: reads give what was last set.
    if (f.settings.GetSettingValue(SettingKey::DefaultSuffix) != QStringLiteral("nach%1").arg(generation + 2) ||
        f.settings.GetPlainSetting(SettingKey::PurposeNotes) != Expected(generation + 2).notes) {
        Say(QStringLiteral("lost in memory"));
        ++failures;
    }
    Say(QStringLiteral("blocked done, told %1 file(s)").arg(f.told.size()));
    if (ReadCommand() != "free")
        return 2;
    // The next change writes what waited, then a whole generation goes to disk (checked by "check").
    f.settings.SaveSettingValue(SettingKey::DefaultPrefix, QStringLiteral("vor%1").arg(generation + 2));
    if (f.settings.HasPendingValues()) {
        Say(QStringLiteral("still waiting after the space came back"));
        ++failures;
    }
    const auto toldInAll = [&f] {
        int all = 0;
        for (const int times : std::as_const(f.told))
            all += times;
        return all;
    };
    const int toldBefore = toldInAll();
    f.Write(generation + 3);
    if (toldInAll() != toldBefore || f.settings.HasPendingValues()) {
        Say(QStringLiteral("refused after the space came back"));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnpost"));
    QApplication::setOrganizationName(QStringLiteral("Orvikon Software"));
    const QStringList args = QApplication::arguments().mid(1);
    const QString mode = args.value(0);

    if (mode == QLatin1String("seed-old")) {
        Files f(false);
        f.Write(0);
        return f.told.isEmpty() ? 0 : 1;
    }
    Files f;
    QString problem;
    const std::optional<qint64> generation = Check(f, problem);
    if (!generation) {
        Say(QStringLiteral("broken: ") + problem);
        return 1;
    }
    if (mode == QLatin1String("check")) {
        Say(QStringLiteral("generation %1").arg(*generation));
        return 0;
    }
    if (mode == QLatin1String("blocked"))
        return Blocked(f, *generation);
    if (mode != QLatin1String("write"))
        return 2;
    QElapsedTimer running;
    running.start();
    const qint64 limit = args.value(1, QStringLiteral("10")).toLongLong() * 1000;
    Say(QStringLiteral("writing"));
    // A kill may have ended the last generation halfway: it is finished first (what it wrote already is not
    // written again), as the program's next change would bring every file up to date.
    for (qint64 g = *generation; running.elapsed() < limit; ++g)
        f.Write(g);
    return 0;
}

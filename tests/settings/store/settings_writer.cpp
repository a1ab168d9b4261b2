// Test helper, a second process on a settings file.
//   settings_writer [--barrier] [--max-file-size BYTES] FILE KEY VALUE [COUNT]
//       writes KEY=VALUE; with COUNT, writes KEY0=VALUE0 ... one save each.
//       --barrier: prints "ready" and waits for a line on standard input before writing.
//       --max-file-size: no file of this process may grow beyond BYTES (a full disk, as far as it sees).
//   settings_writer --read FILE KEY
//       prints the stored value; exit code 3 when the key is absent.
// Exit codes: 0 done, 1 a write failed, 2 wrong arguments, 3 absent key.

#include "platform/inisettingsbackend.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.size() == 3 && args.at(0) == QLatin1String("--read")) {
        IniSettingsBackend backend(args.at(1));
        const auto value = backend.Read(args.at(2));
        if (!value)
            return 3;
        const QByteArray out = value->toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return 0;
    }

    bool barrier = false;
    if (!args.isEmpty() && args.at(0) == QLatin1String("--barrier")) {
        barrier = true;
        args.removeFirst();
    }
    if (args.size() >= 2 && args.at(0) == QLatin1String("--max-file-size")) {
        const rlimit limit{args.at(1).toULongLong(), args.at(1).toULongLong()};
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of ending the process
        setrlimit(RLIMIT_FSIZE, &limit);
        args = args.mid(2);
    }
    if (args.size() != 3 && args.size() != 4)
        return 2;

    IniSettingsBackend backend(args.at(0));
    if (barrier) {
        std::puts("ready");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 2;
    }
    if (args.size() == 3)
        return backend.Write(args.at(1), args.at(2)) ? 0 : 1;
    const int count = args.at(3).toInt();
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        if (!backend.Write(args.at(1) + n, args.at(2) + n))
            return 1;
    }
    return 0;
}

#include "platform/inisettingsbackend.h"

#include "platform/clock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("Tarnpost");
constexpr int kLockTimeoutMs = 10000;
constexpr int kLockRetryMs = 3;
// Names tried for a damaged file kept aside (a time stamp, then "-2", "-3", ...).
constexpr int kAsideNameTries = 100;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// ---- Lines of the file -------------------------------------------------------------------------------

enum class LineKind
{
    Blank,
    Comment,
    Section,
    Entry,
    Bad,
};

struct IniLine
{
    LineKind kind = LineKind::Bad;
    QString name;         // section name or key
    QStringView rawValue; // entries: the text after "=", surrounding blanks removed
};

IniLine ClassifyLine(QStringView line)
{
    const QStringView text = line.trimmed();
    if (text.isEmpty())
        return {LineKind::Blank, {}, {}};
    if (text.startsWith(u';') || text.startsWith(u'#'))
        return {LineKind::Comment, {}, {}};
    if (text.startsWith(u'[')) {
        if (!text.endsWith(u']') || text.size() < 2)
            return {};
        return {LineKind::Section, text.mid(1, text.size() - 2).trimmed().toString(), {}};
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return {};
    const QStringView key = text.left(eq).trimmed();
    if (key.isEmpty())
        return {};
    return {LineKind::Entry, key.toString(), text.mid(eq + 1).trimmed()};
}

// ---- Values ------------------------------------------------------------------------------------------

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Decodes one escape starting after the backslash at raw[i]; advances i past it. False when invalid.
bool DecodeEscape(QStringView raw, qsizetype& i, QString& out)
{
    if (i >= raw.size())
        return false;
    const QChar c = raw[i++];
    switch (c.unicode()) {
    case u'\\':
    case u'"':
        out += c;
        return true;
    case u'n':
        out += u'\n';
        return true;
    case u'r':
        out += u'\r';
        return true;
    case u't':
        out += u'\t';
        return true;
    case u'x': {
        if (i + 2 > raw.size())
            return false;
        const int high = HexDigit(raw[i]);
        const int low = HexDigit(raw[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += QChar(char16_t(high * 16 + low));
        i += 2;
        return true;
    }
    default:
        return false;
    }
}

std::optional<QString> DecodeValue(QStringView raw)
{
    const bool quoted = raw.startsWith(u'"');
    QString out;
    out.reserve(raw.size());
    qsizetype i = quoted ? 1 : 0;
    while (i < raw.size()) {
        const QChar c = raw[i++];
        if (c == u'\\') {
            if (!DecodeEscape(raw, i, out))
                return std::nullopt;
        } else if (quoted && c == u'"') {
            // The closing quote must end the line.
            if (i != raw.size())
                return std::nullopt;
            return out;
        } else {
            out += c;
        }
    }
    if (quoted)
        return std::nullopt; // no closing quote
    return out;
}

QString EncodeValue(const QString& value)
{
    QString body;
    body.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            body += QLatin1String("\\\\");
            break;
        case u'"':
            body += QLatin1String("\\\"");
            break;
        case u'\n':
            body += QLatin1String("\\n");
            break;
        case u'\r':
            body += QLatin1String("\\r");
            break;
        case u'\t':
            body += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                body += QLatin1String("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
            else
                body += c;
        }
    }
    const bool quote = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() || value.contains(u';') ||
                                            value.contains(u'#'));
    return quote ? u'"' + body + u'"' : body;
}

bool IsStorableKey(const QString& key)
{
    if (key.isEmpty() || key.front().isSpace() || key.back().isSpace())
        return false;
    if (key.startsWith(u'[') || key.startsWith(u';') || key.startsWith(u'#'))
        return false;
    for (const QChar c : key) {
        if (c == u'=' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// ---- Whole file --------------------------------------------------------------------------------------

struct ParsedIni
{
    QStringList lines;
    QHash<QString, QString> values; // section [Tarnpost]; a later line wins over an earlier one
};

// Nothing when the data breaks the file rules (see the header).
std::optional<ParsedIni> ParseIni(QByteArray data)
{
    if (data.contains('\0'))
        return std::nullopt;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;

    ParsedIni parsed;
    if (!text.isEmpty())
        parsed.lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        parsed.lines.removeLast();
    QString section;
    for (QString& line : parsed.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const IniLine l = ClassifyLine(line);
        if (l.kind == LineKind::Bad)
            return std::nullopt;
        if (l.kind == LineKind::Section)
            section = l.name;
        if (l.kind == LineKind::Entry && section == kSection) {
            auto value = DecodeValue(l.rawValue);
            if (!value)
                return std::nullopt;
            parsed.values.insert(l.name, *value);
        }
    }
    return parsed;
}

// The lines with the key set to the encoded value: every line of the key in [Tarnpost] is replaced;
// a new key goes after the section's last entry, and a missing section is added at the end.
QStringList WithValue(QStringList lines, const QString& key, const QString& encoded)
{
    const QString entry = key + u'=' + encoded;
    QString section;
    qsizetype insertAt = -1;
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IniLine l = ClassifyLine(lines.at(i));
        if (l.kind == LineKind::Section) {
            section = l.name;
            if (section == kSection)
                insertAt = i + 1;
        } else if (l.kind == LineKind::Entry && section == kSection) {
            insertAt = i + 1;
            if (l.name == key) {
                lines[i] = entry;
                replaced = true;
            }
        }
    }
    if (replaced)
        return lines;
    if (insertAt >= 0) {
        lines.insert(insertAt, entry);
        return lines;
    }
    if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
        lines.append(QString());
    lines.append(u'[' + kSection + u']');
    lines.append(entry);
    return lines;
}

// The lines without any line of the key in [Tarnpost]; everything else stays as it stands.
QStringList WithoutKey(QStringList lines, const QString& key)
{
    QString section;
    for (qsizetype i = 0; i < lines.size();) {
        const IniLine l = ClassifyLine(lines.at(i));
        if (l.kind == LineKind::Section)
            section = l.name;
        if (l.kind == LineKind::Entry && section == kSection && l.name == key)
            lines.removeAt(i);
        else
            ++i;
    }
    return lines;
}

// ---- File system -------------------------------------------------------------------------------------

// Creates the folder and any missing parents, readable by the owner only.
bool EnsureFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !EnsureFolder(parent))
        return false;
    return QDir().mkdir(path, kOwnerOnly | QFile::ExeOwner) || QFileInfo(path).isDir();
}

// Takes away group and other rights; the file holds the scrambled passwords.
void TightenPermissions(const QString& path)
{
    constexpr QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (QFileInfo::exists(path) && (QFile::permissions(path) & others)) {
        if (!QFile::setPermissions(path, kOwnerOnly))
            qWarning("Settings: could not restrict the rights of %s", qUtf8Printable(path));
    }
}

// Makes the rename of a replaced file durable, not only its contents.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Waits for the lock in short steps (QLockFile's own waiting starts at 100 ms and doubles).
bool AcquireLock(QLockFile& lock)
{
    const QDeadlineTimer deadline(kLockTimeoutMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(kLockRetryMs);
    }
}

IniSettingsBackend::FileStamp StampFromStat(const struct stat& st)
{
    return {true,
            st.st_dev,
            st.st_ino,
            st.st_size,
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

IniSettingsBackend::FileStamp StampOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return StampFromStat(st);
}

IniSettingsBackend::FileStamp StampOfOpenFile(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return {};
    return StampFromStat(st);
}

QString LockPathFor(const QString& filePath)
{
    return filePath + QStringLiteral(".lock");
}

SettingsProblem::Cause CauseOf(int error)
{
    return SettingsProblem::CauseOf(error);
}

SettingsProblem::Cause CauseOf(const QLockFile& lock, int error)
{
    return lock.error() == QLockFile::PermissionError ? SettingsProblem::Cause::NoPermission : CauseOf(error);
}

} // namespace

IniSettingsBackend::IniSettingsBackend(const QString& filePath, const Clock* clock)
    : m_filePath(filePath), m_clock(clock ? *clock : SystemClock::Instance())
{
    TightenPermissions(m_filePath);
    Load(false);
}

IniSettingsBackend::~IniSettingsBackend() = default;

QString IniSettingsBackend::DefaultFilePath()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when it is unset.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orvikon Software/Tarnpost.conf");
}

std::optional<QString> IniSettingsBackend::Read(const QString& key)
{
    if (!m_loaded || StampOf(m_filePath) != m_stamp)
        Load(false);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

bool IniSettingsBackend::Write(const QString& key, const QString& value)
{
    return Change(key, value);
}

bool IniSettingsBackend::Remove(const QString& key)
{
    return Change(key, std::nullopt);
}

bool IniSettingsBackend::Change(const QString& key, const std::optional<QString>& value)
{
    if (!IsStorableKey(key)) {
        qWarning("Settings: the key \"%s\" cannot be stored", qUtf8Printable(key));
        return RefuseWrite(SettingsProblem::Cause::Other);
    }
    const QString folder = QFileInfo(m_filePath).absolutePath();
    errno = 0;
    if (!EnsureFolder(folder)) {
        const int error = errno;
        qWarning("Settings: could not create the folder %s", qUtf8Printable(folder));
        return RefuseWrite(CauseOf(error));
    }
    QLockFile lock(LockPathFor(m_filePath));
    errno = 0;
    if (!AcquireLock(lock)) {
        const int error = errno;
        qWarning("Settings: could not lock %s", qUtf8Printable(m_filePath));
        return RefuseWrite(CauseOf(lock, error));
    }
    // Read the file again under the lock so that keys written by another process are kept. A file
    // that could not be read is never replaced.
    if (Load(true) != LoadResult::Loaded) {
        m_writeProblem = m_readProblem;
        return false;
    }
    const auto current = m_values.constFind(key);
    const bool present = current != m_values.constEnd();
    if ((value ? present && *current == *value && m_stamp.exists : !present)) {
        m_writeProblem.reset();
        return true; // already on disk
    }

    const QStringList lines = value ? WithValue(m_lines, key, EncodeValue(*value)) : WithoutKey(m_lines, key);
    const QByteArray data = lines.join(u'\n').toUtf8() + '\n';
    QSaveFile out(m_filePath);
    // Unbuffered, so that a short write (disk full) shows in the count below; a buffered QSaveFile can
    // commit a cut-off file without an error. The error number is taken right after the step that failed.
    errno = 0;
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // The new file is private before anything is written into it.
    ok = ok && out.setPermissions(kOwnerOnly);
    ok = ok && out.write(data) == data.size();
    if (!ok) {
        const int error = errno;
        qWarning("Settings: could not write %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(out.errorString()));
        out.cancelWriting();
        return RefuseWrite(out.error() == QFileDevice::ResourceError ? SettingsProblem::Cause::NoSpace
                                                                     : CauseOf(error));
    }
    errno = 0;
    if (!out.commit()) {
        const int error = errno;
        qWarning("Settings: could not save %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(out.errorString()));
        return RefuseWrite(CauseOf(error));
    }
    SyncFolder(folder);
    m_lines = lines;
    if (value)
        m_values.insert(key, *value);
    else
        m_values.remove(key);
    m_stamp = StampOf(m_filePath);
    m_writeProblem.reset();
    return true;
}

bool IniSettingsBackend::RefuseWrite(SettingsProblem::Cause cause)
{
    m_writeProblem = SettingsProblem{SettingsProblem::Access::Write, cause, m_filePath};
    return false;
}

QString IniSettingsBackend::TakeOpenProblem()
{
    return std::exchange(m_openProblem, QString());
}

void IniSettingsBackend::Forget()
{
    m_lines.clear();
    m_values.clear();
}

IniSettingsBackend::LoadResult IniSettingsBackend::Load(bool haveLock)
{
    QFile file(m_filePath);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        Forget();
        if (!QFileInfo::exists(m_filePath)) {
            m_stamp = {};
            m_loaded = true;
            m_readProblem.reset();
            return LoadResult::Loaded;
        }
        qWarning("Settings: could not read %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(file.errorString()));
        // Reads give the defaults until the file changes; writes look again under the lock and refuse.
        return LoadFailed(CauseOf(error), StampOf(m_filePath));
    }
    // The stamp is taken from the open file so that it belongs to the contents read.
    const FileStamp stamp = StampOfOpenFile(file.handle());
    errno = 0;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        const int error = errno;
        qWarning("Settings: could not read %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(file.errorString()));
        return LoadFailed(CauseOf(error), stamp);
    }
    file.close();

    if (auto parsed = ParseIni(data)) {
        m_lines = std::move(parsed->lines);
        m_values = std::move(parsed->values);
        m_stamp = stamp;
        m_loaded = true;
        m_readProblem.reset();
        return LoadResult::Loaded;
    }
    if (haveLock)
        return KeepDamagedFileAside();
    // Another process may be replacing the file right now: look again under the lock. Without the lock
    // the damaged file cannot be kept aside either.
    QLockFile lock(LockPathFor(m_filePath));
    if (!AcquireLock(lock))
        return LoadFailed(SettingsProblem::Cause::Damaged, stamp);
    return Load(true);
}

// Reads give nothing until the file changes (stamp), and writes refuse while it cannot be read.
IniSettingsBackend::LoadResult IniSettingsBackend::LoadFailed(SettingsProblem::Cause cause, const FileStamp& stamp)
{
    Forget();
    m_stamp = stamp;
    m_loaded = true;
    m_readProblem = SettingsProblem{SettingsProblem::Access::Read, cause, m_filePath};
    return LoadResult::Failed;
}

// Called under the lock with a file that breaks the rules: renames it to a name that is not taken
// yet, so nothing the user had is lost, and starts empty.
IniSettingsBackend::LoadResult IniSettingsBackend::KeepDamagedFileAside()
{
    Forget();
    const QString base =
        m_filePath + QStringLiteral(".unreadable-") + m_clock.Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= kAsideNameTries; ++n) {
        const QString kept = n == 1 ? base : base + u'-' + QString::number(n);
        if (QFileInfo::exists(kept))
            continue;
        // QFile::rename never replaces an existing file.
        if (QFile::rename(m_filePath, kept)) {
            TightenPermissions(kept);
            qWarning("Settings: %s could not be parsed and was kept as %s", qUtf8Printable(m_filePath),
                     qUtf8Printable(kept));
            m_openProblem = QStringLiteral("Die Einstellungsdatei war beschädigt und wurde unter %1 aufbewahrt. "
                                           "Tarnpost verwendet die Standardwerte.")
                                .arg(QDir::toNativeSeparators(kept));
            m_stamp = StampOf(m_filePath);
            m_loaded = true;
            m_readProblem.reset();
            return LoadResult::Loaded;
        }
        if (!QFileInfo::exists(kept))
            break; // the rename failed for another reason than a taken name
    }
    qWarning("Settings: %s could not be parsed and could not be kept aside", qUtf8Printable(m_filePath));
    // As with a file that cannot be read: defaults until the file changes, and no writes.
    return LoadFailed(SettingsProblem::Cause::Damaged, StampOf(m_filePath));
}

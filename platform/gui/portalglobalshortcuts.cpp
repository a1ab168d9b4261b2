#include "platform/gui/portalglobalshortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QKeySequence>
#include <QTimer>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The session's token names it for the desktop: Plasma files the keys under it, so it stays the same.
const QString SessionToken = QStringLiteral("tarnpost");
// How long the portal may take to tell its interface's version before it counts as absent.
constexpr int VersionAskTimeoutMs = 1000;

// One entry of the portal's a(sa{sv}): a shortcut's id and its properties.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

std::unique_ptr<PortalGlobalShortcuts> PortalGlobalShortcuts::Create(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return nullptr;
    QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << Interface << QStringLiteral("version");
    // A portal without the interface, or none at all, answers with an error at once; a hung one is given
    // a second.
    const QDBusMessage reply = QDBusConnection(bus).call(ask, QDBus::Block, VersionAskTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return nullptr;
    return std::unique_ptr<PortalGlobalShortcuts>(new PortalGlobalShortcuts(bus));
}

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection& bus) : m_bus(bus)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_bus.connect(Service, Path, Interface, QStringLiteral("Activated"), this, SLOT(OnActivated(QDBusMessage)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(OnShortcutsChanged(QDBusMessage)));
}

QString PortalGlobalShortcuts::PreferredTrigger(const QString& key)
{
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    if (sequence.count() != 1)
        return QString();
    const QKeyCombination combination = sequence[0];
    QStringList parts;
    const Qt::KeyboardModifiers held = combination.keyboardModifiers();
    if (held & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (held & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (held & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (held & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    QString name = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    // Letters by their key symbol, which is the small letter.
    if (name.size() == 1)
        name = name.toLower();
    parts << name;
    return parts.join(u'+');
}

QString PortalGlobalShortcuts::KeyFromTriggerDescription(const QString& description)
{
    QKeySequence sequence = QKeySequence::fromString(description, QKeySequence::NativeText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        sequence = QKeySequence::fromString(description, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return QString();
    return QKeySequence(sequence[0]).toString(QKeySequence::PortableText);
}

QString PortalGlobalShortcuts::ConfirmedKey(const QString& description, const QString& asked)
{
    const QString words = description.trimmed();
    if (words.isEmpty())
        return QString();
    QString first;
    for (const QString& part : words.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QString key = KeyFromTriggerDescription(part.trimmed());
        if (!key.isEmpty() && key == asked)
            return key;
        if (first.isEmpty())
            first = key;
    }
    return first.isEmpty() ? words : first;
}

QString PortalGlobalShortcuts::NextRequest(const char* slot)
{
    const QString token = QStringLiteral("tarnpost%1").arg(++m_requests);
    // The portal answers on a path made of our bus name and the token; listening there before asking means
    // no answer can come too early.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_bus.connect(Service, path, RequestInterface, QStringLiteral("Response"), this, slot);
    return token;
}

void PortalGlobalShortcuts::Want(const QString& id, const QString& description, const QString& key)
{
    if (key.isEmpty())
        m_wanted.remove(id);
    else
        m_wanted.insert(id, {description, key});
}

bool PortalGlobalShortcuts::Bind(const QString& id, const QString& description, const QString& key)
{
    Want(id, description, key);
    m_toAsk.insert(id, key);
    Schedule();
    return true;
}

bool PortalGlobalShortcuts::Restore(const QString& id, const QString& description, const QString& key)
{
    Want(id, description, key);
    Schedule();
    return true;
}

void PortalGlobalShortcuts::Schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The keys of one start (or one edit) come in one after another; the session takes them all at once.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        Next();
    });
}

void PortalGlobalShortcuts::Next()
{
    if (m_step != Step::Idle)
        return; // the step under way calls again when it ends
    if (m_refused) {
        for (auto it = m_toAsk.cbegin(); it != m_toAsk.cend(); ++it)
            emit KeyConfirmed(it.key(), QString());
        m_toAsk.clear();
        return;
    }
    if (m_session.isEmpty()) {
        if (m_wanted.isEmpty()) {
            // Keys taken away before there was a session: the desktop was never given them in this run.
            for (auto it = m_toAsk.cbegin(); it != m_toAsk.cend(); ++it)
                emit KeyAnswered(it.key(), it.value());
            m_toAsk.clear();
            return;
        }
        m_step = Step::Creating;
        const QString token = NextRequest(SLOT(OnSessionCreated(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), SessionToken},
                            {QStringLiteral("shortcuts"), WantedShortcuts()}};
        m_bus.callWithCallback(call, this, SLOT(OnAsked()), SLOT(OnCallFailed()));
        return;
    }
    if (m_toAsk.isEmpty())
        return;
    m_asking = m_toAsk;
    m_toAsk.clear();
    for (auto it = m_asking.cbegin(); it != m_asking.cend(); ++it) {
        if (m_held.value(it.key()) != it.value()) {
            SendBind();
            return;
        }
    }
    // The desktop holds every key asked for already.
    FinishAsking(true);
}

QVariant PortalGlobalShortcuts::WantedShortcuts() const
{
    QList<PortalShortcut> shortcuts;
    for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it) {
        shortcuts.append({it.key(),
                          {{QStringLiteral("description"), it->description},
                           {QStringLiteral("preferred_trigger"), PreferredTrigger(it->key)}}});
    }
    return QVariant::fromValue(shortcuts);
}

void PortalGlobalShortcuts::OnSessionCreated(uint response, const QVariantMap& results)
{
    m_step = Step::Idle;
    m_session = response == 0 ? results.value(QStringLiteral("session_handle")).toString() : QString();
    if (m_session.isEmpty()) {
        // Refused: none of the keys can work in this run.
        m_refused = true;
        for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it)
            emit KeyConfirmed(it.key(), QString());
        Next();
        return;
    }
    // What the desktop holds decides whether the keys asked for need asking at all.
    m_step = Step::Listing;
    const QString token = NextRequest(SLOT(OnListed(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("ListShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap{{QStringLiteral("handle_token"), token}};
    m_bus.callWithCallback(call, this, SLOT(OnAsked()), SLOT(OnCallFailed()));
}

void PortalGlobalShortcuts::OnListed(uint response, const QVariantMap& results)
{
    m_step = Step::Idle;
    if (response == 0)
        TakeList(results.value(QStringLiteral("shortcuts")).value<QDBusArgument>());
    else
        ReportHeld();
    Next();
}

void PortalGlobalShortcuts::SendBind()
{
    m_step = Step::Binding;
    const QString token = NextRequest(SLOT(OnBound(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << WantedShortcuts() << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    m_bus.callWithCallback(call, this, SLOT(OnAsked()), SLOT(OnCallFailed()));
}

void PortalGlobalShortcuts::OnBound(uint response, const QVariantMap& results)
{
    m_step = Step::Idle;
    if (response == 0 && results.contains(QStringLiteral("shortcuts")))
        TakeList(results.value(QStringLiteral("shortcuts")).value<QDBusArgument>());
    else
        ReportHeld(); // the user said no (1): the desktop holds what it held
    // A "no" is an answer too: asking again at every start would only nag.
    FinishAsking(response == 0 || response == 1);
}

void PortalGlobalShortcuts::FinishAsking(bool answered)
{
    if (answered) {
        for (auto it = m_asking.cbegin(); it != m_asking.cend(); ++it)
            emit KeyAnswered(it.key(), it.value());
    }
    m_asking.clear();
    Next();
}

void PortalGlobalShortcuts::TakeList(const QDBusArgument& argument)
{
    QList<PortalShortcut> shortcuts;
    argument >> shortcuts;
    m_held.clear();
    for (const PortalShortcut& shortcut : std::as_const(shortcuts)) {
        const QString description = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        const QString key = ConfirmedKey(description, m_wanted.value(shortcut.id).key);
        if (!key.isEmpty())
            m_held.insert(shortcut.id, key);
    }
    ReportHeld();
}

void PortalGlobalShortcuts::ReportHeld()
{
    QStringList ids = m_wanted.keys() + m_held.keys() + m_asking.keys();
    ids.removeDuplicates();
    for (const QString& id : std::as_const(ids))
        emit KeyConfirmed(id, m_held.value(id));
}

void PortalGlobalShortcuts::OnCallFailed()
{
    // The portal refused the call itself: no Response will come.
    switch (m_step) {
    case Step::Creating:
        OnSessionCreated(2, {});
        break;
    case Step::Listing:
        OnListed(2, {});
        break;
    case Step::Binding:
        m_step = Step::Idle;
        ReportHeld();
        FinishAsking(false);
        break;
    case Step::Idle:
        break;
    }
}

void PortalGlobalShortcuts::OnActivated(const QDBusMessage& signal)
{
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QVariantList args = signal.arguments();
    if (args.size() < 2)
        return;
    const QString id = args.at(1).toString();
    if (args.at(0).value<QDBusObjectPath>().path() != m_session || !m_wanted.contains(id))
        return;
    const QVariantMap options = args.size() >= 4 ? qdbus_cast<QVariantMap>(args.at(3)) : QVariantMap();
    emit Activated(id, options.value(QStringLiteral("activation_token")).toString());
}

void PortalGlobalShortcuts::OnShortcutsChanged(const QDBusMessage& signal)
{
    // (o session_handle, a(sa{sv}) shortcuts): the user changed a key in the desktop's own settings.
    const QVariantList args = signal.arguments();
    if (args.size() >= 2 && args.at(0).value<QDBusObjectPath>().path() == m_session)
        TakeList(args.at(1).value<QDBusArgument>());
}

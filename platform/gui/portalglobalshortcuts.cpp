#include "platform/gui/portalglobalshortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QKeySequence>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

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
    const QDBusMessage reply = QDBusConnection(bus).call(ask, QDBus::Block, 1000);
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

bool PortalGlobalShortcuts::Bind(const QString& id, const QString& description, const QString& key)
{
    if (key.isEmpty())
        m_wanted.remove(id);
    else
        m_wanted.insert(id, {description, key});
    if (!m_session.isEmpty()) {
        SendBind();
    } else if (!m_creating && !m_wanted.isEmpty()) {
        m_creating = true;
        const QString token = NextRequest(SLOT(OnSessionCreated(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), QStringLiteral("tarnpost")}};
        m_bus.callWithCallback(call, this, SLOT(OnAsked()), SLOT(OnCallFailed()));
    }
    return true;
}

void PortalGlobalShortcuts::OnSessionCreated(uint response, const QVariantMap& results)
{
    m_creating = false;
    m_session = response == 0 ? results.value(QStringLiteral("session_handle")).toString() : QString();
    if (m_session.isEmpty()) {
        // Refused: none of the keys asked for can work.
        for (const QString& id : m_wanted.keys())
            emit KeyConfirmed(id, QString());
        m_wanted.clear();
        return;
    }
    SendBind();
}

void PortalGlobalShortcuts::SendBind()
{
    QList<PortalShortcut> shortcuts;
    m_asked.clear();
    for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it) {
        shortcuts.append({it.key(),
                          {{QStringLiteral("description"), it->description},
                           {QStringLiteral("preferred_trigger"), PreferredTrigger(it->key)}}});
        m_asked << it.key();
    }
    const QString token = NextRequest(SLOT(OnBound(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    m_bus.callWithCallback(call, this, SLOT(OnAsked()), SLOT(OnCallFailed()));
}

void PortalGlobalShortcuts::OnBound(uint response, const QVariantMap& results)
{
    if (response != 0) {
        for (const QString& id : std::as_const(m_asked))
            emit KeyConfirmed(id, QString());
        return;
    }
    ReportTriggers(results.value(QStringLiteral("shortcuts")).value<QDBusArgument>());
}

void PortalGlobalShortcuts::ReportTriggers(const QDBusArgument& argument)
{
    QList<PortalShortcut> shortcuts;
    argument >> shortcuts;
    QStringList unanswered = m_asked;
    for (const PortalShortcut& shortcut : std::as_const(shortcuts)) {
        unanswered.removeAll(shortcut.id);
        const QString description = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        QString key = KeyFromTriggerDescription(description);
        // A key the desktop describes in words of its own is still bound: the one asked for is kept.
        if (key.isEmpty() && !description.isEmpty())
            key = m_wanted.value(shortcut.id).key;
        emit KeyConfirmed(shortcut.id, key);
    }
    for (const QString& id : std::as_const(unanswered))
        emit KeyConfirmed(id, QString());
}

void PortalGlobalShortcuts::OnCallFailed()
{
    // The portal refused the call itself: no Response will come.
    if (m_creating)
        OnSessionCreated(2, {});
    else
        OnBound(2, {});
}

void PortalGlobalShortcuts::OnActivated(const QDBusMessage& signal)
{
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QVariantList args = signal.arguments();
    if (args.size() < 2)
        return;
    const QString id = args.at(1).toString();
    if (args.at(0).value<QDBusObjectPath>().path() == m_session && m_wanted.contains(id))
        emit Activated(id, QString());
}

void PortalGlobalShortcuts::OnShortcutsChanged(const QDBusMessage& signal)
{
    // (o session_handle, a(sa{sv}) shortcuts)
    const QVariantList args = signal.arguments();
    if (args.size() >= 2 && args.at(0).value<QDBusObjectPath>().path() == m_session)
        ReportTriggers(args.at(1).value<QDBusArgument>());
}

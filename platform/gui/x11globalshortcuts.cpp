/*
 * Turns keys written in Qt's portable text into X key codes and modifier masks, holds a passive
 * grab on the root window for each bound id, and reports a matching key press through the native
 * event filter as Activated with that id. Bind releases any earlier grab of the id before grabbing
 * the new key in every lock state. The filter is installed by the constructor and removed by the
 * destructor, which also releases every grab still held.
 */
#include "platform/gui/x11globalshortcuts.h"

#include <QGuiApplication>
#include <QKeySequence>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// Caps Lock and Num Lock change nothing about a key, so each key is grabbed in all four of their states.
constexpr std::uint16_t NumLock = XCB_MOD_MASK_2;
// GrabKey and Ungrab OR each of these four values onto the wanted modifiers, so one binding always
// means four grabs.
constexpr std::uint16_t LockStates[] = {0, XCB_MOD_MASK_LOCK, NumLock, XCB_MOD_MASK_LOCK | NumLock};

struct NamedKey
{
    Qt::Key key;
    std::uint32_t keysym;
};

// Keys whose X key symbol is not their character.
constexpr NamedKey NamedKeys[] = {
    {Qt::Key_Escape, 0xff1b},   {Qt::Key_Tab, 0xff09},    {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d},
    {Qt::Key_Enter, 0xff8d},    {Qt::Key_Insert, 0xff63}, {Qt::Key_Delete, 0xffff},    {Qt::Key_Pause, 0xff13},
    {Qt::Key_Print, 0xff61},    {Qt::Key_Home, 0xff50},   {Qt::Key_End, 0xff57},       {Qt::Key_Left, 0xff51},
    {Qt::Key_Up, 0xff52},       {Qt::Key_Right, 0xff53},  {Qt::Key_Down, 0xff54},      {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56}, {Qt::Key_Space, 0x0020},
};

} // namespace

std::unique_ptr<X11GlobalShortcuts> X11GlobalShortcuts::Create()
{
    // Without a Qt application, an X11 native interface or an open connection there is nothing to
    // grab on, so the caller gets null.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    // Only the first screen's root window is used.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    return std::unique_ptr<X11GlobalShortcuts>(new X11GlobalShortcuts(connection, screen->root));
}

X11GlobalShortcuts::X11GlobalShortcuts(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection), m_root(root), m_symbols(xcb_key_symbols_alloc(connection))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcuts::~X11GlobalShortcuts()
{
    // The application may already be gone when this object is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab& key : std::as_const(m_grabs))
        Ungrab(key);
    // The ungrab requests are flushed to the server before the key symbol table is freed.
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
}

bool X11GlobalShortcuts::KeySymbolFor(const QString& key, std::uint32_t& keysym, std::uint16_t& modifiers)
{
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    // A sequence of several chords, such as "Ctrl+K, Ctrl+L" (count 2), cannot be one grab and is
    // refused.
    if (sequence.count() != 1)
        return false;
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers held = combination.keyboardModifiers();
    modifiers = 0;
    if (held & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (held & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    // Alt becomes Mod1 and Meta becomes Mod4 in the X mask.
    if (held & Qt::AltModifier)
        modifiers |= XCB_MOD_MASK_1;
    if (held & Qt::MetaModifier)
        modifiers |= XCB_MOD_MASK_4;
    const int code = combination.key();
    keysym = 0;
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35) {
        // F keys take consecutive symbols: F3 gives 0xffbe + 2 = 0xffc0.
        keysym = 0xffbe + std::uint32_t(code - Qt::Key_F1);
    } else if (code >= Qt::Key_A && code <= Qt::Key_Z) {
        // Qt's letter codes are the capital letters, so Key_Q maps to 'q'.
        keysym = 'a' + std::uint32_t(code - Qt::Key_A); // the key's symbol is its small letter
    } else if (code > 0x20 && code < 0x7f) {
        // Space (0x20) is outside this range and found in NamedKeys instead.
        keysym = std::uint32_t(code); // digits and ASCII punctuation are their own symbols
    } else {
        for (const NamedKey& named : NamedKeys) {
            if (named.key == code)
                keysym = named.keysym;
        }
    }
    return keysym != 0;
}

bool X11GlobalShortcuts::Bind(const QString& id, const QString&, const QString& key)
{
    // The old grab goes first, so a new key that fails leaves the id unbound rather than on its
    // old key.
    if (const auto old = m_grabs.find(id); old != m_grabs.end()) {
        Ungrab(*old);
        m_grabs.erase(old);
        xcb_flush(m_connection);
    }
    // An empty key only unbinds.
    if (key.isEmpty())
        return true;
    std::uint32_t keysym = 0;
    Grab wanted;
    if (!KeySymbolFor(key, keysym, wanted.modifiers))
        return false;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    if (!codes)
        return false;
    // Only the first key code that produces the symbol is grabbed.
    wanted.keycode = codes[0];
    std::free(codes);
    if (wanted.keycode == XCB_NO_SYMBOL || !GrabKey(wanted))
        return false;
    m_grabs.insert(id, wanted);
    return true;
}

bool X11GlobalShortcuts::GrabKey(const Grab& key)
{
    bool all = true;
    for (std::uint16_t lock : LockStates) {
        // Each state is a checked request with a round trip, so a refusal is known before the next
        // state is tried.
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, m_root, std::uint16_t(key.modifiers | lock), key.keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // An error (BadAccess) means another program holds the key in this state.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            all = false;
        }
    }
    if (!all) {
        // On any refusal the states that did succeed are released too, so no binding is left half
        // grabbed.
        Ungrab(key);
        xcb_flush(m_connection);
    }
    return all;
}

void X11GlobalShortcuts::Ungrab(const Grab& key)
{
    for (std::uint16_t lock : LockStates)
        xcb_ungrab_key(m_connection, key.keycode, m_root, std::uint16_t(key.modifiers | lock));
}

bool X11GlobalShortcuts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it lets those presses count too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != m_root)
        return false;
    // Lock bits are dropped before comparing: Ctrl+K with Num Lock on arrives as Control|Mod2 and
    // matches the grab stored as Control.
    const std::uint16_t state =
        press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it->keycode == press->detail && it->modifiers == state) {
            emit Activated(it.key(), QString());
            // Returning true consumes the press so Qt does not handle it as well.
            return true;
        }
    }
    return false;
}

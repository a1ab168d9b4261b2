#pragma once
// Global keys on X11: a passive grab of each key on the root window, so the X server hands the key to this
// program whichever window has the focus. A key another program has grabbed already cannot be had.

#include "platform/globalshortcuts.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QMap>
#include <cstdint>
#include <memory>

struct xcb_connection_t;
struct _XCBKeySymbols;

class X11GlobalShortcuts final : public GlobalShortcuts, private QAbstractNativeEventFilter
{
public:
    // Null unless the program runs on X11 (Qt's xcb platform).
    static std::unique_ptr<X11GlobalShortcuts> Create();
    ~X11GlobalShortcuts() override;

    bool Available() const override { return true; }
    bool Bind(const QString& id, const QString& description, const QString& key) override;

    // The X key symbol and modifier mask of a key in Qt's portable text; false for a key without one.
    static bool KeySymbolFor(const QString& key, std::uint32_t& keysym, std::uint16_t& modifiers);

private:
    struct Grab
    {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };
    X11GlobalShortcuts(xcb_connection_t* connection, std::uint32_t root);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Grabs the key with every state of Caps Lock and Num Lock; all or nothing.
    bool GrabKey(const Grab& key);
    void Ungrab(const Grab& key);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    _XCBKeySymbols* m_symbols;
    QMap<QString, Grab> m_grabs; // id -> grabbed key
};

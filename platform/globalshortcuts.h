#pragma once
// Keys that reach the program from every window of the desktop ("global shortcuts"): through the desktop
// portal where the desktop offers it, through a key grab on X11, or not at all. Keys are Qt's portable key
// texts ("Ctrl+Alt+A"). Tests replace this with a double that records the bindings and plays key presses.

#include <QObject>
#include <QString>

class GlobalShortcuts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalShortcuts() override = default;

    // True when this desktop can deliver a global key at all. Answers at once.
    virtual bool Available() const = 0;
    // Binds the key to id, replacing an earlier key of id; an empty key removes it. description names the
    // action for the desktop's own list of keys. False when the key cannot be had (another program holds it,
    // a key the desktop cannot grab, or no way at all); id then has no key. A desktop that asks the user
    // first answers true, reports the key it settles on with KeyConfirmed and the end of the asking with
    // KeyAnswered.
    virtual bool Bind(const QString& id, const QString& description, const QString& key) = 0;
    // As Bind, for a key the desktop has answered before: a desktop that asks the user takes it up without
    // asking again.
    virtual bool Restore(const QString& id, const QString& description, const QString& key)
    {
        return Bind(id, description, key);
    }

signals:
    // The key bound to id was pressed. activationToken lets a window of the program take the focus (XDG
    // activation on Wayland); empty when the desktop sent none.
    void Activated(const QString& id, const QString& activationToken);
    // What the desktop has bound to id now, in Qt's portable text where it can be read as one key, else in
    // the desktop's own words; empty when it holds no key for id.
    void KeyConfirmed(const QString& id, const QString& key);
    // The desktop has answered the request for key (empty: for no key) of id, whatever it settled on; asking
    // it again for the same key would only ask the user again.
    void KeyAnswered(const QString& id, const QString& key);
};

// Where the desktop offers no way to global keys.
class NoGlobalShortcuts final : public GlobalShortcuts
{
public:
    using GlobalShortcuts::GlobalShortcuts;
    bool Available() const override { return false; }
    bool Bind(const QString&, const QString&, const QString&) override { return false; }
};

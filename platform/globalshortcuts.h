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
    // first answers true and reports the key it settles on with keyConfirmed.
    virtual bool Bind(const QString& id, const QString& description, const QString& key) = 0;

signals:
    // The key bound to id was pressed. activationToken: the desktop's permission for the window the key opens
    // to take the focus (XDG activation), empty when none came.
    void Activated(const QString& id, const QString& activationToken);
    // The desktop settled on this key for id (the user chose or changed it in the desktop's own dialog);
    // empty when it took the key away.
    void KeyConfirmed(const QString& id, const QString& key);
};

// Where the desktop offers no way to global keys.
class NoGlobalShortcuts final : public GlobalShortcuts
{
public:
    using GlobalShortcuts::GlobalShortcuts;
    bool Available() const override { return false; }
    bool Bind(const QString&, const QString&, const QString&) override { return false; }
};

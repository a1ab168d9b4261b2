#pragma once
// SIGTERM, SIGINT and SIGHUP as a Qt signal on the event loop, so that the program ends through its own last
// steps (an edit still in its box stored, the window's place saved) instead of being cut off. The POSIX
// handler only writes a byte to a pipe; everything else runs on the GUI thread.

#include <QObject>

class QSocketNotifier;

class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)
public:
    // Installs the handlers; one object per process.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void TerminationRequested();

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};

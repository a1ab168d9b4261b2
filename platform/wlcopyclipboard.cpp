#include "platform/wlcopyclipboard.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

// wl-copy ends as soon as the selection is set (its offer goes on in the background).
constexpr int kCopyTimeoutMs = 5000;

} // namespace

WlCopyClipboard::WlCopyClipboard(const QString& program, QObject* parent)
    : BackgroundClipboard(parent),
      m_program(program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("wl-copy")) : program)
{
}

void WlCopyClipboard::Copy(const QString& text, std::function<void(bool)> done)
{
    if (m_program.isEmpty()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    auto* process = new QProcess(this);
    // The process that keeps offering the text must not hold pipes of ours open.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto finish = [process, answer](bool copied) {
        if (!*answer)
            return;
        std::exchange(*answer, {})(copied);
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this, [finish](int exitCode, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && exitCode == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    QTimer::singleShot(kCopyTimeoutMs, process, [process, finish] {
        process->kill();
        finish(false);
    });
    // "--type" keeps wl-copy from guessing a type from the text; the text goes on standard input.
    process->start(m_program, {QStringLiteral("--type"), QStringLiteral("text/plain;charset=utf-8")});
    process->write(text.toUtf8());
    process->closeWriteChannel();
}

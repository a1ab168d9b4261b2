/*
 * Runs a modal save dialog over the active window that accepts files not yet there and appends
 * defaultSuffix to a name typed without one.
 */
#include "platform/gui/qtfilechooser.h"

#include "platform/modalsession.h"

#include <QApplication>
#include <QFileDialog>

QString QtFileChooser::SaveFileName(const QString& title, const QString& suggestedPath, const QString& filter,
                                    const QString& defaultSuffix)
{
    QFileDialog dialog(QApplication::activeWindow(), title, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    const ModalSession open;
    // Cancelling, or accepting with nothing selected, gives an empty path; otherwise the first
    // selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

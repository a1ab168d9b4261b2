/*
 * Maps the program's message box and input box onto modal Qt dialogs parented to the active
 * window. The two ToQt overloads translate icons and answers, and texts get LF line breaks. Each
 * dialog runs while a ModalSession is held. MessageBox works out from the button set which answer
 * closing the box gives, and returns that answer when no shown button was clicked.
 */
#include "platform/gui/qtdialogs.h"

#include "platform/modalsession.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// MsgIcon::None, and any value outside the enum, shows no icon.
QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A value outside the enum gives NoButton, which no button set contains, so it never becomes the
// default.
QMessageBox::StandardButton ToQt(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// The program's texts break lines with CR (or CR LF); Qt's labels break at LF.
QString WithLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

MsgAnswer QtDialogs::MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultButton,
                                const QString& title)
{
    QMessageBox::StandardButtons standard;
    MsgAnswer onClose = MsgAnswer::Ok; // what closing the box (Escape, close button) answers
    switch (buttons) {
    case MsgButtons::Ok:
        standard = QMessageBox::Ok;
        break;
    case MsgButtons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        onClose = MsgAnswer::Cancel;
        break;
    case MsgButtons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        onClose = MsgAnswer::No;
        break;
    }
    QMessageBox box(ToQt(icon), title, WithLineFeeds(text), standard, QApplication::activeWindow());
    // Texts may carry what the service sent (news, error texts): never read them as markup.
    box.setTextFormat(Qt::PlainText);
    // A default that is not among the shown buttons, such as Yes with OkCancel, is left out and Qt
    // picks its own.
    if (standard.testFlag(ToQt(defaultButton)))
        box.setDefaultButton(ToQt(defaultButton));
    // Escape and the close button then count as a click on the onClose button.
    box.setEscapeButton(ToQt(onClose));
    {
        // The session is held only while the box runs and is released before the answer is read.
        const ModalSession open;
        box.exec();
    }

    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        // Reached when no shown button was clicked; the answer is what closing the box gives.
        return onClose;
    }
}

QString QtDialogs::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    // Held to the end of the function, so it spans the whole dialog.
    const ModalSession open;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, WithLineFeeds(prompt),
                                               QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives an empty string, and so does accepting an empty entry.
    return ok ? text : QString();
}

void QtDialogs::Beep()
{
    QApplication::beep();
}

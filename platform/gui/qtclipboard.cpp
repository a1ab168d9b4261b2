/*
 * Passes plain text to and from the application's system clipboard through QGuiApplication on
 * every call.
 */
#include "platform/gui/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

void QtClipboard::SetText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtClipboard::Text() const
{
    return QGuiApplication::clipboard()->text();
}

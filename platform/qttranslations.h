#pragma once
// Qt's own German texts (button captions of message and input boxes, context menus of text fields).

class QCoreApplication;

// Installs Qt's German translations into the application; false when they could not be loaded.
bool InstallQtTranslations(QCoreApplication& app);

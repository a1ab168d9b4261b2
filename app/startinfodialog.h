#pragma once
// The start-info dialog: a modal notice after a new address was requested, with a check box by which the
// user suppresses it for the running program version (setting "_SID").

#include <QDialog>
#include <QIcon>

struct AppContext;
class QCheckBox;
class QLabel;
class QPushButton;

class StartInfoDialog final : public QDialog
{
    Q_OBJECT
public:
    // Fixed frame without minimise and maximise buttons, caption "Tarnpost", the given icon; beeps once.
    StartInfoDialog(AppContext& context, const QString& text, const QIcon& icon, QWidget* parent = nullptr);

    QLabel* textLabel = nullptr;
    QCheckBox* neverAgainCheck = nullptr;
    QPushButton* okButton = nullptr;

private:
    // Stores the version under "_SID" when the box is ticked, then closes the dialog.
    void OKButtonClick();

    AppContext& m_ctx;
};

// Shows the dialog modally with the text, unless "_SID" holds this program version; returns when it was
// closed or not shown. The icon is the main window's (the application icon when none is given).
void ShowStartInfo(AppContext& context, const QString& text, const QIcon& icon = QIcon());

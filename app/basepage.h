#pragma once
// Common ground of the main window's page panels: placing controls from design coordinates in twips
// (1/1440 inch) through the screen's twips-per-pixel factors, the window's fonts, and small factories
// that give every control its name, font and accessible name.

#include "app/pagecommands.h"

#include <QFont>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QWidget>

struct AppContext;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QSvgRenderer;

// Twips to pixels with the screen's factors; every coordinate rounds to the nearest pixel.
struct TwipsScale
{
    double perPixelX = 15.0;
    double perPixelY = 15.0;

    int X(double twips) const;
    int Y(double twips) const;
    // left, top, width, height in twips
    QRect Rect(int left, int top, int width, int height) const;
};

namespace UiFonts {
// Sans-serif of Arial's metrics where installed (the layout was measured for such a face).
QFont Sans(double points, bool bold = false);
QFont Serif(double points, bool bold = false);
} // namespace UiFonts

// A picture from an SVG resource, stretched to the widget's box.
class SvgPicture : public QWidget
{
    Q_OBJECT
public:
    SvgPicture(const QString& resource, QWidget* parent = nullptr);
    ~SvgPicture() override;
    bool IsValid() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* m_renderer;
};

// A label that shows its plain text as written, with CR, LF or CR LF each starting a new line.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A command button whose caption wraps onto more lines when one line is too narrow for it.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// How a label made by BasePage wraps its text.
enum class LabelWrap
{
    ByHeight, // wraps when its design box has room for two lines or more, else stays one fitted line
    Always,
    Never, // one line, widened to fit its caption
};

class BasePage : public QWidget
{
    Q_OBJECT
public:
    BasePage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // The window's startup steps, done by each page that has them: its controls set up (lists, fonts,
    // texts), then its stored settings shown. A page built after the startup does them when it is built.
    virtual void InitControls() {}
    virtual void LoadSettings() {}
    // The window has placed the page on its panel.
    virtual void PanelPlaced() {}

    // Whether the captions have been measured and fitted (done when the page is first shown).
    bool CaptionsFitted() const { return m_captionsFitted; }
    // Measures and fits the captions now, if not done yet.
    void FitCaptions();
    // The page's command buttons (none of another page's: nullptr), for tests that click them as the user
    // does, and the "Adressliste exportieren …" action of its list (nullptr on a page without a list).
    QPushButton* Button(PageCommand command) const { return m_commandButtons.value(command); }
    QList<PageCommand> Commands() const { return m_commandButtons.keys(); }
    QAction* ExportAction() const { return m_exportAction; }

    // Placing and making controls on the page (parent is the page or a frame on it), also for the parts a
    // page is built of.
    void Place(QWidget* widget, int left, int top, int width, int height) const;
    QGroupBox* AddFrame(QWidget* parent, const QString& name, const QString& title, const QRect& twips);
    // A frame without border or caption; accessibleName names the group it holds.
    QFrame* AddPlainFrame(QWidget* parent, const QString& name, const QString& accessibleName, const QRect& twips);
    // Top-left aligned label.
    QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& twips,
                     LabelWrap wrap = LabelWrap::ByHeight);
    // A one-line caption for the box beside it, vertically centred on it.
    QLabel* AddCaptionField(QWidget* parent, const QString& name, const QString& text, const QRect& twips);
    // A text box; caption (if any) becomes its buddy, which names it for screen readers.
    QLineEdit* AddTextBox(QWidget* parent, const QString& name, const QRect& twips, QLabel* caption);
    QCheckBox* AddCheckBox(QWidget* parent, const QString& name, const QString& caption, const QRect& twips);

signals:
    // The user picked an address in the page's list (its purpose note is to be shown); a page without a
    // list never reports one.
    void AddressPicked(const QString& address);

protected:
    // Widens a one-line label or check box whose caption is wider than its design box, as far as its
    // parent allows, so that no caption is cut off with the fonts at hand.
    static void FitToCaption(QWidget* widget);
    // Measuring text needs the fonts loaded, which a page that is not shown yet need not wait for: the
    // captions are fitted when the page is first shown, before it is painted.
    void showEvent(QShowEvent* event) override;
    // Further fitting a page does once its captions are measured.
    virtual void CaptionsMeasured() {}
    // A command button of the design; its object name "Btn(number)" is the one the design gave it.
    QPushButton* AddButton(QWidget* parent, PageCommand command, const QString& caption, const QRect& twips);
    // A button of the program's own, in the look of the design's.
    QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, const QRect& twips);
    // "Adressliste exportieren …" in the context menu of an address list.
    QAction* AddExportAction(QWidget* list);

    AppContext& m_ctx;
    const TwipsScale m_scale;

private:
    QList<QPointer<QLabel>> m_wrapByHeight;
    QList<QPointer<QWidget>> m_fitPending;
    QMap<PageCommand, QPushButton*> m_commandButtons;
    QAction* m_exportAction = nullptr;
    bool m_captionsFitted = false;
};

/*
 * Converts design coordinates in twips to pixels and builds page controls on that grid: BasePage's
 * Add methods create, name, style and place frames, labels, text boxes, buttons and check boxes
 * for the subclass constructors. Labels and check boxes whose width depends on their caption are
 * queued, and FitCaptions sizes them once, at the first show, when fonts and parents have their
 * real sizes, then calls CaptionsMeasured. CaptionLabel and CommandButton paint their own text so
 * line breaks and word wrap work, and SvgPicture stretches an SVG resource over its whole area.
 */
#include "app/basepage.h"

#include "addresses/addresslistexport.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>

#include <cmath>

int TwipsScale::X(double twips) const
{
    // Rounds to the nearest pixel: with perPixelX 15, 1470 twips give 98 pixels.
    return int(std::lround(twips / perPixelX));
}

int TwipsScale::Y(double twips) const
{
    return int(std::lround(twips / perPixelY));
}

QRect TwipsScale::Rect(int left, int top, int width, int height) const
{
    // Edges are converted, not sizes, so neighbouring controls keep their distances.
    const int l = X(left);
    const int t = Y(top);
    // At 15 twips per pixel, left 7 and width 7 give l = X(7) = 0 and a right edge X(14) = 1, so
    // the width is 1 pixel, where converting the width alone would give 0.
    return QRect(l, t, X(left + width) - l, Y(top + height) - t);
}

namespace UiFonts {

QFont Sans(double points, bool bold)
{
    QFont font;
    // The families are tried in order and the first installed one is used; the style hint covers
    // the case that none is.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont Serif(double points, bool bold)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace UiFonts

SvgPicture::SvgPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), m_renderer(new QSvgRenderer(resource, this))
{
    // The picture is stretched to the widget's shape rather than letterboxed.
    m_renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
}

SvgPicture::~SvgPicture() = default;

bool SvgPicture::IsValid() const
{
    return m_renderer->isValid();
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&painter, QRectF(rect()));
}

void CaptionLabel::paintEvent(QPaintEvent*)
{
    QString shown = text();
    // CRLF is replaced first so it becomes one break, not two; any lone CR left is then turned
    // into a break too.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    QPainter painter(this);
    int flags = int(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    // Drawn as plain text with the label's alignment, adding word wrap when the label wraps.
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shown, foregroundRole());
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The caption is cleared so drawControl draws the button without text; it is drawn below with
    // word wrap, which the standard button drawing does not do.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A pressed or checked button shifts its text by the style's offsets, as the style does for
    // its own labels.
    if (option.state & (QStyle::State_On | QStyle::State_Sunken))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;
    // Mnemonics stay active, but their underline is hidden when the style says shortcuts are not
    // underlined.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

BasePage::BasePage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_scale(scale)
{
    // The page fills its background with the palette's button colour instead of the window colour.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setFont(UiFonts::Sans(8));
}

void BasePage::showEvent(QShowEvent* event)
{
    FitCaptions();
    QWidget::showEvent(event);
}

void BasePage::FitCaptions()
{
    // Runs only on the first show; later shows keep the sizes fitted then.
    if (m_captionsFitted)
        return;
    m_captionsFitted = true;
    for (QLabel* label : std::as_const(m_wrapByHeight)) {
        if (!label)
            continue;
        // With a line spacing of 13 px, a label 26 px high wraps; one 20 px high stays on one line
        // and is widened to its caption instead.
        label->setWordWrap(label->height() >= 2 * QFontMetrics(label->font()).lineSpacing());
        if (!label->wordWrap())
            FitToCaption(label);
    }
    for (QWidget* widget : std::as_const(m_fitPending))
        if (widget)
            FitToCaption(widget);
    m_wrapByHeight.clear();
    m_fitPending.clear();
    // Called after every queued widget has its final width.
    CaptionsMeasured();
}

void BasePage::Place(QWidget* widget, int left, int top, int width, int height) const
{
    widget->setGeometry(m_scale.Rect(left, top, width, height));
}

void BasePage::FitToCaption(QWidget* widget)
{
    // Only widens, up to the parent's right edge less 2 pixels: a 100 px widget at x 200 in a 300
    // px parent that needs 150 px has room 98 and stays 100 px; at x 100 the room is 198 and it
    // grows to 150. Without a parent the room is the needed width.
    const int needed = widget->sizeHint().width();
    if (needed <= widget->width())
        return;
    const int room = widget->parentWidget() ? widget->parentWidget()->width() - widget->x() - 2 : needed;
    widget->resize(qMax(widget->width(), qMin(needed, room)), widget->height());
}

QGroupBox* BasePage::AddFrame(QWidget* parent, const QString& name, const QString& title, const QRect& twips)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    frame->setFont(UiFonts::Sans(8, true));
    Place(frame, twips.x(), twips.y(), twips.width(), twips.height());
    return frame;
}

QFrame* BasePage::AddPlainFrame(QWidget* parent, const QString& name, const QString& accessibleName, const QRect& twips)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAccessibleName(accessibleName);
    Place(frame, twips.x(), twips.y(), twips.width(), twips.height());
    return frame;
}

QLabel* BasePage::AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& twips,
                           LabelWrap wrap)
{
    auto* label = new CaptionLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(UiFonts::Sans(8));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label, twips.x(), twips.y(), twips.width(), twips.height());
    // ByHeight is decided at the first show, Always wraps at once, and Never is widened to its
    // caption at the first show.
    switch (wrap) {
    case LabelWrap::ByHeight:
        m_wrapByHeight.append(label);
        break;
    case LabelWrap::Always:
        label->setWordWrap(true);
        break;
    case LabelWrap::Never:
        m_fitPending.append(label);
        break;
    }
    return label;
}

QLabel* BasePage::AddCaptionField(QWidget* parent, const QString& name, const QString& text, const QRect& twips)
{
    QLabel* label = AddLabel(parent, name, text, twips, LabelWrap::Never);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit* BasePage::AddTextBox(QWidget* parent, const QString& name, const QRect& twips, QLabel* caption)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFont(UiFonts::Sans(8));
    Place(box, twips.x(), twips.y(), twips.width(), twips.height());
    if (caption)
        caption->setBuddy(box);
    return box;
}

QPushButton* BasePage::AddButton(QWidget* parent, PageCommand command, const QString& caption, const QRect& twips)
{
    // The object name comes from the command's design number, and the button is kept in
    // m_commandButtons under its command.
    QPushButton* button = AddButton(parent, QStringLiteral("Btn(%1)").arg(DesignNumber(command)), caption, twips);
    m_commandButtons.insert(command, button);
    return button;
}

QPushButton* BasePage::AddButton(QWidget* parent, const QString& name, const QString& caption, const QRect& twips)
{
    auto* button = new CommandButton(caption, parent);
    button->setObjectName(name);
    button->setFont(UiFonts::Sans(8, true));
    Place(button, twips.x(), twips.y(), twips.width(), twips.height());
    return button;
}

QAction* BasePage::AddExportAction(QWidget* list)
{
    // The action belongs to the list and shows in its context menu; m_exportAction keeps the one
    // added last.
    auto* action = new QAction(ExportCommandText(), list);
    action->setObjectName(QStringLiteral("ExportAction"));
    list->addAction(action);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_exportAction = action;
    return action;
}

QCheckBox* BasePage::AddCheckBox(QWidget* parent, const QString& name, const QString& caption, const QRect& twips)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setFont(UiFonts::Sans(8, true));
    Place(box, twips.x(), twips.y(), twips.width(), twips.height());
    // Queued so the box is widened to its caption at the first show.
    m_fitPending.append(box);
    return box;
}

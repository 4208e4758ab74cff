/*
 * Builds a window from a FormLayout control by control, in layout order. It records each control's
 * design rectangle and its parent's design size, and after every resize it recomputes each
 * control's place from how far its parent grew. The caption, closing and first showing each guard
 * their work with a flag, so repeated calls collapse into one update or one handler call.
 */
#include "platform/qt/FormWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "platform/qt/DropDownBox.h"
#include "platform/qt/QtColour.h"
#include "platform/qt/QtText.h"

namespace pricorne {

namespace {

// Labels taller than this hold several lines: they wrap and start at the top.
constexpr int kSingleLineLabelHeight = 30;

// The widget property that holds a control's invalid mark, and the tint of
// a marked field.
constexpr const char* kInvalidProperty = "pricorneInvalid";
// A light red, used as the Base (field background) colour of a control marked invalid.
constexpr Rgb kInvalidFieldColour = MakeRgb(255, 205, 205);

}  // namespace

FormWindow::FormWindow(const FormLayout& layout, QWidget* list)
    : designClientSize_(ClientSize(layout.width, layout.height)),
      caption_(layout.caption)
{
    setWindowTitle(ToQString(caption_));
    move(layout.left, layout.top);
    // Only a layout giving both a minimum width and a minimum height makes the window resizable;
    // with either left at 0 the window is fixed at the design client size.
    if (layout.minimumWidth > 0 && layout.minimumHeight > 0) {
        resize(designClientSize_);
        setMinimumSize(ClientSize(layout.minimumWidth, layout.minimumHeight));
    } else {
        setFixedSize(designClientSize_);
    }
    for (const ControlLayout& control : layout.controls) {
        // A parent must come before its children in layout.controls; a parent name not yet
        // created, or unknown, falls back to the window itself.
        const auto parent = controls_.find(control.parent);
        QWidget* parentWidget = parent == controls_.end() ? this : parent->second;
        QWidget* widget = CreateControl(control, parentWidget, list);
        widget->setObjectName(QString::fromStdString(AnsiToUtf8(control.name)));
        const QRect design(control.left, control.top, control.width, control.height);
        widget->setGeometry(design);
        SetTextColour(*widget, control.textColour);
        controls_.emplace(control.name, widget);
        // A group box is created and sized before its children, so its size here is its design
        // size; PlaceControls measures its growth from this value.
        const QSize parentDesign = parentWidget == this ? designClientSize_ : parentWidget->size();
        placed_.push_back({widget, parentWidget, design, parentDesign, control.anchors});
    }
}

// Example: a layout of 400 x 300 gives a client area of 394 x 271 (400 - 2*3, 300 - 2*3 - 23).
QSize FormWindow::ClientSize(int outerWidth, int outerHeight)
{
    return {outerWidth - 2 * kFrameBorder, outerHeight - 2 * kFrameBorder - kCaptionBar};
}

// Each axis gets its own result. Anchored at both edges, the length grows with the parent: width
// 100 with the parent 50 wider gives 150, and 150 narrower gives 0 (clamped). Anchored at the far
// edge only, the start moves by the growth. Otherwise the design place is kept.
void FormWindow::PlaceControls()
{
    // One axis: the start and length of a control inside a parent that grew by `grown`.
    const auto place = [](int start, int length, int grown, bool nearEdge, bool farEdge) {
        if (farEdge && nearEdge)
            return std::pair{start, std::max(0, length + grown)};
        if (farEdge)
            return std::pair{start + grown, length};
        return std::pair{start, length};
    };
    // placed_ is in layout order, so a group box gets its new size before its children read
    // parent->size().
    for (const Placed& control : placed_) {
        const QSize grown = control.parent->size() - control.parentDesign;
        const auto [left, width] = place(control.design.left(), control.design.width(), grown.width(),
            control.anchors & kAnchorLeft, control.anchors & kAnchorRight);
        const auto [top, height] = place(control.design.top(), control.design.height(), grown.height(),
            control.anchors & kAnchorTop, control.anchors & kAnchorBottom);
        control.widget->setGeometry(left, top, width, height);
    }
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

QWidget* FormWindow::CreateControl(const ControlLayout& control, QWidget* parent, QWidget* list)
{
    const QString text = ToQString(control.text);
    switch (control.kind) {
    case ControlKind::List:
        // The given list is moved into its parent and put at the bottom of its siblings' stacking
        // order.
        if (list) {
            list->setParent(parent);
            list->lower();
            return list;
        }
        break;
    case ControlKind::Edit:
        return new QLineEdit(text, parent);
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::DropDown: {
        auto* box = new DropDownBox(parent);
        for (const std::string& item : control.items)
            box->addItem(ToQString(item));
        box->setCurrentIndex(control.currentItem);
        return box;
    }
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(text, parent);
        radio->setChecked(control.checked);
        return radio;
    }
    case ControlKind::Button:
        return new QPushButton(text, parent);
    case ControlKind::Label: {
        auto* label = new QLabel(text, parent);
        // Example: a label 30 high is one line, vertically centred; one 31 high wraps and starts
        // at the top.
        const bool severalLines = control.height > kSingleLineLabelHeight;
        label->setWordWrap(severalLines);
        label->setAlignment(Qt::AlignLeft | (severalLines ? Qt::AlignTop : Qt::AlignVCenter));
        return label;
    }
    }
    // A list without its view: an empty widget keeps its name addressable.
    return new QWidget(parent);
}

QWidget* FormWindow::Control(const std::string& name) const
{
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

// The caption is stored at once, and Caption() returns it straight away; only the title-bar update
// waits.
void FormWindow::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (captionPending_)
        return;
    // Only the first call in a turn of the event loop schedules an update; the timer reads
    // caption_ when it fires, so it shows the last caption written.
    captionPending_ = true;
    QTimer::singleShot(0, this, [this] {
        captionPending_ = false;
        setWindowTitle(ToQString(caption_));
    });
}

void FormWindow::SetTextColour(QWidget& control, Rgb colour)
{
    QPalette palette = control.palette();
    const QColor qcolour = ToQColor(colour);
    // Active and Inactive are both set, so the colour stays when the window loses focus; the
    // Disabled group is left untouched.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, qcolour);
        palette.setColor(group, QPalette::WindowText, qcolour);
        palette.setColor(group, QPalette::ButtonText, qcolour);
    }
    control.setPalette(palette);
}

Rgb FormWindow::TextColour(const QWidget& control)
{
    // Reads the Active Text colour, one of the colours SetTextColour sets.
    return FromQColor(control.palette().color(QPalette::Active, QPalette::Text));
}

void FormWindow::SetMarkedInvalid(QWidget& control, bool invalid)
{
    // Setting the state the control already has changes nothing: no palette or tool tip is
    // touched.
    if (IsMarkedInvalid(control) == invalid)
        return;
    control.setProperty(kInvalidProperty, invalid);
    QPalette palette = control.palette();
    const QColor field =
        invalid ? ToQColor(kInvalidFieldColour) : QApplication::palette(&control).color(QPalette::Base);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, field);
    control.setPalette(palette);
    control.setToolTip(invalid ? ToQString(GBK("无效的输入")) : QString());
}

bool FormWindow::IsMarkedInvalid(const QWidget& control) { return control.property(kInvalidProperty).toBool(); }

void FormWindow::CloseWindow()
{
    if (closed_)
        return;
    // Marked first, so that closing again from the handler does nothing; the
    // controls stay readable while the handler runs.
    closed_ = true;
    if (destroying_)
        destroying_();
    hide();
}

// The close box goes through the same closed_ guard as CloseWindow, so the destroying handler runs
// once however the window is closed.
void FormWindow::closeEvent(QCloseEvent* event)
{
    CloseWindow();
    event->accept();
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show schedules the handler; later shows after a hide do nothing.
    if (shown_)
        return;
    shown_ = true;
    QTimer::singleShot(0, this, [this] {
        // The handler is skipped if the window was closed before the timer fired.
        if (firstActivation_ && !closed_)
            firstActivation_();
    });
}

}  // namespace pricorne

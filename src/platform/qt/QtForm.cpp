/*
 * Implements Form by running each read or write inside ReadOnGui or RunOnGui. Each call looks the
 * control up by name in the FormWindow and dispatches on its widget type with qobject_cast. Reads
 * of a missing or unsuitable control return a neutral value, and writes to one do nothing. For
 * Text, SetText and the enabled state, an empty name means the window itself. For colour and
 * invalid marking, an empty name matches nothing.
 */
#include "platform/qt/QtForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/GuiCall.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtText.h"

namespace pricorne {

std::string QtForm::Text(const std::string& control) const
{
    return ReadOnGui(gui_, [&]() -> std::string {
        // An empty name reads the window caption.
        if (control.empty())
            return window_.Caption();
        QWidget* widget = window_.Control(control);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return FromQString(edit->text());
        if (auto* label = qobject_cast<QLabel*>(widget))
            return FromQString(label->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            return FromQString(group->title());
        // A combo box with no current item (index -1) reads as empty text.
        if (auto* box = qobject_cast<QComboBox*>(widget))
            return box->currentIndex() >= 0 ? FromQString(box->currentText()) : std::string();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return FromQString(button->text());
        return {};
    });
}

void QtForm::SetText(const std::string& control, const std::string& text)
{
    RunOnGui(gui_, [&] {
        if (control.empty()) {
            // An empty name sets the window caption.
            window_.SetCaption(text);
            return;
        }
        QWidget* widget = window_.Control(control);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(ToQString(text));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(ToQString(text));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(ToQString(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(ToQString(text));
    });
}

Rgb QtForm::TextColour(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const QWidget* widget = control.empty() ? nullptr : window_.Control(control);
        // Black when the name is empty or the control is missing.
        return widget ? FormWindow::TextColour(*widget) : MakeRgb(0, 0, 0);
    });
}

void QtForm::SetTextColour(const std::string& control, Rgb colour)
{
    RunOnGui(gui_, [&] {
        if (QWidget* widget = control.empty() ? nullptr : window_.Control(control))
            FormWindow::SetTextColour(*widget, colour);
    });
}

bool QtForm::IsMarkedInvalid(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const QWidget* widget = control.empty() ? nullptr : window_.Control(control);
        // False for an empty name or a missing control.
        return widget && FormWindow::IsMarkedInvalid(*widget);
    });
}

void QtForm::SetMarkedInvalid(const std::string& control, bool invalid)
{
    RunOnGui(gui_, [&] {
        if (QWidget* widget = control.empty() ? nullptr : window_.Control(control))
            FormWindow::SetMarkedInvalid(*widget, invalid);
    });
}

bool QtForm::IsEnabled(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        // WA_ForceDisabled is set only by setEnabled(false) on this widget. isEnabled() would also
        // turn false when an ancestor is disabled.
        const QWidget* widget = control.empty() ? &window_ : window_.Control(control);
        // The control's own state, whatever its window's.
        return widget && !widget->testAttribute(Qt::WA_ForceDisabled);
    });
}

void QtForm::SetEnabled(const std::string& control, bool enabled)
{
    RunOnGui(gui_, [&] {
        // An empty name enables or disables the whole window, and with it all its controls.
        if (QWidget* widget = control.empty() ? &window_ : window_.Control(control))
            widget->setEnabled(enabled);
    });
}

bool QtForm::IsChecked(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const auto* button = qobject_cast<const QAbstractButton*>(window_.Control(control));
        // A control that is not a button reads as unchecked.
        return button && button->isChecked();
    });
}

void QtForm::SetChecked(const std::string& control, bool checked)
{
    RunOnGui(gui_, [&] {
        auto* button = qobject_cast<QAbstractButton*>(window_.Control(control));
        if (!button)
            return;
        // A radio button of a group cannot be unchecked by itself; leaving
        // the group for the moment lets it, as the window system does.
        const bool exclusive = button->autoExclusive();
        // Exclusivity is lifted only for unchecking. When a button is checked, exclusivity stays
        // on so the group's other button unchecks itself. The old setting is restored either way.
        if (!checked)
            button->setAutoExclusive(false);
        button->setChecked(checked);
        button->setAutoExclusive(exclusive);
    });
}

int QtForm::CurrentItem(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const auto* box = qobject_cast<const QComboBox*>(window_.Control(control));
        // -1 for a missing control or one that is not a combo box.
        return box ? box->currentIndex() : -1;
    });
}

void QtForm::SetCurrentItem(const std::string& control, int index)
{
    RunOnGui(gui_, [&] {
        // Like a drop-down list, an index outside the items clears the choice.
        if (auto* box = qobject_cast<QComboBox*>(window_.Control(control)))
            box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    });
}

std::string QtForm::ItemText(const std::string& control, int index) const
{
    return ReadOnGui(gui_, [&]() -> std::string {
        const auto* box = qobject_cast<const QComboBox*>(window_.Control(control));
        // An index outside the items reads as empty text.
        if (!box || index < 0 || index >= box->count())
            return {};
        return FromQString(box->itemText(index));
    });
}

void QtForm::SetAlwaysOnTop(bool onTop)
{
    RunOnGui(gui_, [&] {
        // Visibility is read before the flag changes, because the change hides a shown window.
        const bool shown = window_.isVisible();
        window_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (!shown)
            return;
        // Changing a shown window's flags hides it; it is shown again in front.
        window_.show();
        window_.raise();
        window_.activateWindow();
    });
}

void QtForm::Close()
{
    // CloseWindow runs on the GUI thread.
    RunOnGui(gui_, [&] { window_.CloseWindow(); });
}

}  // namespace pricorne

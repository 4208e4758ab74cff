/*
 * Runs the chooser on the GUI thread. It builds a FormWindow and a QtForm over it on the stack,
 * wires the destroying handler and the two language buttons, and restores the last region. It then
 * calls OnChooserCreated and runs a local QEventLoop until the destroying handler quits it.
 * Everything lives inside the RunOnGui lambda, so the window and the form are destroyed before
 * that lambda returns.
 */
#include "platform/qt/QtChooserHost.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>

#include "platform/ControlNames.h"
#include "platform/GuiCall.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtForm.h"
#include "platform/qt/WindowSettings.h"

namespace pricorne {

void QtChooserHost::RunChooser(ChooserEvents& events)
{
    RunOnGui(gui_, [&] {
        FormWindow window(layout_);
        window.setObjectName(QLatin1String(kWindowName));
        window.setWindowModality(Qt::ApplicationModal);
        QtForm form(gui_, window);
        QEventLoop loop;
        auto* regionBox = qobject_cast<QComboBox*>(window.Control(chooser::kRegionBox));
        QString language;  // the key of the button pressed, if any
        // Saves the region and the pressed button's language key; the key is empty if the window
        // closed without a button. Then it ends the loop.
        window.SetDestroyingHandler([&] {
            events.OnChooserDestroying(form);
            if (settings_ && regionBox)
                settings_->SaveChooser(regionBox->currentText(), language);
            loop.quit();
        });
        const auto onClick = [&](const std::string& button, const char* languageKey,
                                 void (ChooserEvents::*handler)(Form&)) {
            auto* widget = qobject_cast<QPushButton*>(window.Control(button));
            if (!widget)
                return;
            // The references point to stack locals. This holds because the connection's context is
            // the window, and the connection ends when the window is destroyed.
            QObject::connect(widget, &QPushButton::clicked, &window, [&events, &form, &language, languageKey, handler] {
                language = QLatin1String(languageKey);
                (events.*handler)(form);
            });
            // Making the last language's button the default, with focus, lets Enter choose that
            // language again.
            if (settings_ && settings_->ChooserLanguage() == QLatin1String(languageKey)) {
                widget->setDefault(true);
                widget->setFocus(Qt::OtherFocusReason);
            }
        };
        onClick(chooser::kTraditionalChineseButton, WindowSettings::kTraditionalChinese,
            &ChooserEvents::OnTraditionalChineseClicked);
        onClick(chooser::kEnglishButton, WindowSettings::kEnglish, &ChooserEvents::OnEnglishClicked);
        if (settings_ && regionBox) {
            const int last = regionBox->findText(settings_->ChooserRegion());
            if (last >= 0)
                regionBox->setCurrentIndex(last);
        }

        events.OnChooserCreated(form);
        // The creation handler may already have closed the window, so the destroying handler's
        // quit came before exec. Running the loop now would wait for a quit that will not come.
        if (window.IsClosed())
            return;
        window.show();
        window.raise();
        window.activateWindow();
        loop.exec();
    });
}

}  // namespace pricorne

#include "platform/qt/QtChooserHost.h"

#include <QEventLoop>
#include <QPushButton>

#include "platform/ControlNames.h"
#include "platform/GuiCall.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtForm.h"

namespace pricorne {

void QtChooserHost::RunChooser(ChooserEvents& events)
{
    RunOnGui(gui_, [&] {
        FormWindow window(layout_);
        window.setObjectName(QLatin1String(kWindowName));
        window.setWindowModality(Qt::ApplicationModal);
        QtForm form(gui_, window);
        QEventLoop loop;
        window.SetDestroyingHandler([&] {
            events.OnChooserDestroying(form);
            loop.quit();
        });
        const auto onClick = [&](const std::string& button, void (ChooserEvents::*handler)(Form&)) {
            if (auto* widget = qobject_cast<QPushButton*>(window.Control(button)))
                QObject::connect(widget, &QPushButton::clicked, &window, [&events, &form, handler] {
                    (events.*handler)(form);
                });
        };
        onClick(chooser::kTraditionalChineseButton, &ChooserEvents::OnTraditionalChineseClicked);
        onClick(chooser::kEnglishButton, &ChooserEvents::OnEnglishClicked);

        events.OnChooserCreated(form);
        if (window.IsClosed())
            return;
        window.show();
        window.raise();
        window.activateWindow();
        loop.exec();
    });
}

}  // namespace pricorne

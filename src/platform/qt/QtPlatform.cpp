/*
 * Builds the Qt platform's parts and runs the main window: the connector wires the window to the
 * events, the creation handler runs, and only a window still open after it is restored from the
 * settings, shown and brought forward; RunMainWindow then enters the application's event loop.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QHeaderView>

#include "platform/qt/MainWindowConnector.h"

namespace pricorne {

// Members start in declaration order, so the list exists before the window that embeds its view,
// and settings_ is moved in before the chooser takes its pointer.
QtPlatform::QtPlatform(const FormLayout& mainWindowLayout, const FormLayout& chooserLayout, QtDesktop::UrlOpener opener,
    std::unique_ptr<WindowSettings> settings)
    : settings_(std::move(settings)),
      list_(gui_, mainWindowLayout),
      window_(std::make_unique<FormWindow>(mainWindowLayout, &list_.View())),
      form_(gui_, *window_),
      dialogs_(gui_),
      chooser_(gui_, chooserLayout, settings_.get()),
      desktop_(gui_, std::move(opener)),
      watchlist_(gui_, window_.get()),
      platform_{gui_, form_, list_, dialogs_, chooser_, desktop_, watchlist_}
{
    window_->setObjectName(QLatin1String(kMainWindowName));
    if (settings_)
        desktop_.SetBeforeExitHandler([this] { SaveWindowState(); });
}

void QtPlatform::SaveWindowState()
{
    if (settings_ && window_->isVisible())
        settings_->SaveMainWindow(*window_, *list_.View().horizontalHeader());
}

QtPlatform::~QtPlatform() = default;

void QtPlatform::OpenMainWindow(MainWindowEvents& events)
{
    connector_ = std::make_unique<MainWindowConnector>(*window_, list_, events);
    events.OnMainWindowCreated();
    if (window_->IsClosed())
        return;
    if (settings_)
        settings_->RestoreMainWindow(*window_, *list_.View().horizontalHeader());
    window_->show();
    window_->raise();
    window_->activateWindow();
}

int QtPlatform::RunMainWindow(MainWindowEvents& events)
{
    OpenMainWindow(events);
    return QApplication::exec();
}

}  // namespace pricorne

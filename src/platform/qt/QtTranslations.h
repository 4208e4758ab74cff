#pragma once
// Qt's own texts (dialog buttons, the context menu of a text field) in
// Chinese, as the rest of the program's windows are.

class QCoreApplication;

namespace pricorne {

// Installs Qt's translations for zh_CN into `application`; false when Qt's
// translation files are not installed, and Qt's texts stay English.
bool InstallChineseQtTranslations(QCoreApplication& application);

}  // namespace pricorne

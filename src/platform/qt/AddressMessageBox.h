#pragma once
// A message about a web address the program could not open: the text, the
// address in a read-only field the user can select from, a button that
// copies the address to the clipboard, and OK.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pricorne {

class AddressMessageBox : public QDialog {
public:
    static constexpr const char* kObjectName = "AddressMessage";

    AddressMessageBox(const QString& title, const QString& text, const QString& address, QWidget* parent = nullptr);

    QString Text() const { return text_; }
    QLineEdit& AddressField() { return *address_; }
    QPushButton& CopyButton() { return *copy_; }

private:
    QString text_;
    QLineEdit* address_;
    QPushButton* copy_;
};

}  // namespace pricorne

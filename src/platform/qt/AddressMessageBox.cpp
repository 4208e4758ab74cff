/*
 * Builds the dialog as a column: a label with the message, a row holding the stretching read-only
 * address field and the copy button, and an OK box that accepts the dialog.
 */
#include "platform/qt/AddressMessageBox.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace pricorne {

namespace {
constexpr int kFieldWidth = 420;
}  // namespace

AddressMessageBox::AddressMessageBox(const QString& title, const QString& text, const QString& address, QWidget* parent)
    : QDialog(parent),
      text_(text),
      address_(new QLineEdit(address, this)),
      copy_(new QPushButton(ToQString(GBK("复制")), this))
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(title);
    address_->setReadOnly(true);
    address_->setMinimumWidth(kFieldWidth);
    // The cursor goes to the start so that a long address shows its beginning in the field, not
    // its end.
    address_->setCursorPosition(0);
    // Copying also selects the whole field, so the user sees exactly what went to the clipboard.
    connect(copy_, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(address_->text());
        address_->selectAll();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* field = new QHBoxLayout;
    field->addWidget(address_, 1);
    field->addWidget(copy_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    layout->addLayout(field);
    layout->addWidget(buttons);
}

}  // namespace pricorne

#pragma once
// A drop-down list (not editable) that tells when its list closes, whether
// or not the choice changed: the event the program's sort box answers. The
// handler runs on the next turn of the event loop, once the box has taken
// the item the user picked in the list.

#include <QComboBox>
#include <QTimer>

#include <functional>

namespace pricorne {

class DropDownBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void SetListClosedHandler(std::function<void()> handler) { listClosed_ = std::move(handler); }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        QTimer::singleShot(0, this, [this] {
            if (listClosed_)
                listClosed_();
        });
    }

private:
    std::function<void()> listClosed_;
};

}  // namespace pricorne

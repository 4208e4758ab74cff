#pragma once
// A top-level window built from a FormLayout: one widget per control at its
// place and size, with its design-time text, items, state and colour.
// Widgets are named after their form names (UTF-8 object names), and group
// boxes hold the controls whose parent they are. A layout with a minimum
// size makes a window the user can resize down to it: each control keeps
// the distances to its parent's edges that its anchors name, so at the
// design size every control stands where the layout puts it. Any other
// window keeps its size.
//
// The caption is kept as program text and handed to the window system once
// per turn of the event loop, so a worker writing a progress caption before
// every row costs a string copy, not a title-bar update. Closing the window
// in any way runs its destroying handler once, before the window is hidden.

#include <QWidget>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FormLayout.h"

namespace pricorne {

class FormWindow : public QWidget {
public:
    // The layout's size is the window's outer size; the window system's
    // frame is taken as thin borders and a caption bar of these sizes.
    static constexpr int kFrameBorder = 3;
    static constexpr int kCaptionBar = 23;

    // `list` (may be null) is placed where the layout's list control stands;
    // the window takes it over.
    explicit FormWindow(const FormLayout& layout, QWidget* list = nullptr);

    // The widget of a control, or null for a name the layout does not hold.
    QWidget* Control(const std::string& name) const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    void SetDestroyingHandler(std::function<void()> handler) { destroying_ = std::move(handler); }
    // Runs once, on the turn of the event loop after the window was first shown.
    void SetFirstActivationHandler(std::function<void()> handler) { firstActivation_ = std::move(handler); }

    // A control's text colour: the colour its text is drawn in.
    static void SetTextColour(QWidget& control, Rgb colour);
    static Rgb TextColour(const QWidget& control);
    // A control marked as holding input that cannot be used: its field is
    // tinted red and its tool tip says so, until the mark is taken away.
    static void SetMarkedInvalid(QWidget& control, bool invalid);
    static bool IsMarkedInvalid(const QWidget& control);

    // Closes the window: the destroying handler, then the window is hidden.
    void CloseWindow();
    bool IsClosed() const { return closed_; }

    // The client size of a window of the layout's outer size.
    static QSize ClientSize(int outerWidth, int outerHeight);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A control as laid out: its widget, design place and anchors, and the
    // design size of the widget it stands in.
    struct Placed {
        QWidget* widget;
        QWidget* parent;
        QRect design;
        QSize parentDesign;
        unsigned anchors;
    };

    QWidget* CreateControl(const ControlLayout& control, QWidget* parent, QWidget* list);
    // Places every control for the current sizes of the window and its group boxes.
    void PlaceControls();

    QSize designClientSize_;
    std::unordered_map<std::string, QWidget*> controls_;
    std::vector<Placed> placed_;  // in layout order: a group box before its controls
    std::string caption_;
    bool captionPending_ = false;
    bool closed_ = false;
    bool shown_ = false;
    std::function<void()> destroying_;
    std::function<void()> firstActivation_;
};

}  // namespace pricorne

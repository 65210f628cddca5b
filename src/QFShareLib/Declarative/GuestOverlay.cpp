/*
 * Presents a card in the middle of a half-transparent black backdrop and closes it on any choice.
 * The overlay is handed over to the presenter, while the card keeps a plain pointer to it for the
 * dismissal.
 */
#include "QFShareLib/Declarative/GuestOverlay.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFShareLib/Fields/GuestCard.h"

namespace {

class QFDimmingView : public View {
public:
    explicit QFDimmingView(QWidget* parent) : View(parent, {withAlpha(Qt::black, 0.5)}) {}
};

/// Shows its content in the middle of a dimmed screen, which takes no taps.
class QFDimmedView : public Screen {
public:
    QFDimmedView() : m_dimming(new QFDimmingView(this))
    {
        presentationStyle = PresentationStyle::overlay;
        setBackground({});
    }

    void setContent(QWidget* content) { makeColumn(this)->addWidget(content, 0, Qt::AlignCenter); }
    void goBack() override { dismiss(); }

private:
    void viewDidLayout() override
    {
        // From system 14 the backdrop covers the whole screen; before that it stays inside the
        // contents margins.
        m_dimming->setGeometry(DeviceProfile::isSystemAtLeast(14) ? rect() : contentsRect());
    }

    QFDimmingView* m_dimming;
};

class QFTouristLoginView : public GuestCard {
public:
    QFTouristLoginView(Screen* overlay, Action startTouristLogin)
        : GuestCard(overlay, ScreenSet::declarative, [=](Choice choice) {
              // A guest choice that arrives after the overlay has left the screen starts no login.
              if (choice == Choice::guest && overlay->isOnScreen())
                  notify(startTouristLogin);
              overlay->dismiss();
          })
    {
    }
};

} // namespace

void presentGuestSuggestion(Screen& presenter, Action startTouristLogin)
{
    auto overlay = std::make_unique<QFDimmedView>();
    // The card is a child of the overlay, so the pointer it holds does not outlive its target.
    overlay->setContent(new QFTouristLoginView(overlay.get(), std::move(startTouristLogin)));
    presenter.present(std::move(overlay));
}
